// The simulated update framework on virtual time: the callbacks of each cycle in order, the state file, the
// signature check before an install, the feed's failures, and the feed reader's errors.
#include "platform/bundle_info.h"
#include "platform/files.h"
#include "platform/sim/sim_software_update.h"
#include "support/temporary_folder.h"
#include "support/update_signing.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace u = platform::update;
using platform::SimUpdateFeed;
using platform::SimUpdateState;

// Records every callback by its number and keeps the closures it was handed.
struct Recorder final : u::UserDriver, u::UpdaterDelegate {
    // Tests compare whole sequences of these numbers, so a missing, extra or misplaced callback
    // fails. Letters are added only where one callback has two meanings, as in "15" and "15t".
    std::vector<std::string> calls;
    u::PermissionReply permission;
    u::Cancellation cancellation;
    // Holds the latest reply only. Both the found screen and the ready screen store theirs here,
    // so a test must answer the first before the second arrives.
    u::ChoiceReply reply;
    u::Acknowledgement acknowledgement;
    u::Once<> retry;
    // Stays set until another error arrives. take() does not clear it, so it proves something only
    // together with a "7" or "8" in the calls.
    std::optional<u::UpdateError> error;
    std::optional<u::FoundItem> item;
    // -1 means that no update has been shown yet.
    int stage = -1;
    std::uint64_t received = 0;

    void show(const u::PermissionRequest&, u::PermissionReply r) override {
        calls.push_back("1"), permission = r;
    }
    void showUserInitiatedUpdateCheck(u::Cancellation c) override { calls.push_back("2"), cancellation = c; }
    void showUpdateFound(const u::FoundItem& i, u::UpdateState s, u::ChoiceReply r) override {
        calls.push_back("3"), item = i, stage = s.stage, reply = r;
    }
    void showUpdateReleaseNotes(const std::string&) override { calls.push_back("4"); }
    void showUpdateReleaseNotesFailedToDownload(const u::UpdateError&) override { calls.push_back("5"); }
    // Comes from the delegate, not the user driver, so it is also called in a background check
    // that shows no screen.
    void updaterDidNotFindUpdate() override { calls.push_back("6"); }
    void showUpdateNotFound(const u::UpdateError& e, u::Acknowledgement a) override {
        calls.push_back("7"), error = e, acknowledgement = a;
    }
    void showUpdaterError(const u::UpdateError& e, u::Acknowledgement a) override {
        calls.push_back("8"), error = e, acknowledgement = a;
    }
    void showDownloadInitiated(u::Cancellation c) override { calls.push_back("9"), cancellation = c; }
    void showDownloadDidReceiveExpectedContentLength(std::uint64_t) override { calls.push_back("10"); }
    // Adds up the chunk sizes, so a test can compare the sum with the item's size.
    void showDownloadDidReceiveData(std::uint64_t n) override { calls.push_back("11"), received += n; }
    void showDownloadDidStartExtractingUpdate() override { calls.push_back("12"); }
    void showExtractionReceivedProgress(double) override { calls.push_back("13"); }
    void showReadyToInstallAndRelaunch(u::ChoiceReply r) override { calls.push_back("14"), reply = r; }
    void showInstallingUpdate(bool terminated, u::Once<> r) override {
        // The "t" marks the call made once the application has been told to terminate. A plain
        // "15" means it is still running, and its retry closure can then be used.
        calls.push_back(terminated ? "15t" : "15"), retry = r;
    }
    void showUpdateInstalledAndRelaunched(bool, u::Acknowledgement a) override {
        calls.push_back("16"), acknowledgement = a;
    }
    void dismissUpdateInstallation() override { calls.push_back("17"); }
    void showUpdateInFocus() override { calls.push_back("18"); }
    // Empties the list while returning it, so each check sees only the callbacks since the last
    // one.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

class SimUpdaterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeInfo(key.publicKey());
        // Counts the request in place of quitting, which would end the test program.
        u::setApplicationTerminator([this] { ++terminations; });
        // The request outlives a single updater, so one left by an earlier test is consumed here
        // before it can be mistaken for this test's own.
        u::takeRelaunchRequest();
    }
    void TearDown() override {
        // The updater goes first, while the feed, the terminator and the driver it was given are
        // still there.
        updater.reset();
        SimUpdateFeed::install(std::nullopt);
        // The terminator captures this fixture, so leaving it set would keep a dangling pointer
        // after the test.
        u::setApplicationTerminator(nullptr);
        u::takeRelaunchRequest();
        platform::BundleInfo::setOverride(std::nullopt);
    }
    void writeInfo(const std::string& publicKey) {
        nlohmann::json info{{"CFBundleShortVersionString", "0.1.0"}};
        // An empty key leaves the member out altogether, which is how the missing-key case is
        // made.
        if (!publicKey.empty()) info["BrevalyUpdatePublicKey"] = publicKey;
        platform::writeFileAtomically(folder.path() / "Info.json", info.dump());
        // The override is set again after each rewrite, so the key in the new file is the one in
        // force.
        platform::BundleInfo::setOverride(folder.path() / "Info.json");
    }
    SimUpdateFeed::Item item(std::string version = "0.2.0") const {
        SimUpdateFeed::Item i;
        i.version = std::move(version);
        i.notes = "<b>更快</b>";
        // 3000 bytes in three chunks is why a full download shows "11" three times.
        i.size = 3000;
        i.chunks = 3;
        // Signing comes last, when the fields above have been filled in. Tests that spoil the
        // archive or signature do so on the signed result.
        return key.signedItem(i);
    }
    void start(SimUpdateFeed feed) {
        // The feed was passed by value, so this changes only the copy. With a second of virtual
        // time per step, a test can stop in the middle of a download.
        feed.stepDelay = 1;
        SimUpdateFeed::install(feed);
        // One recorder serves as both user driver and delegate, which puts both kinds of callback
        // in one sequence. The folder carries the state file from one updater to the next.
        updater = platform::makeSimUpdater({"com.local.Olvent", folder.path()}, driver, driver);
        // start returns an error or nothing, so false means success. A failure here leaves only
        // this helper, not the test that called it.
        ASSERT_FALSE(updater->start());
    }
    // Read from disk on each call, so it shows what a newly started copy would find.
    SimUpdateState state() const { return SimUpdateState::load(folder.path()); }
    // Thirty virtual seconds are enough for each stretch of a cycle used here. Calls made before
    // the time moves, such as those a reply triggers at once, are in the result too.
    Calls run(double seconds = 30) {
        time.advance(seconds);
        return driver.take();
    }

    support::VirtualTime time;
    support::TemporaryFolder folder{"software-update"};
    support::UpdateSigningKey key;
    Recorder driver;
    // Declared after the clock, folder and driver, so it is also destroyed before them.
    std::unique_ptr<u::Updater> updater;
    int terminations = 0;
};

TEST_F(SimUpdaterTest, AFoundUpdateDownloadsVerifiesInstallsAndTheNextCopyReportsIt) {
    SimUpdateFeed feed;
    feed.item = item();
    start(feed);
    updater->checkForUpdatesInBackground();
    // There is no "2" before it, because a background check stays silent until something is found.
    EXPECT_EQ(run(), Calls({"3"}));
    EXPECT_EQ(driver.item->displayVersion, "0.2.0");
    EXPECT_EQ(driver.item->itemDescription, "<b>更快</b>");
    EXPECT_EQ(driver.stage, 0);
    driver.reply(u::UserChoice::install);
    driver.reply(u::UserChoice::dismiss); // a second answer is ignored
    // The download begins inside the reply itself, before any time passes.
    EXPECT_EQ(driver.take(), Calls({"9"}));
    EXPECT_EQ(run(), Calls({"10", "11", "11", "11", "12", "13", "13", "14"}));
    EXPECT_EQ(driver.received, 3000u);
    // The install is recorded as soon as the archive is verified and ready, before the second
    // answer. This is what lets a dismissed update be installed at the next start.
    EXPECT_EQ(state().pendingInstall, "0.2.0");
    driver.reply(u::UserChoice::install);
    EXPECT_EQ(driver.take(), Calls({"15"}));
    EXPECT_EQ(run(), Calls({"15t"}));
    EXPECT_EQ(terminations, 1);
    // Reading the request also clears it, so a second call would not see it.
    EXPECT_TRUE(u::takeRelaunchRequest());
    EXPECT_EQ(state().installedVersion, "0.2.0");
    EXPECT_FALSE(state().pendingInstall);

    // The relaunched copy reports the install, ends the cycle, and now runs the new version.
    updater.reset();
    // The new updater reads the same folder, as a relaunched application would.
    start(feed);
    EXPECT_EQ(run(), Calls({"16"}));
    driver.acknowledgement();
    EXPECT_EQ(driver.take(), Calls({"17"}));
    // The feed still offers 0.2.0 and Info.json still says 0.1.0. Reason 1, the same version,
    // therefore shows that the running version is taken from the saved state.
    updater->checkForUpdates();
    EXPECT_EQ(run(), Calls({"2", "6", "7"}));
    EXPECT_EQ(std::get<double>(driver.error->userInfo.at(u::kNoUpdateFoundReasonKey)), 1.0);
}

TEST_F(SimUpdaterTest, NothingToInstallGivesTheReasonToAUserCheckAndOnlyTheDelegateCallInTheBackground) {
    struct Case {
        const char* name;
        std::optional<std::string> version;
        std::string system = "14.2";
        std::optional<std::string> minimum, maximum;
        std::vector<std::string> architectures;
        // Left empty when no reason key may be present in the error at all.
        std::optional<int> reason;
    };
    // Each row breaks one condition against an installed 0.1.0. For example, system 14.2 is below
    // a minimum of 15.0, and 26.1 is above a maximum of 15.9. No row installs anything, so they
    // can share one state folder.
    const Case cases[] = {
        {"no item", std::nullopt, "14.2", {}, {}, {}, std::nullopt},
        {"same version", "0.1.0", "14.2", {}, {}, {}, 1},
        {"older version", "0.0.9", "14.2", {}, {}, {}, 2},
        {"system too old", "0.2", "14.2", "15.0", {}, {}, 3},
        {"system too new", "0.2", "26.1", {}, "15.9", {}, 4},
        {"architecture", "0.2", "14.2", {}, {}, {"x86_64"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimUpdateFeed feed;
        feed.system = c.system;
        if (c.version) {
            feed.item = item(*c.version);
            feed.item->minimumSystem = c.minimum;
            feed.item->maximumSystem = c.maximum;
            feed.item->architectures = c.architectures;
        }
        start(feed);
        updater->checkForUpdatesInBackground();
        // Nobody is waiting for an answer, so the cycle closes itself.
        EXPECT_EQ(run(), Calls({"6", "17"}));
        updater->checkForUpdates();
        // The user asked, so the screen stays until it is acknowledged, and "17" is still missing
        // here.
        EXPECT_EQ(run(), Calls({"2", "6", "7"}));
        // Refers into the stored error and is valid only until the recorder receives another one.
        const auto& info = driver.error->userInfo;
        if (c.reason) {
            EXPECT_EQ(std::get<double>(info.at(u::kNoUpdateFoundReasonKey)), *c.reason);
        } else {
            EXPECT_FALSE(info.count(u::kNoUpdateFoundReasonKey));
        }
        driver.acknowledgement();
        EXPECT_EQ(driver.take(), Calls({"17"}));
    }
}

TEST_F(SimUpdaterTest, FailuresEndInTheErrorScreenAndAFailedRelaunchOffersItsRetry) {
    struct Case {
        const char* name;
        SimUpdateFeed::Failures failures;
        // The calls of both runs together, before and after the reply.
        Calls untilError;
        std::string description;
    };
    // The failures are listed in the order start, check, download, extraction, relaunch. A failed
    // download still delivers one of its three chunks, and a failed extraction gets as far as "12"
    // without any progress.
    const Case cases[] = {
        {"check", {std::nullopt, "服务器无响应", std::nullopt, std::nullopt, 0}, {"2", "8"}, "服务器无响应"},
        {"download",
         {std::nullopt, std::nullopt, "连接中断", std::nullopt, 0},
         {"2", "3", "9", "10", "11", "8"},
         "连接中断"},
        {"extraction",
         {std::nullopt, std::nullopt, std::nullopt, "解压失败", 0},
         {"2", "3", "9", "10", "11", "11", "11", "12", "8"},
         "解压失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimUpdateFeed feed;
        feed.item = item();
        feed.failures = c.failures;
        start(feed);
        updater->checkForUpdates();
        Calls calls = run();
        // A failed check never offers a choice, so the reply is still empty there and calling it
        // must be harmless.
        driver.reply(u::UserChoice::install); // a spent or missing reply does nothing
        for (const auto& call : run())
            calls.push_back(call);
        EXPECT_EQ(calls, c.untilError);
        EXPECT_EQ(driver.error->localizedDescription, c.description);
        driver.acknowledgement();
        EXPECT_EQ(driver.take(), Calls({"17"}));
        // Keeps a closure from this row from being used in the next one.
        driver.reply = {};
    }

    SimUpdateFeed feed;
    feed.failures.start = "更新组件不可用";
    SimUpdateFeed::install(feed);
    // Built by hand because the start helper insists on success. An error at the start is returned
    // to the caller and not shown through the driver.
    updater = platform::makeSimUpdater({"com.local.Olvent", folder.path()}, driver, driver);
    EXPECT_EQ(updater->start()->localizedDescription, "更新组件不可用");

    // Clears the start failure, which would otherwise make the next start fail as well.
    feed = {};
    feed.item = item();
    // One relaunch fails, so the first attempt goes wrong and the retry succeeds.
    feed.failures.relaunch = 1;
    start(feed);
    updater->checkForUpdates();
    run();
    driver.reply(u::UserChoice::install);
    run();
    driver.reply(u::UserChoice::install);
    // The first "15" comes with the reply and the second after the failed relaunch. Neither is
    // "15t", since the application was not told to quit.
    EXPECT_EQ(run(), Calls({"15", "15"}));
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(run(), Calls{}); // no retry of its own: the screen's button is the way on
    driver.retry();
    // The retry acts at once, without time passing.
    EXPECT_EQ(driver.take(), Calls({"15t"}));
    EXPECT_EQ(terminations, 1);
}

TEST_F(SimUpdaterTest, AnArchiveIsInstalledOnlyWhenItsSignatureVerifiesAgainstTheConfiguredKey) {
    support::UpdateSigningKey other;
    struct Case {
        const char* name;
        std::string configuredKey;
        bool corrupt;
        // Empty keeps the valid signature, "-" removes it, and other text replaces it.
        std::string signature;
        // Null means the archive must be accepted.
        const char* error;
    };
    const Case cases[] = {
        {"signed", key.publicKey(), false, "", nullptr},
        {"no key configured", "", false, "", "没有配置更新包的校验公钥，无法确认更新包的来源。"},
        {"another key", other.publicKey(), false, "", "更新包的签名无效，已停止安装。"},
        {"altered on the way", key.publicKey(), true, "", "更新包的签名无效，已停止安装。"},
        {"signature not base64", key.publicKey(), false, "@@@@", "更新包的签名无效，已停止安装。"},
        {"signature missing", key.publicKey(), false, "-", "更新包的签名无效，已停止安装。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeInfo(c.configuredKey);
        // An accepted archive leaves 0.2.0 pending in the state file. The next start would install
        // it, and the following row would then be offered a version it already runs.
        std::filesystem::remove(folder.path() / SimUpdateState::kFileName);
        SimUpdateFeed feed;
        feed.item = item();
        // Set after signing, so the signature still belongs to the unaltered bytes.
        feed.item->corruptsArchive = c.corrupt;
        if (c.signature == "-")
            feed.item->signature.clear();
        else if (!c.signature.empty())
            feed.item->signature = c.signature;
        start(feed);
        updater->checkForUpdatesInBackground();
        run();
        driver.reply(u::UserChoice::install);
        const Calls calls = run();
        // back() on an empty list is undefined, so the test has to stop here.
        ASSERT_FALSE(calls.empty());
        if (c.error) {
            EXPECT_EQ(calls.back(), "8");
            EXPECT_EQ(driver.error->localizedDescription, c.error);
            // A refused archive must not be left pending, or the next start would install it in
            // spite of the error.
            EXPECT_FALSE(state().pendingInstall);
        } else {
            EXPECT_EQ(calls.back(), "14");
        }
    }
}

TEST_F(SimUpdaterTest, SkipDismissPermissionAndAMidCycleCheck) {
    SimUpdateFeed feed;
    feed.item = item();
    feed.asksPermission = true;
    start(feed);
    // Automatic checks stay off until the permission question is answered.
    EXPECT_FALSE(updater->automaticallyChecksForUpdates());
    std::vector<std::optional<bool>> seen;
    // The returned object keeps the subscription alive. It is declared after the list it writes
    // to, so it ends first.
    auto observation = updater->observeAutomaticChecks([&](std::optional<bool> v) { seen.push_back(v); });
    EXPECT_EQ(run(), Calls({"1"}));
    driver.permission(u::PermissionResponse{true, false, false});
    // One entry means the observer hears of the change but is not called with the current value on
    // subscribing.
    EXPECT_EQ(seen, std::vector<std::optional<bool>>({true}));
    EXPECT_EQ(run(), Calls({"3"})); // the switch on checks at once
    EXPECT_EQ(state().automaticChecks, true);

    // A check while a cycle runs only brings the window forward.
    updater->checkForUpdates();
    EXPECT_EQ(driver.take(), Calls({"18"}));
    driver.reply(u::UserChoice::skip);
    EXPECT_EQ(driver.take(), Calls({"17"}));
    // The skip is saved, so the background check below treats 0.2.0 as if nothing had been found.
    EXPECT_EQ(state().skippedVersion, "0.2.0");
    updater->checkForUpdatesInBackground();
    EXPECT_EQ(run(), Calls({"6", "17"}));
    updater->checkForUpdates(); // asking shows a skipped version again
    EXPECT_EQ(run(), Calls({"2", "3"}));
    driver.reply(u::UserChoice::install);
    // The "9" is here because the calls were not taken between the reply and the run.
    EXPECT_EQ(run(), Calls({"9", "10", "11", "11", "11", "12", "13", "13", "14"}));
    driver.reply(u::UserChoice::dismiss); // install at quit
    EXPECT_EQ(driver.take(), Calls({"17"}));

    // While the download waits, a check finds it already installing.
    updater->checkForUpdates();
    EXPECT_EQ(run(), Calls({"2", "3"}));
    // The update is offered again, but at the installing stage and without another download.
    EXPECT_EQ(driver.stage, u::kStageInstalling);
    driver.reply(u::UserChoice::dismiss);
    // Drops the calls of this dismissal so that they do not turn up in the next check.
    driver.take();

    // The next start (after the quit) has it installed; no permission is asked again.
    observation.reset();
    updater.reset();
    // The feed would still ask for permission, but the saved answer settles it. The pending
    // install is completed within start, before any time passes.
    start(feed);
    EXPECT_EQ(state().installedVersion, "0.2.0");
    EXPECT_TRUE(updater->automaticallyChecksForUpdates());
    // An install made at quit is not announced with "16", unlike one that relaunched the
    // application.
    EXPECT_EQ(run(), Calls{});

    // A check asked for while a silent one waits for the feed shows it.
    updater->checkForUpdatesInBackground();
    updater->checkForUpdates();
    EXPECT_EQ(driver.take(), Calls({"2"}));
    // Both requests share one cycle, so the result appears once, and with the user's screen.
    EXPECT_EQ(run(), Calls({"6", "7"}));
    driver.acknowledgement();
    driver.take();

    // Cancelling a check ends the cycle at once, and the check's result never comes.
    updater->checkForUpdates();
    EXPECT_EQ(driver.take(), Calls({"2"}));
    driver.cancellation();
    // The single "17" comes from the cancellation. The thirty seconds give a late answer from the
    // feed time to appear.
    EXPECT_EQ(run(), Calls({"17"}));
}

TEST_F(SimUpdaterTest, ACancelledDownloadEndsTheCycleAndNothingFollows) {
    SimUpdateFeed feed;
    feed.item = item();
    start(feed);
    updater->checkForUpdatesInBackground();
    run();
    driver.reply(u::UserChoice::install);
    EXPECT_EQ(driver.take(), Calls({"9"}));
    // Leaves two chunks still to come when the download is cancelled.
    time.advance(1.5); // the length and the first chunk
    EXPECT_EQ(driver.take(), Calls({"10", "11"}));
    driver.cancellation();
    EXPECT_EQ(driver.take(), Calls({"17"}));
    // The steps that were still scheduled must not fire once the cycle has ended.
    EXPECT_EQ(run(), Calls({}));
    EXPECT_FALSE(state().pendingInstall);
}

TEST(SimUpdateFeedTest, TheReaderNamesTheMemberOfAMalformedFeed) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each row has one fault, so the expected member is the only one that can be named. The chunks
    // row therefore carries a valid size, and the last row is information only, which needs no
    // size. Faults of the whole text are reported at the top level.
    const Case cases[] = {
        {"[", "更新源 f 无效：顶层：不是有效的 JSON"},
        {R"({"item": null, "item": null})", "更新源 f 无效：顶层：成员重复出现"},
        {R"({"items": null})", "更新源 f 无效：items：未知成员"},
        {R"({"item": {"version": "1.x", "size": 1}})", "更新源 f 无效：item.version：应为数字和点组成的版本"},
        {R"({"item": {"version": "1.0"}})", "更新源 f 无效：item.size：可下载的更新需要大于 0 的大小"},
        {R"({"item": {"version": "1.0", "size": 1, "chunks": 0}})", "更新源 f 无效：item.chunks：超出范围"},
        {R"({"item": {"version": "1.0", "size": 1e300}})", "更新源 f 无效：item.size：超出范围"},
        {R"({"stepDelay": "fast"})", "更新源 f 无效：stepDelay：应为数值"},
        {R"({"failures": {"relaunch": -1}})", "更新源 f 无效：failures.relaunch：超出范围"},
        {R"({"item": {"version": "1.0", "informationOnly": true, "architectures": [1]}})",
         "更新源 f 无效：item.architectures：应为文本列表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            SimUpdateFeed::parse(c.text, "f");
            ADD_FAILURE() << "accepted";
        } catch (const platform::SimUpdateFeedError& e) {
            // The full text is compared, so the feed's name, the path and the reason are all
            // fixed.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    const auto feed = SimUpdateFeed::parse(R"({"item": {"version": "1.0", "informationOnly": true}})", "f");
    EXPECT_TRUE(feed.item->informationOnly);
}

TEST(SimUpdateFeedTest, VersionsCompareByNumberAndTheSampleFeedVerifiesWithItsKey) {
    // Parts compare as numbers, so 10 is above 9, although as text "0.10" would sort before "0.9".
    EXPECT_EQ(platform::compareVersions("0.10", "0.9"), 1);
    // A missing part counts as zero.
    EXPECT_EQ(platform::compareVersions("1.0", "1"), 0);
    // Leading zeros do not matter, since 02 is the number 2.
    EXPECT_EQ(platform::compareVersions("1.02", "1.2"), 0);
    EXPECT_EQ(platform::compareVersions("0.1.0", "0.1.1"), -1);

    const auto feed = SimUpdateFeed::read(BREVALY_FIXTURES "/update_feed.json");
    ASSERT_TRUE(feed.item);
    const auto info = nlohmann::json::parse(platform::readFile(BREVALY_FIXTURES "/update_info.json"));
    // The archive's bytes are made from the item, so the signature, the item and the key in these
    // two fixtures have to be changed together.
    EXPECT_TRUE(platform::verifyUpdateSignature(SimUpdateFeed::archive(*feed.item), feed.item->signature,
                                                info.at("BrevalyUpdatePublicKey").get<std::string>()));
    // The feed in the resources folder must offer nothing.
    EXPECT_FALSE(SimUpdateFeed::read(BREVALY_SOURCE_DIR "/resources/update_feed.json").item);
}

TEST(SimUpdateFeedTest, ASignatureVerifiesOnlyOverTheExactBytesWithAWellFormedKey) {
    const support::UpdateSigningKey key;
    const std::string data = "Brevaly 0.2.0 update archive\n";
    const std::string signature = key.sign(data);
    const std::string publicKey = key.publicKey();
    struct Case {
        const char* name;
        std::string data, signature, key;
        bool valid;
    };
    // Each row changes one thing in a valid set, except the swapped pair. Cutting four characters
    // removes one whole base64 group, so the rest still decodes but is too short. The space
    // replaces a character and keeps the length. 44 characters is the length of 32 bytes in
    // base64, so the row of asterisks fails on its characters and not on its length.
    const Case cases[] = {
        {"signed", data, signature, publicKey, true},
        {"one byte more", data + "x", signature, publicKey, false},
        {"one byte less", data.substr(1), signature, publicKey, false},
        {"empty data", "", signature, publicKey, false},
        {"no signature", data, "", publicKey, false},
        {"no key", data, signature, "", false},
        {"key of 31 bytes", data, signature, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA==", false},
        {"key not base64", data, signature, std::string(44, '*'), false},
        {"signature cut", data, signature.substr(0, signature.size() - 4), publicKey, false},
        {"signature with a space", data, " " + signature.substr(1), publicKey, false},
        {"signature and key swapped", data, publicKey, signature, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Malformed input has to give false, not an exception, so callers need only the one check.
        EXPECT_EQ(platform::verifyUpdateSignature(c.data, c.signature, c.key), c.valid);
    }
}

TEST(SimUpdateFeedTest, AFeedFileOverOneMegabyteIsRefused) {
    support::TemporaryFolder folder("software-update-feed");
    const auto file = folder.path() / "feed.json";
    // The filler alone is 1048576 bytes, so the JSON around it pushes the file over the limit.
    platform::writeFileAtomically(file, R"({"comment": ")" + std::string(1u << 20, 'x') + R"("})");
    try {
        SimUpdateFeed::read(file);
        ADD_FAILURE() << "accepted";
    } catch (const platform::SimUpdateFeedError& e) {
        // The message speaks of size and names no member, which shows the file was refused for its
        // length and not for its content.
        EXPECT_EQ(std::string(e.what()), "更新源 " + file.string() + " 过大");
    }
}

} // namespace
