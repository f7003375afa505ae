// The world beside Core Audio: its scenario members, the file tree and bundles, running applications, the
// process-path call and Bluetooth devices as the platform calls see them.
#include "platform/applications.h"
#include "platform/bluetooth.h"
#include "platform/libproc.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"
#include "support/installed_world.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;
using support::InstalledWorld;

namespace {

// A scenario the parser must refuse, paired with text its error message has to contain. Both are
// plain pointers, so they must point to storage that lives as long as the tests, as string
// literals do.
struct MalformedCase {
    const char* json;
    const char* fault; // the end of the message: member path and fault
};

class DesktopScenarioErrors : public testing::TestWithParam<MalformedCase> {};

// Parsing has to throw. FAIL ends the test when it does not, and an exception of another type is
// not caught here, so GoogleTest reports that as a failure too.
TEST_P(DesktopScenarioErrors, NameTheMember) {
    try {
        parseScenario(GetParam().json, "x.json");
        FAIL() << "accepted";
    } catch (const ScenarioError& e) {
        std::string message = e.what();
        // With a start position of 0, rfind can match only at the very beginning, so this checks
        // the prefix. It contains the file name given as the second argument to the parser.
        EXPECT_EQ(message.rfind("音频场景文件 x.json 无效：", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().fault), std::string::npos) << message;
    }
}

// Each case pins the member path as well as the fault, with list positions counted from 0: the
// second of two applications sharing pid 5 is reported as applications[1].pid. Duplicate bundle
// paths are found even when they differ in a trailing slash, so "/A.app/" repeats "/A.app". Faults
// that depend on a second member, such as connected without paired, are reported at the member
// that cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Members, DesktopScenarioErrors,
    testing::Values(
        MalformedCase{R"({"home": "Users/x"})", "home：应为以 “/” 开头的绝对路径"},
        MalformedCase{R"({"self": {"pid": 0}})", "self.pid：应为 1 到 2147483647 的整数"},
        MalformedCase{R"({"bundles": [{"info": {}}]})", "bundles[0].path：缺少必填项"},
        MalformedCase{R"({"bundles": [{"path": "/A.app"}, {"path": "/A.app/"}]})",
                      "bundles[1].path：路径重复"},
        MalformedCase{R"({"bundles": [{"path": "/A.app", "info": {"X": [1]}}]})",
                      "bundles[0].info.X：应为字符串、数字或 true/false"},
        MalformedCase{R"({"bundles": [{"path": "/A.app", "icon": "x.png"}]})", "bundles[0].icon：未知成员"},
        MalformedCase{R"({"bundles": [{"path": "/A.app", "resources": {"a/b": "x.png"}}]})",
                      "bundles[0].resources.a/b：名称不能为空或含 “/”"},
        MalformedCase{R"({"applications": [{"pid": 5}, {"pid": 5}]})", "applications[1].pid：进程号重复"},
        MalformedCase{R"({"bluetooth": {"devices": [{"services": ["0x11"]}]}})",
                      "bluetooth.devices[0].services[0]：应为 0x0000 到 0xFFFF 的服务 UUID"},
        MalformedCase{R"({"bluetooth": {"devices": [{"paired": false, "connected": true}]}})",
                      "bluetooth.devices[0].connected：未配对的设备不能处于连接状态"},
        MalformedCase{R"({"bluetooth": {"devices": [{"connect": {"after": -1}}]}})",
                      "bluetooth.devices[0].connect.after：应为 0 到 3600 之间的秒数"},
        MalformedCase{R"({"bluetooth": {"devices": [{"audio": [{"name": "x"}]}]}})",
                      "bluetooth.devices[0].audio[0].uid：缺少必填项"},
        // A disconnected device's audio device is not there to be the default.
        MalformedCase{R"({"defaultOutput": "bt", "bluetooth": {"devices": [{"audio": [
                                      {"uid": "bt", "name": "BT", "output": {"streams": [{"channels": 2}]}}]}]}})",
                      "defaultOutput：没有 UID 为 “bt” 的设备"}));

// This is the counterpart of the last malformed case: the same default is accepted once the
// Bluetooth device is connected, because its audio device is then present.
TEST(DesktopScenario, AConnectedDevicesAudioCanBeTheDefault) {
    InstalledWorld world(R"({"defaultOutput": "bt", "bluetooth": {"devices": [{"connected": true, "audio": [
        {"id": 90, "uid": "bt", "name": "BT", "transport": "blue", "output": {"streams": [{"channels": 2}]}}]}]}})");
    // The argument false selects the output side, and 90 is the id the scenario gives the device.
    EXPECT_EQ(world->defaultDevice(false), 90u);
}

TEST(DesktopScenario, DefaultWorldHasPairedDevicesWithoutTheirAudioYet) {
    InstalledWorld world(defaultScenario());
    auto paired = BluetoothDevice::pairedDevices();
    ASSERT_TRUE(paired);
    ASSERT_EQ(paired->size(), 3u);
    EXPECT_EQ((*paired)[0].name(), "Lin的AirPods Pro");
    EXPECT_FALSE((*paired)[0].isConnected());
    EXPECT_TRUE((*paired)[2].isConnected()) << "the keyboard";
    // Zero means that no audio device has this UID.
    EXPECT_EQ(world->deviceWithUID("AC-DE-48-23-45-67:output"), 0u);
    EXPECT_EQ(world->devices().size(), 5u);
    EXPECT_EQ(currentProcessID(), 530);
    EXPECT_EQ(homeDirectory(), "/Users/lin");
    // Every icon of the built-in world is a real image file.
    for (const char* app : {"/System/Applications/Music.app", "/Applications/Google Chrome.app",
                            "/System/Library/CoreServices/PowerChime.app", "/Applications/Brevaly.app"}) {
        // Adds the application path to any failure inside the loop, which would otherwise not show
        // which bundle was at fault.
        SCOPED_TRACE(app);
        auto bundle = Bundle::at(app);
        ASSERT_TRUE(bundle);
        // Each application listed must have this key with a string value, since std::get throws
        // for any other kind.
        auto file = std::get<std::string>(*bundle->infoValue("CFBundleIconFile"));
        // The key may name the icon without its extension, so "Icon" has to be looked up as
        // "Icon.icns", while a name that contains a dot is used as it is.
        if (file.find('.') == std::string::npos) file += ".icns";
        EXPECT_TRUE(loadImage(bundle->resourcePath() + "/" + file));
    }
    // This bundle is asked for its image by name, without going through the icon file key used
    // above.
    EXPECT_TRUE(Bundle::at("/Applications/TencentMeeting.app")->image("AppIcon"));
}

// ---- The file tree ----

const char* const kTree = R"({"home": "/Users/mia", "folders": ["/Applications/Empty"], "bundles": [
    {"path": "/Applications/A.app", "info": {"CFBundleIdentifier": "com.a", "N": 2, "B": false},
     "resources": {"Icon.icns": "icons/player.png", "Bad.icns": "icons/not_an_image.png",
                   "Gone.icns": "icons/missing.png"}},
    {"path": "/Applications/.Hidden.app"},
    {"path": "/Applications/Tools/B.app", "registered": false, "info": {"CFBundleIdentifier": "com.b"}}]})";

TEST(FileTree, ListsFoldersInNameOrderWithoutHiddenEntries) {
    InstalledWorld world(kTree);
    // Tools is not declared as a folder. It exists because a bundle lies beneath it, whereas Empty
    // comes from the folders list. The entry starting with a dot is left out.
    EXPECT_EQ(
        contentsOfDirectory("/Applications"),
        (std::vector<std::string>{"/Applications/A.app", "/Applications/Empty", "/Applications/Tools"}));
    // Passing false keeps hidden entries, so .Hidden.app joins the three above.
    EXPECT_EQ(contentsOfDirectory("/Applications", false)->size(), 4u);
    // An empty folder gives an empty list, while a missing path or a file gives no list at all.
    // Callers can tell the two apart.
    EXPECT_EQ(contentsOfDirectory("/Applications/Empty"), std::vector<std::string>{});
    EXPECT_EQ(contentsOfDirectory("/Applications/Nothing"), std::nullopt);
    EXPECT_EQ(contentsOfDirectory("/Applications/A.app/Contents/Resources/Icon.icns"), std::nullopt)
        << "a file";
    // The home directory exists although neither the folders nor the bundles mention it.
    EXPECT_TRUE(isDirectory("/Users/mia"));
    EXPECT_TRUE(isDirectory("/Applications/Tools/"));
    EXPECT_FALSE(isDirectory("/Applications/A.app/Contents/Resources/Icon.icns"));
}

TEST(FileTree, BundlesOpenAtStandardizedPaths) {
    InstalledWorld world(kTree);
    // The path steps into Tools, back out, and ends in a slash. The bundle is found all the same
    // and reports the cleaned path, not the one it was opened with.
    auto a = Bundle::at("/Applications/Tools/../A.app/");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->bundlePath(), "/Applications/A.app");
    EXPECT_EQ(a->bundleIdentifier(), "com.a");
    // Numbers from the scenario arrive as floating point, so the integer 2 in the JSON compares
    // equal to 2.0. The false below stays a boolean and does not become 0.
    EXPECT_EQ(a->infoValue("N"), InfoValue(2.0));
    EXPECT_EQ(a->infoValue("B"), InfoValue(false));
    EXPECT_EQ(a->infoValue("Missing"), std::nullopt);
    EXPECT_EQ(a->resourcePath(), "/Applications/A.app/Contents/Resources");
    // Being an existing folder is not enough: neither a plain folder nor one inside a bundle opens
    // as a bundle.
    EXPECT_FALSE(Bundle::at("/Applications/Tools"));
    EXPECT_FALSE(Bundle::at("/Applications/A.app/Contents"));
}

// An input path with the form it must be reduced to. When both texts are the same, the path counts
// as standard already.
struct StandardCase {
    const char* path;
    const char* standard;
};

class StandardizedPath : public testing::TestWithParam<StandardCase> {};

// Runs both functions over the same table, so the check for a standard path cannot drift from the
// function that produces one.
TEST_P(StandardizedPath, ResolvesDotsAndDropsEmptyComponents) {
    EXPECT_EQ(standardizedPath(GetParam().path), GetParam().standard);
    // Only a path that comes back as it is counts as standard already.
    EXPECT_EQ(isStandardized(GetParam().path), GetParam().standard == std::string(GetParam().path));
}

// Relative paths are taken from the root, and ".." at the root goes nowhere. For "a/../../b", the
// first ".." removes a, the second finds nothing left to remove, and b gives "/b". Only whole
// components "." and ".." are special, so "...", "..b" and "d.." stay as ordinary names.
INSTANTIATE_TEST_SUITE_P(Paths, StandardizedPath,
                         testing::Values(StandardCase{"", "/"}, StandardCase{"/", "/"},
                                         StandardCase{"//", "/"}, StandardCase{".", "/"},
                                         StandardCase{"..", "/"}, StandardCase{"/../..", "/"},
                                         StandardCase{"a/b", "/a/b"}, StandardCase{"/a/./b/", "/a/b"},
                                         StandardCase{"/a//b", "/a/b"}, StandardCase{"/a/b/../c", "/a/c"},
                                         StandardCase{"/a/../..", "/"}, StandardCase{"a/../../b", "/b"},
                                         StandardCase{"/...", "/..."}, StandardCase{"/.a/..b", "/.a/..b"},
                                         StandardCase{"/a/b/..", "/a"}, StandardCase{"/a/b/.", "/a/b"},
                                         StandardCase{"/abc/de/../../f", "/f"},
                                         StandardCase{"/a/b/c/", "/a/b/c"}, StandardCase{"/a/b", "/a/b"},
                                         StandardCase{"/a/b.c/d..", "/a/b.c/d.."}));

TEST(FileTree, OnlyRealPNGFilesLoad) {
    InstalledWorld world(kTree);
    // The resources entry maps a name in the bundle to a fixture file, and the image refers to
    // that fixture. The .icns name does not stand in the way of the PNG behind it.
    EXPECT_EQ(loadImage("/Applications/A.app/Contents/Resources/Icon.icns"),
              (Image{BREVALY_FIXTURES "/icons/player.png", ""}));
    // Three different failures give the same empty result: a fixture that is not accepted as an
    // image, a mapping to a fixture that is missing, and a name with no mapping.
    EXPECT_EQ(loadImage("/Applications/A.app/Contents/Resources/Bad.icns"), std::nullopt);
    EXPECT_EQ(loadImage("/Applications/A.app/Contents/Resources/Gone.icns"), std::nullopt);
    EXPECT_EQ(loadImage("/Applications/A.app/Contents/Resources/None.icns"), std::nullopt);
}

TEST(FileTree, TheWorkspaceKnowsRegisteredBundlesOnly) {
    InstalledWorld world(kTree);
    EXPECT_EQ(workspace::urlForApplication("com.a"), "/Applications/A.app");
    // B.app is in the file tree, but its entry sets registered to false, so a search by identifier
    // does not find it.
    EXPECT_EQ(workspace::urlForApplication("com.b"), std::nullopt);
    // A.app declares no icon file in its info, and the icon that comes back has an empty file path
    // and the name "app".
    EXPECT_EQ(workspace::icon("/Applications/A.app"), (Image{"", "app"}));
}

TEST(FileTree, WithoutAWorldThereIsNothing) {
    // Removes the installed world, so the calls below must answer with their empty results. Even
    // the root has no listing, which differs from an empty one.
    World::install(nullptr);
    EXPECT_FALSE(Bundle::at("/Applications/A.app"));
    EXPECT_EQ(contentsOfDirectory("/"), std::nullopt);
    EXPECT_EQ(currentProcessID(), 0);
    EXPECT_FALSE(RunningApplication::withProcessIdentifier(1));
    EXPECT_FALSE(BluetoothDevice::pairedDevices());
}

TEST(RunningApplications, AreReportedByPid) {
    // The first application fills in every member the test reads, with a trailing slash on its
    // bundle path. The second has only a pid, which is enough for it to be found.
    InstalledWorld world(
        R"({"applications": [{"pid": 42, "bundle": "/Applications/A.app/", "bundleIdentifier": "com.a",
                                               "name": "A", "icon": "icons/running.png"}, {"pid": 43}]})");
    auto a = RunningApplication::withProcessIdentifier(42);
    ASSERT_TRUE(a);
    // The trailing slash from the scenario is gone, so this can be compared directly with the
    // paths that bundles report.
    EXPECT_EQ(a->bundleURL, "/Applications/A.app");
    EXPECT_EQ(a->bundleIdentifier, "com.a");
    EXPECT_EQ(a->localizedName, "A");
    EXPECT_EQ(a->icon(), (Image{BREVALY_FIXTURES "/icons/running.png", ""}));
    auto bare = RunningApplication::withProcessIdentifier(43);
    ASSERT_TRUE(bare);
    // A process without a bundle is still a running application, so callers must check this member
    // before using it.
    EXPECT_EQ(bare->bundleURL, std::nullopt);
    EXPECT_FALSE(RunningApplication::withProcessIdentifier(44));
}

// ---- proc_pidpath ----

TEST(ProcPidPath, CopiesThePathAndItsZeroWhenItFits) {
    InstalledWorld world(R"({"processes": [{"pid": 10, "executable": "/usr/bin/say"}, {"pid": 11}]})");
    char buffer[32];
    // Filling the buffer with a non-zero byte makes the string comparison below prove that the
    // call wrote the closing zero itself.
    std::memset(buffer, 'x', sizeof buffer);
    // The result is the length without the zero: "/usr/bin/say" has 12 characters, and 13 bytes
    // are written.
    EXPECT_EQ(proc_pidpath(10, buffer, sizeof buffer), 12);
    EXPECT_STREQ(buffer, "/usr/bin/say");
    EXPECT_EQ(proc_pidpath(11, buffer, sizeof buffer), 0) << "no path";
    EXPECT_EQ(proc_pidpath(12, buffer, sizeof buffer), 0) << "no process";
    // A null buffer gives 0 even though the process has a path and the size given would be enough.
    EXPECT_EQ(proc_pidpath(10, nullptr, 32), 0);
}

TEST(ProcPidPath, APathThatDoesNotFitIsCutWithoutAZero) {
    InstalledWorld world(R"({"processes": [{"pid": 10, "executable": "/usr/bin/say"}]})");
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // The size given is 4, less than the real buffer, so the bytes after it can show whether the
    // limit is kept. The result is the number of bytes copied, not the full length of 12.
    EXPECT_EQ(proc_pidpath(10, buffer, 4), 4);
    // The fifth byte is still the filler: nothing was written past the limit and no zero was
    // added. A cut result must therefore be read by its returned length, not as a C string.
    EXPECT_EQ(std::string(buffer, 5), "/usrx");
}

// ---- Bluetooth devices ----

TEST(BluetoothDevices, AreFoundByAddressInAnyForm) {
    // Services may be written as hexadecimal strings or plain numbers: 4382 is 0x111E, which is
    // checked below. The first device leaves out paired and still counts as paired.
    InstalledWorld world(R"({"bluetooth": {"devices": [
        {"address": "ac-de-48-00-11-22", "name": "Buds", "services": ["0x110B", 4382], "majorClass": 4, "minorClass": 6},
        {"address": "00-11-22-33-44-55", "paired": false}]}})");
    // Neither letter case nor the choice between dashes and colons matters when an address is
    // matched.
    for (const char* address : {"ac-de-48-00-11-22", "AC:DE:48:00:11:22", "Ac-dE-48-00-11-22"}) {
        auto d = BluetoothDevice::withAddress(address);
        ASSERT_TRUE(d) << address;
        EXPECT_EQ(d->name(), "Buds");
    }
    auto buds = *BluetoothDevice::withAddress("ac-de-48-00-11-22");
    EXPECT_TRUE(buds.hasServiceRecord(0x110B));
    EXPECT_TRUE(buds.hasServiceRecord(0x111E));
    EXPECT_FALSE(buds.hasServiceRecord(0x1108));
    EXPECT_EQ(buds.deviceClassMajor(), 4u);
    EXPECT_EQ(buds.deviceClassMinor(), 6u);
    // An unpaired device is known by address but not among the paired ones.
    EXPECT_TRUE(BluetoothDevice::withAddress("00-11-22-33-44-55"));
    // Only Buds is counted, because the other device sets paired to false.
    EXPECT_EQ(BluetoothDevice::pairedDevices()->size(), 1u);
    // This address differs from a known one only in its last digit, so an address the scenario
    // does not list yields no device.
    EXPECT_FALSE(BluetoothDevice::withAddress("00-11-22-33-44-56"));
}

} // namespace
