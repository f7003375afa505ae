// The update driver without QML: what each framework callback publishes, what its buttons answer, how the
// window port is moved, and the texts the driver derives (notes, reasons, progress, heights, sizes).
#include "platform/bundle_info.h"
#include "platform/files.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_software_update.h"
#include "settings/preferences_store.h"
#include "support/temporary_folder.h"
#include "support/virtual_time.h"
#include "ui/updates/app_updater.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace u = platform::update;
using ui::AppUpdater;
using ui::UpdateAction;

// Takes the place of the real window and logs what the driver asks of it, in order. close does not
// reset made, so after a close the window still exists and a later screen can reuse it.
struct FakePort final : ui::UpdateWindowPort {
    bool made = false;
    std::vector<std::string> calls;
    double height = 0;
    bool closeEnabled = false;
    bool exists() const override { return made; }
    // The comma joins two effects in one statement: exists() turns true and the call is logged.
    void create(double w, double h) override { made = true, calls.push_back("create " + size(w, h)); }
    void setContentSize(double w, double h) override { height = h, calls.push_back("size " + size(w, h)); }
    void ensureContent(double, double) override { calls.push_back("content"); }
    // Kept out of the log, so comparisons of the call list say nothing about it; tests read the
    // last value directly.
    void setCloseEnabled(bool enabled) override { closeEnabled = enabled; }
    void show() override { calls.push_back("show"); }
    void close() override { calls.push_back("close"); }
    static std::string size(double w, double h) {
        return std::to_string(int(w)) + "x" + std::to_string(int(h));
    }
    // Hands over the log and leaves it empty, so the next comparison sees only later calls.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

// What the views read, in one comparable value.
struct Published {
    std::optional<std::string> available;
    std::string status, title;
    bool progress = false;
    std::vector<std::string> buttons;
    bool pending = false;
    // Compares every field, including the button titles in order, so one EXPECT_EQ covers a whole
    // screen.
    bool operator==(const Published&) const = default;
};

// GoogleTest uses this to print both values when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Published& p) {
    out << "{" << p.available.value_or("none") << " | " << p.status << " | " << p.title << " | " << p.progress
        << " |";
    for (const auto& b : p.buttons)
        out << " " << b;
    return out << " | " << p.pending << "}";
}

// Buttons are reduced to their titles; the ids in UpdateAction are left out here and compared
// through actions() where they matter.
Published published(const AppUpdater& updater) {
    Published p{
        updater.availableUpdateVersion(), updater.status(), updater.title(), updater.showsProgress(), {},
        updater.pendingInstall()};
    for (const UpdateAction& a : updater.actions())
        p.buttons.push_back(a.title);
    return p;
}

class UpdateDriverTest : public ::testing::Test {
  protected:
    // Gives each test a bundle description of its own. The driver takes the download page from it,
    // and the installed version when none is passed to the constructor.
    void SetUp() override {
        platform::writeFileAtomically(
            folder.path() / "Info.json",
            R"({"CFBundleShortVersionString": "0.1.0", "BrevalyDownloadPage": "https://brevaly.example/d"})");
        platform::BundleInfo::setOverride(folder.path() / "Info.json");
    }
    // Both are set through static functions and would otherwise carry over into the next test.
    void TearDown() override {
        platform::BundleInfo::setOverride(std::nullopt);
        platform::SimUpdateFeed::install(std::nullopt);
    }
    // Delayed steps of the simulated feed run when a test calls advance, so no test has to wait
    // for real time.
    support::VirtualTime time;
    support::TemporaryFolder folder{"update-driver"};
};

// Runs one updater through a whole update, callback by callback. The published values must be the
// same with and without windows; only the port's log differs, and it stays empty without them.
TEST_F(UpdateDriverTest, ACycleFromFoundToInstalledPublishesEachScreenWithAndWithoutAWindow) {
    for (const bool windows : {true, false}) {
        SCOPED_TRACE(windows ? "with windows" : "without windows");
        AppUpdater updater(windows, "0.1.0");
        FakePort port;
        updater.setWindowPort(&port);
        std::vector<u::UserChoice> answers;
        // Builds a fresh reply per screen, all writing to the same vector, so answers shows how
        // many were given and in which order.
        const auto reply = [&] { return u::ChoiceReply([&](u::UserChoice c) { answers.push_back(c); }); };
        int retries = 0, acknowledged = 0;

        struct Step {
            const char* callback;
            std::function<void()> run;
            Published expect;
        };
        const std::vector<std::string> found = {"下载更新", "稍后提醒", "跳过此版本"};
        // The steps share one updater and build on each other's state, so their order matters.
        // Answering a screen removes its buttons but keeps its status and title until the next
        // callback. The installed step clears the version and the pending flag; the dismissal then
        // empties the status, while the title stays.
        const std::vector<Step> steps = {
            {"3 found",
             [&] {
                 updater.showUpdateFound({"0.2.0", "<p>新</p>", false}, {0}, reply());
             },
             {"0.2.0", "发现新版本 0.2.0", "发现新版本 0.2.0", false, found, false}},
            {"install",
             [&] { updater.performAction(0); },
             {"0.2.0", "发现新版本 0.2.0", "发现新版本 0.2.0", false, {}, false}},
            {"9 download",
             [&] { updater.showDownloadInitiated(u::Cancellation([] {})); },
             {"0.2.0", "正在下载 0.2.0…", "正在下载更新", true, {"取消下载"}, false}},
            {"10 length",
             [&] { updater.showDownloadDidReceiveExpectedContentLength(2000); },
             {"0.2.0", "正在下载 0.2.0…", "正在下载更新", true, {"取消下载"}, false}},
            {"11 data",
             [&] { updater.showDownloadDidReceiveData(1000); },
             {"0.2.0", "正在下载 0.2.0…", "正在下载更新", true, {"取消下载"}, false}},
            {"12 extract",
             [&] { updater.showDownloadDidStartExtractingUpdate(); },
             {"0.2.0", "正在准备更新…", "正在准备更新", true, {}, false}},
            {"13 progress",
             [&] { updater.showExtractionReceivedProgress(0.5); },
             {"0.2.0", "正在准备更新…", "正在准备更新", true, {}, false}},
            {"14 ready",
             [&] { updater.showReadyToInstallAndRelaunch(reply()); },
             {"0.2.0", "更新已下载，等待安装", "更新已下载", false, {"安装并重启", "稍后安装"}, true}},
            {"install again",
             [&] { updater.performAction(0); },
             {"0.2.0", "更新已下载，等待安装", "更新已下载", false, {}, true}},
            {"15 installing",
             [&] { updater.showInstallingUpdate(false, u::Once<>([&] { ++retries; })); },
             {"0.2.0", "正在安装更新…", "正在安装更新", true, {"重试重启"}, true}},
            {"15 terminated",
             [&] { updater.showInstallingUpdate(true, u::Once<>()); },
             {"0.2.0", "正在安装更新…", "正在安装更新", true, {}, true}},
            {"16 installed",
             [&] {
                 updater.showUpdateInstalledAndRelaunched(true, u::Acknowledgement([&] { ++acknowledged; }));
             },
             {std::nullopt, "正在安装更新…", "正在安装更新", true, {}, false}},
            {"17 dismissed",
             [&] { updater.dismissUpdateInstallation(); },
             {std::nullopt, "", "正在安装更新", false, {}, false}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.callback);
            step.run();
            EXPECT_EQ(published(updater), step.expect);
        }
        // One install comes from the found screen and one from the ready screen; the later
        // callbacks add no answer.
        EXPECT_EQ(answers, std::vector<u::UserChoice>({u::UserChoice::install, u::UserChoice::install}));
        EXPECT_EQ(acknowledged, 1);
        // The retry button was on offer but not pressed, so its closure must not have run.
        EXPECT_EQ(retries, 0);
        if (windows) {
            EXPECT_EQ(port.calls.front(), "create 460x288");
            // Thirteen steps give six shows, so updates such as length, data and extraction
            // progress do not each bring the window up again.
            EXPECT_EQ(std::count(port.calls.begin(), port.calls.end(), "show"), 6);
            EXPECT_EQ(port.calls.back(), "close");
        } else {
            EXPECT_TRUE(port.calls.empty());
        }
    }
}

TEST_F(UpdateDriverTest, TheFoundScreensButtonsAnswerOnceAndTheirEffectsOutliveTheWindow) {
    AppUpdater updater(true, "0.1.0");
    FakePort port;
    updater.setWindowPort(&port);
    std::vector<u::UserChoice> answers;
    const auto reply = [&] { return u::ChoiceReply([&](u::UserChoice c) { answers.push_back(c); }); };

    updater.showUpdateFound({"0.2.0", std::nullopt, false}, {0}, reply());
    EXPECT_EQ(updater.message(), "有新的 Brevaly 版本可用。");
    // The found screen has the ids 0 to 2, so 3 and -1 fall outside at either end and must do
    // nothing.
    updater.performAction(3);
    updater.performAction(-1);
    EXPECT_TRUE(answers.empty());
    port.take();
    updater.performAction(2); // skip
    // The first press has used up the reply; a second one neither answers again nor closes the
    // window again.
    updater.performAction(2);
    EXPECT_EQ(answers, std::vector<u::UserChoice>({u::UserChoice::skip}));
    EXPECT_EQ(updater.status(), "已跳过 0.2.0");
    EXPECT_FALSE(updater.availableUpdateVersion());
    EXPECT_EQ(port.take(), std::vector<std::string>({"close"}));

    // Remind later (a button or the window's close) leaves the badge's version.
    updater.showUpdateFound({"0.2.0", "", false}, {0}, reply());
    EXPECT_TRUE(port.closeEnabled);
    // The close request itself gives the dismiss answer, so it is more than a query and must not
    // be called just to look at the state.
    EXPECT_TRUE(updater.windowShouldClose());
    EXPECT_EQ(answers.back(), u::UserChoice::dismiss);
    EXPECT_EQ(updater.availableUpdateVersion(), "0.2.0");

    // Information only: the download page, then dismiss; stage 2: straight to the ready screen.
    updater.showUpdateFound({"0.3.0", "ignored", true}, {0}, reply());
    EXPECT_EQ(updater.message(), "请从官网下载此版本。");
    EXPECT_EQ(updater.status(), "发现新版本 0.2.0"); // unchanged by an information-only item
    EXPECT_EQ(updater.actions(), std::vector<UpdateAction>({{0, "前往官网"}, {1, "稍后提醒"}}));
    // At this stage the update is already downloaded, so the found callback goes past the found
    // screen and sets the pending flag.
    updater.showUpdateFound({"0.4.0", "ignored", false}, {u::kStageInstalling}, reply());
    EXPECT_EQ(updater.title(), "更新已下载");
    EXPECT_EQ(updater.availableUpdateVersion(), "0.4.0");
    EXPECT_TRUE(updater.pendingInstall());

    // "稍后安装" then dismissal keeps the waiting status; a not-found screen's dismissal empties it.
    updater.performAction(1);
    updater.dismissUpdateInstallation();
    EXPECT_EQ(updater.status(), "更新已下载，等待安装");
    updater.showUpdaterError({"磁盘已满", {}}, u::Acknowledgement([] {}));
    // An error drops the waiting install, so from here on a dismissal no longer has a waiting
    // status to keep.
    EXPECT_FALSE(updater.pendingInstall());
    EXPECT_EQ(updater.message(), "当前版本仍可继续使用。请稍后重试。\n\n磁盘已满");
    updater.showUpdateNotFound({}, u::Acknowledgement([] {}));
    updater.performAction(0);
    updater.dismissUpdateInstallation();
    EXPECT_EQ(updater.status(), "");
}

TEST_F(UpdateDriverTest, TheDownloadPageOpensFromAnInformationOnlyItemWhichIsThenDismissed) {
    auto desktop = std::make_shared<platform::SimDesktop>();
    // install returns the desktop that was in place before; it is put back near the end so that
    // later tests do not see this one.
    const auto previous = platform::SimDesktop::install(desktop);
    AppUpdater updater(true, "0.1.0");
    FakePort port;
    updater.setWindowPort(&port);
    std::vector<u::UserChoice> answers;
    const auto reply = [&] { return u::ChoiceReply([&](u::UserChoice c) { answers.push_back(c); }); };

    updater.showUpdateFound({"0.3.0", std::nullopt, true}, {0}, reply());
    port.take();
    // One press does three things: it opens the configured page, answers dismiss and closes the
    // window.
    updater.performAction(0);
    EXPECT_EQ(desktop->openedURLs(), std::vector<std::string>({"https://brevaly.example/d"}));
    EXPECT_EQ(answers, std::vector<u::UserChoice>({u::UserChoice::dismiss}));
    EXPECT_EQ(port.take(), std::vector<std::string>({"close"}));
    // An information-only item still publishes its version for the badge, although it leaves the
    // status as it was.
    EXPECT_EQ(updater.availableUpdateVersion(), "0.3.0");

    // Without a configured page nothing opens; the dismissal still happens.
    platform::writeFileAtomically(folder.path() / "Info.json", R"({"CFBundleShortVersionString": "0.1.0"})");
    platform::BundleInfo::setOverride(folder.path() / "Info.json");
    updater.showUpdateFound({"0.3.0", std::nullopt, true}, {0}, reply());
    updater.performAction(0);
    // Still the one page from the first press, while the answers below have grown to two.
    EXPECT_EQ(desktop->openedURLs().size(), 1u);
    EXPECT_EQ(answers.size(), 2u);
    platform::SimDesktop::install(previous);

    // A bundle without its version shows a dash.
    platform::writeFileAtomically(folder.path() / "Info.json", R"({"CFBundleShortVersionString": 1})");
    platform::BundleInfo::setOverride(folder.path() / "Info.json");
    // The bundle's version is the number 1 rather than a string, which counts as having none.
    EXPECT_EQ(AppUpdater(false).installedVersion(), "—");
}

// The cases run in turn on one updater. The last two first press the main button of a screen: its
// answer is then given, no button is left to stand for closing, and the driver has to wait for the
// framework's next callback.
TEST_F(UpdateDriverTest, ScreensWithoutACloseActionRefuseToClose) {
    AppUpdater updater(true, "0.1.0");
    FakePort port;
    updater.setWindowPort(&port);
    const u::ChoiceReply reply([](u::UserChoice) {});
    const std::vector<std::pair<const char*, std::function<void()>>> screens = {
        {"preparing", [&] { updater.showDownloadDidStartExtractingUpdate(); }},
        {"installing", [&] { updater.showInstallingUpdate(false, u::Once<>()); }},
        {"after 下载更新",
         [&] {
             updater.showUpdateFound({"0.2.0", "", false}, {0}, reply);
             updater.performAction(0);
         }},
        {"after 安装并重启",
         [&] {
             updater.showReadyToInstallAndRelaunch(reply);
             updater.performAction(0);
         }},
    };
    for (const auto& [name, show] : screens) {
        SCOPED_TRACE(name);
        show();
        EXPECT_FALSE(updater.windowShouldClose());
        EXPECT_FALSE(updater.hasCloseAction());
    }
    // The found screen turns this on when it appears, so false at the end shows that pressing a
    // main button turned it off again.
    EXPECT_FALSE(port.closeEnabled);
}

TEST_F(UpdateDriverTest, NotFoundReasonsPickTheirTexts) {
    AppUpdater updater(false, "0.1.0");
    struct Case {
        // Holds a number or a string; nullopt means that the error carries no reason at all.
        std::optional<u::UpdateError::InfoValue> reason;
        const char* title;
        const char* message;
    };
    const char* none = "暂未找到可安装的新版本。";
    const char* compatible = "暂无兼容的更新";
    // The number is cut to a whole one, so 5.9 picks the text of 5. Numbers outside 1 to 5, NaN,
    // infinity, a string and an absent reason all get the neutral text, so an unknown reason never
    // claims that the installed version is current.
    const Case cases[] = {
        {0.0, "暂无可安装的更新", none},
        {1.0, "已是最新版本", "你正在使用 Brevaly 0.1.0，暂无新版本可更新。"},
        {2.0, "当前版本较新", "你正在使用 Brevaly 0.1.0，版本高于当前公开版，无需更新。"},
        {3.0, compatible, "新版本需要更新的 macOS，当前版本仍可继续使用。"},
        {4.0, compatible, "新版本暂不支持当前 macOS，当前版本仍可继续使用。"},
        {5.9, compatible, "新版本不支持此 Mac 的处理器，当前版本仍可继续使用。"},
        {6.0, "暂无可安装的更新", none},
        {std::numeric_limits<double>::quiet_NaN(), "暂无可安装的更新", none},
        {std::numeric_limits<double>::infinity(), "暂无可安装的更新", none},
        {std::string("1"), "暂无可安装的更新", none},
        {std::nullopt, "暂无可安装的更新", none},
    };
    for (const Case& c : cases) {
        u::UpdateError error;
        // Left unset for the nullopt case, so the lookup of an absent key is covered too.
        if (c.reason) error.userInfo[u::kNoUpdateFoundReasonKey] = *c.reason;
        updater.showUpdateNotFound(error, u::Acknowledgement([] {}));
        EXPECT_EQ(updater.title(), c.title);
        EXPECT_EQ(updater.message(), c.message);
        EXPECT_EQ(updater.status(), "检查完成");
    }
}

// The notes are cut to 2000 characters first and lose their tags afterwards, so tags count towards
// the limit. A character is a grapheme cluster here, neither a byte nor a code point.
TEST_F(UpdateDriverTest, ReleaseNotesAreCutOnCharactersBeforeTheirTagsGo) {
    const std::string a2500(2500, 'a');
    const std::string cjk = std::string(1999, 'x') + "更新";
    // 1996 letters and the four characters of "<spa" make 2000. The cut leaves a tag without its
    // closing bracket, which the tag removal then does not recognise.
    const std::string tagAcross = std::string(1996, 'x') + "<span>t</span>";
    // 1999 letters and the family make exactly 2000 characters, so the y falls away. Counting code
    // points instead would cut the family apart.
    const std::string family =
        std::string(1999, 'x') + "👨‍👩‍👧y"; // one character of several code points
    struct Case {
        const char* name;
        std::optional<std::string> notes;
        std::string message;
    };
    // Notes that are empty once their tags are gone get the same fallback text as absent notes.
    // Entities and line breaks pass through unchanged, and "<>" stays because nothing stands
    // between its brackets.
    const Case cases[] = {
        {"2500 characters", a2500, std::string(2000, 'a')},
        {"multi-byte across the cut", cjk, std::string(1999, 'x') + "更"},
        {"a tag cut at 2000 stays", tagAcross, std::string(1996, 'x') + "<spa"},
        {"a cluster is one character", family, std::string(1999, 'x') + "👨‍👩‍👧"},
        {"tags only", "<p><br/></p>", "有新的 Brevaly 版本可用。"},
        {"text kept, entities and breaks too", "<li>a &amp;\n b</li><>", "a &amp;\n b<>"},
        {"none", std::nullopt, "有新的 Brevaly 版本可用。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::releaseNotesMessage(c.notes), c.message);
    }
}

TEST_F(UpdateDriverTest, DownloadAndExtractionProgress) {
    AppUpdater updater(false, "0.1.0");
    // A new download drops an install left waiting.
    updater.showReadyToInstallAndRelaunch(u::ChoiceReply([](u::UserChoice) {}));
    ASSERT_TRUE(updater.pendingInstall());
    updater.showDownloadInitiated(u::Cancellation([] {}));
    EXPECT_FALSE(updater.pendingInstall());
    updater.showDownloadDidReceiveData(1500);
    // Without an expected length there is no fraction to show, only the amount, with 1500 bytes
    // rounded to 2 KB.
    EXPECT_FALSE(updater.progress());
    EXPECT_EQ(updater.downloadDetail(), "已下载 2 KB");
    // A length that arrives late keeps the bytes already counted: 1500 + 2,998,500 = 3,000,000 of
    // 2,000,000. The fraction is held at 1 while the text gives both amounts as they are.
    updater.showDownloadDidReceiveExpectedContentLength(2'000'000);
    updater.showDownloadDidReceiveData(2'998'500);
    EXPECT_EQ(updater.progress(), 1.0);
    EXPECT_EQ(updater.downloadDetail(), "3 MB / 2 MB");
    // Plain unsigned 64-bit addition would wrap here to 2,999,999. The count stops at a ceiling
    // instead: 9.22 EB matches the largest signed 64-bit value, about 9.22 quintillion.
    updater.showDownloadDidReceiveData(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(updater.downloadDetail(), "9.22 EB / 2 MB");
    // A new download starts from nothing.
    updater.showDownloadInitiated(u::Cancellation([] {}));
    // Neither the count nor the expected length of the earlier download is left: the text names no
    // total, and zero bytes still give a text.
    updater.showDownloadDidReceiveData(0);
    EXPECT_EQ(updater.downloadDetail(), "已下载 0 字节");

    updater.showDownloadDidStartExtractingUpdate();
    // Leaving the download empties its detail, so the extraction screen cannot show old byte
    // counts.
    EXPECT_EQ(updater.downloadDetail(), "");
    // Fractions are held within 0 to 1 and NaN becomes 0, so the bar gets a value it can draw.
    const std::pair<double, double> extraction[] = {
        {-0.2, 0}, {1.5, 1}, {std::numeric_limits<double>::quiet_NaN(), 0}, {0.25, 0.25}};
    for (const auto& [given, shown] : extraction) {
        updater.showExtractionReceivedProgress(given);
        EXPECT_EQ(updater.progress(), shown);
    }
}

TEST_F(UpdateDriverTest, ByteCountsAndWindowHeights) {
    // Units step by 1000. KB shows whole numbers, MB up to one decimal and GB up to two, without
    // trailing zeros. Rounding can move a value into the next unit: 999,500 bytes would read 1000
    // KB and become 1 MB, and 999,960,000 would read 1000.0 MB and become 1 GB.
    const std::pair<std::uint64_t, const char*> sizes[] = {
        {0, "0 字节"},
        {999, "999 字节"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {2'460'000, "2.5 MB"},
        {12'400'000, "12.4 MB"},
        {999'960'000, "1 GB"},
        {1'234'567'890, "1.23 GB"},
        {5'000'000'000'000, "5 TB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(ui::formatByteCount(bytes), text) << bytes;

    const std::string cjk = "汉";
    // The character takes three bytes in UTF-8, so std::string's fill constructor, which repeats a
    // single char, cannot build this text.
    const auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    // Each row gives a number of characters, whether progress is shown, and the height. The steps
    // fall after multiples of 27, so 27 of these characters fill a line: 54 make two lines and fit
    // the minimum of 288, 55 start a third and need 297, 82 start a fourth and need 316. The text
    // part stops growing at 400, and progress adds 46 on top, giving 334 and 446.
    const std::tuple<int, bool, double> heights[] = {
        {0, false, 288},   {54, false, 288},   {55, false, 297}, {81, false, 297}, {82, false, 316},
        {217, false, 400}, {5000, false, 400}, {0, true, 334},   {217, true, 446},
    };
    for (const auto& [n, progress, height] : heights)
        EXPECT_EQ(ui::updateContentHeight(repeat(cjk, n), progress), height) << n;

    AppUpdater updater(true, "0.1.0");
    FakePort port;
    updater.setWindowPort(&port);
    updater.showUserInitiatedUpdateCheck(u::Cancellation([] {}));
    updater.showUpdaterError({repeat(cjk, 300), {}}, u::Acknowledgement([] {}));
    // Only the first screen creates the window; the second resizes it. The check shows progress
    // and gets 288 + 46 = 334, while the long error text reaches the cap of 400.
    EXPECT_EQ(port.take(), std::vector<std::string>({"create 460x334", "size 460x334", "content", "show",
                                                     "size 460x400", "content", "show"}));
}

TEST_F(UpdateDriverTest, StartTheSwitchAndAFailedStart) {
    platform::SimUpdateFeed feed;
    // Simulated steps are delayed by one unit of virtual time, which the advance calls below let
    // pass.
    feed.stepDelay = 1;
    platform::SimUpdateFeed::install(feed);
    ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);

    // Installed version: given, else the bundle's, else a dash.
    EXPECT_EQ(AppUpdater(false, "9").installedVersion(), "9");
    EXPECT_EQ(AppUpdater(false).installedVersion(), "0.1.0");

    {
        // The braces end this updater before the next one starts, so the next can know the switch
        // only from what was stored under the temporary data folder.
        AppUpdater updater(false);
        updater.setAutomaticChecks(false); // before start: only the published value
        updater.start("com.local.Olvent");
        EXPECT_TRUE(updater.automaticChecks()); // the framework's value wins at start
        updater.setAutomaticChecks(false);
        time.advance(1);
        EXPECT_FALSE(updater.automaticChecks());
        updater.start("com.local.Olvent"); // once
    }
    {
        AppUpdater updater(false);
        updater.start("com.local.Olvent");
        EXPECT_FALSE(updater.automaticChecks()); // kept by the framework
    }

    feed.failures.start = "更新组件不可用";
    platform::SimUpdateFeed::install(feed);
    AppUpdater updater(false);
    // start was not called, so the check has to do it and meets the failure. hasEngine still turns
    // true afterwards: it does not tell whether the start succeeded.
    updater.checkForUpdates(); // starts first
    EXPECT_TRUE(updater.hasEngine());
    EXPECT_EQ(updater.status(), "更新未完成");
    EXPECT_EQ(updater.title(), "更新未完成");
    EXPECT_EQ(updater.message(), "当前版本仍可继续使用。请稍后重试。\n\n更新组件不可用");
    updater.performAction(0);
    updater.dismissUpdateInstallation();
    // Far more time than one step needs, so a check that was still queued would have run and
    // changed the title.
    time.advance(10);
    EXPECT_EQ(updater.title(), "更新未完成"); // no check ever reached the framework
    AppUpdater fresh(false);
    // When start fails without a check having been asked for, the status says that checking is
    // unavailable rather than that an update did not complete.
    fresh.start("com.local.Olvent");
    EXPECT_EQ(fresh.status(), "更新检查暂不可用");
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(UpdateDriverTest, TheLaunchCheckRunsOnlyWhileTheFrameworksSwitchIsOn) {
    platform::SimUpdateFeed feed;
    // An update is on offer in both rounds, so only the switch decides whether it gets found.
    feed.item.emplace();
    feed.item->version = "0.2.0";
    feed.item->size = 1000;
    feed.stepDelay = 1;
    platform::SimUpdateFeed::install(feed);
    ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    // Asked for after XDG_DATA_HOME is set, so that the state saved below lands in the temporary
    // folder.
    const auto data = PreferencesStore::defaultURL().parent_path();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        platform::SimUpdateState state;
        state.automaticChecks = on;
        // Saved before the updater starts, because start takes the switch from the stored state.
        state.save(data);
        AppUpdater updater(false);
        updater.start("com.local.Olvent");
        EXPECT_EQ(updater.automaticChecks(), on);
        // Five units are enough for the launch check to find the item when the switch is on; the
        // same wait with it off shows that the result was not merely late.
        time.advance(5);
        EXPECT_EQ(updater.availableUpdateVersion().has_value(), on);
    }
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(UpdateDriverTest, AFocusRequestBringsAnExistingWindowToTheFront) {
    AppUpdater updater(true, "0.1.0");
    FakePort port;
    updater.setWindowPort(&port);
    updater.showUpdateInFocus();
    EXPECT_TRUE(port.take().empty()); // no window yet: none is made
    updater.showUserInitiatedUpdateCheck(u::Cancellation([] {}));
    // Drops the calls made while the check's window was created, so that what follows comes from
    // the focus request alone.
    port.take();
    updater.showUpdateInFocus();
    // Just a show: the request neither resizes the window nor renews its content.
    EXPECT_EQ(port.take(), std::vector<std::string>({"show"}));
}

TEST_F(UpdateDriverTest, ThePermissionScreenAnswersWithTheChosenSwitchOnly) {
    AppUpdater updater(true, "0.1.0");
    FakePort port;
    updater.setWindowPort(&port);
    updater.showDownloadDidStartExtractingUpdate(); // a status the permission screen leaves
    struct Case {
        const char* name;
        std::function<void()> answer;
        bool on;
    };
    // Closing the window counts as declining: it gives the same answer as the second button.
    const Case cases[] = {
        {"开启", [&] { updater.performAction(0); }, true},
        {"暂不开启", [&] { updater.performAction(1); }, false},
        {"closed", [&] { EXPECT_TRUE(updater.windowShouldClose()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply writes into this vector by reference, so it has to be answered before the
        // round ends.
        std::vector<u::PermissionResponse> responses;
        updater.show(u::PermissionRequest{},
                     u::PermissionReply([&](u::PermissionResponse r) { responses.push_back(r); }));
        EXPECT_EQ(updater.title(), "自动检查更新");
        EXPECT_EQ(updater.message(), "启动时和每天检查新版本，点击更新后才会下载。");
        EXPECT_EQ(updater.actions(), std::vector<UpdateAction>({{0, "开启"}, {1, "暂不开启"}}));
        EXPECT_EQ(updater.status(), "正在准备更新…");
        EXPECT_TRUE(port.closeEnabled);
        port.take();
        c.answer();
        // ASSERT rather than EXPECT, since the lines below index the first response and need it to
        // exist.
        ASSERT_EQ(responses.size(), 1u);
        EXPECT_EQ(responses[0].automaticUpdateChecks, c.on);
        // The download choice is sent as an explicit false, not left empty, whichever way the
        // screen is answered.
        EXPECT_EQ(responses[0].automaticUpdateDownloading, std::optional<bool>(false));
        EXPECT_FALSE(responses[0].sendSystemProfile);
        EXPECT_EQ(port.take(), std::vector<std::string>({"close"}));
        EXPECT_TRUE(updater.automaticChecks()); // the framework's observer changes it, not the screen
    }
}

} // namespace
