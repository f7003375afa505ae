// Pictures of the whole running panel for people to look at (scripts/screenshots collects them), in classic
// light and iris dark: the mixer standard and compact, an application's page, an output's effects page, the
// error banner with a connection notice, the call card with a scene's notice, and the scene menu open. Each
// picture is checked for the header's mark, and the panel for a height within the limit.
#include "delegate_fixture.h"
#include "panel_looks.h"
#include "panel_scroll.h"
#include "support/look_state.h"
#include "support/qt_scene.h"
#include "ui/kit/panel_menu.h"
#include "ui/panel/main_panel_bridge.h"
#include "ui/panel/panel_bridge.h"

#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kMusic = "com.apple.Music";

using Look = shelltest::PanelLook;

class PanelMainScreenshotTest : public shelltest::LaunchedDelegateFixture,
                                public ::testing::WithParamInterface<Look> {
  protected:
    PanelMainScreenshotTest() : LaunchedDelegateFixture("panel-main-screenshots") {}

    void settle() {
        support::settle(time);
        time.advance(0.5);
        support::settle(time);
        support::processQtEvents();
        (void)delegate->panel->quickWindow().grabWindow();
        support::settle(time);
    }
    QQuickItem* item(const QString& name) {
        QQuickItem* found = support::findItem(delegate->panel->contentRoot(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        shelltest::revealInPanel(delegate->panel->contentRoot(), target);
        QTest::mouseClick(&delegate->panel->quickWindow(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
        settle();
    }
    // The panel (and any window opened from it) on the desktop.
    void save(const std::string& name, std::vector<QQuickWindow*> more = {}) {
        QQuickWindow& panel = delegate->panel->quickWindow();
        EXPECT_LE(delegate->panel->frame().height(), shell::MenuBarPanel::heightLimit()) << name;
        QRectF area = panel.geometry();
        for (QQuickWindow* w : more)
            area = area.united(w->geometry());
        more.insert(more.begin(), &panel);
        const QImage image = support::desktopPicture(area.adjusted(-8, -8, 8, 8), more);
        support::saveScreenshot(image, name);
        // The mark's tile in the header differs from the glass beside it.
        if (delegate->panelBridge()->mainPanel()->onMixer()) {
            EXPECT_FALSE(support::sameColor(support::pixel(image, {8 + 30, 8 + 24}),
                                            support::pixel(image, {8 + 10, 8 + 60}), 8))
                << name << ": the mark shows";
        }
    }
};

TEST_P(PanelMainScreenshotTest, ThePanelItsPagesBannersAndSceneMenu) {
    const Look look = GetParam();
    const std::string suffix = "-" + look.name();
    AppModel& model = *delegate->model;
    look.apply(model);
    model.saveScene("专注工作", std::nullopt);
    delegate->show();
    settle();
    ASSERT_TRUE(delegate->panel->isVisible());
    ui::MainPanelBridge& main = *delegate->panelBridge()->mainPanel();

    save("panel-main" + suffix);
    click(item("compactButton"));
    save("panel-main-compact" + suffix);
    click(item("compactButton"));

    // The scene menu open.
    auto* menu = item("sceneMenu")->property("menu").value<ui::PanelMenu*>();
    click(item("sceneMenu"));
    ASSERT_TRUE(menu && menu->isOpen());
    save("panel-main-scene-menu" + suffix, {&menu->window()->quickWindow()});
    menu->close();
    // The pointer off the header, so that no help shows in the next pictures.
    QTest::mouseMove(&delegate->panel->quickWindow(), QPoint(200, 300));
    settle();

    // The music's page, then the headphones' effects.
    main.openApp(kMusic);
    settle();
    ASSERT_EQ(main.page(), "app");
    save("panel-main-detail" + suffix);
    click(item("backButton"));
    click(item("effectsButton"));
    ASSERT_EQ(main.page(), "effects");
    save("panel-main-effects" + suffix);
    click(item("backButton"));

    // The banner over a connection notice, then the call card with a scene's notice.
    model.errorMessage = std::string("无法保存设置：磁盘已满。");
    DeviceConnectionNotice notice;
    notice.deviceID = "bluetooth:AA-BB";
    notice.deviceName = "AirPods Pro";
    notice.detail = "连接超时（Bluetooth 4）";
    model.deviceConnectionNotice = notice;
    settle();
    save("panel-main-notice" + suffix);
    model.errorMessage = std::nullopt;
    model.deviceConnectionNotice = std::nullopt;
    CallDuckingState call;
    call.active = true;
    model.callState = call;
    model.transientNotice = std::string("已应用场景 · 专注工作");
    settle();
    save("panel-main-call" + suffix);
}

INSTANTIATE_TEST_SUITE_P(Looks, PanelMainScreenshotTest, shelltest::panelLooks(),
                         [](const ::testing::TestParamInfo<Look>& param) {
                             return std::string(param.param.dark ? "IrisDark" : "ClassicLight");
                         });

} // namespace
