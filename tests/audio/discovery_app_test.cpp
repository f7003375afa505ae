// AudioApp::all and ApplicationIdentity on small worlds: which bundle a process belongs to, ids and names,
// merging the processes of one application, this application left out, system services, the presentation
// cache, and the executable path as the process-path call reports it.
#include "audio/application_identity.h"
#include "audio/audio_app.h"
#include "platform/applications.h"
#include "platform/bundle_info.h"
#include "platform/sim/sim_world.h"
#include "support/installed_world.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using support::InstalledWorld;

namespace {

const std::string kFixtures = BREVALY_FIXTURES;

platform::BundleSpec bundleSpec(const std::string& path, const std::string& identifier,
                                std::optional<std::string> displayName = std::nullopt) {
    platform::BundleSpec spec;
    spec.path = path;
    spec.info["CFBundleIdentifier"] = identifier;
    if (displayName) spec.info["CFBundleDisplayName"] = *displayName;
    return spec;
}

class DiscoveryApps : public testing::Test {
  protected:
    DiscoveryApps() : world(InstalledWorld::fixture("discovery_apps.json")) {
        platform::BundleInfo::setOverride(kFixtures + "/brevaly_info.json");
    }
    ~DiscoveryApps() override { platform::BundleInfo::setOverride(std::nullopt); }

    std::vector<AudioApp> all() { return AudioApp::all(cache); }

    const AudioApp* find(const std::vector<AudioApp>& apps, const std::string& id) {
        auto it = std::find_if(apps.begin(), apps.end(), [&](const AudioApp& a) { return a.id == id; });
        return it == apps.end() ? nullptr : &*it;
    }

    InstalledWorld world;
    AudioApp::PresentationCache cache;
};

struct Expected {
    std::string id;
    std::string name;
    std::optional<std::string> path;
    std::vector<AudioObjectID> processes;
    bool audible;
    bool isSystemService;
};

TEST_F(DiscoveryApps, ListsEachApplicationOnceSortedByName) {
    const std::vector<Expected> expected = {
        // Without a bundle: keyed by the executable path, named by its last component.
        {"process:/usr/libexec/audiomxd", "audiomxd", std::nullopt, {43}, false, true},
        // The identifier alone names it; the identifier rule makes it a service without a bundle.
        {"com.apple.PowerChime", "com.apple.PowerChime", std::nullopt, {46}, false, true},
        {"com.example.nobundle", "com.example.nobundle", std::nullopt, {47}, false, false},
        // Found through the installed-application index (the workspace does not know it).
        {"com.example.helperonly", "Helper Only", "/Applications/Tools/HelperOnly.app", {40}, false, false},
        // A UI element outside the system folders is no service.
        {"com.example.menu", "Menu", "/Applications/Menu.app", {45}, false, false},
        // The plug-in's identifier resolves by its prefix com.example.player to the player.
        {"com.example.player", "Player Pro", "/Applications/Player.app", {20, 41}, true, false},
        // No path and no identifier: keyed and named by the pid.
        {"process:201", "process:201", std::nullopt, {35}, false, false},
        // Only the running application's bundle tells where it belongs; the bundle has no name of its own.
        {"com.example.running", "Running Thing", "/Applications/Running.app", {42}, false, false},
        {"com.apple.siri", "Siri", "/System/Library/CoreServices/Siri.app", {44}, false, true},
        // The running application's name beats the executable's file name.
        {"process:/usr/local/bin/sox", "SoX", std::nullopt, {34}, true, false},
        // Three helpers of one suite, each with its own identifier, form one application.
        {"com.example.suite", "Suite", "/Applications/Suite.app", {31, 32, 33}, true, false},
    };
    auto apps = all();
    ASSERT_EQ(apps.size(), expected.size());
    for (std::size_t i = 0; i < apps.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(apps[i].id, expected[i].id);
        EXPECT_EQ(apps[i].name, expected[i].name);
        EXPECT_EQ(apps[i].path, expected[i].path);
        EXPECT_EQ(apps[i].processes, expected[i].processes);
        EXPECT_EQ(apps[i].audible, expected[i].audible);
        EXPECT_EQ(apps[i].isSystemService, expected[i].isSystemService);
    }
}

TEST_F(DiscoveryApps, LeavesOutThisApplicationAndProcessesWithoutAPositivePid) {
    auto apps = all();
    EXPECT_EQ(find(apps, "com.example.other"), nullptr) << "same pid as this process";
    EXPECT_EQ(find(apps, "com.local.Olvent"), nullptr) << "same bundle identifier as this application";
    EXPECT_EQ(find(apps, "com.example.zero"), nullptr);
    EXPECT_EQ(find(apps, "com.example.negative"), nullptr);
}

TEST_F(DiscoveryApps, WithoutAnOwnIdentifierOnlyThePidLeavesItOut) {
    platform::BundleInfo::setOverride(kFixtures + "/no_such_info.json");
    auto apps = all();
    EXPECT_NE(find(apps, "com.local.Olvent"), nullptr);
    EXPECT_EQ(find(apps, "com.example.other"), nullptr);
}

TEST_F(DiscoveryApps, IconsComeFromTheBundle) {
    auto apps = all();
    // "CFBundleIconFile" without extension: the .icns file in the resources.
    EXPECT_EQ(find(apps, "com.example.player")->icon, (platform::Image{kFixtures + "/icons/player.png", ""}));
    // "CFBundleIconName": the named image.
    EXPECT_EQ(find(apps, "com.example.suite")->icon, (platform::Image{kFixtures + "/icons/music.png", ""}));
    // A bundle without icon of its own: the workspace's generic icon, before the running application's.
    EXPECT_EQ(find(apps, "com.example.running")->icon, (platform::Image{"", "app"}));
    // Without a bundle: the running application's icon, else none.
    EXPECT_EQ(find(apps, "process:/usr/local/bin/sox")->icon, std::nullopt);
}

TEST_F(DiscoveryApps, PresentationCacheHoldsTheBundlesOfTheLastPass) {
    all();
    std::vector<std::string> keys;
    for (const auto& [url, presentation] : cache)
        keys.push_back(url);
    EXPECT_EQ(keys, (std::vector<std::string>{"/Applications/Menu.app", "/Applications/Player.app",
                                              "/Applications/Running.app", "/Applications/Suite.app",
                                              "/Applications/Tools/HelperOnly.app",
                                              "/System/Library/CoreServices/Siri.app"}));
    EXPECT_EQ(cache.at("/Applications/Player.app").name, "Player Pro");

    // A cached presentation is used as it is: the bundle is not read again.
    platform::BundleSpec renamed = bundleSpec("/Applications/Player.app", "com.example.player", "Renamed");
    world->applications().addBundle(renamed);
    EXPECT_EQ(find(all(), "com.example.player")->name, "Player Pro");
    // A fresh cache reads it again.
    AudioApp::PresentationCache fresh;
    auto apps = AudioApp::all(fresh);
    EXPECT_EQ(find(apps, "com.example.player")->name, "Renamed");

    // A bundle whose processes went away drops out of the cache.
    world->removeProcess(45);
    all();
    EXPECT_EQ(cache.count("/Applications/Menu.app"), 0u);
}

TEST_F(DiscoveryApps, MergingKeepsTheFirstNameAndOrsAudible) {
    // Two processes of a bundle-less tool share the Core Audio identifier; only the second plays.
    world->addProcess({90, 600, "com.example.tool", "/opt/tool/a", false, false, {}});
    world->addProcess({91, 601, "com.example.tool", "/opt/tool/b", true, false, {}});
    platform::RunningApplicationSpec named{601, std::nullopt, std::nullopt, "Tool B", std::nullopt};
    world->applications().addRunningApplication(named);
    auto apps = all();
    const AudioApp* tool = find(apps, "com.example.tool");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->processes, (std::vector<AudioObjectID>{90, 91}));
    EXPECT_TRUE(tool->audible);
    EXPECT_EQ(tool->name, "com.example.tool") << "the first process named it";
    EXPECT_EQ(tool->icon, std::nullopt);

    // The first process with an icon gives it, here the second.
    named.icon = kFixtures + "/icons/player.png";
    world->applications().addRunningApplication(named);
    EXPECT_EQ(find(all(), "com.example.tool")->icon, (platform::Image{kFixtures + "/icons/player.png", ""}));
}

TEST_F(DiscoveryApps, EqualNamesAreOrderedByIdentifierWhateverTheListOrder) {
    // Listed last id first; both take their name from the running application.
    world->addProcess({90, 600, "com.example.zz", "/opt/tool/zz", false, false, {}});
    world->addProcess({91, 601, "com.example.aa", "/opt/tool/aa", false, false, {}});
    for (SInt32 pid : {600, 601})
        world->applications().addRunningApplication({pid, std::nullopt, std::nullopt, "同名", std::nullopt});
    std::vector<std::string> ids;
    for (const AudioApp& app : all())
        if (app.name == "同名") ids.push_back(app.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"com.example.aa", "com.example.zz"}));
}

TEST_F(DiscoveryApps, TheRunningApplicationsIdentifierCanMakeAService) {
    // No Core Audio identifier and no bundle: the running application's identifier is the one the rule sees.
    world->addProcess({90, 600, "", "/opt/chime", false, false, {}});
    world->applications().addRunningApplication(
        {600, std::nullopt, std::string("com.apple.PowerChime"), std::nullopt, std::nullopt});
    auto apps = all();
    const AudioApp* chime = find(apps, "process:/opt/chime");
    ASSERT_NE(chime, nullptr);
    EXPECT_TRUE(chime->isSystemService);
}

TEST_F(DiscoveryApps, MergingKeepsTheFirstPathAndAnyServiceFlag) {
    // A bundle outside the application folders that the workspace does not know: only a process inside it
    // finds it; a helper elsewhere with the same identifier has no bundle.
    platform::BundleSpec tool = bundleSpec("/opt/Tool.app", "com.example.tool");
    tool.registered = false;
    world->applications().addBundle(tool);
    struct Case {
        const char* name;
        const char* firstExecutable;
        const char* secondExecutable;
        std::optional<std::string> path;
        bool service;
    };
    const Case cases[] = {
        {"bundle first", "/opt/Tool.app/Contents/MacOS/Tool", "/opt/bin/tool-helper", "/opt/Tool.app", false},
        {"bundle second", "/opt/bin/tool-helper", "/opt/Tool.app/Contents/MacOS/Tool", "/opt/Tool.app",
         false},
        {"service first", "/usr/libexec/toold", "/opt/bin/tool-helper", std::nullopt, true},
        {"service second", "/opt/bin/tool-helper", "/usr/libexec/toold", std::nullopt, true},
    };
    AudioObjectID first = 90; // removed ids are never handed out again
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* id =
            std::string(c.name).rfind("bundle", 0) == 0 ? "com.example.tool" : "com.example.toold";
        world->addProcess({first, 600, id, c.firstExecutable, false, false, {}});
        world->addProcess({first + 1, 601, id, c.secondExecutable, false, false, {}});
        auto apps = all();
        const AudioApp* app = find(apps, id);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->processes, (std::vector<AudioObjectID>{first, first + 1}));
        EXPECT_EQ(app->path, c.path);
        EXPECT_EQ(app->isSystemService, c.service);
        world->removeProcess(first);
        world->removeProcess(first + 1);
        first += 2;
    }
}

TEST_F(DiscoveryApps, AnApplicationsProcessesAreSortedWhateverTheListOrder) {
    // The system lists the Suite's helpers last first: the application still lists them ascending.
    std::vector<AudioObjectID> listed = {47, 46, 45, 44, 43, 42, 41, 40, 39,
                                         38, 37, 36, 35, 34, 33, 32, 31, 20};
    platform::RawBytes bytes;
    bytes.bytes.resize(listed.size() * sizeof(AudioObjectID));
    std::memcpy(bytes.bytes.data(), listed.data(), bytes.bytes.size());
    ASSERT_TRUE(world->setProperty(kAudioObjectSystemObject,
                                   {fourcc("prs#"), kAudioObjectPropertyScopeGlobal, 0}, bytes, false));
    auto apps = all();
    const AudioApp* suite = find(apps, "com.example.suite");
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->processes, (std::vector<AudioObjectID>{31, 32, 33}));
}

TEST(DiscoveryAppsPath, PathIsReadOnlyUpToTheBufferAndTheFirstZero) {
    // 4095 ASCII bytes and then a three-byte character: the 4096-byte buffer ends inside it, without a zero.
    std::string longPath = "/opt/" + std::string(4090, 'a') + "音";
    InstalledWorld world(R"({"processes": []})");
    world->addProcess({50, 700, "", longPath, false, false, {}});
    world->addProcess({51, 701, "", "/opt/bad\xFF\xFEname", false, false, {}});
    AudioApp::PresentationCache cache;
    auto apps = AudioApp::all(cache);
    ASSERT_EQ(apps.size(), 2u);
    std::vector<std::string> ids{apps[0].id, apps[1].id};
    std::sort(ids.begin(), ids.end());
    // The cut character is replaced, nothing past the buffer is read.
    std::string expectedLong = "process:/opt/" + std::string(4090, 'a') + "\xEF\xBF\xBD";
    EXPECT_EQ(ids[0], expectedLong);
    EXPECT_EQ(ids[1], "process:/opt/bad\xEF\xBF\xBD\xEF\xBF\xBDname");
}

struct DecodeCase {
    std::string executable;
    std::string id; // after "process:"
};

class DiscoveryAppsPathText : public testing::TestWithParam<DecodeCase> {};

// Well-formed text stays as it is; each ill-formed piece becomes U+FFFD, as the platform decodes it.
TEST_P(DiscoveryAppsPathText, IsDecodedAsUTF8) {
    InstalledWorld world(R"({"processes": []})");
    world->addProcess({50, 700, "", "/opt/" + GetParam().executable, false, false, {}});
    AudioApp::PresentationCache cache;
    auto apps = AudioApp::all(cache);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].id, "process:/opt/" + GetParam().id);
}

const std::string kFFFD = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Bytes, DiscoveryAppsPathText,
    testing::Values(DecodeCase{"plain", "plain"}, DecodeCase{"音乐\xF0\x9F\x8E\xB5", "音乐\xF0\x9F\x8E\xB5"},
                    DecodeCase{"\xEF\xBF\xBE\xF4\x8F\xBF\xBF", "\xEF\xBF\xBE\xF4\x8F\xBF\xBF"}, // last values
                    DecodeCase{"a\x80"
                               "b",
                               "a" + kFFFD + "b"},                                 // a stray trail byte
                    DecodeCase{"\xC0\xAF", kFFFD + kFFFD},                         // an overlong slash
                    DecodeCase{"\xE0\x80\xAF", kFFFD + kFFFD + kFFFD},             // overlong, three bytes
                    DecodeCase{"\xED\xA0\x80", kFFFD + kFFFD + kFFFD},             // a surrogate
                    DecodeCase{"\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD}, // past U+10FFFF
                    DecodeCase{"\xF5x", kFFFD + "x"},                              // never a lead byte
                    DecodeCase{"x\xE6\x97", "x" + kFFFD},                          // cut at the end
                    DecodeCase{"\xE6\x97x", kFFFD + "x"},                          // cut in the middle
                    // "/opt/" makes these the first and the last byte of the second eight.
                    DecodeCase{"abc\xFF"
                               "defghij",
                               "abc" + kFFFD + "defghij"},
                    DecodeCase{"abcdefghij\xFF", "abcdefghij" + kFFFD}));

// ---- ApplicationIdentity ----

struct OuterCase {
    const char* path;
    std::optional<std::string> outer;
};

class OuterApplication : public testing::TestWithParam<OuterCase> {};

TEST_P(OuterApplication, IsTheOutermostAppBundleOnThePath) {
    EXPECT_EQ(ApplicationIdentity::outerApplication(GetParam().path), GetParam().outer);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OuterApplication,
    testing::Values(OuterCase{"/Applications/A.app/Contents/Helpers/B.app/Contents/MacOS/B",
                              "/Applications/A.app"},
                    OuterCase{"/Applications/A.app", "/Applications/A.app"},
                    OuterCase{"/Applications/A.app/", "/Applications/A.app"},
                    OuterCase{"/Volumes/X/Tool.APP/Contents/MacOS/t", "/Volumes/X/Tool.APP"},
                    OuterCase{"/Applications/Old.app/../New.app/Contents/MacOS/n", "/Applications/New.app"},
                    OuterCase{"/Applications/./A.app/x", "/Applications/A.app"},
                    OuterCase{"/usr/bin/afplay", std::nullopt},
                    OuterCase{"/opt/.app/bin", std::nullopt}, // a hidden name, no extension
                    OuterCase{"/opt/app/bin", std::nullopt}, OuterCase{"/", std::nullopt},
                    OuterCase{"", std::nullopt}, OuterCase{"/x/.APP", std::nullopt},
                    OuterCase{"/x/..app/y", "/x/..app"}, OuterCase{"/x/.a.app", "/x/.a.app"},
                    OuterCase{"/x/a.App.app", "/x/a.App.app"}, OuterCase{"/x/A.aPp/", "/x/A.aPp"},
                    OuterCase{"/x/a.app.zip/y", std::nullopt}, OuterCase{"/x/a.appx", std::nullopt},
                    OuterCase{"/x/a.ap", std::nullopt}, OuterCase{"/x/app", std::nullopt},
                    OuterCase{"/x/.../A.app", "/x/.../A.app"}, OuterCase{"/x/...", std::nullopt},
                    // Separators doubled, relative paths and ".." at the root, resolved first.
                    OuterCase{"//Applications//A.app//x", "/Applications/A.app"},
                    OuterCase{"Applications/A.app/x", "/Applications/A.app"}, OuterCase{"a.app", "/a.app"},
                    OuterCase{"/../A.app", "/A.app"}, OuterCase{"/A.app/..", std::nullopt},
                    OuterCase{"/x/A.app/../../B.app/c", "/B.app"}, OuterCase{"/x/A.app/B.app", "/x/A.app"},
                    OuterCase{"/x/./A.app/./b", "/x/A.app"}, OuterCase{"/x/y.app/..", std::nullopt}));

TEST(ApplicationIdentityResolve, TriesTheIdentifierAndItsPrefixesDownToTwoParts) {
    InstalledWorld world(R"({"bundles": [{"path": "/Applications/A.app"}]})");
    std::vector<std::string> tried;
    auto lookup = [&](const std::string& id) -> std::optional<std::string> {
        tried.push_back(id);
        return std::nullopt;
    };
    EXPECT_EQ(ApplicationIdentity::resolve("", std::nullopt, "a.b.c.d", lookup), std::nullopt);
    EXPECT_EQ(tried, (std::vector<std::string>{"a.b.c.d", "a.b.c", "a.b"}));
    tried.clear();
    ApplicationIdentity::resolve("", std::nullopt, "single", lookup);
    EXPECT_TRUE(tried.empty());
    // Empty pieces do not count: "a..b" has two, "a." one.
    ApplicationIdentity::resolve("", std::nullopt, "a..b", lookup);
    EXPECT_EQ(tried, (std::vector<std::string>{"a..b"}));
}

TEST(ApplicationIdentityResolve, FirstUsableCandidateWins) {
    InstalledWorld world(R"({"bundles": [{"path": "/Applications/A.app"}, {"path": "/Applications/R.app"},
                                          {"path": "/Applications/L.app"}]})");
    auto lookup = [](const std::string& id) -> std::optional<std::string> {
        if (id == "com.l") return "/Applications/L.app/Contents/Library/x.bundle";
        if (id == "com.l.ghost") return "/Applications/Ghost.app"; // no bundle there
        return std::nullopt;
    };
    EXPECT_EQ(ApplicationIdentity::resolve("/Applications/A.app/Contents/MacOS/a", "/Applications/R.app",
                                           "com.l", lookup),
              "/Applications/A.app");
    // The executable's application does not open: the running application's is next.
    EXPECT_EQ(ApplicationIdentity::resolve("/Applications/Gone.app/Contents/MacOS/g", "/Applications/R.app",
                                           "com.l", lookup),
              "/Applications/R.app");
    EXPECT_EQ(ApplicationIdentity::resolve("/usr/bin/x", std::nullopt, "com.l.ghost", lookup),
              "/Applications/L.app");
    EXPECT_EQ(ApplicationIdentity::resolve("/usr/bin/x", "/Applications/Gone.app", "com.none", lookup),
              std::nullopt);
}

struct ServiceCase {
    const char* executable;
    std::optional<std::string> bundle;
    const char* identifier;
    bool service;
};

class SystemService : public testing::TestWithParam<ServiceCase> {
  protected:
    SystemService()
        : world(R"({"bundles": [
            {"path": "/System/Library/CoreServices/Caps.app", "info": {"LSUIElement": "YES"}},
            {"path": "/System/Library/CoreServices/One.app", "info": {"LSUIElement": "1"}},
            {"path": "/System/Library/CoreServices/Num.app", "info": {"LSUIElement": 1}},
            {"path": "/System/Library/CoreServices/Zero.app", "info": {"LSUIElement": 0, "LSBackgroundOnly": "true"}},
            {"path": "/System/Library/CoreServices/No.app", "info": {"LSUIElement": "no"}},
            {"path": "/System/Library/CoreServices/Plain.app"},
            {"path": "/System/Applications/Bg.app", "info": {"LSBackgroundOnly": true}},
            {"path": "/Applications/Agent.app", "info": {"LSUIElement": true}},
            {"path": "/SystemX/Library/Agent.app", "info": {"LSUIElement": true}}]})") {}
    InstalledWorld world;
};

TEST_P(SystemService, FollowsTheRules) {
    const auto& c = GetParam();
    EXPECT_EQ(ApplicationIdentity::isSystemService(c.executable, c.bundle, c.identifier), c.service);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SystemService,
    testing::Values(ServiceCase{"/Applications/X.app/x", "/Applications/Agent.app", "com.apple.PowerChime",
                                true},
                    ServiceCase{"", "/System/Library/CoreServices/Caps.app", "id", true},
                    ServiceCase{"", "/System/Library/CoreServices/One.app", "id", true},
                    ServiceCase{"", "/System/Library/CoreServices/Num.app", "id", true},
                    ServiceCase{"", "/System/Library/CoreServices/Zero.app", "id", true},
                    ServiceCase{"", "/System/Library/CoreServices/No.app", "id", false},
                    ServiceCase{"", "/System/Library/CoreServices/Plain.app", "id", false},
                    ServiceCase{"", "/System/Applications/Bg.app", "id", true},
                    ServiceCase{"", "/Applications/Agent.app", "id", false},
                    ServiceCase{"", "/SystemX/Library/Agent.app", "id", false},
                    // A bundle decides alone, even when the executable sits in a system folder.
                    ServiceCase{"/usr/libexec/x", "/Applications/Agent.app", "id", false},
                    ServiceCase{"/usr/libexec/coreaudiod", std::nullopt, "", true},
                    ServiceCase{"/usr/sbin/daemon", std::nullopt, "", true},
                    ServiceCase{"/System/Library/Frameworks/x", std::nullopt, "", true},
                    ServiceCase{"/usr/local/bin/sox", std::nullopt, "", false},
                    ServiceCase{"/usr/libexecutable", std::nullopt, "", false}));

// Each world is a machine of its own: a pass reads the installed applications of the world it runs in.
TEST(InstalledApplications, DiscoveryReadsTheIndexOfTheCurrentWorld) {
    for (const char* folder : {"/Applications/Old", "/Applications/New"}) {
        SCOPED_TRACE(folder);
        const std::string path = std::string(folder) + "/Helper.app";
        InstalledWorld world(R"({"processes": [{"id": 40, "pid": 400, "bundleID": "com.x.helper",
            "executable": "/opt/helper/helperd"}], "bundles": [{"path": ")" +
                             path +
                             R"(", "registered": false, "info": {"CFBundleIdentifier": "com.x.helper"}}]})");
        AudioApp::PresentationCache cache;
        auto apps = AudioApp::all(cache);
        ASSERT_EQ(apps.size(), 1u);
        EXPECT_EQ(apps[0].path, path);
    }
}

TEST(InstalledApplications, IndexesTheThreeFoldersOneLevelDeep) {
    InstalledWorld world(R"({"home": "/Users/mia", "bundles": [
        {"path": "/Users/mia/Applications/Mine.app", "info": {"CFBundleIdentifier": "com.x.dup"}},
        {"path": "/Applications/Dup.app", "info": {"CFBundleIdentifier": "com.x.dup"}},
        {"path": "/Applications/Tools/Deep.app", "info": {"CFBundleIdentifier": "com.x.deep"}},
        {"path": "/Applications/Tools/More/Deeper.app", "info": {"CFBundleIdentifier": "com.x.deeper"}},
        {"path": "/Applications/.Hidden.app", "info": {"CFBundleIdentifier": "com.x.hidden"}},
        {"path": "/Applications/NoID.app"},
        {"path": "/Applications/Outer.app/Contents/Inner.app", "info": {"CFBundleIdentifier": "com.x.inner"}},
        {"path": "/System/Applications/Utilities/Sys.app", "info": {"CFBundleIdentifier": "com.x.sys"}},
        {"path": "/Library/Elsewhere.app", "info": {"CFBundleIdentifier": "com.x.elsewhere"}}]})");
    auto index = ApplicationIdentity::installedApplications();
    EXPECT_EQ(index,
              (std::map<std::string, std::string>{{"com.x.dup", "/Users/mia/Applications/Mine.app"},
                                                  {"com.x.deep", "/Applications/Tools/Deep.app"},
                                                  {"com.x.sys", "/System/Applications/Utilities/Sys.app"}}));
}

TEST(InstalledApplications, IsBuiltOnceAndNeverRefreshed) {
    InstalledWorld world(R"({"bundles": [{"path": "/Applications/A.app", "registered": false,
                                          "info": {"CFBundleIdentifier": "com.x.a"}}]})");
    EXPECT_EQ(ApplicationIdentity::installedApplication("com.x.a"), "/Applications/A.app");
    std::size_t listings = world->applications().directoryListings();
    platform::BundleSpec late = bundleSpec("/Applications/Late.app", "com.x.late");
    late.registered = false;
    world->applications().addBundle(late);
    EXPECT_EQ(ApplicationIdentity::installedApplication("com.x.late"), std::nullopt);
    EXPECT_EQ(ApplicationIdentity::installedApplication("com.x.a"), "/Applications/A.app");
    EXPECT_EQ(world->applications().directoryListings(), listings);
    // The workspace still answers for what it knows.
    platform::BundleSpec known = bundleSpec("/Applications/Known.app", "com.x.known");
    world->applications().addBundle(known);
    EXPECT_EQ(ApplicationIdentity::installedApplication("com.x.known"), "/Applications/Known.app");
}

TEST(ApplicationIcon, FallsBackFromFileToNamedImageToWorkspace) {
    InstalledWorld world(R"({"bundles": [
        {"path": "/Applications/Broken.app", "info": {"CFBundleIconFile": "Icon.icns", "CFBundleIconName": "Named"},
         "resources": {"Icon.icns": "icons/not_an_image.png"}, "images": {"Named": "icons/helper.png"}},
        {"path": "/Applications/Missing.app", "info": {"CFBundleIconFile": "Nothing"},
         "workspaceIcon": "icons/workspace.png"},
        {"path": "/Applications/Typed.app", "info": {"CFBundleIconFile": "Icon.png"},
         "resources": {"Icon.png": "icons/browser.png", "Icon.png.icns": "icons/music.png"}}]})");
    EXPECT_EQ(ApplicationIdentity::icon("/Applications/Broken.app"),
              (platform::Image{kFixtures + "/icons/helper.png", ""}));
    EXPECT_EQ(ApplicationIdentity::icon("/Applications/Missing.app"),
              (platform::Image{kFixtures + "/icons/workspace.png", ""}));
    // A name with an extension is taken as it is.
    EXPECT_EQ(ApplicationIdentity::icon("/Applications/Typed.app"),
              (platform::Image{kFixtures + "/icons/browser.png", ""}));
    EXPECT_EQ(ApplicationIdentity::icon("/Applications/None.app"), (platform::Image{"", "app"}));
}

} // namespace
