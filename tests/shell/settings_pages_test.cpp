// The settings window's view and its general and appearance pages in the launched delegate, driven with the
// real mouse: the sidebar, the banner, and each control's change reaching the model and the file.
#include "delegate_sound.h"
#include "model/panel_theme.h"
#include "platform/qt/application.h"
#include "settings_fixture.h"
#include "support/qt_scene.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/panel_glass_surface.h"
#include "ui/look/panel_theme_attached.h"
#include "ui/settings/settings_window_controller.h"

#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using platform::qt::Application;
using ui::DeviceSettingsTab;
using ui::SettingsSection;

// Clicks through the settings window and checks where each change arrives: the model's
// preferences, the properties of the view's items, the sound at the output and the JSON settings
// file. The tests call open before they look for an item, because the lookups dereference the
// delegate's settings controller and its window. A click ends by settling the fake time, so the
// expectation after it sees the finished change, while a test that writes to the model directly
// settles by itself before it reads the view. Preferences change ahead of the file, and savedFile
// bridges that gap by moving the clock past the debounce.
class SettingsPagesTest : public shelltest::SettingsFixture {
  protected:
    SettingsPagesTest() : SettingsFixture("settings-pages") {}

    // Saves what waits for the debounced save.
    nlohmann::json savedFile() {
        // The clock has to move before the read, or the file could still hold the state from
        // before the last click.
        time.advance(1.0);
        support::settle(time);
        // parse throws on empty or malformed text, so a save that left no valid JSON fails the
        // test here and not in a later comparison.
        return nlohmann::json::parse(env.read(env.settingsFile()));
    }
    // Returns a copy of the present settings, so it is called again after each click; a result
    // kept from before would be stale. Without an advanced block the defaults stand in, which lets
    // the tests read fields without checking first.
    const InterfaceSettings interface() const {
        const auto& advanced = delegate->model->preferences->advanced;
        return advanced ? advanced->interface : InterfaceSettings {};
    }
};

TEST_F(SettingsPagesTest, TheSidebarSetsTheSectionClosesTheSceneKeepsTheTabAndScansOnceForDevices) {
    open(SettingsSection::devices, DeviceSettingsTab::protection);
    ui::SettingsNavigator& nav = controller().navigator();
    EXPECT_EQ(item(QStringLiteral("settingsHeaderTitle"))->property("text").toString(),
              QStringLiteral("设备"));
    const double firstScan = delegate->model->lastBluetoothScan;
    EXPECT_GT(firstScan, 0) << "opening on devices scans once";

    // Tabs never scan.
    time.advanceWallClock(100);
    support::settle(time);
    // The wall clock has moved on by 100 since the first scan, so a scan caused by the tab change
    // would leave a different value. Without that step the equality below could hold even after a
    // second scan.
    const double before = delegate->model->lastBluetoothScan;
    // Index 1 is the automatic tab, which the test expects to find again after it has left the
    // devices section and come back.
    nav.selectDeviceTab(1);
    support::settle(time);
    EXPECT_EQ(delegate->model->lastBluetoothScan, before);

    // Another section and the scenes page with a scene open: the sidebar closes it, even on the same section.
    click(QStringLiteral("sidebarButton_3"));
    EXPECT_EQ(nav.navigation().section(), SettingsSection::scenes);
    // The test saves no scene under this id. The navigator holding an id is enough for the back
    // button to appear.
    nav.openScene("scene-1");
    support::settle(time);
    ASSERT_TRUE(item(QStringLiteral("settingsBackButton"))->isVisible());
    // The section is already scenes, so this click can only be seen in the scene id: it must
    // become empty although the section does not change.
    click(QStringLiteral("sidebarButton_3"));
    EXPECT_FALSE(nav.navigation().sceneID());
    EXPECT_FALSE(item(QStringLiteral("settingsBackButton"))->isVisible());

    // Back to devices: the tab kept, one scan.
    time.advanceWallClock(100);
    support::settle(time);
    // The time has moved on again, so the scan made on entering the section must store a value
    // above the one kept in before.
    click(QStringLiteral("sidebarButton_2"));
    EXPECT_EQ(nav.navigation().deviceTab(), DeviceSettingsTab::automatic);
    EXPECT_GT(delegate->model->lastBluetoothScan, before);
    ASSERT_NE(item(QStringLiteral("deviceTabBar")), nullptr);
}

TEST_F(SettingsPagesTest, TheBannerComesBeforeTheNoticeAndItsCloseButtonClearsTheMessage) {
    open();
    EXPECT_FALSE(item(QStringLiteral("settingsErrorBanner"))->isVisible());
    delegate->model->errorMessage = std::string("修改开机启动失败：测试");
    DeviceConnectionNotice notice;
    notice.deviceName = "耳机";
    delegate->model->deviceConnectionNotice = notice;
    support::settle(time);
    // Drawing a frame lets the layouts place the banner and the notice, which have just become
    // visible; the positions compared below would otherwise not be settled.
    support::grabItem(window().quickWindow());
    QQuickItem* banner = item(QStringLiteral("settingsErrorBanner"));
    QQuickItem* shownNotice = item(QStringLiteral("settingsConnectionNotice"));
    ASSERT_TRUE(banner->isVisible());
    ASSERT_TRUE(shownNotice->isVisible());
    // Mapping an item's origin to the scene gives its top left corner in window coordinates, so
    // items with different parents can be compared by height.
    EXPECT_LT(banner->mapToScene(QPointF()).y(), shownNotice->mapToScene(QPointF()).y());
    EXPECT_LT(shownNotice->mapToScene(QPointF()).y(),
              item(QStringLiteral("generalPage"))->mapToScene(QPointF()).y());

    click(QStringLiteral("settingsErrorClose"));
    // The close button has to clear the message in the model. A banner that merely hid itself
    // would leave the message set.
    EXPECT_FALSE(delegate->model->errorMessage.get());
    EXPECT_FALSE(item(QStringLiteral("settingsErrorBanner"))->isVisible());
    click(QStringLiteral("noticeDismiss"));
    EXPECT_FALSE(delegate->model->deviceConnectionNotice.get());
    // Qt reports a failing QML binding as a warning and carries on, so a binding that broke when
    // the message or the notice became empty would show up here and nowhere else.
    EXPECT_TRUE(support::qtWarnings().empty());
}

TEST_F(SettingsPagesTest, ProcessingOffEndsASoloAndThePlayerIsHeardAtItsOwnFullLevel) {
    constexpr const char* kHeadphones = "BuiltInHeadphoneOutputDevice";
    constexpr const char* kMusic = "com.apple.Music";
    shelltest::DelegateSound sound{world, time};
    open();
    delegate->model->setAppVolume(kMusic, 0.5f);
    // This comes to 0.0875, and the application volume of 0.5 set above makes it 0.04375. The
    // tolerance of 0.002 is far smaller than the distance between the two, so the checks can tell
    // them apart.
    const double direct = 0.25 * 0.35; // the music's tone through the headphones' volume
    EXPECT_NEAR(sound.heard(kHeadphones).tone(440), 0.5 * direct, 2e-3);
    // Another application soloed: the music is silenced.
    std::string other;
    // The loop keeps the last application that is not the music; which one it is does not matter,
    // as long as the solo belongs to somebody else.
    for (const auto& app : delegate->model->apps.get())
        if (app.id != kMusic) other = app.id;
    ASSERT_FALSE(other.empty());
    delegate->model->toggleSolo(other);
    // The limit lies far below the 0.04375 heard before, so the music must be silent and not just
    // quieter.
    EXPECT_LT(sound.heard(kHeadphones).tone(440), 1e-3);

    // With processing off the solo ends and the application volume is bypassed too: the tone rises
    // to 0.0875, not back to 0.04375.
    click(QStringLiteral("switchProcessing"));
    EXPECT_FALSE(delegate->model->soloAppID.get());
    EXPECT_NEAR(sound.heard(kHeadphones).tone(440), direct, 2e-3);
    // Switching on again brings back the stored volume of 0.5, hence 0.04375, but not the solo,
    // which would have silenced the music.
    click(QStringLiteral("switchProcessing"));
    EXPECT_FALSE(delegate->model->soloAppID.get());
    EXPECT_NEAR(sound.heard(kHeadphones).tone(440), 0.5 * direct, 2e-3);
}

TEST_F(SettingsPagesTest, TheGeneralSwitchesReachTheModelAndTheFile) {
    open();
    // Processing off ends a solo; on again, none.
    ASSERT_FALSE(delegate->model->apps->empty());
    // A solo has to be running before the switch is clicked, or the empty soloAppID afterwards
    // would prove nothing.
    delegate->model->toggleSolo(delegate->model->apps->front().id);
    support::settle(time);
    ASSERT_TRUE(delegate->model->soloAppID.get());
    click(QStringLiteral("switchProcessing"));
    EXPECT_FALSE(delegate->model->preferences->processingEnabled);
    EXPECT_FALSE(delegate->model->soloAppID.get());
    click(QStringLiteral("switchProcessing"));
    EXPECT_TRUE(delegate->model->preferences->processingEnabled);
    EXPECT_FALSE(delegate->model->soloAppID.get());

    click(QStringLiteral("switchRememberApps"));
    click(QStringLiteral("switchRememberDevices"));
    click(QStringLiteral("switchScrollVolume"));
    // One wait covers the three clicks above, so the file read here holds all of their changes.
    const nlohmann::json saved = savedFile();
    // Forgetting the applications leaves an empty object under the key. A missing key would make
    // at throw, and a null would not compare equal.
    EXPECT_EQ(saved.at("apps"), nlohmann::json::object());
    EXPECT_FALSE(saved.at("rememberApps").get<bool>());
    EXPECT_FALSE(saved.at("rememberDevices").get<bool>());
    EXPECT_TRUE(delegate->model->preferences->deviceVolumes.empty());
    EXPECT_FALSE(interface().scrollVolume);
    // Reads the switch back from the view, to see that it follows the stored value and not only
    // that the model was written.
    EXPECT_FALSE(item(QStringLiteral("switchScrollVolume"))->property("checked").toBool());

    click(QStringLiteral("switchProtection"));
    ASSERT_TRUE(delegate->model->protectionSettings().enabled);

    // "管理耳机" goes to the protection tab.
    click(QStringLiteral("manageHeadphones"));
    EXPECT_EQ(controller().navigator().navigation().section(), SettingsSection::devices);
    EXPECT_EQ(controller().navigator().navigation().deviceTab(), DeviceSettingsTab::protection);
}

TEST_F(SettingsPagesTest, ALoginFailureShowsTheBannerAndAPendingApprovalShowsItsButton) {
    // The status is set before the window opens, so that the switch starts off and the first click
    // asks for a registration.
    desktop->setLoginItemStatus(platform::LoginItemStatus::notRegistered);
    open();
    ASSERT_FALSE(item(QStringLiteral("switchLogin"))->property("checked").toBool());
    desktop->failNextLoginRegistration("被拒绝");
    click(QStringLiteral("switchLogin"));
    EXPECT_TRUE(item(QStringLiteral("settingsErrorBanner"))->isVisible());
    // The registration failed, so the switch must go back to off and not keep the state the click
    // asked for.
    EXPECT_FALSE(item(QStringLiteral("switchLogin"))->property("checked").toBool());

    desktop->setStatusAfterRegister(platform::LoginItemStatus::requiresApproval);
    click(QStringLiteral("switchLogin"));
    // A registration that still needs approval counts as on, so the switch shows checked while the
    // approval button is offered.
    EXPECT_TRUE(item(QStringLiteral("switchLogin"))->property("checked").toBool());
    // Counting from the present value keeps the check independent of openings that happened
    // earlier.
    const std::size_t opened = desktop->loginSettingsOpened();
    click(QStringLiteral("loginApproval"));
    EXPECT_EQ(desktop->loginSettingsOpened(), opened + 1);
}

TEST_F(SettingsPagesTest, QuittingWritesAChangeStillWaitingForItsSave) {
    open();
    click(QStringLiteral("switchRememberDevices"));
    click(QStringLiteral("quitButton"));
    // The shared application counts the request and the process goes on, which is why the test can
    // still read the file afterwards.
    EXPECT_EQ(Application::shared().terminationCount(), 1);
    // Read directly and not through savedFile: its extra second would let the debounced save run
    // and hide a quit that did not write.
    const nlohmann::json saved = nlohmann::json::parse(env.read(env.settingsFile()));
    EXPECT_FALSE(saved.at("rememberDevices").get<bool>());
}

TEST_F(SettingsPagesTest, TheInterfaceSwitchesAndMenusWriteOnlyRealChanges) {
    open(SettingsSection::appearance);
    int changes = 0;
    // The callback is a single slot, so the one already installed is kept and called from the
    // counting one. Dropping it would cut off whatever the delegate does when the interface
    // settings change.
    auto owner = delegate->model->onInterfaceChanged;
    delegate->model->onInterfaceChanged = [&] {
        ++changes;
        if (owner) owner();
    };
    EXPECT_EQ(item(QStringLiteral("hudPositionRow"))->property("currentTitle").toString(),
              QStringLiteral("屏幕底部"));
    click(QStringLiteral("switchCompact"));
    EXPECT_TRUE(interface().compact);
    click(QStringLiteral("switchShowInput"));
    EXPECT_FALSE(interface().showInput);
    click(QStringLiteral("switchShowAppIcons"));
    EXPECT_FALSE(interface().showAppIcons);
    // Three switches, three calls: each click reports its change exactly once. The menu checks
    // below go on from this number.
    EXPECT_EQ(changes, 3);

    // A menu: re-choosing the current entry changes nothing; another one writes once.
    QQuickItem* row = item(QStringLiteral("hudPositionRow"));
    QObject* menu = row->findChild<QObject*>(QStringLiteral("menu"));
    ASSERT_NE(menu, nullptr);
    // Calls the row's chosen by name with an entry's index, in place of a pick from the open menu.
    // Entry 0 is the one already shown, so the count has to stay at 3.
    QMetaObject::invokeMethod(row, "chosen", Q_ARG(int, 0));
    support::settle(time);
    EXPECT_EQ(changes, 3);
    QMetaObject::invokeMethod(row, "chosen", Q_ARG(int, 1));
    support::settle(time);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(interface().hudPosition, "top");

    // The display off hides the menus and the preview.
    click(QStringLiteral("switchHud"));
    EXPECT_FALSE(interface().hudEnabled);
    EXPECT_FALSE(item(QStringLiteral("hudPositionRow"))->isVisible());
    EXPECT_FALSE(item(QStringLiteral("previewHud"))->isVisible());
    // The display must be on again before the next click, because click asserts that its target is
    // visible and the preview button is hidden while the display is off.
    click(QStringLiteral("switchHud"));
    click(QStringLiteral("previewHud"));
    ASSERT_NE(delegate->hud->panel(), nullptr);
    EXPECT_TRUE(delegate->hud->panel()->isVisible());
}

TEST_F(SettingsPagesTest, TheAppearanceOptionsWriteTheModeThemeIconStyleAndDensity) {
    open(SettingsSection::appearance);
    click(QStringLiteral("themeSwatch_2"));
    EXPECT_EQ(interface().themeID, std::optional<std::string>("ocean"));
    // The sidebar's selected button takes the new accent.
    {
        const QImage picture = support::grabItem(window().quickWindow());
        QQuickItem* button = item(QStringLiteral("sidebarButton_1"));
        // A point 12 in from the right edge at half height, where the button's fill shows and not
        // its icon or title.
        const QPointF probe = button->mapToScene(QPointF(button->width() - 12, button->height() / 2));
        const QColor ocean =
            ui::toQColor(PanelTheme::color(ThemeColor::accent, AppearanceTheme::ocean, false, false));
        EXPECT_TRUE(support::sameColor(support::pixel(picture, probe), ocean, 8))
            << support::describe(support::pixel(picture, probe));
    }
    click(QStringLiteral("iconStyle_1"));
    EXPECT_EQ(interface().deviceIconStyleID, std::optional<std::string>("classic"));
    // Restoring stores 0.35 as a value of its own; the option does not become empty.
    click(QStringLiteral("restoreDensity"));
    EXPECT_EQ(interface().panelGlassDensity, std::optional<double>(0.35));

    // The segmented control's "深色".
    QQuickItem* mode = item(QStringLiteral("modeControl"));
    ASSERT_NE(mode, nullptr);
    // Five sixths of the width is the middle of the last of three equal segments: at a width of
    // 300 it is 250, halfway between 200 and 300.
    const QPointF dark = mode->mapToScene(QPointF(mode->width() * 5 / 6, mode->height() / 2));
    QTest::mouseClick(&window().quickWindow(), Qt::LeftButton, Qt::NoModifier, dark.toPoint());
    support::settle(time);
    EXPECT_EQ(interface().appearanceMode, std::optional<std::string>("dark"));

    // The slider stores clamped densities.
    QQuickItem* slider = item(QStringLiteral("densitySlider"));
    ASSERT_NE(slider, nullptr);
    // The drag ends 40 beyond the slider's right edge, so it asks for more than the range holds
    // and the stored density must still not exceed 1.0.
    const QPointF end = slider->mapToScene(QPointF(slider->width() + 40, slider->height() / 2));
    const QPointF start = slider->mapToScene(QPointF(slider->width() / 2, slider->height() / 2));
    QQuickWindow& quick = window().quickWindow();
    QTest::mousePress(&quick, Qt::LeftButton, Qt::NoModifier, start.toPoint());
    QTest::mouseMove(&quick, end.toPoint());
    QTest::mouseRelease(&quick, Qt::LeftButton, Qt::NoModifier, end.toPoint());
    support::settle(time);
    ASSERT_TRUE(interface().panelGlassDensity);
    EXPECT_GE(*interface().panelGlassDensity, 0.9);
    EXPECT_LE(*interface().panelGlassDensity, 1.0);
    // The panel's glass follows.
    ASSERT_NE(delegate->panelHost()->glass(), nullptr);
    // The glass must take over the stored number itself, so the two are compared as equal although
    // the drag's exact result is left open.
    EXPECT_DOUBLE_EQ(delegate->panelHost()->glass()->density(), *interface().panelGlassDensity);
}

TEST_F(SettingsPagesTest, HoverTintsOnlyTheButtonUnderThePointerAndANewSectionStartsAtTheTop) {
    open(SettingsSection::appearance);
    QQuickWindow& quick = window().quickWindow();
    // The fill has the same name in every button, so it is looked up inside the wanted button. Its
    // opacity tells the states apart: 0 at rest, 0.09 under the pointer, 1 when selected.
    auto fillOpacity = [&](int section) {
        QQuickItem* button = item(QStringLiteral("sidebarButton_%1").arg(section));
        return support::findItem(button, QStringLiteral("sidebarButtonFill"))->opacity();
    };
    auto centreOf = [&](int section) {
        QQuickItem* button = item(QStringLiteral("sidebarButton_%1").arg(section));
        return button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    };
    QTest::mouseMove(&quick, centreOf(0));
    support::settle(time);
    EXPECT_DOUBLE_EQ(fillOpacity(0), 0.09);
    EXPECT_DOUBLE_EQ(fillOpacity(1), 1.0) << "the selected button keeps the full accent";
    // Moving onto the selected button must clear the tint of the one just left, and must not lower
    // the selected fill from 1 to the hover value.
    QTest::mouseMove(&quick, centreOf(1));
    support::settle(time);
    EXPECT_DOUBLE_EQ(fillOpacity(0), 0.0);
    EXPECT_DOUBLE_EQ(fillOpacity(1), 1.0);
    QTest::mouseMove(&quick, centreOf(3));
    support::settle(time);
    EXPECT_DOUBLE_EQ(fillOpacity(3), 0.09);

    // Scrolled down, then another section: its page starts at the top.
    item(QStringLiteral("settingsPageScroller"))->setProperty("contentY", 300.0);
    click(QStringLiteral("sidebarButton_0"));
    EXPECT_DOUBLE_EQ(item(QStringLiteral("settingsPageScroller"))->property("contentY").toDouble(), 0.0);
}

} // namespace
