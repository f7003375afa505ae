// The six hot-key actions end to end: a key press on the simulated desktop reaches the model, and what the
// action does is read from the devices and heard on them (the music player's tone at -12 dBFS plays
// straight to the default output, scaled by its volume).
//
// The volume, mute and selection operations the actions call are built in their own areas; each test first
// checks that the operation it reaches writes to Core Audio at all and is skipped, saying which one it waits
// on, while that operation is still inert.
#include "model_fixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using modeltest::bookmark;
using modeltest::ModelTest;

constexpr UInt32 kCmdOpt = Shortcut::command | Shortcut::option;
constexpr double kToneDB = -12 - 3.0103; // RMS of a -12 dBFS sine
const double kSilence = -std::numeric_limits<double>::infinity();

const AudioObjectPropertyAddress kOutputVolume{fourcc("volm"), kAudioObjectPropertyScopeOutput, 0};
const AudioObjectPropertyAddress kOutputMute{fourcc("mute"), kAudioObjectPropertyScopeOutput, 0};
const AudioObjectPropertyAddress kInputVolume{fourcc("volm"), kAudioObjectPropertyScopeInput, 0};

// The model's world with two more outputs: a USB converter and display audio.
platform::Scenario actionWorld(float speakerVolume = 0.5f) {
    platform::Scenario scenario = modeltest::modelWorld();
    scenario.devices[0].output.mainVolume->value = speakerVolume;
    platform::DeviceSpec converter = support::outputDevice("Studio-DAC", 2, fourcc("usb "));
    converter.name = "Studio DAC";
    platform::DeviceSpec display = support::outputDevice("Display-Audio", 2, fourcc("hdmi"));
    display.name = "LG 显示器";
    scenario.devices.push_back(converter);
    scenario.devices.push_back(display);
    return scenario;
}

// The shortcuts the tests press, one per action.
const std::map<HotkeyAction, Shortcut>& keys() {
    static const std::map<HotkeyAction, Shortcut> table{
        {HotkeyAction::panel, {46, kCmdOpt, "M"}},     {HotkeyAction::mute, {29, kCmdOpt, "0"}},
        {HotkeyAction::inputMute, {28, kCmdOpt, "8"}}, {HotkeyAction::quieter, {125, kCmdOpt, "↓"}},
        {HotkeyAction::louder, {126, kCmdOpt, "↑"}},   {HotkeyAction::nextOutput, {45, kCmdOpt, "N"}}};
    return table;
}

class HotkeyActions : public ModelTest {
  protected:
    explicit HotkeyActions(float speakerVolume = 0.5f) : ModelTest(actionWorld(speakerVolume)) {}

    // Starts the model with the catalog speakers, headset, a device that is gone, the hidden display audio
    // and the converter, and with every action's shortcut.
    void startWithKeys() {
        Preferences stored;
        DeviceListPreferences list;
        list.devices = {bookmark("BuiltInSpeakers", true, true), bookmark("USB-Headset", true, true),
                        bookmark("Gone", true, true), bookmark("Display-Audio", true, false),
                        bookmark("Studio-DAC", true, true)};
        stored.deviceList = list;
        for (const auto& [action, shortcut] : keys())
            stored.shortcuts[std::string(rawValue(action))] = shortcut;
        writeSettings(stored);
        start();
        ASSERT_TRUE(model->shortcutErrors->empty());
    }
    void press(HotkeyAction action) {
        const Shortcut& shortcut = keys().at(action);
        ASSERT_TRUE(desktop->press(shortcut.key, shortcut.modifiers));
        pump();
    }
    // Whether `operation` writes any Core Audio property: false while it is still inert.
    bool writes(const std::function<void()>& operation) {
        world->clearCalls();
        world->recordCalls(true);
        operation();
        world->recordCalls(false);
        pump();
        for (const platform::CallRecord& call : world->calls())
            if (call.call == platform::Call::setPropertyData) return true;
        return false;
    }
    float value(const std::string& uid, const AudioObjectPropertyAddress& address) const {
        return world->valueAs<Float32>(world->deviceWithUID(uid), address).value_or(-1);
    }
    UInt32 mute(const std::string& uid) const {
        return world->valueAs<UInt32>(world->deviceWithUID(uid), kOutputMute).value_or(99);
    }
    // What the device plays of the tone now, in dBFS RMS of its left channel.
    double heard(const std::string& uid) {
        world->resetLevels();
        world->runIOCycles(20, 480); // whole cycles of the 1 kHz tone at 48 kHz
        return support::rmsDB(*world, world->deviceWithUID(uid), 0);
    }
};

// ---- Output volume ----

struct VolumeCase {
    const char* name;
    float start;
    HotkeyAction key;
    float expected;
};

class VolumeKey : public HotkeyActions, public ::testing::WithParamInterface<VolumeCase> {
  protected:
    VolumeKey() : HotkeyActions(GetParam().start) {}
};

TEST_P(VolumeKey, StepsTheOutputByFiveHundredthsWithinTheRange) {
    const VolumeCase& c = GetParam();
    startWithKeys();
    if (!writes([&] { model->setSystemVolume(model->systemVolume); }))
        GTEST_SKIP() << "waits on setSystemVolume (default-device volume)";
    press(c.key);
    EXPECT_NEAR(value("BuiltInSpeakers", kOutputVolume), c.expected, 1e-6);
    EXPECT_NEAR(model->systemVolume.get(), c.expected, 1e-6);
    if (c.expected == 0)
        EXPECT_EQ(heard("BuiltInSpeakers"), kSilence);
    else
        EXPECT_NEAR(heard("BuiltInSpeakers"), kToneDB + support::toDB(c.expected), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cases, VolumeKey,
                         ::testing::Values(VolumeCase{"QuieterFromHalf", 0.5f, HotkeyAction::quieter, 0.45f},
                                           VolumeCase{"LouderFromHalf", 0.5f, HotkeyAction::louder, 0.55f},
                                           VolumeCase{"QuieterNearTheBottom", 0.03f, HotkeyAction::quieter,
                                                      0},
                                           VolumeCase{"LouderNearTheTop", 0.98f, HotkeyAction::louder, 1},
                                           VolumeCase{"QuieterAtTheBottom", 0, HotkeyAction::quieter, 0},
                                           VolumeCase{"LouderAtTheTop", 1, HotkeyAction::louder, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(HotkeyActions, HoldingTheVolumeKeysWalksTheWholeRangeAndStopsAtBothEnds) {
    startWithKeys();
    if (!writes([&] { model->setSystemVolume(model->systemVolume); }))
        GTEST_SKIP() << "waits on setSystemVolume (default-device volume)";
    for (int i = 0; i < 12; ++i)
        press(HotkeyAction::louder);
    EXPECT_EQ(value("BuiltInSpeakers", kOutputVolume), 1.0f);
    EXPECT_NEAR(heard("BuiltInSpeakers"), kToneDB, 0.05);
    for (int i = 0; i < 22; ++i)
        press(HotkeyAction::quieter);
    EXPECT_EQ(value("BuiltInSpeakers", kOutputVolume), 0.0f);
    EXPECT_EQ(heard("BuiltInSpeakers"), kSilence);
}

// ---- Mutes ----

TEST_F(HotkeyActions, TheMuteKeySilencesTheOutputAndBringsItBack) {
    startWithKeys();
    if (!writes([&] {
            model->toggleSystemMute();
            model->toggleSystemMute();
        }))
        GTEST_SKIP() << "waits on toggleSystemMute (default-device mute)";
    ASSERT_EQ(mute("BuiltInSpeakers"), 0u);
    press(HotkeyAction::mute);
    EXPECT_EQ(mute("BuiltInSpeakers"), 1u);
    EXPECT_TRUE(model->systemMuted);
    EXPECT_EQ(heard("BuiltInSpeakers"), kSilence);
    press(HotkeyAction::mute);
    EXPECT_EQ(mute("BuiltInSpeakers"), 0u);
    EXPECT_FALSE(model->systemMuted);
    EXPECT_NEAR(heard("BuiltInSpeakers"), kToneDB + support::toDB(0.5), 0.05);
}

TEST_F(HotkeyActions, TheMicrophoneKeyMutesTheInputThroughItsVolumeAndRestoresIt) {
    startWithKeys();
    ASSERT_TRUE(model->inputMuteSupported) << "a microphone with a volume can be muted";
    if (!writes([&] {
            model->toggleInputMute();
            model->toggleInputMute();
        }))
        GTEST_SKIP() << "waits on toggleInputMute (default-device mute)";
    const float before = value("BuiltInMicrophone", kInputVolume);
    press(HotkeyAction::inputMute);
    EXPECT_EQ(value("BuiltInMicrophone", kInputVolume), 0.0f);
    EXPECT_TRUE(model->inputMuted);
    press(HotkeyAction::inputMute);
    EXPECT_NEAR(value("BuiltInMicrophone", kInputVolume), before, 1e-6);
    EXPECT_FALSE(model->inputMuted);
    EXPECT_FALSE(model->errorMessage->has_value());
}

// ---- Panel ----

TEST_F(HotkeyActions, ThePanelKeyCallsTheShellAndTouchesNoDevice) {
    startWithKeys();
    int toggles = 0;
    model->togglePanel = [&] { ++toggles; };
    EXPECT_FALSE(writes([&] { press(HotkeyAction::panel); }));
    EXPECT_EQ(toggles, 1);
}

// ---- Next output ----

TEST_F(HotkeyActions, TheNextOutputKeyCyclesThroughTheShownLiveOutputsAndTheSoundFollows) {
    startWithKeys();
    if (!writes([&] { model->selectDevice(model->outputID, false); }))
        GTEST_SKIP() << "waits on selectDevice (default-device selection)";
    const std::vector<std::string> outputs{"BuiltInSpeakers", "USB-Headset", "Studio-DAC", "Display-Audio"};
    // Speakers, headset, converter, speakers: the absent and the hidden entries are skipped.
    for (const char* next : {"USB-Headset", "Studio-DAC", "BuiltInSpeakers"}) {
        press(HotkeyAction::nextOutput);
        EXPECT_EQ(world->defaultDevice(false), world->deviceWithUID(next)) << next;
        EXPECT_EQ(model->outputID.get(), world->deviceWithUID(next)) << next;
        for (const std::string& uid : outputs) {
            if (uid == next)
                EXPECT_GT(heard(uid), kToneDB - 7) << "the tone plays on " << uid;
            else
                EXPECT_EQ(heard(uid), kSilence) << uid << " after switching to " << next;
        }
    }
}

TEST_F(HotkeyActions, FromAnOutputThatIsNotShownTheNextOutputKeyChoosesTheFirst) {
    startWithKeys();
    if (!writes([&] { model->selectDevice(model->outputID, false); }))
        GTEST_SKIP() << "waits on selectDevice (default-device selection)";
    model->selectDevice(world->deviceWithUID("Display-Audio"), false);
    pump();
    ASSERT_EQ(model->outputID.get(), world->deviceWithUID("Display-Audio"));
    press(HotkeyAction::nextOutput);
    EXPECT_EQ(world->defaultDevice(false), world->deviceWithUID("BuiltInSpeakers"));
    EXPECT_NEAR(heard("BuiltInSpeakers"), kToneDB + support::toDB(0.5), 0.05);
}

} // namespace
