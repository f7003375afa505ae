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
    // The folder object sits outside the inner block, so both instances work on the same path
    // while the first is destroyed before the second is built.
    support::TemporaryFolder folder("defaults");
    {
        // "Olvent" does not exist under the fresh temporary folder yet, so a successful write also
        // shows that the missing folder gets created on the way.
        auto firstRun = platform::FileUserDefaults::inFolder(folder.path() / "Olvent");
        EXPECT_FALSE(firstRun->boolForKey("hasLaunched"));
        firstRun->setBool(true, "hasLaunched");
        EXPECT_TRUE(firstRun->lastWriteSucceeded());
    }
    auto secondRun = platform::FileUserDefaults::inFolder(folder.path() / "Olvent");
    // The first instance is gone by now, so this true has to come from what it left in the folder.
    EXPECT_TRUE(secondRun->boolForKey("hasLaunched"));
    EXPECT_FALSE(secondRun->boolForKey("loginDefaultEnabledV1")) << "absent reads as false";
}

TEST(UserDefaults, UnreadableOrUnwritableFilesNeverFailVisibly) {
    support::TemporaryFolder folder("defaults");
    // The text is neither an object nor complete JSON. Reading it must fall back to "absent",
    // which shows up as false, and must not throw out of the constructor.
    platform::writeFileAtomically(folder.path() / "defaults.json", "[not an object");
    platform::FileUserDefaults damaged(folder.path() / "defaults.json");
    EXPECT_FALSE(damaged.boolForKey("hasLaunched"));

    platform::writeFileAtomically(folder.path() / "blocker", "a file where the folder should be");
    // The parent of this path is a regular file, so the write fails whatever permissions the test
    // runs with. That makes the failure reproducible on every machine.
    platform::FileUserDefaults blocked(folder.path() / "blocker" / "defaults.json");
    blocked.setBool(true, "hasLaunched");
    EXPECT_FALSE(blocked.lastWriteSucceeded());
    EXPECT_TRUE(blocked.boolForKey("hasLaunched")) << "kept in effect for this run";

    platform::MemoryUserDefaults memory;
    // The in-memory set drops a failed write altogether, whereas the file-backed one above keeps
    // the value for the running program. Code tested against one cannot assume the other's
    // outcome.
    memory.failWrites(true);
    memory.setBool(true, "hasLaunched");
    EXPECT_FALSE(memory.boolForKey("hasLaunched"));
}

TEST(UserDefaults, TextsPersistBesideTheFlagsAcrossTwoRunsOfTheProgram) {
    support::TemporaryFolder folder("defaults");
    // The frame is handled as opaque text here: it is stored and compared whole, with no parsing.
    const std::string frame = "120 80 770 650 0 0 1440 876";
    {
        auto firstRun = platform::FileUserDefaults::inFolder(folder.path());
        EXPECT_EQ(firstRun->stringForKey("NSWindow Frame Olvent.Settings"), std::nullopt);
        firstRun->setBool(true, "hasLaunched");
        firstRun->setString(frame, "NSWindow Frame Olvent.Settings");
        // An empty text is a value of its own. It must come back as "" after a restart and not as
        // nullopt, which is reserved for a key without a text.
        firstRun->setString("", "empty");
        // Quotes and a line break have to be escaped inside a JSON string, and the other
        // characters take several bytes, so an exact match later covers both escaping and
        // encoding.
        firstRun->setString("设置 \"引号\"\n第二行", "quoted");
        EXPECT_TRUE(firstRun->lastWriteSucceeded());
    }
    auto secondRun = platform::FileUserDefaults::inFolder(folder.path());
    EXPECT_TRUE(secondRun->boolForKey("hasLaunched"));
    EXPECT_EQ(secondRun->stringForKey("NSWindow Frame Olvent.Settings"), frame);
    EXPECT_EQ(secondRun->stringForKey("empty"), "");
    EXPECT_EQ(secondRun->stringForKey("quoted"), "设置 \"引号\"\n第二行");
    // One value per key, of one kind: each reader sees only its own.
    EXPECT_EQ(secondRun->stringForKey("hasLaunched"), std::nullopt);
    EXPECT_FALSE(secondRun->boolForKey("NSWindow Frame Olvent.Settings"));
    // Storing the other kind under an existing key replaces the old value: "empty" turns from a
    // text into a flag, "hasLaunched" from a flag into a text. The third run checks that the
    // replacement reached the file and that no trace of the former kind is readable.
    secondRun->setBool(true, "empty");
    secondRun->setString("yes", "hasLaunched");
    auto thirdRun = platform::FileUserDefaults::inFolder(folder.path());
    EXPECT_TRUE(thirdRun->boolForKey("empty"));
    EXPECT_EQ(thirdRun->stringForKey("empty"), std::nullopt);
    EXPECT_FALSE(thirdRun->boolForKey("hasLaunched"));
    EXPECT_EQ(thirdRun->stringForKey("hasLaunched"), "yes");
}

TEST(UserDefaults, AFileOfFlagsOnlyStillReadsAndMembersOfOtherKindsSurviveAWrite) {
    support::TemporaryFolder folder("defaults");
    // As every earlier version wrote it.
    platform::writeFileAtomically(folder.path() / "defaults.json",
                                  "{\n  \"hasLaunched\": true,\n  \"loginDefaultEnabledV1\": false\n}\n");
    {
        auto defaults = platform::FileUserDefaults::inFolder(folder.path());
        EXPECT_TRUE(defaults->boolForKey("hasLaunched"));
        EXPECT_FALSE(defaults->boolForKey("loginDefaultEnabledV1"));
        // A stored false still counts as an entry. boolForKey cannot tell it from an absent key,
        // so the number of values is what shows that both flags were loaded.
        EXPECT_EQ(defaults->values().size(), 2u);
    }
    // A later version's number and list are not ours to read, nor to lose.
    platform::writeFileAtomically(folder.path() / "defaults.json",
                                  R"({"hasLaunched": true, "count": 3, "recent": ["a", 1], "none": null})");
    {
        auto defaults = platform::FileUserDefaults::inFolder(folder.path());
        EXPECT_EQ(defaults->stringForKey("count"), std::nullopt);
        // The number 3 must not be taken for a true flag.
        EXPECT_FALSE(defaults->boolForKey("count"));
        defaults->setString("x", "text");
        // A null member belongs to neither reader, yet its key is free to take a text. The write
        // must replace the null in place of leaving two members of that name.
        defaults->setString("replaced", "none");
    }
    // The number and the list are invisible through both readers, so their survival is checked in
    // the raw text. The searches therefore also depend on the writer putting one space after the
    // colon.
    const std::string text = platform::readFile(folder.path() / "defaults.json");
    EXPECT_NE(text.find("\"count\": 3"), std::string::npos) << text;
    EXPECT_NE(text.find("\"recent\": ["), std::string::npos) << text;
    auto reread = platform::FileUserDefaults::inFolder(folder.path());
    EXPECT_TRUE(reread->boolForKey("hasLaunched"));
    EXPECT_EQ(reread->stringForKey("text"), "x");
    EXPECT_EQ(reread->stringForKey("none"), "replaced");
}

TEST(UserDefaults, ATextThatIsNotUtf8StaysInEffectAndTheRestOfTheFileIsWritten) {
    support::TemporaryFolder folder("defaults");
    auto defaults = platform::FileUserDefaults::inFolder(folder.path());
    // The bytes 0xff and 0xfe cannot occur in valid UTF-8, so this text has no exact JSON form.
    const std::string broken = "abc\xff\xfe";
    defaults->setString(broken, "broken");
    // The flag is set after the broken text, so this write has to get past that text as well. One
    // bad value must not keep the others from being saved.
    defaults->setBool(true, "hasLaunched");
    EXPECT_TRUE(defaults->lastWriteSucceeded());
    EXPECT_EQ(defaults->stringForKey("broken"), broken);
    auto reread = platform::FileUserDefaults::inFolder(folder.path());
    EXPECT_TRUE(reread->boolForKey("hasLaunched"));
    // The exact bytes survive in the running instance, but after a reread the test asks just for
    // the valid start "abc". If the key were missing, value_or makes the comparison fail without
    // an exception.
    EXPECT_EQ(reread->stringForKey("broken").value_or("").substr(0, 3), "abc");

    platform::MemoryUserDefaults memory;
    // The first value is stored before failures are switched on. A failed overwrite then leaves
    // "kept" in place, and a failed first write leaves its key absent.
    memory.setString("kept", "a");
    memory.failWrites(true);
    memory.setString("dropped", "a");
    memory.setString("dropped", "b");
    EXPECT_EQ(memory.stringForKey("a"), "kept");
    EXPECT_EQ(memory.stringForKey("b"), std::nullopt);
}

// The base is constructed before the desktop and destroyed after it, so virtual time is in place
// for the desktop's whole life. The platform functions called in these tests take no desktop
// argument: they find the installed one themselves.
class DesktopTest : public support::VirtualTimeTest {
  protected:
    InstalledDesktop desktop;
};

TEST_F(DesktopTest, TheLoginItemRegistersUnregistersAndFailsOnDemand) {
    using platform::LoginItemStatus;
    namespace service = platform::MainAppService;
    EXPECT_EQ(service::status(), LoginItemStatus::notRegistered);
    // This chooses the status that a later successful registration leads to. The current status is
    // untouched until registerService runs.
    desktop->setStatusAfterRegister(LoginItemStatus::requiresApproval);
    service::registerService();
    EXPECT_EQ(service::status(), LoginItemStatus::requiresApproval);
    // The failure is armed for one call: the first unregister throws this text, the second one
    // goes through.
    desktop->failNextLoginUnregistration("不允许的操作");
    try {
        service::unregisterService();
        // Reached when nothing was thrown. ADD_FAILURE records that and lets the remaining checks
        // run.
        ADD_FAILURE() << "the unregister should fail";
    } catch (const platform::LoginItemError& error) {
        EXPECT_EQ(error.localizedDescription(), "不允许的操作");
    }
    EXPECT_EQ(service::status(), LoginItemStatus::requiresApproval) << "a failed call changes nothing";
    service::unregisterService();
    EXPECT_EQ(service::status(), LoginItemStatus::notRegistered);
    service::openSystemSettingsLoginItems();
    EXPECT_EQ(desktop->loginRegistrations(), 1u);
    // The failed attempt is counted too, so the two calls give 2 although just one changed the
    // status.
    EXPECT_EQ(desktop->loginUnregistrations(), 2u);
    EXPECT_EQ(desktop->loginSettingsOpened(), 1u);
}

TEST_F(DesktopTest, WorkspaceNotificationsArriveOnTheMainQueueUntilTheObserverIsRemoved) {
    int sleeps = 0, wakes = 0;
    auto sleepObserver =
        platform::workspace::addObserver(platform::workspace::Notification::willSleep, [&] { ++sleeps; });
    // The token is not kept because this observer stays registered. It is there to show that a
    // sleep notification does not reach a wake observer.
    platform::workspace::addObserver(platform::workspace::Notification::didWake, [&] { ++wakes; });
    desktop->post(platform::workspace::Notification::willSleep);
    // Posting merely queues the delivery; the callback runs when pump() works through the main
    // queue.
    EXPECT_EQ(sleeps, 0);
    pump();
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(wakes, 0);
    desktop->post(platform::workspace::Notification::willSleep);
    platform::workspace::removeObserver(sleepObserver); // before the queued delivery runs
    pump();
    // Removing the observer also cancels a delivery that was already queued, so the second
    // notification leaves the count at 1.
    EXPECT_EQ(sleeps, 1);
}

TEST_F(DesktopTest, URLsAndBeepsAreRecordedAndOpeningCanFail) {
    EXPECT_TRUE(platform::workspace::openURL("x-apple.systempreferences:com.apple.BluetoothSettings"));
    desktop->failOpenURL(true);
    EXPECT_FALSE(platform::workspace::openURL("x-apple.systempreferences:other"));
    platform::workspace::beep();
    // A failed opening leaves no record: two URLs were passed in, and the list holds the one that
    // succeeded.
    EXPECT_EQ(desktop->openedURLs(),
              std::vector<std::string>{"x-apple.systempreferences:com.apple.BluetoothSettings"});
    EXPECT_EQ(desktop->beeps(), 1u);
}

TEST_F(DesktopTest, TheApplicationAppearanceIsRecordedAndANamedOneCanBeMissing) {
    using platform::application::AppearanceName;
    platform::application::setAppearance(AppearanceName::darkAqua);
    EXPECT_EQ(platform::application::appearance(), AppearanceName::darkAqua);
    desktop->setAppearanceUnavailable(AppearanceName::aqua, true);
    // An unavailable name resolves to nullopt while the other name still resolves, so a caller has
    // to handle each lookup's failure separately.
    EXPECT_EQ(platform::application::appearanceNamed(AppearanceName::aqua), std::nullopt);
    EXPECT_EQ(platform::application::appearanceNamed(AppearanceName::darkAqua), AppearanceName::darkAqua);
}

} // namespace
