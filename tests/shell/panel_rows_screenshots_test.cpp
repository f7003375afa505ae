// Pictures of the applications' rows in the running panel for people to look at (scripts/screenshots
// collects them), in classic light and iris dark: the rows with one ear, an own output, a mute and a solo;
// compact; without icons; an own output offline; the route menu open; a failed tap with its reason's
// popover. Each picture is checked for ink where the rows are.
#include "delegate_fixture.h"
#include "delegate_sound.h"
#include "panel_looks.h"
#include "panel_scroll.h"
#include "platform/qt/system_appearance.h"
#include "platform/sim/sim_world.h"
#include "support/look_state.h"
#include "support/qt_scene.h"
#include "ui/kit/panel_menu.h"
#include "ui/kit/panel_popover.h"
#include "ui/panel/app_bridge.h"

#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Takes one launched panel through a chain of states and saves seven pictures for each look the
// test is instantiated with. The states build on one another: the music's ear, output and level
// set at the start are still in force when its menu opens and when its device goes. Changes go to
// the model or the simulated world, or come in as mouse clicks, and settling must follow before a
// picture, or it would show the state before. Solo, compact and hidden icons are taken back before
// the pictures that should not have them.
constexpr const char* kMusic = "com.apple.Music";
constexpr const char* kMeeting = "com.tencent.meeting";
constexpr const char* kChrome = "com.google.Chrome";
constexpr const char* kUSB = "AppleUSBAudioEngine:Generic:USB Audio Interface:14100000:1,2";
// The same device as kUSB behind an "audio:" prefix: the model is given this form, the simulated
// world is asked for the plain one, so the two must change together.
constexpr const char* kUSBBookmark = "audio:AppleUSBAudioEngine:Generic:USB Audio Interface:14100000:1,2";

using Look = shelltest::PanelLook;

class PanelRowsScreenshotTest : public shelltest::LaunchedDelegateFixture,
                                public ::testing::WithParamInterface<Look> {
  protected:
    PanelRowsScreenshotTest() : LaunchedDelegateFixture("panel-rows-screenshots") {}

    // Passes at least 2.5 virtual seconds. What is heard is thrown away; the call is there to let
    // the sessions play, so that they report they are past setting up and the rows show their
    // lasting state.
    void settle() {
        support::settle(time);
        time.advance(0.5);
        support::settle(time);
        sound.heard("BuiltInHeadphoneOutputDevice");
        time.advance(2);
        support::settle(time);
    }
    void apply(const Look& look) {
        look.apply(*delegate->model);
        delegate->panel->resize(360);
        delegate->show();
        settle();
        ASSERT_TRUE(delegate->panel->isVisible());
    }
    // Finds the row by the id of its bridge item, as the rows share one object name; null when the
    // application is not listed.
    QQuickItem* row(const std::string& appID) {
        for (QQuickItem* item : support::allItems(delegate->panel->contentRoot())) {
            if (item->objectName() != "appVolumeRow") continue;
            auto* app = item->property("app").value<ui::AppBridge*>();
            if (app && app->appID().toStdString() == appID) return item;
        }
        return nullptr;
    }
    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        // Scrolls first, because the click's scene position is worked out from where the item then
        // lies.
        shelltest::revealInPanel(delegate->panel->contentRoot(), item);
        QQuickWindow& window = delegate->panel->quickWindow();
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        settle();
    }
    // The panel (and any window opened from it) on the desktop; checked for ink in the first row.
    void save(const std::string& name, std::vector<QQuickWindow*> more = {}) {
        QQuickWindow& panel = delegate->panel->quickWindow();
        QRectF area = panel.geometry();
        // A menu or popover may reach beyond the panel, so the picture grows to hold each window
        // given.
        for (QQuickWindow* w : more)
            area = area.united(w->geometry());
        more.insert(more.begin(), &panel);
        const QImage image = support::desktopPicture(area.adjusted(-8, -8, 8, 8), more);
        support::saveScreenshot(image, name);
        const QColor corner = support::pixel(image, {8 + 40, 8 + 20});
        bool ink = false;
        // Past the 8 margin this scans x from 28 to 387 and y from 18 to 57, and stops at the
        // first pixel that differs from the one at (48, 28) by more than the tolerance.
        for (double x = 8 + 20; x < 8 + 380 && !ink; x += 1)
            for (double y = 8 + 10; y < 8 + 50 && !ink; y += 1)
                ink = !support::sameColor(support::pixel(image, {x, y}), corner, 60);
        EXPECT_TRUE(ink) << name << ": the first row shows";
    }

    shelltest::DelegateSound sound{world, time};
};

TEST_P(PanelRowsScreenshotTest, TheRowsInTheirStatesLayoutsMenuAndPopover) {
    AppModel& model = *delegate->model;
    {
        const Look look = GetParam();
        apply(look);
        const std::string suffix = "-" + look.name();
        model.setPlaybackChannel(PlaybackChannel::left, kMusic);
        model.setAppOutput(kMusic, std::string(kUSBBookmark));
        model.setAppVolume(kMusic, 0.62f);
        model.toggleAppMute(kChrome);
        settle();
        save("panel-rows" + suffix);

        model.toggleSolo(kMeeting);
        settle();
        save("panel-rows-solo" + suffix);
        // The second toggle ends the solo; the settling after the compact change covers both.
        model.toggleSolo(kMeeting);

        model.updateInterface([](InterfaceSettings& interface) { interface.compact = true; });
        settle();
        save("panel-rows-compact" + suffix);
        model.updateInterface([](InterfaceSettings& interface) {
            interface.compact = false;
            interface.showAppIcons = false;
        });
        settle();
        save("panel-rows-no-icons" + suffix);
        model.updateInterface([](InterfaceSettings& interface) { interface.showAppIcons = true; });
        settle();

        // The route menu of the music.
        QQuickItem* music = row(kMusic);
        ASSERT_NE(music, nullptr);
        auto* menu = music->property("routeMenu").value<ui::PanelMenu*>();
        click(support::findItem(music, "appRouteMenu"));
        ASSERT_TRUE(menu && menu->isOpen());
        save("panel-rows-menu" + suffix, {&menu->window()->quickWindow()});
        menu->close();
        // The click left the pointer on the route pill, which would stay hovered in the next
        // picture.
        QTest::mouseMove(&delegate->panel->quickWindow(), QPoint(200, 340));
        settle();

        // The USB device unplugged: the music is held back.
        world->removeDevice(world->deviceWithUID(kUSB));
        settle();
        // A second round gives the engine time to set the session up again after the device went.
        settle();
        save("panel-rows-offline" + suffix);

        // A failed tap, and its reason.
        model.setAppOutput(kMusic, std::nullopt);
        // Set before the meeting's volume changes, as that change makes the engine ask for the tap
        // that has to fail. It lasts until clearFaults.
        world->failAlways(platform::FaultMatch{platform::Call::createProcessTap},
                          kAudioHardwareUnspecifiedError);
        model.setAppVolume(kMeeting, 0.4f);
        settle();
        QQuickItem* meeting = row(kMeeting);
        ASSERT_NE(meeting, nullptr);
        auto* popover = meeting->property("errorPopover").value<ui::PanelPopover*>();
        QQuickItem* reason = nullptr;
        // Takes the visible button, since a row's layouts may each have one of that name.
        for (QQuickItem* item : support::allItems(meeting))
            if (item->objectName() == "appReasonButton" && item->isVisible()) reason = item;
        ASSERT_NE(reason, nullptr) << "the meeting failed";
        click(reason);
        ASSERT_TRUE(popover && popover->isOpen());
        save("panel-rows-popover" + suffix, {&popover->window()->quickWindow()});
        popover->close();
        world->clearFaults();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, PanelRowsScreenshotTest, shelltest::panelLooks(),
                         [](const ::testing::TestParamInfo<Look>& param) {
                             // Test names must be unique and alphanumeric: a dark look whose theme
                             // has the value 1 becomes "Dark1".
                             return std::string(param.param.dark ? "Dark" : "Light") +
                                    std::to_string(static_cast<int>(param.param.theme));
                         });

} // namespace
