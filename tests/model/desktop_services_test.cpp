// The desktop stand-ins the model calls: user defaults (in memory and in a file that persists across
// runs), the login item, the workspace's notifications, URLs and beep, and the application appearance,
// each with its failures on demand.
#include "model_fixture.h"
#include "platform/app_appearance.h"
#include "platform/files.h"
#include "platform/login_item.h"
#include "platform/user_defaults.h"
#include "platform/workspace_events.h"

namespace {

using modeltest::InstalledDesktop;

TEST(UserDefaults, AFileBackedSetPersistsAcrossTwoRunsOfTheProgram) {
    support::TemporaryFolder folder("defaults");
    {
        auto firstRun = platform::FileUserDefaults::inFolder(folder.path() / "Olvent");
        EXPECT_FALSE(firstRun->boolForKey("hasLaunched"));
        firstRun->setBool(true, "hasLaunched");
        EXPECT_TRUE(firstRun->lastWriteSucceeded());
    }
    auto secondRun = platform::FileUserDefaults::inFolder(folder.path() / "Olvent");
    EXPECT_TRUE(secondRun->boolForKey("hasLaunched"));
    EXPECT_FALSE(secondRun->boolForKey("loginDefaultEnabledV1")) << "absent reads as false";
}

TEST(UserDefaults, UnreadableOrUnwritableFilesNeverFailVisibly) {
    support::TemporaryFolder folder("defaults");
    platform::writeFileAtomically(folder.path() / "defaults.json", "[not an object");
    platform::FileUserDefaults damaged(folder.path() / "defaults.json");
    EXPECT_FALSE(damaged.boolForKey("hasLaunched"));

    platform::writeFileAtomically(folder.path() / "blocker", "a file where the folder should be");
    platform::FileUserDefaults blocked(folder.path() / "blocker" / "defaults.json");
    blocked.setBool(true, "hasLaunched");
    EXPECT_FALSE(blocked.lastWriteSucceeded());
    EXPECT_TRUE(blocked.boolForKey("hasLaunched")) << "kept in effect for this run";

    platform::MemoryUserDefaults memory;
    memory.failWrites(true);
    memory.setBool(true, "hasLaunched");
    EXPECT_FALSE(memory.boolForKey("hasLaunched"));
}

class DesktopTest : public support::VirtualTimeTest {
  protected:
    InstalledDesktop desktop;
};

TEST_F(DesktopTest, TheLoginItemRegistersUnregistersAndFailsOnDemand) {
    using platform::LoginItemStatus;
    namespace service = platform::MainAppService;
    EXPECT_EQ(service::status(), LoginItemStatus::notRegistered);
    desktop->setStatusAfterRegister(LoginItemStatus::requiresApproval);
    service::registerService();
    EXPECT_EQ(service::status(), LoginItemStatus::requiresApproval);
    desktop->failNextLoginUnregistration("不允许的操作");
    try {
        service::unregisterService();
        ADD_FAILURE() << "the unregister should fail";
    } catch (const platform::LoginItemError& error) {
        EXPECT_EQ(error.localizedDescription(), "不允许的操作");
    }
    EXPECT_EQ(service::status(), LoginItemStatus::requiresApproval) << "a failed call changes nothing";
    service::unregisterService();
    EXPECT_EQ(service::status(), LoginItemStatus::notRegistered);
    service::openSystemSettingsLoginItems();
    EXPECT_EQ(desktop->loginRegistrations(), 1u);
    EXPECT_EQ(desktop->loginUnregistrations(), 2u);
    EXPECT_EQ(desktop->loginSettingsOpened(), 1u);
}

TEST_F(DesktopTest, WorkspaceNotificationsArriveOnTheMainQueueUntilTheObserverIsRemoved) {
    int sleeps = 0, wakes = 0;
    auto sleepObserver =
        platform::workspace::addObserver(platform::workspace::Notification::willSleep, [&] { ++sleeps; });
    platform::workspace::addObserver(platform::workspace::Notification::didWake, [&] { ++wakes; });
    desktop->post(platform::workspace::Notification::willSleep);
    EXPECT_EQ(sleeps, 0);
    pump();
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(wakes, 0);
    desktop->post(platform::workspace::Notification::willSleep);
    platform::workspace::removeObserver(sleepObserver); // before the queued delivery runs
    pump();
    EXPECT_EQ(sleeps, 1);
}

TEST_F(DesktopTest, URLsAndBeepsAreRecordedAndOpeningCanFail) {
    EXPECT_TRUE(platform::workspace::openURL("x-apple.systempreferences:com.apple.BluetoothSettings"));
    desktop->failOpenURL(true);
    EXPECT_FALSE(platform::workspace::openURL("x-apple.systempreferences:other"));
    platform::workspace::beep();
    EXPECT_EQ(desktop->openedURLs(),
              std::vector<std::string>{"x-apple.systempreferences:com.apple.BluetoothSettings"});
    EXPECT_EQ(desktop->beeps(), 1u);
}

TEST_F(DesktopTest, TheApplicationAppearanceIsRecordedAndANamedOneCanBeMissing) {
    using platform::application::AppearanceName;
    platform::application::setAppearance(AppearanceName::darkAqua);
    EXPECT_EQ(platform::application::appearance(), AppearanceName::darkAqua);
    desktop->setAppearanceUnavailable(AppearanceName::aqua, true);
    EXPECT_EQ(platform::application::appearanceNamed(AppearanceName::aqua), std::nullopt);
    EXPECT_EQ(platform::application::appearanceNamed(AppearanceName::darkAqua), AppearanceName::darkAqua);
}

} // namespace
