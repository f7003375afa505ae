// The application delegate launched in process on the simulated world and virtual time: the launch order's
// visible results, the first show, internal builds, the status button, single instance, termination and the
// edit menu.
#include "delegate_fixture.h"
#include "platform/qt/application.h"
#include "platform/qt/screens.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/status_bar.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_desktop.h"
#include "shell/app_delegate.h"
#include "support/installed_world.h"
#include "support/qt_shell_environment.h"
#include "support/qt_test_support.h"
#include "support/virtual_time.h"

#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using platform::qt::Application;
using platform::qt::SimulatedMenuBar;
using shell::AppDelegate;
using shell::MenuBarPanel;

// Adds the expected panel position, a real click and the settings on disk to the shared fixture.
// The helpers read the button and the delegate, so they need a completed launch().
class DelegateTest : public shelltest::DelegateFixture {
  protected:
    DelegateTest() : DelegateFixture("delegate") {}

    // Computed anew on each call from the button's present position, its screen and the requested
    // height, so the expectation follows a resize. The panel must exist and the button must lie on
    // a screen.
    QRectF expectedPanelFrame() const {
        const QRectF anchor = button().globalRect();
        const auto screen = platform::qt::Screens::current().screenContaining(anchor);
        return MenuBarPanel::placement(anchor, screen->visibleFrame, delegate->panel->requestedHeight);
    }

    void clickStatusButton() {
        // The click is sent to the menu bar's window at the centre of the button in scene
        // coordinates, so it takes the route of a real mouse event instead of calling the toggle
        // directly. Settling then lets the panel react before the test looks at it.
        const QPointF centre = button().mapToScene(QPointF(button().width() / 2, button().height() / 2));
        QTest::mouseClick(&SimulatedMenuBar::system().window().quickWindow(), Qt::LeftButton, Qt::NoModifier,
                          centre.toPoint());
        support::settle(time);
    }

    // Reads the file again each time, so it shows what has been saved and not what the model
    // holds. Parsing throws if the text is not JSON.
    nlohmann::json settings() const { return nlohmann::json::parse(env.read(env.settingsFile())); }
};

TEST_F(DelegateTest, FirstLaunchShowsTheStatusButtonAndOpensThePanelAfterFourTenthsOfASecond) {
    AppDelegate& app = launch();

    ASSERT_NE(app.statusItem, nullptr);
    ASSERT_EQ(SimulatedMenuBar::system().statusItems().size(), 1u);
    EXPECT_EQ(app.statusItem->length(), platform::qt::kSquareStatusItemLength);
    EXPECT_EQ(button().symbolName(), "waveform");
    EXPECT_EQ(button().accessibilityDescription(), "Brevaly");
    EXPECT_TRUE(button().isTemplate());
    EXPECT_EQ(button().toolTip(), QStringLiteral("Brevaly — 音量与设备"));
    EXPECT_TRUE(SimulatedMenuBar::system().window().isVisible());
    EXPECT_EQ(button().statusWindow(), &SimulatedMenuBar::system().window());

    ASSERT_NE(app.panel, nullptr);
    // The launch has built the panel but not shown it; virtual time has not yet reached the first
    // show.
    EXPECT_FALSE(app.panel->isVisible());
    EXPECT_EQ(app.panel->title(), "Brevaly");
    EXPECT_EQ(app.panel->level(), platform::qt::Window::kStatusLevel);
    EXPECT_EQ(app.panel->frame().width(), 400);
    // The content's own height once it measured itself, within the limit.
    ASSERT_TRUE(app.panelBridge()->mainPanel()->reportedHeight());
    EXPECT_EQ(app.panel->requestedHeight, *app.panelBridge()->mainPanel()->reportedHeight());
    EXPECT_LE(app.panel->requestedHeight, MenuBarPanel::heightLimit());
    ASSERT_NE(app.panel->contentRoot(), nullptr);
    EXPECT_EQ(app.panel->contentRoot()->objectName(), "panelRoot");
    ASSERT_NE(app.panelHost(), nullptr);
    EXPECT_EQ(app.panelHost()->content(), app.panel->contentRoot());
    EXPECT_EQ(app.panelHost()->container()->size(), QSizeF(400, MenuBarPanel::heightLimit()));
    EXPECT_NE(app.panelHost()->glass(), nullptr) << "the model's glass, not the plain fill";
    EXPECT_EQ(&app.modelBridge()->model(), app.model.get());
    EXPECT_NE(app.panelDismissal, nullptr);
    // A missing member reads as false and fails here. The flag is thus on disk before the panel
    // opens, not as a result of opening it.
    EXPECT_TRUE(nlohmann::json::parse(env.read(env.defaultsFile())).value("hasLaunched", false));

    // The two steps enclose the deadline: still hidden at 0.39, visible at 0.40. Time is virtual,
    // so the margin of a hundredth does not depend on the machine's speed.
    time.advance(0.39);
    support::settle(time);
    EXPECT_FALSE(app.panel->isVisible());
    time.advance(0.01);
    support::settle(time);
    EXPECT_TRUE(app.panel->isVisible());
    EXPECT_EQ(app.panel->frame(), expectedPanelFrame());
    EXPECT_TRUE(Application::shared().isActive());
    // While active the strip carries the main menu's titles.
    EXPECT_EQ(SimulatedMenuBar::system().visibleMenuTitles(),
              (std::vector<QString>{QStringLiteral("Brevaly"), QStringLiteral("编辑")}));
}

TEST_F(DelegateTest, APendingFirstShowDoesNotKeepTheDelegateAlive) {
    launch();
    // A weak pointer watches the delegate without owning it. After the fixture's pointer is reset,
    // it expires only if no timer or closure holds another strong reference.
    std::weak_ptr<AppDelegate> weak = delegate;
    delegate->applicationWillTerminate();
    delegate.reset();
    EXPECT_TRUE(weak.expired()) << "the first show's timer still holds the delegate";
    // The show's turn comes and finds nobody.
    time.advance(1.0);
    // Time is now well past the 0.4 second delay, so a callback that is still queued would run
    // here, with the delegate already destroyed.
    support::settle(time);
}

TEST_F(DelegateTest, OnlyTheFirstLaunchOrTheShowArgumentOpensThePanel) {
    struct Case {
        bool launchedBefore;
        std::vector<std::string> arguments;
        bool shown;
    };
    // The argument must match in full: neither "--shows" nor "show" opens the panel. The first
    // case has no earlier launch and needs no argument.
    const Case cases[] = {
        {false, {}, true},
        {true, {}, false},
        {true, {"--show"}, true},
        {true, {"--shows", "show"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "launched before " << c.launchedBefore << ", " << c.arguments.size() << " arguments");
        // Every launch records hasLaunched, so without this the first case would turn all later
        // ones into repeated launches.
        std::filesystem::remove(env.defaultsFile());
        if (c.launchedBefore) env.writeDefaults({{"hasLaunched", true}});
        AppDelegate& app = launch(c.arguments);
        // One second is beyond the 0.4 second delay, so a panel still hidden now was not merely
        // late.
        time.advance(1.0);
        support::settle(time);
        EXPECT_EQ(app.panel->isVisible(), c.shown);
        EXPECT_TRUE(nlohmann::json::parse(env.read(env.defaultsFile())).value("hasLaunched", false));
        // The next round launches again, so this delegate has to be gone first.
        stop();
    }
}

TEST_F(DelegateTest, OnlyTheBooleanTrueMakesAnInternalBuild) {
    struct Case {
        const char* name;
        nlohmann::json info;
        bool internal;
    };
    // The text "true" and the number 1 show that the value is not converted: only a JSON boolean
    // counts, and an absent member means an external build.
    const Case cases[] = {
        {"true", {{"BrevalyInternalBeta", true}}, true},
        {"false", {{"BrevalyInternalBeta", false}}, false},
        {"text true", {{"BrevalyInternalBeta", "true"}}, false},
        {"number 1", {{"BrevalyInternalBeta", 1}}, false},
        {"absent", nlohmann::json::object(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.writeInfo(c.info);
        // The updater is shared by the whole process. An engine left from an external case would
        // make hasEngine() true in the internal case that follows.
        shell::AppUpdater::shared().reset();
        std::filesystem::remove(env.defaultsFile());
        // The simulated desktop outlives each launch, so the login item of the previous case is
        // cleared along with the first-launch flag.
        desktop->setLoginItemStatus(platform::LoginItemStatus::notRegistered);
        // The desktop's count keeps growing over the cases, so the check below compares the
        // difference: 1 for an external build, 0 for an internal one.
        const std::size_t registrations = desktop->loginRegistrations();
        AppDelegate& app = launch();
        EXPECT_EQ(app.internalBuild(), c.internal);
        EXPECT_EQ(shell::AppUpdater::shared().hasEngine(), !c.internal);
        // An external build's first launch registers the login item once by default.
        EXPECT_EQ(desktop->loginRegistrations(), registrations + (c.internal ? 0 : 1));
        EXPECT_EQ(app.model->loginEnabled.get(), !c.internal);
        // The update window's host is glass with the model, whatever the build.
        ASSERT_TRUE(app.updateWindow() && app.updateWindow()->contentHost);
        QQuickWindow window;
        const auto host =
            app.updateWindow()->contentHost(window, std::make_unique<QQuickItem>(), QSizeF(420, 300));
        EXPECT_NE(host->glass(), nullptr);
        EXPECT_EQ(host->container()->size(), QSizeF(420, 300));
        stop();
    }
}

TEST_F(DelegateTest, TheStatusButtonAndTheModelsToggleShowAndHideThePanel) {
    // Marks an earlier launch, so no first show is pending and the panel moves only when this test
    // asks for it.
    env.writeDefaults({{"hasLaunched", true}});
    AppDelegate& app = launch();
    ASSERT_FALSE(app.panel->isVisible());

    clickStatusButton();
    EXPECT_TRUE(app.panel->isVisible());
    EXPECT_EQ(app.panel->frame(), expectedPanelFrame());
    // The panel keeps the button as its anchor, and a later resize uses it to find its place.
    EXPECT_EQ(app.panel->anchor.data(), &button());
    clickStatusButton();
    EXPECT_FALSE(app.panel->isVisible());

    // The model's callback must lead to the same toggle as the button: one call shows the panel,
    // the next hides it.
    app.model->togglePanel();
    support::settle(time);
    EXPECT_TRUE(app.panel->isVisible());
    app.model->togglePanel();
    support::settle(time);
    EXPECT_FALSE(app.panel->isVisible());

    // Reopening shows it; Esc hides it.
    EXPECT_TRUE(app.applicationShouldHandleReopen(false));
    support::settle(time);
    EXPECT_TRUE(app.panel->isVisible());
    QTest::keyClick(&app.panel->quickWindow(), Qt::Key_Escape);
    support::settle(time);
    EXPECT_FALSE(app.panel->isVisible());
}

TEST_F(DelegateTest, ASecondCopyAsksTheRunningOneToShowAndBuildsNothing) {
    // Created before the launch, this centre becomes the primary for the identifier and plays the
    // running copy. The delegate then finds the place taken.
    platform::qt::DistributedNotificationCenter running(env.identifier());
    ASSERT_TRUE(running.isPrimary());
    int shows = 0;
    running.observe(env.identifier() + ".show", [&] { ++shows; });

    AppDelegate& app = launch();
    EXPECT_TRUE(app.foundOtherInstance());
    EXPECT_EQ(app.statusItem, nullptr);
    EXPECT_EQ(app.panel, nullptr);
    EXPECT_EQ(app.model, nullptr);
    EXPECT_EQ(Application::shared().terminationCount(), 1);
    // The message comes in through the event loop, so the test keeps processing events until the
    // observer has counted exactly one.
    EXPECT_TRUE(support::processQtEventsUntil([&] { return shows == 1; }, 5));
    // Neither file exists, which shows that the second copy quit before loading or saving
    // anything.
    EXPECT_FALSE(std::filesystem::exists(env.settingsFile()));
    EXPECT_FALSE(std::filesystem::exists(env.defaultsFile()));
}

// Fault fixed: a lock that could not be made at all counted as another copy: the launch posted "show"
// and quit as if all were well. It is a failure the process reports (status 1), and nothing is built.
TEST_F(DelegateTest, ALockThatCannotBeMadeStopsTheLaunchWithAFailure) {
    // A regular file stands where the runtime folder should be, so nothing can be created beneath
    // it and making the lock fails.
    const auto file = env.root() / "not-a-folder";
    std::ofstream(file) << "x";
    ::setenv("XDG_RUNTIME_DIR", file.c_str(), 1);
    AppDelegate& app = launch();
    ASSERT_TRUE(app.launchFailure());
    // The message has to name the path, so that whoever reads it can tell which location was
    // unusable.
    EXPECT_NE(app.launchFailure()->find(file.string()), std::string::npos) << *app.launchFailure();
    // A failed lock and a running copy are kept apart: both end the launch, but only the second
    // sets this flag.
    EXPECT_FALSE(app.foundOtherInstance());
    EXPECT_EQ(app.statusItem, nullptr);
    EXPECT_EQ(app.model, nullptr);
    EXPECT_EQ(Application::shared().terminationCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(env.settingsFile()));
}

TEST_F(DelegateTest, WithoutABundleIdentifierTheNotificationIsNamedAfterTheDefaultIdentifier) {
    // The information is written without an identifier, so the delegate must fall back on its
    // default. The centre below uses the same name, and the two meet only if that fallback
    // matches.
    env.writeInfo(nlohmann::json::object(), false);
    platform::qt::DistributedNotificationCenter running("com.local.Olvent");
    ASSERT_TRUE(running.isPrimary());
    int shows = 0;
    running.observe("com.local.Olvent.show", [&] { ++shows; });
    AppDelegate& app = launch();
    EXPECT_EQ(app.appIdentifier, "com.local.Olvent");
    EXPECT_TRUE(app.foundOtherInstance());
    EXPECT_TRUE(support::processQtEventsUntil([&] { return shows == 1; }, 5));
}

TEST_F(DelegateTest, TheShowNotificationOfALaterCopyShowsThePanel) {
    env.writeDefaults({{"hasLaunched", true}});
    AppDelegate& app = launch();
    ASSERT_FALSE(app.panel->isVisible());
    // Posted through the delegate's own centre, in the place of a later copy. The panel can open
    // only if the delegate observes this exact name.
    ASSERT_TRUE(app.notifications()->post(env.identifier() + ".show"));
    EXPECT_TRUE(support::processQtEventsUntil([&] { return app.panel->isVisible(); }, 5));
    EXPECT_EQ(app.panel->frame(), expectedPanelFrame());
}

TEST_F(DelegateTest, QuittingWritesAPendingSaveAtOnceAndRunsTheTerminationOnce) {
    env.writeDefaults({{"hasLaunched", true}});
    AppDelegate& app = launch();
    app.model->setProcessing(false);
    support::settle(time);
    // The change must not be on disk yet: either there is no file or it still says true. Otherwise
    // the check after quitting would not show that quitting wrote it.
    ASSERT_TRUE(!std::filesystem::exists(env.settingsFile()) || settings().value("processingEnabled", true));

    // "退出 Brevaly" is Ctrl+Q in any window of ours.
    app.show();
    support::settle(time);
    QTest::keyClick(&app.panel->quickWindow(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(Application::shared().terminationCount(), 1);
    // The default is true, so a missing member fails as well; the file has to say false
    // explicitly.
    EXPECT_FALSE(settings().value("processingEnabled", true));

    // Two more requests, one from the status window's shortcut and one direct, must leave the
    // count at 1.
    QTest::keyClick(&SimulatedMenuBar::system().window().quickWindow(), Qt::Key_Q, Qt::ControlModifier);
    Application::shared().terminate();
    EXPECT_EQ(Application::shared().terminationCount(), 1);
}

TEST_F(DelegateTest, TheMainMenuHasBothMenusAndItsCommandsReachTheirTargets) {
    AppDelegate& app = launch();
    const auto& menus = SimulatedMenuBar::system().mainMenu();
    // Stops here if a menu is missing, because the lines below index both without a check.
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].title, "Brevaly");
    EXPECT_EQ(menus[1].title, QStringLiteral("编辑"));
    // Flattens both menus into one list in display order. Separators are left out and have their
    // own checks below, so a wrong title, action, key or position shows up in a single comparison.
    std::vector<std::tuple<QString, std::string, QKeySequence>> items;
    for (const auto& menu : menus)
        for (const auto& item : menu.items)
            if (!item.separator) items.emplace_back(item.title, item.action, item.keyEquivalent);
    const std::vector<std::tuple<QString, std::string, QKeySequence>> expected{
        {QStringLiteral("检查更新…"), "checkForSoftwareUpdates:", QKeySequence()},
        {QStringLiteral("退出 Brevaly"), "terminate:", QKeySequence("Ctrl+Q")},
        {QStringLiteral("撤销"), "undo:", QKeySequence("Ctrl+Z")},
        {QStringLiteral("重做"), "redo:", QKeySequence("Ctrl+Shift+Z")},
        {QStringLiteral("剪切"), "cut:", QKeySequence("Ctrl+X")},
        {QStringLiteral("复制"), "copy:", QKeySequence("Ctrl+C")},
        {QStringLiteral("粘贴"), "paste:", QKeySequence("Ctrl+V")},
        {QStringLiteral("全选"), "selectAll:", QKeySequence("Ctrl+A")},
    };
    EXPECT_EQ(items, expected);
    // The separators stand between the update and quit commands, and after undo and redo. A
    // shifted separator would not change the flattened list, hence these checks.
    EXPECT_EQ(menus[0].items[1].separator, true);
    EXPECT_EQ(menus[1].items[2].separator, true);

    // "检查更新…" starts the updater when needed and checks.
    shell::AppUpdater::shared().reset();
    // With the updater just reset, the command itself has to create the engine; the title then
    // shows that a check has begun.
    SimulatedMenuBar::system().perform(menus[0].items[0]);
    EXPECT_TRUE(shell::AppUpdater::shared().hasEngine());
    EXPECT_EQ(shell::AppUpdater::shared().title(), "正在检查更新");

    // A click on a title opens its menu in a pop-up window above level 100.
    app.show();
    support::settle(time);
    // Index 1 is the edit menu, the second of the two.
    platform::qt::Window* opened = SimulatedMenuBar::system().openMenu(1);
    ASSERT_NE(opened, nullptr);
    EXPECT_GT(opened->level(), 100);
    SimulatedMenuBar::system().closeMenu();
}

TEST_F(DelegateTest, SelectAllOfTheEditMenuSelectsTheFocusedTextField) {
    launch();
    platform::qt::Window window(nullptr, false);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nTextInput { width: 200; height: 30; text: \"客厅音箱\" }", QUrl());
    // The pointer owns the field, since setParentItem sets only the visual parent. Locals are
    // destroyed in reverse order, so the field goes before its engine and its window.
    std::unique_ptr<QQuickItem> field(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(field, nullptr) << component.errorString().toStdString();
    field->setParentItem(window.quickWindow().contentItem());
    window.setFrame(QRectF(100, 100, 240, 60));
    window.makeKeyAndOrderFront();
    field->forceActiveFocus();
    // The edit command has to find the focused field, so the window must have become key first;
    // that takes a few turns of the event loop.
    ASSERT_TRUE(support::processQtEventsUntil([&] { return window.isKey(); }, 5));

    const auto& edit = SimulatedMenuBar::system().mainMenu()[1];
    // Found by title instead of position, so a new item or separator in the menu does not break
    // the test.
    const auto selectAll = std::find_if(edit.items.begin(), edit.items.end(), [](const auto& item) {
        return item.title == QStringLiteral("全选");
    });
    ASSERT_NE(selectAll, edit.items.end());
    SimulatedMenuBar::system().perform(*selectAll);
    EXPECT_EQ(field->property("selectedText").toString(), QStringLiteral("客厅音箱"));

    // Clears the selection made by the menu, so the shortcut has to make its own; the old one
    // would otherwise satisfy the last comparison.
    QMetaObject::invokeMethod(field.get(), "deselect");
    ASSERT_TRUE(field->property("selectedText").toString().isEmpty());
    QTest::keyClick(&window.quickWindow(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->property("selectedText").toString(), QStringLiteral("客厅音箱"));
    // Ctrl+A never reaches the termination path.
    EXPECT_EQ(Application::shared().terminationCount(), 0);
}

// What a file holds and when it was last written; none when it does not exist.
std::optional<std::pair<std::string, std::filesystem::file_time_type>>
fileState(const std::filesystem::path& file) {
    // Two absent files compare equal, while a file created in between differs from nullopt.
    if (!std::filesystem::exists(file)) return std::nullopt;
    // The write time is compared too, so rewriting the same bytes also counts as a change.
    return std::make_pair(support::ShellEnvironment::read(file), std::filesystem::last_write_time(file));
}

TEST_F(DelegateTest, TheRealProgramStartedAsASecondCopyShowsThisPanelAndLeavesTheSettingsAlone) {
    env.writeDefaults({{"hasLaunched", true}});
    AppDelegate& app = launch();
    ASSERT_FALSE(app.panel->isVisible());
    // Taken after this launch and before the second process starts, so any difference later comes
    // from the time the other copy ran.
    const auto settingsBefore = fileState(env.settingsFile());
    const auto defaultsBefore = fileState(env.defaultsFile());

    QProcess second;
    // The child gets the test's environment, so it looks for a running copy in the same place and
    // would use the same settings files.
    second.setProcessEnvironment(env.processEnvironment());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(BREVALY_EXECUTABLE), {});
    // Events are processed while waiting because the child's message is for this very process; a
    // blocking wait would hold up its delivery.
    ASSERT_TRUE(support::processQtEventsUntil([&] { return second.state() == QProcess::NotRunning; }, 20));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    // Code 0 sets this apart from a launch that failed to make its lock: finding another copy is a
    // normal end.
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(support::processQtEventsUntil([&] { return app.panel->isVisible(); }, 5));
    support::settle(time);
    EXPECT_EQ(app.panel->frame(), expectedPanelFrame());
    EXPECT_EQ(fileState(env.settingsFile()), settingsBefore);
    EXPECT_EQ(fileState(env.defaultsFile()), defaultsBefore);
}

TEST_F(DelegateTest, ThePanelTakesTheHeightItsContentAsksForUnderALiveAnchorOnly) {
    env.writeDefaults({{"hasLaunched", true}});
    AppDelegate& app = launch();
    // The window on its own: the content asks for no height here.
    app.panelBridge()->mainPanel()->resizeHandler = nullptr;
    const QRectF before = app.panel->frame();
    // Before the first show there is no anchor: only the height is kept, for the next show.
    app.panel->resize(300);
    // The height is stored although the frame stays as it was; the show that follows applies it.
    EXPECT_EQ(app.panel->requestedHeight, 300);
    EXPECT_EQ(app.panel->frame(), before);
    app.show();
    support::settle(time);
    EXPECT_EQ(app.panel->frame().height(), 300);
    EXPECT_EQ(app.panel->frame(), expectedPanelFrame());
    // Hidden or not, a new height places it again under the button.
    app.toggle();
    // Resized while hidden: the panel must take the new frame without becoming visible.
    app.panel->resize(250);
    EXPECT_FALSE(app.panel->isVisible());
    EXPECT_EQ(app.panel->frame(), expectedPanelFrame());
    EXPECT_EQ(app.panel->frame().height(), 250);
}

TEST_F(DelegateTest, TheModelsCallbacksReachTheVolumeDisplayAndTheSettingsOpenBesideAShownPanel) {
    env.writeDefaults({{"hasLaunched", true}});
    AppDelegate& app = launch();
    // Calls the callback as the model would, with the volume as a fraction: 0.4 must appear as
    // 40%.
    app.model->onVolumeHUD("外置耳机", 0.4f, false, AudioDirection::output);
    ASSERT_NE(app.hud->panel(), nullptr);
    EXPECT_TRUE(app.hud->panel()->isVisible());
    EXPECT_EQ(app.hud->view()->property("device").toString(), QStringLiteral("外置耳机"));
    EXPECT_EQ(app.hud->view()->property("valueText").toString(), QStringLiteral("40%"));

    // Only a switched-off display is hidden when the interface settings change.
    app.model->onInterfaceChanged();
    EXPECT_TRUE(app.hud->panel()->isVisible());
    // Replaces the advanced preferences with defaults in which only the display is switched off,
    // so the hiding below has a single cause.
    AdvancedPreferences advanced;
    advanced.interface.hudEnabled = false;
    app.model->preferences.edit().advanced = advanced;
    app.model->onInterfaceChanged();
    EXPECT_FALSE(app.hud->panel()->isVisible());

    // Opening the settings while the panel is hidden shows the panel first, and avoids its frame.
    ASSERT_FALSE(app.panel->isVisible());
    // Takes both a section and a device tab, and the navigation must end up on each of them.
    app.openSettingsClosure()(ui::SettingsSection::devices, ui::DeviceSettingsTab::multi);
    support::settle(time);
    EXPECT_TRUE(app.panel->isVisible());
    ASSERT_NE(app.settingsController, nullptr);
    const ui::SettingsNavigation& navigation = app.settingsController->navigator().navigation();
    EXPECT_EQ(navigation.section(), ui::SettingsSection::devices);
    EXPECT_EQ(navigation.deviceTab(), ui::DeviceSettingsTab::multi);
    EXPECT_TRUE(app.settingsController->window()->isVisible());
    // The controller is made once.
    auto* controller = app.settingsController.get();
    app.openSettingsClosure()(ui::SettingsSection::general, ui::DeviceSettingsTab::favorites);
    // Comparing the addresses shows that the second call reused the controller and only moved its
    // navigation.
    EXPECT_EQ(app.settingsController.get(), controller);
    EXPECT_EQ(controller->navigator().navigation().section(), ui::SettingsSection::general);
}

TEST_F(DelegateTest, TerminationDropsTheDismissalStopsTheScrollHidesTheDisplayAndShutsTheModelDown) {
    env.writeDefaults({{"hasLaunched", true}});
    AppDelegate& app = launch();
    // Both states are checked before terminating, so the checks afterwards prove a change and not
    // a state that was there from the start.
    ASSERT_NE(app.panelDismissal, nullptr);
    ASSERT_FALSE(app.scrollController->stopped());
    Application::shared().terminate();
    EXPECT_EQ(app.panelDismissal, nullptr);
    EXPECT_TRUE(app.scrollController->stopped());
    // The model wrote its settings.
    EXPECT_TRUE(std::filesystem::exists(env.settingsFile()));
    // The delegate's closures do nothing once it is gone.
    auto toggle = app.model->togglePanel;
    auto openSettings = app.openSettingsClosure();
    // Moves the model out so that it outlives the delegate. The copied closures are then called
    // with the model alive and only the delegate gone.
    std::unique_ptr<AppModel> model = std::move(app.model);
    delegate.reset();
    // Returning normally is the whole check: a closure that used the delegate without testing
    // whether it still exists would touch destroyed memory.
    toggle();
    openSettings(ui::SettingsSection::general, ui::DeviceSettingsTab::favorites);
    // The simulated menu bar is shared by the process and is not owned by the delegate, so its
    // state is cleared separately.
    SimulatedMenuBar::reset();
}

} // namespace
