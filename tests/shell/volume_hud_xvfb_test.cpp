// On a real X server (xvfb-run): the volume display lets clicks through. Another X client's window lies under
// the display; an XTest click at the display's centre reaches that window, not ours, and the display never
// took that window's focus. Skipped when the tests run without a display.
#include "platform/qt/screens.h"
#include "platform/qt/window.h"
#include "shell/volume_hud_controller.h"
#include "support/qt_test_support.h"
#include "support/virtual_time.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

// Another X client with a plain window of its own that listens for button presses.
class ClientBelow {
  public:
    ClientBelow() : connection_(xcb_connect(nullptr, nullptr)) {
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~ClientBelow() {
        if (window_) xcb_destroy_window(connection_, window_);
        xcb_disconnect(connection_);
    }
    ClientBelow(const ClientBelow&) = delete;
    ClientBelow& operator=(const ClientBelow&) = delete;

    bool ok() const { return !xcb_connection_has_error(connection_) && screen_; }

    xcb_window_t map(const QRect& frame) {
        window_ = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root,
                          static_cast<std::int16_t>(frame.x()), static_cast<std::int16_t>(frame.y()),
                          static_cast<std::uint16_t>(frame.width()),
                          static_cast<std::uint16_t>(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_map_window(connection_, window_);
        roundTrip();
        return window_;
    }

    void takeFocus() {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        roundTrip();
    }
    xcb_window_t focus() {
        auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t window = reply ? reply->focus : XCB_NONE;
        free(reply);
        return window;
    }

    // The root's children from the bottom of the stack to its top.
    std::vector<xcb_window_t> stack() {
        std::vector<xcb_window_t> children;
        auto* reply = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, screen_->root), nullptr);
        if (!reply) return children;
        const xcb_window_t* c = xcb_query_tree_children(reply);
        children.assign(c, c + xcb_query_tree_children_length(reply));
        free(reply);
        return children;
    }

    // Moves the pointer to a point of the root, through XTest.
    void moveTo(QPoint point) {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root,
                            static_cast<std::int16_t>(point.x()), static_cast<std::int16_t>(point.y()), 0);
        roundTrip();
    }
    // Clicks the first button there.
    void clickAt(QPoint point) {
        moveTo(point);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        roundTrip();
    }

    // The presses its window received so far, at window coordinates.
    std::vector<QPoint> presses() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) {
                const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
                if (press->event == window_) presses_.emplace_back(press->event_x, press->event_y);
            }
            free(event);
        }
        return presses_;
    }

  private:
    void roundTrip() {
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    const xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = XCB_NONE;
    std::vector<QPoint> presses_;
};

// Counts the mouse presses a Qt window of ours receives.
class PressCounter : public QObject {
  public:
    int presses = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        return false;
    }
};

class VolumeHUDOnX : public support::QtTest {};

TEST_F(VolumeHUDOnX, AClickOnTheDisplayReachesTheWindowBelow) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
    support::VirtualTime time;
    ClientBelow below;
    ASSERT_TRUE(below.ok());

    shell::VolumeHUDController hud;
    InterfaceSettings settings;
    settings.hudPosition = "center";
    // The display goes to the screen under the mouse: put the pointer on the main screen first.
    const auto main = platform::qt::Screens::current().mainScreen();
    ASSERT_TRUE(main);
    const QRect frame = shell::VolumeHUDController::frame(main->visibleFrame, settings.hudPosition).toRect();
    below.moveTo(main->frame.topLeft().toPoint() + QPoint(1, 1));
    const xcb_window_t window = below.map(frame.adjusted(-40, -40, 40, 40));
    below.takeFocus();
    ASSERT_EQ(below.focus(), window);

    hud.show("外置耳机", 0.5f, false, AudioDirection::output, settings);
    QQuickWindow& display = hud.panel()->quickWindow();
    ASSERT_TRUE(support::processQtEventsUntil([&] { return display.isExposed(); }, 10));
    EXPECT_EQ(hud.panel()->frame(), QRectF(frame));
    PressCounter counter;
    display.installEventFilter(&counter);
    // The display lies over the other window in the stack.
    const std::vector<xcb_window_t> stack = below.stack();
    const auto ours = std::find(stack.begin(), stack.end(), static_cast<xcb_window_t>(display.winId()));
    const auto theirs = std::find(stack.begin(), stack.end(), window);
    ASSERT_NE(ours, stack.end());
    ASSERT_NE(theirs, stack.end());
    EXPECT_GT(ours, theirs);

    below.clickAt(frame.center());
    ASSERT_TRUE(support::processQtEventsUntil([&] { return !below.presses().empty(); }, 10));
    // In the other window's coordinates: its frame begins 40 points left of and above the display's.
    EXPECT_EQ(below.presses(), std::vector<QPoint>{frame.center() - frame.topLeft() + QPoint(40, 40)});
    support::processQtEvents();
    EXPECT_EQ(counter.presses, 0);
    EXPECT_TRUE(hud.panel()->isVisible());
    EXPECT_EQ(below.focus(), window);

    display.removeEventFilter(&counter);
    hud.hide();
}

} // namespace
