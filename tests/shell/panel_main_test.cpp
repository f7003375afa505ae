// The main panel in the running delegate, with real keys and the real mouse, twelve applications listed:
// an application's page and back (Esc, command-[, the back button) to its row in view; the effects page
// and back to the top; Esc on the mixer hides the panel; turning processing off closes an application's
// page only; compact mode and the error banner change the height the window follows; the settings entries
// open the settings window at their page and tab; quit terminates once.
#include "panel_fixture.h"
#include "platform/qt/application.h"
#include "support/qt_scene.h"
#include "ui/kit/panel_menu.h"
#include "ui/panel/main_panel_bridge.h"
#include "ui/panel/panel_bridge.h"
#include "ui/settings/settings_window_controller.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ui::DeviceSettingsTab;
using ui::SettingsSection;

// Fixture for the main panel: SetUp leaves it open with twelve applications listed, and the
// helpers find items in it, press keys and measure the scroll column. key() settles before it
// returns, so a test can check the result on the next line.
class PanelMainTest : public shelltest::PanelFixture {
  protected:
    PanelMainTest() : PanelFixture("panel-main") {}

    // Order matters: the processes join the world first, the clock moves on, and the panel opens
    // last, so it shows with the full list. The two ASSERTs stop a test before its body runs if
    // the panel is hidden or the count is not 9 + 3 = 12.
    void SetUp() override {
        PanelFixture::SetUp();
        // Nine more playing applications: twelve with the world's own three.
        for (int i = 0; i < 9; ++i) {
            platform::ProcessSpec process;
            // The pid and the bundle ID both depend on i, which keeps the nine distinct: pids 2000
            // to 2008, Player0 to Player8.
            process.pid = 2000 + i;
            process.bundleID = "com.example.Player" + std::to_string(i);
            process.executable = "/Applications/Player" + std::to_string(i);
            process.runningOutput = true;
            // Silent, yet running output: the count of twelve below relies on such a process being
            // listed without any sound from it.
            process.signal = {platform::SignalKind::silence, 0, 0, 1};
            world->addProcess(process);
        }
        time.advance(2);
        settle();
        delegate->model->togglePanel();
        settle();
        ASSERT_TRUE(delegate->panel->isVisible());
        ASSERT_EQ(delegate->panelBridge()->listedIDs().size(), 12u);
    }

    ui::MainPanelBridge& main() { return *delegate->panelBridge()->mainPanel(); }
    QQuickItem* scroll() { return item("panelScroll"); }
    QQuickItem* row(const std::string& appID) { return item("appRow-" + QString::fromStdString(appID)); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window(), k, modifiers);
        settle();
    }
    // Whether the whole item lies within the scroll column's visible part.
    bool inView(QQuickItem* target) {
        // Mapped into panelScroll itself, the rectangle is compared with 0 to the column's height.
        // Half a pixel is allowed at either end for rounding: in a column 400 high, a row whose
        // bottom is at 400.4 counts as in view and one at 401 does not.
        const QRectF shown = target->mapRectToItem(scroll(), QRectF(0, 0, target->width(), target->height()));
        return shown.top() >= -0.5 && shown.bottom() <= scroll()->height() + 0.5;
    }
    double contentY() { return scroll()->property("contentY").toDouble(); }
    std::string nameOf(const std::string& appID) {
        for (const AudioApp& a : delegate->model->apps.get())
            if (a.id == appID) return a.name;
        // An ID that is not in the model gives an empty name.
        return {};
    }
    // Index 9 is in range because SetUp checked for twelve. The list is read again on each call,
    // so the ID follows the order at that moment.
    std::string tenth() { return delegate->panelBridge()->listedIDs()[9]; }
    // A failed ASSERT in here returns from this helper only; the test that called it carries on
    // with its next line.
    void openTenthsPage() {
        click(item("appIdentity", row(tenth())));
        ASSERT_EQ(main().page(), "app");
        ASSERT_EQ(main().pageID().toStdString(), tenth());
    }
};

TEST_F(PanelMainTest, AnApplicationsPageClosesWithEscCommandBracketAndBackToItsRowInView) {
    struct Way {
        const char* name;
        std::function<void()> back;
    };
    // Each way is a closure over the fixture, so one loop can run the same checks for all three.
    // On macOS Qt maps ControlModifier to the Command key, which makes the second entry command-[.
    const std::vector<Way> ways = {
        {"Esc", [this] { key(Qt::Key_Escape); }},
        {"command-[", [this] { key(Qt::Key_BracketLeft, Qt::ControlModifier); }},
        {"the back button", [this] { click(item("backButton")); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        openTenthsPage();
        EXPECT_EQ(contentY(), 0) << "the page starts at the top";
        EXPECT_FALSE(item("mixerView")->isVisible());
        EXPECT_TRUE(item("backButton")->isVisible());
        EXPECT_FALSE(item("panelMark")->isVisible());
        EXPECT_EQ(item("pageTitle")->property("text").toString().toStdString(), nameOf(tenth()));
        way.back();
        EXPECT_EQ(main().page(), "mixer");
        EXPECT_TRUE(delegate->panel->isVisible());
        // The offset was 0 while the page was open, so a value above 0 was set on the way back to
        // the mixer.
        EXPECT_GT(contentY(), 0) << "scrolled to the row";
        EXPECT_TRUE(inView(row(tenth())));
        // Back to the top for the next way, so that its check for an offset above 0 cannot pass on
        // what this one left behind.
        scroll()->setProperty("contentY", 0);
    }
}

TEST_F(PanelMainTest, BackFromTheEffectsPageIsAtTheTopAndEscOnTheMixerHidesThePanel) {
    click(item("effectsButton", item("outputDevices")));
    ASSERT_EQ(main().page(), "effects");
    EXPECT_EQ(item("pageTitle")->property("text").toString(), "外置耳机");
    EXPECT_TRUE(item("outputEffects")->isVisible()) << "the device's editor";
    // The page uses up the first Esc: the panel must still be visible after it. The second Esc
    // finds the mixer showing and hides the panel.
    key(Qt::Key_Escape);
    EXPECT_EQ(main().page(), "mixer");
    EXPECT_EQ(contentY(), 0);
    EXPECT_TRUE(delegate->panel->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(delegate->panel->isVisible());
}

TEST_F(PanelMainTest, TurningProcessingOffClosesAnApplicationsPageOnly) {
    openTenthsPage();
    delegate->model->setProcessing(false);
    settle();
    EXPECT_EQ(main().page(), "mixer");

    // Processing goes back on first, so that switching it off again with the effects page open is
    // a real change and not a repeat of the same value.
    delegate->model->setProcessing(true);
    settle();
    click(item("effectsButton", item("outputDevices")));
    ASSERT_EQ(main().page(), "effects");
    delegate->model->setProcessing(false);
    settle();
    EXPECT_EQ(main().page(), "effects");
}

TEST_F(PanelMainTest, CompactModeAndTheBannerChangeTheHeightTheWindowFollows) {
    // Without the rows the panel is shorter than the limit, so its height shows each change.
    delegate->model->setProcessing(false);
    settle();
    // The header row is two levels above the compact button. Its y is the space over the header,
    // 10 in the standard layout and 8 in the compact one.
    QQuickItem* headerRow = item("compactButton")->parentItem()->parentItem();
    EXPECT_EQ(headerRow->y(), 10);
    // Three heights have to agree: what the bridge reported, what the panel was asked for and what
    // the window's frame has. This value is also the baseline that compact mode and the banner
    // must return to exactly.
    const double standard = delegate->panel->requestedHeight;
    EXPECT_EQ(main().reportedHeight(), standard);
    EXPECT_EQ(delegate->panel->frame().height(), standard);

    click(item("compactButton"));
    EXPECT_TRUE(delegate->model->preferences->advanced->interface.compact);
    EXPECT_EQ(item("compactButton")->property("accessibleValue").toString(), "已开启");
    EXPECT_EQ(headerRow->y(), 8);
    const double compact = delegate->panel->requestedHeight;
    EXPECT_LT(compact, standard);
    EXPECT_EQ(delegate->panel->frame().height(), compact);
    click(item("compactButton"));
    EXPECT_EQ(delegate->panel->requestedHeight, standard);

    // The message contains tags on purpose: the item's text must hold them character for
    // character, as the comparison below checks.
    delegate->model->errorMessage = std::string("设置保存失败：<b>磁盘已满</b>");
    settle();
    QQuickItem* banner = item("errorBanner");
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(item("errorText", banner)->property("text").toString(), "设置保存失败：<b>磁盘已满</b>");
    EXPECT_GT(delegate->panel->requestedHeight, standard);
    // The close button has to clear the message in the model, not just hide the banner; the height
    // then falls back to the baseline.
    click(item("closeErrorButton", banner));
    EXPECT_FALSE(delegate->model->errorMessage.get());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(delegate->panel->requestedHeight, standard);
    EXPECT_EQ(delegate->panel->frame().height(), standard);
}

TEST_F(PanelMainTest, EachShowReportsTheHeightEvenWhenItIsTheSame) {
    // Only the difference counts, since opening the panel in SetUp may have reported already. The
    // first toggle hides the panel and must add nothing; the second shows it and must add one,
    // though the height has not changed.
    const auto reports = main().heightReports();
    delegate->toggle();
    settle();
    EXPECT_EQ(main().heightReports(), reports);
    delegate->toggle();
    settle();
    EXPECT_EQ(main().heightReports(), reports + 1);
}

TEST_F(PanelMainTest, TheSettingsEntriesOpenTheWindowAtTheirPageAndTab) {
    struct Entry {
        const char* name;
        std::function<void()> use;
        SettingsSection section;
        DeviceSettingsTab tab;
    };
    // The sections run general, devices, general, so a section left over from the entry before
    // would fail the next one's check.
    const std::vector<Entry> entries = {
        {"gearshape", [this] { click(item("settingsButton")); }, SettingsSection::general,
         DeviceSettingsTab::favorites},
        {"the output's device button", [this] { click(item("deviceButton", item("outputDevices"))); },
         SettingsSection::devices, DeviceSettingsTab::favorites},
        {"command-,", [this] { key(Qt::Key_Comma, Qt::ControlModifier); }, SettingsSection::general,
         DeviceSettingsTab::favorites},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        // The controller can still be null before the first entry has run. Afterwards its window
        // is hidden here, so that the visibility check proves this entry opened it, and the panel
        // is made key again to take the keys.
        if (delegate->settingsController) delegate->settingsController->window()->orderOut();
        delegate->panel->makeKeyAndOrderFront();
        settle();
        entry.use();
        ASSERT_NE(delegate->settingsController, nullptr);
        EXPECT_TRUE(delegate->settingsController->window()->isVisible());
        EXPECT_TRUE(delegate->panel->isVisible()) << "the panel stays beside it";
        const ui::SettingsNavigator& navigation = delegate->settingsController->navigator();
        EXPECT_EQ(navigation.section(), static_cast<int>(entry.section));
        EXPECT_EQ(navigation.deviceTab(), static_cast<int>(entry.tab));
    }
}

TEST_F(PanelMainTest, TheScenesAndTheApplicationsPageOpenTheSettingsAtTheirPages) {
    delegate->model->saveScene("工作", std::nullopt);
    auto& advanced = delegate->model->preferences.edit().advanced;
    advanced->multiOutput.enabled = true;
    settle();
    // Checks where the settings opened, then hides them and brings the panel forward, ready for
    // the next click. It does not touch the panel's page, so an application's page stays open
    // across calls.
    const auto at = [this](SettingsSection section, DeviceSettingsTab tab) {
        ASSERT_NE(delegate->settingsController, nullptr);
        const ui::SettingsNavigator& navigation = delegate->settingsController->navigator();
        EXPECT_EQ(navigation.section(), static_cast<int>(section));
        EXPECT_EQ(navigation.deviceTab(), static_cast<int>(tab));
        delegate->settingsController->window()->orderOut();
        delegate->panel->makeKeyAndOrderFront();
        settle();
    };

    // "管理场景…" in the header's menu.
    QQuickItem* sceneMenu = item("sceneMenu");
    ASSERT_TRUE(sceneMenu->isVisible());
    // The cast gives null if the property is missing or holds another type, hence the ASSERT
    // before the menu is used.
    auto* menu = sceneMenu->property("menu").value<ui::PanelMenu*>();
    ASSERT_NE(menu, nullptr);
    click(sceneMenu);
    ASSERT_TRUE(menu->isOpen());
    const auto& rows = menu->rows();
    const auto manage = std::find_if(rows.begin(), rows.end(),
                                     [](const ui::PanelMenuRow& r) { return r.text == "管理场景…"; });
    // This must hold before the iterator is turned into a row number below; at end() the number
    // would be one past the last row.
    ASSERT_NE(manage, rows.end());
    // The menu has a window of its own, so the mouse events go there, in that window's
    // coordinates, rather than to the panel.
    QQuickWindow& menuWindow = menu->window()->quickWindow();
    const QPoint centre = menu->rowRect(static_cast<int>(manage - rows.begin())).center().toPoint();
    QTest::mouseMove(&menuWindow, centre);
    QTest::mouseClick(&menuWindow, Qt::LeftButton, Qt::NoModifier, centre);
    settle();
    at(SettingsSection::scenes, DeviceSettingsTab::favorites);

    // The application's page: its devices and the multi-output settings.
    openTenthsPage();
    EXPECT_FALSE(item("sceneMenu")->isVisible()) << "the mixer's header only";
    click(item("manageDevices", item("appDetail")));
    at(SettingsSection::devices, DeviceSettingsTab::favorites);
    // Still on the same application's page. Both buttons lead to the devices section, and only the
    // tab tells them apart: favorites for the first, multi for this one.
    click(item("manageMulti", item("appDetail")));
    at(SettingsSection::devices, DeviceSettingsTab::multi);
}

TEST_F(PanelMainTest, TheConnectionNoticeSitsUnderTheBannerAndItsDismissShrinksThePanel) {
    delegate->model->setProcessing(false);
    settle();
    // Taken with neither banner nor notice showing; dismissing both has to bring back exactly this
    // height.
    const double before = delegate->panel->requestedHeight;
    delegate->model->errorMessage = std::string("连接失败");
    DeviceConnectionNotice notice;
    notice.deviceID = "bluetooth:AA-BB";
    notice.deviceName = "AirPods Pro";
    delegate->model->deviceConnectionNotice = notice;
    settle();
    QQuickItem* shown = item("deviceConnectionNotice");
    ASSERT_TRUE(shown->isVisible());
    // Both positions are mapped to the scene to be comparable; the larger y is the lower item.
    EXPECT_GT(shown->mapToScene({0, 0}).y(), item("errorBanner")->mapToScene({0, 0}).y());
    EXPECT_EQ(item("noticeTitle")->property("text").toString(), "未能连接 AirPods Pro");
    // The banner is closed before measuring, so the extra height in withNotice comes from the
    // notice alone.
    click(item("closeErrorButton"));
    const double withNotice = delegate->panel->requestedHeight;
    EXPECT_GT(withNotice, before);
    click(item("noticeDismiss", shown));
    // The arrow reaches the optional inside the model's value: dismissing must empty it, not
    // merely hide the item.
    EXPECT_FALSE(delegate->model->deviceConnectionNotice->has_value());
    EXPECT_EQ(delegate->panel->requestedHeight, before);
    EXPECT_EQ(delegate->panel->frame().height(), before);
}

TEST_F(PanelMainTest, QuitTerminatesOnce) {
    // The application object is shared by the whole process, so the test compares with the count
    // before the click instead of expecting 1.
    const int before = platform::qt::Application::shared().terminationCount();
    click(item("quitButton"));
    EXPECT_EQ(platform::qt::Application::shared().terminationCount(), before + 1);
}

} // namespace
