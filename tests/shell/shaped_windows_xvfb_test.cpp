// On a real X server (xvfb-run, which runs no compositing manager): the panel and the volume display are
// shaped to their rounded outline, so what lies below shows at their corners instead of black squares;
// once a compositor owns the screen's selection, the mask goes and the corners stay translucent. Skipped
// when the tests run without a display.
#include "delegate_fixture.h"
#include "platform/qt/window_shape.h"
#include "shell/app_delegate.h"
#include "shell/volume_hud_controller.h"
#include "support/qt_scene.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <xcb/xcb.h>

namespace {

// Another X client: a white window below ours, and the compositor selection it may claim.
class OtherClient {
  public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~OtherClient() {
        for (xcb_window_t window : windows_)
            xcb_destroy_window(connection_, window);
        xcb_disconnect(connection_);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool ok() const { return !xcb_connection_has_error(connection_) && screen_; }

    void mapWhite(const QRect& frame) {
        const xcb_window_t window = make(frame, true);
        xcb_map_window(connection_, window);
        roundTrip();
    }

    // What a compositing manager does when it starts.
    void claimCompositor() {
        const xcb_window_t window = make(QRect(0, 0, 1, 1), false);
        const std::string name = "_NET_WM_CM_S0";
        auto* atom = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
        ASSERT_NE(atom, nullptr);
        xcb_set_selection_owner(connection_, window, atom->atom, XCB_CURRENT_TIME);
        free(atom);
        roundTrip();
    }

  private:
    xcb_window_t make(const QRect& frame, bool white) {
        const xcb_window_t window = xcb_generate_id(connection_);
        const std::uint32_t values[] = {screen_->white_pixel};
        xcb_create_window(
            connection_, XCB_COPY_FROM_PARENT, window, screen_->root, static_cast<std::int16_t>(frame.x()),
            static_cast<std::int16_t>(frame.y()), static_cast<std::uint16_t>(frame.width()),
            static_cast<std::uint16_t>(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            screen_->root_visual, white ? std::uint32_t(XCB_CW_BACK_PIXEL) : 0u, white ? values : nullptr);
        windows_.push_back(window);
        return window;
    }
    void roundTrip() {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    const xcb_screen_t* screen_ = nullptr;
    std::vector<xcb_window_t> windows_;
};

QColor screenPixel(QPoint point) {
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage();
    return image.pixelColor(0, 0);
}

class ShapedOnX : public shelltest::DelegateFixture {
  protected:
    ShapedOnX() : DelegateFixture("shaped") {}
};

TEST_F(ShapedOnX, WithoutACompositorThePanelAndTheDisplayShowWhatLiesBelowAtTheirCorners) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
    OtherClient other;
    ASSERT_TRUE(other.ok());
    ASSERT_FALSE(platform::qt::screenHasCompositor());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    other.mapWhite(screen);

    shell::AppDelegate& app = launch({"--show"});
    time.advance(0.4);
    support::settle(time);
    QQuickWindow& panel = app.panel->quickWindow();
    ASSERT_TRUE(support::processQtEventsUntil([&] { return panel.isExposed(); }, 10));
    const QRect frame = panel.geometry();
    const QRegion mask = panel.mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(frame.width() - 1, frame.height() - 1)));
    EXPECT_TRUE(mask.contains(QPoint(frame.width() / 2, frame.height() / 2)));
    // On the screen: the white window below at the corner, not a black square.
    support::processQtEvents();
    EXPECT_TRUE(support::processQtEventsUntil([&] { return screenPixel(frame.topLeft()) == Qt::white; }, 5))
        << support::describe(screenPixel(frame.topLeft()));
    EXPECT_EQ(screenPixel(frame.bottomRight() - QPoint(1, 1)), QColor(Qt::white));

    app.model->onVolumeHUD("外置耳机", 0.4f, false, AudioDirection::output);
    QQuickWindow& display = app.hud->panel()->quickWindow();
    ASSERT_TRUE(support::processQtEventsUntil([&] { return display.isExposed(); }, 10));
    const QRect hud = display.geometry();
    EXPECT_FALSE(display.mask().contains(QPoint(1, 1)));
    EXPECT_FALSE(display.mask().contains(QPoint(hud.width() - 2, 1)));
    EXPECT_TRUE(display.mask().contains(QPoint(hud.width() / 2, 1)));
    EXPECT_TRUE(support::processQtEventsUntil([&] { return screenPixel(hud.topLeft()) == Qt::white; }, 5))
        << support::describe(screenPixel(hud.topLeft()));

    // A compositor starts: the next showing keeps the whole window, its corners translucent.
    other.claimCompositor();
    EXPECT_TRUE(platform::qt::screenHasCompositor());
    app.toggle();
    app.toggle();
    ASSERT_TRUE(app.panel->isVisible());
    EXPECT_TRUE(panel.mask().isEmpty());
    app.hud->hide();
    app.model->onVolumeHUD("外置耳机", 0.5f, false, AudioDirection::output);
    EXPECT_TRUE(display.mask().isEmpty());
    app.hud->hide();
}

} // namespace
