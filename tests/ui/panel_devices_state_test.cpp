// The device sections' state: the default device's controls, its card, the rows of the other remembered
// devices and the mixer page around them, each read from the model's published fields.
#include "panel_state_fixture.h"
#include "ui/panel/device_section_state.h"
#include "ui/panel/mixer_page_state.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using paneltest::PanelStateTest;
using ui::CurrentDeviceCardState;
using ui::DeviceControlsState;
using ui::DeviceRowState;
using ui::DeviceSectionState;
using ui::MixerPageState;

// Each test writes the model's published fields by hand, builds a state with a static `make` and
// compares plain values, so no scene or event loop takes part. A state is a snapshot: after a
// change to the model the tests call `make` again instead of expecting the old object to follow.
class DeviceSectionStateTest : public PanelStateTest {
  public:
    // The tables below repeat these ids and UIDs as literals (40 with "Speakers", 41 for the
    // headset, 42 with "Mic"), and the bookmark id of the speakers is "audio:Speakers". Change one
    // here and those rows must change too. The headset has both an input and an output side, so it
    // can be a row, or the default, in either direction.
    const AudioDevice speakers = device(40, "Speakers", "扬声器", 0, 2, fourcc("bltn"));
    const AudioDevice headset = device(41, "Headset", "USB 耳机", 1, 2);
    const AudioDevice microphone = device(42, "Mic", "麦克风", 1, 0, fourcc("bltn"));

    // Speakers and microphone are the defaults; both have volume and mute; all three are remembered.
    void standardWorld() {
        // Called at the start of a table's case to undo what the previous case did to these
        // fields. It does not assign the mute flags, the connection labels, the connected
        // Bluetooth addresses, the compact setting or the protection, so a case that depends on
        // one of those sets it itself or is placed where a leftover value does no harm.
        model->devices = std::vector<AudioDevice>{speakers, headset, microphone};
        model->outputID = speakers.id;
        model->inputID = microphone.id;
        model->systemVolume = 0.5f;
        model->volumeSupported = true;
        model->muteSupported = true;
        model->inputVolume = 0.7f;
        model->inputMuteSupported = true;
        // The headset is remembered twice because a bookmark belongs to one direction; the second
        // argument is true for input.
        setCatalog({remembered(speakers, false), remembered(headset, false), remembered(headset, true),
                    remembered(microphone, true)});
    }
};

// ---- Controls ----

TEST_F(DeviceSectionStateTest, ControlsShowAFaderOnlyForADeviceWithAReadableVolume) {
    // `device` tells whether the state has a device at all. `note` has two jobs: its text is the
    // expected note, and nullptr means that a fader is expected.
    struct Case {
        const char* what;
        bool input;
        std::function<void(DeviceSectionStateTest&)> change;
        bool device;
        std::optional<float> volume;
        bool canMute;
        const char* note; // with no fader
    };
    // A fader needs both a listed default device and a readable volume, and the two directions
    // report an unreadable volume differently: the output through `volumeSupported`, the input
    // through an empty `inputVolume`. With `volumeSupported` false, `systemVolume` is still 0.5,
    // yet the state must give no volume. Mute is judged apart from volume, so it stays available
    // when only the volume is unreadable.
    const Case cases[] = {
        {"output as read", false, [](auto&) {}, true, 0.5f, true, nullptr},
        {"input as read", true, [](auto&) {}, true, 0.7f, true, nullptr},
        {"no default output", false, [](auto& t) { t.model->outputID = 0; }, false, std::nullopt, false,
         "设备不可用"},
        // A stale volume stays published with no default output; it is never shown alone.
        {"default output not listed", false, [](auto& t) { t.model->outputID = 99; }, false, std::nullopt,
         false, "设备不可用"},
        {"no default input", true, [](auto& t) { t.model->inputID = 0; }, false, std::nullopt, false,
         "设备不可用"},
        {"unreadable output volume, mute works", false, [](auto& t) { t.model->volumeSupported = false; },
         true, std::nullopt, true, "音量由设备控制"},
        {"unreadable input volume", true, [](auto& t) { t.model->inputVolume = std::nullopt; }, true,
         std::nullopt, true, "音量由设备控制"},
        {"output without mute", false, [](auto& t) { t.model->muteSupported = false; }, true, 0.5f, false,
         nullptr},
        {"input without mute", true, [](auto& t) { t.model->inputMuteSupported = false; }, true, 0.7f, false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standardWorld();
        c.change(*this);
        const DeviceControlsState s = DeviceControlsState::make(*model, c.input);
        EXPECT_EQ(s.device.has_value(), c.device);
        EXPECT_EQ(s.volume, c.volume);
        EXPECT_EQ(s.canMute, c.canMute);
        EXPECT_EQ(s.hasFader(), c.note == nullptr);
        if (c.note) {
            EXPECT_EQ(s.note(), c.note);
        }
    }
}

// A held output keeps its fader on view and only disables it, so `hasFader` and `faderEnabled`
// have to stay separate answers. The input is checked under the same hold to prove that it does
// not spread to the other direction.
TEST_F(DeviceSectionStateTest, ProtectionDisablesTheOutputFaderAndMuteOnly) {
    standardWorld();
    holdOutput();
    const DeviceControlsState output = DeviceControlsState::make(*model, false);
    EXPECT_TRUE(output.hasFader());
    EXPECT_FALSE(output.faderEnabled());
    EXPECT_FALSE(output.muteEnabled());
    const DeviceControlsState input = DeviceControlsState::make(*model, true);
    EXPECT_TRUE(input.faderEnabled());
    EXPECT_TRUE(input.muteEnabled());
}

TEST_F(DeviceSectionStateTest, MuteButtonTextsFollowDirectionAndMute) {
    struct Case {
        bool input;
        bool muted;
        const char* symbol;
        const char* help;
        const char* name;
        const char* value;
        const char* label;
    };
    // The symbol shows the present state while help and name give the action a click would take: a
    // muted output has the slashed speaker but offers "取消静音". The value tells the present state in
    // words, and the fader's label depends on direction alone.
    const Case cases[] = {
        {false, false, "speaker.wave.2.fill", "静音 · 扬声器", "输出静音", "未静音", "系统输出音量"},
        {false, true, "speaker.slash.fill", "取消静音 · 扬声器", "输出取消静音", "已静音", "系统输出音量"},
        {true, false, "mic.fill", "静音 · 麦克风", "输入静音", "未静音", "输入音量"},
        {true, true, "mic.slash.fill", "取消静音 · 麦克风", "输入取消静音", "已静音", "输入音量"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        // The mute flags are not among the fields set here, so the next statement writes the flag
        // of the tested direction in each case, false included. Its conditional yields the field
        // itself, which is why it can be assigned to.
        standardWorld();
        (c.input ? model->inputMuted : model->systemMuted) = c.muted;
        const DeviceControlsState s = DeviceControlsState::make(*model, c.input);
        EXPECT_EQ(s.muted, c.muted);
        EXPECT_EQ(s.muteSymbol(), c.symbol);
        EXPECT_EQ(s.muteHelp(), c.help);
        EXPECT_EQ(s.muteAccessibleName(), c.name);
        EXPECT_EQ(s.muteAccessibleValue(), c.value);
        EXPECT_EQ(s.faderLabel(), c.label);
    }
}

TEST_F(DeviceSectionStateTest, MuteHelpNamesTheAliasElseTheRememberedNameElseTheLiveName) {
    struct Case {
        std::optional<std::string> alias;
        bool rememberedOutput;
        const char* help;
    };
    // An alias of nothing but white space counts as no alias, so " \n " falls back to the
    // remembered name. In the last row the speakers are not remembered at all, which leaves only
    // the live name "扬声器".
    const Case cases[] = {
        {std::string("客厅音箱"), true, "静音 · 客厅音箱"},
        {std::string(" \n "), true, "静音 · 我的扬声器"},
        {std::nullopt, true, "静音 · 我的扬声器"},
        {std::string("客厅音箱"), false, "静音 · 扬声器"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help);
        standardWorld();
        DeviceBookmark b = remembered(speakers, false);
        // Differs from the live name "扬声器" on purpose: with equal names the test could not tell
        // which of the two was used.
        b.name = "我的扬声器";
        b.alias = c.alias;
        // Replaces the whole bookmark, alias included, so the catalog then holds only the
        // microphone and nothing about the speakers.
        if (!c.rememberedOutput) b = remembered(microphone, true);
        setCatalog({b});
        EXPECT_EQ(DeviceControlsState::make(*model, false).muteHelp(), c.help);
    }
}

TEST_F(DeviceSectionStateTest, AFaderWritesOnlyToTheDeviceItWasShownFor) {
    struct Case {
        const char* what;
        bool input;
        std::function<void(DeviceSectionStateTest&)> change;
        AudioObjectID shownID;
        const char* shownUID;
        bool writes;
    };
    // A write needs the shown object id and the shown UID to both match the present default.
    // Either alone is not enough: in the reused id case 40 is still the default but its UID is now
    // "Other", and in the new object id case the UID matches while the id went from 40 to 45. The
    // protection rows stand last because the hold is not undone between cases; an output row
    // expected to write would fail after them.
    const Case cases[] = {
        {"same output", false, [](auto&) {}, 40, "Speakers", true},
        {"same input", true, [](auto&) {}, 42, "Mic", true},
        {"default switched", false, [](auto& t) { t.model->outputID = 41; }, 40, "Speakers", false},
        {"device gone", false, [](auto& t) { t.model->devices = std::vector<AudioDevice>{}; }, 40, "Speakers",
         false},
        {"id reused by another device", false,
         [](auto& t) { t.model->devices = std::vector<AudioDevice>{device(40, "Other", "其他", 0, 2)}; }, 40,
         "Speakers", false},
        {"same UID under a new object id", false,
         [](auto& t) {
             // Both fields have to move together: with `outputID` left at 40 no listed device
             // would be the default, and the case would repeat the one where the device is gone.
             t.model->devices = std::vector<AudioDevice>{device(45, "Speakers", "扬声器", 0, 2)};
             t.model->outputID = 45;
         },
         40, "Speakers", false},
        {"output held by protection", false, [](auto& t) { t.holdOutput(); }, 40, "Speakers", false},
        {"input while the output is held", true, [](auto& t) { t.holdOutput(); }, 42, "Mic", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standardWorld();
        c.change(*this);
        const std::optional<float> written =
            DeviceControlsState::volumeToWrite(*model, c.input, c.shownID, c.shownUID, 0.25);
        EXPECT_EQ(written.has_value(), c.writes);
        // Reading an empty optional is undefined, so the value is compared only when there is one;
        // the check above has already failed if it is missing unexpectedly.
        if (written) {
            EXPECT_FLOAT_EQ(*written, 0.25f);
        }
    }
}

TEST_F(DeviceSectionStateTest, AFaderValueIsHeldToTheLevelRange) {
    struct Case {
        double value;
        std::optional<float> written;
    };
    // Finite values are clamped to 0...1, so 1.5 gives 1 and -0.5 gives 0. The 1e300 rows require
    // the clamp to happen while the value is still a double, since converting a double beyond
    // float's range is undefined. NaN and infinity are not clamped but refused: nothing is
    // written.
    const Case cases[] = {
        {0.25, 0.25f},
        {1.5, 1.0f},
        {-0.5, 0.0f},
        {1e300, 1.0f},  // beyond any float
        {-1e300, 0.0f}, // likewise
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    // Once is enough here, as the cases vary only the argument and leave the model alone.
    standardWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The id and UID passed must be those of the direction's default, or each result would be
        // empty because of the device check and the range would go untested.
        for (bool input : {false, true})
            EXPECT_EQ(DeviceControlsState::volumeToWrite(*model, input, input ? 42 : 40,
                                                         input ? "Mic" : "Speakers", c.value),
                      c.written);
    }
}

// ---- Card ----

TEST_F(DeviceSectionStateTest, TheCardIsThereOnlyWhenARememberedDeviceIsTheDefault) {
    standardWorld();
    ASSERT_TRUE(CurrentDeviceCardState::make(*model, false));
    EXPECT_EQ(CurrentDeviceCardState::make(*model, false)->bookmark.id, "audio:Speakers");
    // Speakers and microphone stay the live defaults; only their bookmarks go. Both cards must
    // vanish, which shows that a default device without a bookmark gets no card.
    setCatalog({remembered(headset, false)});
    EXPECT_FALSE(CurrentDeviceCardState::make(*model, false));
    EXPECT_FALSE(CurrentDeviceCardState::make(*model, true));
}

TEST_F(DeviceSectionStateTest, CaptionsAreHiddenInCompactModeUnlessMuted) {
    struct Case {
        bool input;
        bool compact;
        bool muted;
        std::optional<std::string> caption;
        bool danger;
    };
    // All eight combinations of direction, compact and muted. Compact mode drops only the unmuted
    // caption, since a mute must stay visible, and only a muted input is marked as danger.
    const Case cases[] = {
        {false, false, false, "系统输出", false},  {false, false, true, "输出已静音", false},
        {false, true, false, std::nullopt, false}, {false, true, true, "输出已静音", false},
        {true, false, false, "输入", false},       {true, false, true, "输入已静音", true},
        {true, true, false, std::nullopt, false},  {true, true, true, "输入已静音", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input << c.compact << c.muted);
        standardWorld();
        // Set in each case, false as well, because the value would otherwise carry over from the
        // case before.
        interface().compact = c.compact;
        (c.input ? model->inputMuted : model->systemMuted) = c.muted;
        const auto card = CurrentDeviceCardState::make(*model, c.input);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->caption(), c.caption);
        EXPECT_EQ(card->captionIsDanger(), c.danger);
        EXPECT_EQ(card->deviceAccessibleName(), std::string(c.input ? "当前输入，" : "当前输出，") +
                                                    (c.input ? "麦克风" : "扬声器") +
                                                    (c.muted ? "，已静音" : ""));
    }
}

TEST_F(DeviceSectionStateTest, TheLevelIsTheClampedWholePercent) {
    struct Case {
        float volume;
        long long level;
    };
    // The percent is rounded, not cut: 0.125 is 12.5 % and gives 13, 0.124 is 12.4 % and gives 12.
    // Out of range values end at 0 or 100. Unlike a fader write, which refuses both, a level turns
    // NaN into 0 and infinity into 100.
    const Case cases[] = {
        {0.125f, 13},
        {0.124f, 12},
        {0.5f, 50},
        {1.3f, 100},
        {-0.2f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        standardWorld();
        model->systemVolume = c.volume;
        EXPECT_EQ(CurrentDeviceCardState::make(*model, false).value().level(), c.level);
    }
    // The last case left an infinite volume published; with the volume unsupported the level must
    // be empty, not 100.
    model->volumeSupported = false;
    EXPECT_EQ(CurrentDeviceCardState::make(*model, false).value().level(), std::nullopt);
}

TEST_F(DeviceSectionStateTest, TheDeviceHintNamesBluetoothOrWiredElseOnlyTheAction) {
    struct Case {
        const char* what;
        bool input;
        std::function<void(DeviceBookmark&)> change;
        const char* hint;
    };
    // An address, a "bluetooth:" id or the connection kind is each enough for Bluetooth, and a usb
    // or wired connection or the cable symbol for wired. AirPlay is neither, so its hint keeps
    // only the action, just as when nothing is known.
    const Case cases[] = {
        {"address", false, [](DeviceBookmark& b) { b.bluetoothAddress = "ac:de:48:23:45:67"; },
         "蓝牙输出，打开设备管理"},
        {"bluetooth id", true, [](DeviceBookmark& b) { b.id = "bluetooth:AC-DE-48-23-45-67"; },
         "蓝牙输入，打开设备管理"},
        {"bluetooth connection", false, [](DeviceBookmark& b) { b.connection = DeviceConnection::bluetooth; },
         "蓝牙输出，打开设备管理"},
        {"usb", true, [](DeviceBookmark& b) { b.connection = DeviceConnection::usb; },
         "有线输入，打开设备管理"},
        {"wired", false, [](DeviceBookmark& b) { b.connection = DeviceConnection::wired; },
         "有线输出，打开设备管理"},
        {"cable symbol", false, [](DeviceBookmark& b) { b.symbol = "cable.connector"; },
         "有线输出，打开设备管理"},
        {"airplay", false, [](DeviceBookmark& b) { b.connection = DeviceConnection::airplay; },
         "打开设备管理"},
        {"nothing known", true, [](DeviceBookmark&) {}, "打开设备管理"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standardWorld();
        DeviceBookmark b = remembered(c.input ? microphone : speakers, c.input);
        // Must come before the catalog is set, which is given a copy of the bookmark. One case
        // changes the id, and the card still has to be found for the default device, so the id
        // cannot be the only link between the two.
        c.change(b);
        setCatalog({b});
        const auto card = CurrentDeviceCardState::make(*model, c.input);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->deviceAccessibleHint(), c.hint);
    }
}

TEST_F(DeviceSectionStateTest, BoostEffectsAndProtectionRowOfTheOutputCard) {
    standardWorld();
    DeviceBookmark b = remembered(speakers, false);
    b.alias = "客厅";
    setCatalog({b, remembered(microphone, true)});
    // Dereferenced into a copy, which later changes to the model do not reach; it is therefore
    // built anew after the boost and the hold are set.
    auto card = *CurrentDeviceCardState::make(*model, false);
    EXPECT_EQ(card.name(), "客厅");
    EXPECT_EQ(card.deviceHelp(), "客厅 · 管理设备");
    EXPECT_FALSE(card.boosted);
    EXPECT_EQ(card.boostHelp(), "开启音量增强（约 +6 dB）");
    EXPECT_EQ(card.boostAccessibleName(), "客厅 音量增强");
    EXPECT_EQ(card.boostAccessibleValue(), "已关闭");
    EXPECT_EQ(card.effectsHelp(), "音效设置");
    EXPECT_EQ(card.effectsAccessibleName(), "客厅 音效");
    EXPECT_FALSE(card.showsProtectionRow());

    // Boost is stored under the bookmark's id, not the device's UID or object id.
    model->preferences.edit().setBoost("audio:Speakers", true);
    holdOutput();
    card = *CurrentDeviceCardState::make(*model, false);
    EXPECT_TRUE(card.boosted);
    EXPECT_EQ(card.boostHelp(), "关闭音量增强");
    EXPECT_EQ(card.boostAccessibleValue(), "已开启");
    EXPECT_TRUE(card.showsProtectionRow());
    const auto input = CurrentDeviceCardState::make(*model, true);
    ASSERT_TRUE(input);
    EXPECT_FALSE(input->showsProtectionRow());
}

// ---- Rows ----

TEST_F(DeviceSectionStateTest, RowStatesInOrderWithTheirHelp) {
    // The UID holds the address in capitals with hyphens while the bookmark below has it in small
    // letters with colons, so the live Bluetooth case passes only if the two spellings are treated
    // as equal.
    const AudioDevice airPods = device(50, "AC-DE-48-23-45-67:output", "AirPods", 0, 2, fourcc("blue"));
    struct Case {
        const char* what;
        bool input;
        std::function<void(DeviceSectionStateTest&, DeviceBookmark&)> setup;
        DeviceRowState::Kind kind;
        std::optional<std::string> status;
        const char* help;
        bool enabled;
        bool current;
        bool accent;
    };
    using K = DeviceRowState::Kind;
    // Turns the headset's bookmark into a Bluetooth one. The output UID has to go, because the USB
    // headset is still in the standard device list and the bookmark would go on pointing at it.
    const auto bluetooth = [](DeviceBookmark& b) {
        b.id = "bluetooth:AC-DE-48-23-45-67";
        b.name = "AirPods";
        b.outputUID.reset();
        b.bluetoothAddress = "ac:de:48:23:45:67";
    };
    // Progress outranks the other kinds: a current device that is switching is `connecting`,
    // disabled, and still `current`. Labels are keyed by direction and bookmark id, "false:" for
    // output and "true:" for input, so progress on the input leaves the output row live. Offline
    // is the one kind whose icon loses its accent; a disconnected Bluetooth device stays enabled,
    // since choosing it connects it.
    const Case cases[] = {
        {"live output", false, [](auto&, auto&) {}, K::live, std::nullopt, "将输出切换到USB 耳机", true,
         false, true},
        {"current input", true, [](auto& t, auto&) { t.model->inputID = 41; }, K::current, std::nullopt,
         "当前输入 · USB 耳机", true, true, true},
        {"unplugged wired", false,
         [&](auto& t, auto&) { t.model->devices = std::vector<AudioDevice>{speakers}; }, K::offline, "离线",
         "USB 耳机 · 离线", false, false, false},
        {"connecting", false,
         [](auto& t, auto& b) {
             t.model->connectionLabels = std::map<std::string, std::string>{{"false:" + b.id, "正在连接…"}};
         },
         K::connecting, "正在连接…", "USB 耳机 · 正在连接…", false, false, true},
        {"switching the current one", true,
         [](auto& t, auto& b) {
             t.model->inputID = 41;
             t.model->connectionLabels =
                 std::map<std::string, std::string>{{"true:" + b.id, "正在切换音频…"}};
         },
         K::connecting, "正在切换音频…", "USB 耳机 · 正在切换音频…", false, true, true},
        {"the other direction's progress", false,
         [](auto& t, auto& b) {
             t.model->connectionLabels = std::map<std::string, std::string>{{"true:" + b.id, "正在连接…"}};
         },
         K::live, std::nullopt, "将输出切换到USB 耳机", true, false, true},
        {"bluetooth connected without audio", false,
         [&](auto& t, auto& b) {
             bluetooth(b);
             t.model->connectedBluetoothAddresses = std::set<std::string>{"AC-DE-48-23-45-67"};
         },
         K::bluetoothConnected, "等待音频", "AirPods · 等待音频", true, false, true},
        {"bluetooth not connected", false,
         [&](auto& t, auto& b) {
             bluetooth(b);
             // The last digit differs (68, not 67): some other device is connected, which must not
             // count for this one.
             t.model->connectedBluetoothAddresses = std::set<std::string>{"AC-DE-48-23-45-68"};
         },
         K::bluetoothNotConnected, "连接蓝牙", "AirPods · 连接蓝牙", true, false, true},
        {"bluetooth live", false,
         [&](auto& t, auto& b) {
             bluetooth(b);
             t.model->devices = std::vector<AudioDevice>{speakers, airPods};
         },
         K::live, std::nullopt, "将输出切换到AirPods", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standardWorld();
        DeviceBookmark b = remembered(headset, c.input);
        // Setup runs after the reset and may rewrite the bookmark, which then goes straight to
        // `make`; the catalog keeps the old one. Connection labels from earlier cases remain in
        // the model, but their keys do not match the Bluetooth rows' direction and id.
        c.setup(*this, b);
        const DeviceRowState row = DeviceRowState::make(*model, b, c.input);
        EXPECT_EQ(row.kind, c.kind);
        EXPECT_EQ(row.status(), c.status);
        EXPECT_EQ(row.help(), c.help);
        EXPECT_EQ(row.enabled(), c.enabled);
        EXPECT_EQ(row.current, c.current);
        EXPECT_EQ(row.iconAccent(), c.accent);
        EXPECT_EQ(row.busy(), c.kind == K::connecting);
    }
}

TEST_F(DeviceSectionStateTest, RowNamesItsAliasAndItsCancel) {
    standardWorld();
    DeviceBookmark b = remembered(headset, false);
    b.alias = "书房耳机";
    const DeviceRowState row = DeviceRowState::make(*model, b, false);
    EXPECT_EQ(row.help(), "将输出切换到书房耳机");
    EXPECT_EQ(row.cancelAccessibleName(), "取消连接 书房耳机");
}

// ---- Mixer page ----

TEST_F(DeviceSectionStateTest, SectionsLeaveTheCurrentDeviceOutOfTheRows) {
    standardWorld();
    const DeviceBookmark display = remembered(device(43, "Display", "显示器", 0, 2), false);
    DeviceBookmark hidden = remembered(device(44, "Hidden", "隐藏", 0, 2), false, false);
    // The order matters: the rows must keep it once the speakers are taken out as the current
    // device, giving headset, then display. The display is not among the model's live devices and
    // still gets its row, while the bookmark marked as not shown gets none.
    setCatalog({remembered(headset, false), remembered(speakers, false), display, hidden,
                remembered(microphone, true), remembered(headset, true)});
    const DeviceSectionState output = DeviceSectionState::make(*model, false);
    ASSERT_TRUE(output.current);
    EXPECT_EQ(output.current->id, "audio:Speakers");
    std::vector<std::string> ids;
    for (const auto& b : output.others)
        ids.push_back(b.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"audio:Headset", "audio:Display"}));

    // No current device: every shown device is a row under the placeholder.
    model->outputID = 0;
    const DeviceSectionState none = DeviceSectionState::make(*model, false);
    EXPECT_FALSE(none.current);
    // Headset, display and now the speakers too, as they are no longer current; the hidden one
    // still stays out.
    EXPECT_EQ(none.others.size(), 3u);
    EXPECT_EQ(none.placeholder(), "无可用输出设备");
    EXPECT_EQ(DeviceSectionState::make(*model, true).placeholder(), "无可用输入设备");
    // The microphone is the current input, which leaves the headset's input bookmark as the only
    // row.
    EXPECT_EQ(DeviceSectionState::make(*model, true).others.size(), 1u);
}

TEST_F(DeviceSectionStateTest, MixerPageInputSectionSoloAndHint) {
    standardWorld();
    MixerPageState page = MixerPageState::make(*model);
    EXPECT_TRUE(page.input);
    EXPECT_FALSE(page.showsEndSolo());
    EXPECT_TRUE(page.showsHint());
    EXPECT_EQ(page.hintSymbol(), "waveform");
    EXPECT_EQ(page.hintText(), "播放声音后，应用会出现在这里");
    EXPECT_FALSE(page.offersEnable());

    interface().showInput = false;
    interface().compact = true;
    model->soloAppID = std::string(modeltest::kMusic);
    // "b" stands before "a" to show that the page keeps the model's order and does not sort.
    // "quiet" and "service" differ from them in one flag each, and each flag alone is enough to
    // leave an app out.
    model->apps = std::vector<AudioApp>{modeltest::audioApp("b", true), modeltest::audioApp("a", true),
                                        modeltest::audioApp("quiet", false),
                                        modeltest::audioApp("service", true, true)};
    page = MixerPageState::make(*model);
    EXPECT_FALSE(page.input);
    EXPECT_TRUE(page.compact);
    EXPECT_TRUE(page.showsEndSolo());
    EXPECT_EQ(page.appIDs, (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(page.showsHint());

    // The two apps are still listed, so the hint now comes from the switched off processing and
    // not from an empty list; it also gets another symbol and text and offers to turn processing
    // on.
    model->preferences.edit().processingEnabled = false;
    page = MixerPageState::make(*model);
    EXPECT_TRUE(page.showsHint());
    EXPECT_EQ(page.hintSymbol(), "pause.circle");
    EXPECT_EQ(page.hintText(), "独立应用音量已关闭");
    EXPECT_TRUE(page.offersEnable());
    EXPECT_EQ(MixerPageState::enableHelp(), "开启独立控制应用音量，恢复已保存的配置");
}

} // namespace
