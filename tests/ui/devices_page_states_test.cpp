// The protection, call-ducking and multi-output pages' state, read from the model.
#include "model/model_fixture.h"
#include "settings_state_fixture.h"
#include "ui/devices/call_ducking_page_state.h"
#include "ui/devices/multi_output_page_state.h"
#include "ui/devices/protection_page_state.h"

#include <cmath>
#include <limits>

namespace {

using settingstest::liveDevice;
using ui::CallDuckingPageState;
using ui::MultiOutputPageState;
using ui::ProtectionPageState;

// Checks the state structs that the three pages show, each built afresh from the model by a static
// of() call. A test fills the preferences, the live devices and the call state, then takes a
// snapshot and compares its rows, words and counts. A snapshot does not follow later changes, so
// of() is called again after every edit. Saved catalog entries and live devices are separate
// inputs matched by uid, which is how an entry can be shown as offline. The two helpers keep the
// expected values short: one makes an output entry of a given kind, the other turns protection
// rows into text lines.
DeviceBookmark output(const std::string& uid, const std::string& kind) {
    DeviceBookmark b = modeltest::bookmark(uid, true, true);
    b.outputKind = kind;
    return b;
}

// Flattens each row to its name, status line and a trailing mark if protected, so that one
// comparison covers order, wording and protection together.
std::vector<std::string> lines(const std::vector<ui::ProtectionRowState>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row.name + " " + row.statusLine() + (row.protectedDevice ? " 保护" : ""));
    return out;
}

class DevicePagesTest : public modeltest::ModelTest {
  protected:
    // Replaces the whole preferences, so nothing set earlier remains. The advanced part is always
    // created, which lets callers dereference it at once; they go on editing the model's own copy
    // through the returned reference.
    Preferences& catalog(std::vector<DeviceBookmark> devices) {
        Preferences preferences;
        preferences.deviceList = DeviceListPreferences{std::move(devices), {}};
        preferences.advanced = AdvancedPreferences();
        model->preferences = preferences;
        return model->preferences.edit();
    }
};

TEST_F(DevicePagesTest, ProtectionRowsKindsStatusWordsAndTheSummary) {
    start(false);
    DeviceBookmark wired = output("Headphones", "headphones");
    wired.name = "有线耳机";
    DeviceBookmark airPods = output("AirPods", "headphones");
    airPods.name = "AirPods Pro";
    // Written in lower case with colons here but in upper case with dashes in the connected set
    // below, so the match has to ignore notation.
    airPods.bluetoothAddress = "ac:de:48:23:45:67";
    DeviceBookmark speaker = output("Speaker", "speaker");
    DeviceBookmark display = output("Display", "display");
    DeviceBookmark virtualDevice = output("Virtual", "virtual");
    DeviceBookmark other = output("Other", "unknown");
    // An entry without an output, which must appear in neither list.
    DeviceBookmark microphone = modeltest::bookmark("Microphone", false, true);
    Preferences& preferences = catalog({wired, airPods, speaker, display, virtualDevice, other, microphone});
    DisconnectProtection protection;
    protection.enabled = true;
    // One headphone and one speaker are protected, to tell protected devices apart from protected
    // headphones.
    protection.deviceIDs = {"audio:Headphones", "audio:Speaker"};
    preferences.advanced->protection = protection;
    // Only two entries have a live device; the others must come out as not connected, or as linked
    // over Bluetooth.
    model->devices =
        std::vector<AudioDevice>{liveDevice(1, "Headphones", 0, 2), liveDevice(3, "Speaker", 0, 2)};
    // Refers to the live device with id 1, the wired headphones.
    model->outputID = 1;
    model->connectedBluetoothAddresses = std::set<std::string>{"AC-DE-48-23-45-67"};

    ProtectionPageState state = ProtectionPageState::of(*model);
    // The AirPods have no live audio device, yet their address is in the connected set, so they
    // read as linked instead of offline.
    EXPECT_EQ(lines(state.headphones), (std::vector<std::string>{"有线耳机 耳机 · 当前输出 保护",
                                                                 "AirPods Pro 蓝牙耳机 · 蓝牙已连接"}));
    // Rows keep the catalog's order, and an unknown kind falls under other audio devices.
    EXPECT_EQ(
        lines(state.otherOutputs),
        (std::vector<std::string>{"Speaker 音箱 / 扬声器 · 可用 保护", "Display 显示器音频 · 未连接",
                                  "Virtual 虚拟 / 多输出设备 · 未连接", "Other 其他音频设备 · 未连接"}));
    EXPECT_EQ(state.summaryStatus(), "已保护 1 台耳机 · 可单独关闭")
        << "the protected speaker does not count";
    // Four entries, as the microphone is not counted.
    EXPECT_EQ(state.otherOutputsTitle(), "其他输出设备（4）");
    EXPECT_FALSE(state.showsNoHeadphonesHint());
    EXPECT_TRUE(state.headphones[0].headphones());
    EXPECT_FALSE(state.otherOutputs[0].headphones());
    EXPECT_EQ(state.headphones[1].menuAccessibleName(), "AirPods Pro 设备类型");
    EXPECT_EQ(state.headphones[1].switchTitle(), "保护 AirPods Pro");
    // Protection is enabled but no device is latched, and only a latched one makes it active.
    EXPECT_FALSE(state.active);

    // Marked as another device: it moves over, and loses the headphone colours.
    model->preferences.edit().advanced->protection->headphoneOverrides =
        std::map<std::string, bool>{{"audio:AirPods", false}, {"audio:Speaker", true}};
    state = ProtectionPageState::of(*model);
    EXPECT_EQ(lines(state.headphones),
              (std::vector<std::string>{"有线耳机 耳机 · 当前输出 保护", "Speaker 耳机 · 可用 保护"}));
    EXPECT_EQ(lines(state.otherOutputs).front(), "AirPods Pro 其他音频设备 · 蓝牙已连接");
    // The protected ids have not changed. The speaker now counts because it is treated as
    // headphones.
    EXPECT_EQ(state.summaryStatus(), "已保护 2 台耳机 · 可单独关闭");
}

TEST_F(DevicePagesTest, OnlyTheFirstEntryOfTheCurrentOutputIsCurrent) {
    start(false);
    DeviceBookmark first = output("Headphones", "headphones");
    DeviceBookmark second = output("Headphones", "headphones");
    // Two entries share a uid under different ids, so both match the same live device.
    second.id = "audio:Second";
    catalog({first, second});
    model->devices = std::vector<AudioDevice>{liveDevice(1, "Headphones", 0, 2)};
    model->outputID = 1;
    const ProtectionPageState state = ProtectionPageState::of(*model);
    ASSERT_EQ(state.headphones.size(), 2u);
    // The current output is given to one entry only, the earlier one; the second is merely
    // available.
    EXPECT_EQ(state.headphones[0].statusWord, "当前输出");
    EXPECT_EQ(state.headphones[1].statusWord, "可用");
}

TEST_F(DevicePagesTest, ProtectionOffWithoutHeadphonesAndTheBannerWhileLatched) {
    start(false);
    // Read with no catalog set up, so the defaults have to work without any stored protection.
    ProtectionPageState state = ProtectionPageState::of(*model);
    EXPECT_FALSE(state.enabled);
    EXPECT_TRUE(state.showsNoHeadphonesHint());
    EXPECT_FALSE(state.showsOtherOutputs());
    EXPECT_EQ(state.summaryStatus(), "开启后默认保护耳机，可单独关闭不需要的设备。");

    Preferences& preferences = catalog({output("Speaker", "speaker")});
    DisconnectProtection protection;
    protection.enabled = true;
    protection.restoreOnReconnect = true;
    // The latched device has no entry in this catalog, and the banner must show all the same.
    protection.latchedDeviceID = "audio:Headphones";
    preferences.advanced->protection = protection;
    state = ProtectionPageState::of(*model);
    // Enabled without headphones gives a count of 0, not the text shown while the feature is off.
    EXPECT_EQ(state.summaryStatus(), "已保护 0 台耳机 · 可单独关闭");
    EXPECT_TRUE(state.active);
    EXPECT_TRUE(state.restoreOnReconnect);
    EXPECT_TRUE(state.showsOtherOutputs());
    EXPECT_EQ(ProtectionPageState::expandedValue(true), "已展开");
    EXPECT_EQ(ProtectionPageState::expandedValue(false), "已收起");
}

TEST(CallDuckingPageState, PercentIsTheTruncatedSinglePrecisionProductAnd25ForNoNumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A stored value, the level it should be read as, and the percentage shown for that level.
    struct Case {
        float stored;
        float level;
        int percent;
    };
    // 0.35f is slightly below 0.35. Multiplied by 100 in single precision it rounds to exactly 35,
    // while in double precision it would be 34.9999994 and truncate to 34. Numbers out of range
    // are clamped to 0 or 1, but NaN and infinity fall back to 0.25 rather than to a limit.
    const Case cases[] = {{0.35f, 0.35f, 35}, {0.33f, 0.33f, 33},
                          {0.25f, 0.25f, 25}, {0.15f, 0.15f, 15},
                          {1.7f, 1.f, 100},   {-0.2f, 0.f, 0},
                          {nan, 0.25f, 25},   {std::numeric_limits<float>::infinity(), 0.25f, 25}};
    for (const Case& c : cases) {
        CallDuckingPageState state;
        state.level = ui::callDuckingLevel(c.stored);
        // Compared exactly, because a valid stored level must pass through unchanged.
        EXPECT_EQ(state.level, c.level) << c.stored;
        EXPECT_EQ(state.percent(), c.percent) << c.stored;
        EXPECT_EQ(state.percentText(), std::to_string(c.percent) + "%");
    }
    // Every multiple of 0.05 the model stores shows as five times its step.
    for (int step = 0; step <= 20; ++step) {
        CallDuckingPageState state;
        // Builds the value by rounding to a twentieth and then narrowing to float: step 7 gives
        // 0.35f, which must show as 35 and not 34.
        state.level = ui::callDuckingLevel(float(std::round(double(step) / 20 * 20) / 20));
        EXPECT_EQ(state.percent(), 5 * step) << step;
    }
}

TEST(CallDuckingPageState, AnAppsNameIsItsOwnElseItsBundlesFileNameElseTheId) {
    AudioApp zoom = modeltest::audioApp("us.zoom.xos", true);
    zoom.name = "zoom.us";
    const std::vector<AudioApp> apps{zoom};
    // Stands in for the system's lookup from app id to bundle path; an id it does not know gives
    // no path.
    auto bundles = [](std::string_view id) -> std::optional<std::string> {
        if (id == "com.tencent.meeting") return "/Applications/腾讯会议.app";
        if (id == "com.example.slash") return "/Applications/Slash.app/";
        if (id == "com.example.root") return "/";
        return std::nullopt;
    };
    // A running app's own name wins before any path is looked up.
    EXPECT_EQ(ui::callAppName("us.zoom.xos", apps, bundles), "zoom.us");
    EXPECT_EQ(ui::callAppName("com.tencent.meeting", apps, bundles), "腾讯会议");
    // A trailing slash must not lead to an empty file name.
    EXPECT_EQ(ui::callAppName("com.example.slash", apps, bundles), "Slash");
    // The root path has no file name at all, so the id is shown instead.
    EXPECT_EQ(ui::callAppName("com.example.root", apps, bundles), "com.example.root");
    EXPECT_EQ(ui::callAppName("process:/usr/bin/call", apps, bundles), "process:/usr/bin/call");
    // Without a lookup function even an id that resolved above falls back to itself.
    EXPECT_EQ(ui::callAppName("com.tencent.meeting", apps, nullptr), "com.tencent.meeting");
}

TEST_F(DevicePagesTest, CallDuckingDefaultsTheMenuWithoutServicesTheWarningAndThePauseButton) {
    start(false);
    CallDuckingPageState state = CallDuckingPageState::of(*model);
    EXPECT_FALSE(state.enabled);
    EXPECT_TRUE(state.callApps.empty());
    // With nothing stored the level is 0.25, the same value that an unusable number falls back to.
    EXPECT_EQ(state.level, 0.25f);
    EXPECT_EQ(state.percent(), 25);
    EXPECT_FALSE(state.showsProcessingWarning);
    EXPECT_FALSE(state.showsPauseButton());

    AudioApp call = modeltest::audioApp("com.example.call", false);
    call.name = "通话";
    // The last app is flagged as a system service and must stay out of the menu.
    model->apps = std::vector<AudioApp>{modeltest::audioApp(modeltest::kMusic, true), call,
                                        modeltest::audioApp("com.apple.sound", true, true)};
    Preferences& preferences = catalog({});
    // Ducking is switched on while audio processing is off, the combination that brings up the
    // warning.
    preferences.processingEnabled = false;
    CallDucking ducking;
    ducking.enabled = true;
    // The second app is not among the model's apps, so its row stays and shows the id as its name.
    ducking.triggerAppIDs = {"com.example.call", "com.example.gone"};
    ducking.remainingVolume = 0.35f;
    preferences.advanced->callDucking = ducking;
    // The second flag chooses the button's title: true offers to resume, false to pause. The
    // button itself shows here with that flag true.
    model->callState = CallDuckingState{true, true, std::nullopt};
    state = CallDuckingPageState::of(*model);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.callApps, (std::vector<ui::CallAppRow>{{"com.example.call", "通话"},
                                                           {"com.example.gone", "com.example.gone"}}));
    // The menu follows the order of the model's apps and does not leave out those already in the
    // call list.
    EXPECT_EQ(state.addMenu, (std::vector<ui::CallAppRow>{{modeltest::kMusic, modeltest::kMusic},
                                                          {"com.example.call", "通话"}}))
        << "no system service; listed ones too";
    EXPECT_EQ(state.percent(), 35);
    EXPECT_TRUE(state.showsProcessingWarning);
    EXPECT_TRUE(state.showsPauseButton());
    EXPECT_EQ(state.pauseTitle(), "恢复通话降音");
    model->callState = CallDuckingState{true, false, std::nullopt};
    EXPECT_EQ(CallDuckingPageState::of(*model).pauseTitle(), "暂停本次通话降音");
}

TEST_F(DevicePagesTest, MultiOutputCountsCardsLevelsAndOneCardPerOrphan) {
    start(false);
    MultiOutputPageState state = MultiOutputPageState::of(*model);
    EXPECT_EQ(state.summary(), "已选 0 个 · 在线 0 个 · 离线 0 个");
    EXPECT_TRUE(state.cards.empty());
    EXPECT_TRUE(state.orphans.empty());

    DeviceBookmark speakers = output("Speakers", "speaker");
    speakers.alias = "桌面音箱";
    Preferences& preferences =
        catalog({speakers, output("Headphones", "headphones"), output("Display", "display"),
                 modeltest::bookmark("Microphone", false, true)});
    preferences.advanced->multiOutput.enabled = true;
    // Six entries but four different ids: speakers, headphones, one without a catalog entry, and a
    // microphone that has no output.
    preferences.advanced->multiOutput.devices = {"audio:Speakers", "audio:Headphones", "audio:Gone",
                                                 "audio:Gone",     "audio:Headphones", "audio:Microphone"};
    // Headphones have no stored level and get 1.0; the display keeps its 0.2 although it is not
    // picked.
    preferences.advanced->multiOutput.levels = {{"audio:Speakers", 0.5f}, {"audio:Display", 0.2f}};
    model->devices =
        std::vector<AudioDevice>{liveDevice(1, "Speakers", 0, 2), liveDevice(2, "Display", 0, 2)};
    state = MultiOutputPageState::of(*model);
    EXPECT_TRUE(state.enabled);
    // Duplicates count once, giving four. Only the speakers are both picked and live; the live
    // display is not picked, so the remaining three are offline.
    EXPECT_EQ(state.summary(), "已选 4 个 · 在线 1 个 · 离线 3 个");
    // Cards follow the catalog's order, not the order of picking. After the entry and its name
    // come the picked flag, the offline flag and the level.
    const std::vector<ui::MultiOutputCardState> expected{
        {speakers, "桌面音箱", true, false, 0.5f},
        {output("Headphones", "headphones"), "Headphones", true, true, 1.0f},
        {output("Display", "display"), "Display", false, false, 0.2f},
    };
    EXPECT_EQ(state.cards, expected);
    EXPECT_EQ(state.cards[0].faderAccessibleName(), "桌面音箱 多输出音量");
    // A picked id without an output card is an orphan: the unknown one, and the microphone despite
    // its catalog entry.
    EXPECT_EQ(state.orphans, (std::vector<std::string>{"audio:Gone", "audio:Microphone"})) << "each once";
}

} // namespace
