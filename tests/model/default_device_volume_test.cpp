// Volume and mute of the default devices on the simulated world: the three kinds of volume control, the
// mute emulated by volume 0 across toggles, unplugging and replugging, the values at every entry, the
// failures and their messages, disconnect protection, the volume display and the jack.
#include "model_fixture.h"
#include "support/property_address.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using modeltest::bookmark;
using modeltest::ModelTest;
using namespace support::address;

platform::DeviceSpec output(const std::string& uid) {
    platform::DeviceSpec spec = support::outputDevice(uid);
    spec.name = uid;
    return spec;
}

platform::Scenario volumeWorld() {
    platform::DeviceSpec speakers = output("Speakers"); // main element, settable mute
    speakers.output.mainVolume = platform::VolumeSpec{0.5f, true};
    speakers.output.mute = false;
    speakers.output.jack = true;
    platform::DeviceSpec perChannel = output("PerChannel"); // channel elements, no mute
    perChannel.output.channelVolumes = {platform::VolumeSpec{0.6f, true}, platform::VolumeSpec{0.6f, true}};
    platform::DeviceSpec virtualMain = output("Virtual"); // only the virtual main volume
    virtualMain.output.virtualMainVolume = platform::VolumeSpec{0.4f, true};
    platform::DeviceSpec stuck = output("StuckMute"); // a mute that reads on and cannot be set
    stuck.output.mainVolume = platform::VolumeSpec{0.6f, true};
    stuck.output.mute = true;
    stuck.output.muteSettable = false;
    platform::DeviceSpec display = output("Display"); // no volume, no mute
    platform::DeviceSpec fixed = output("Fixed");     // a volume that can be read but not written
    fixed.output.mainVolume = platform::VolumeSpec{0.8f, false};
    platform::DeviceSpec microphone;
    microphone.uid = microphone.name = "Microphone";
    microphone.input.streams = {{1, fourcc("micr"), std::nullopt}};
    microphone.input.mainVolume = platform::VolumeSpec{0.7f, true};
    platform::DeviceSpec lineIn;
    lineIn.uid = lineIn.name = "LineIn";
    lineIn.input.streams = {{2, fourcc("line"), std::nullopt}};
    lineIn.input.mainVolume = platform::VolumeSpec{0.3f, true};
    lineIn.input.mute = false;
    platform::DeviceSpec plainInput; // no volume, no mute
    plainInput.uid = plainInput.name = "PlainInput";
    plainInput.input.streams = {{1, fourcc("line"), std::nullopt}};
    platform::Scenario scenario;
    scenario.devices = {speakers, perChannel, virtualMain, stuck,     display,
                        fixed,    microphone, lineIn,      plainInput};
    scenario.defaultOutput = "Speakers";
    scenario.defaultInput = "Microphone";
    return scenario;
}

struct HUDCall {
    std::string name;
    float volume;
    bool muted;
    AudioDirection direction;
    bool operator==(const HUDCall&) const = default;
};

class DefaultVolumeTest : public ModelTest {
  protected:
    DefaultVolumeTest() : ModelTest(volumeWorld()) {}

    AppModel& started() {
        AppModel& m = start();
        m.onVolumeHUD = [this](const std::string& name, float volume, bool muted, AudioDirection direction) {
            hud.push_back({name, volume, muted, direction});
        };
        pump();
        return m;
    }
    // Makes the device the system's default and lets the model see it.
    void makeDefault(const std::string& uid, bool input = false) {
        AudioObjectID id = deviceID(uid);
        const AudioObjectPropertyAddress address = at(input ? "dIn " : "dOut");
        ASSERT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, sizeof(id), &id),
                  kAudioHardwareNoError);
        model->refresh(false);
        ASSERT_EQ(input ? model->inputID.get() : model->outputID.get(), id);
    }
    Float32 stored(const std::string& uid, AudioObjectPropertySelector selector,
                   AudioObjectPropertyScope scope, AudioObjectPropertyElement element = 0) const {
        return world->valueAs<Float32>(deviceID(uid), at(selector, scope, element)).value_or(-1);
    }
    Float32 stored(const std::string& uid, const char (&selector)[5], AudioObjectPropertyScope scope,
                   AudioObjectPropertyElement element = 0) const {
        return stored(uid, fourcc(selector), scope, element);
    }
    UInt32 mute(const std::string& uid, AudioObjectPropertyScope scope = kOut) const {
        return world->valueAs<UInt32>(deviceID(uid), at("mute", scope)).value_or(99);
    }

    std::vector<HUDCall> hud;
};

TEST_F(DefaultVolumeTest, TheOutputVolumeIsWrittenToWhicheverControlTheDeviceHas) {
    AppModel& m = started();
    const struct {
        const char* uid;
        AudioObjectPropertySelector selector;
        std::vector<AudioObjectPropertyElement> elements;
    } cases[] = {{"Speakers", fourcc("volm"), {0}},
                 {"PerChannel", fourcc("volm"), {1, 2}},
                 {"Virtual", fourcc("vmvc"), {0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        makeDefault(c.uid);
        hud.clear();
        m.setSystemVolume(0.25f);
        for (AudioObjectPropertyElement element : c.elements)
            EXPECT_FLOAT_EQ(stored(c.uid, c.selector, kOut, element), 0.25f) << element;
        EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.25f);
        EXPECT_FALSE(m.systemMuted.get());
        EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at(c.uid), 0.25f) << "remembered";
        ASSERT_TRUE(m.outputVolumeRestore);
        EXPECT_EQ(m.outputVolumeRestore->id, deviceID(c.uid));
        EXPECT_EQ(m.outputVolumeRestore->identity, std::string("audio:") + c.uid);
        DeviceVolumeState::OutputVolumeRestore restore;
        restore.target = 0.25f;
        restore.started = restore.lastWrite = time.uptime();
        EXPECT_EQ(m.outputVolumeRestore->state, restore);
        EXPECT_EQ(hud, (std::vector<HUDCall>{{c.uid, 0.25f, false, AudioDirection::output}}))
            << "the catalog names the selected device";
        m.refresh(false);
        EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.25f);
        EXPECT_FALSE(m.outputVolumeRestore) << "the user's own change ends at the first matching reading";
    }
}

TEST_F(DefaultVolumeTest, AVolumeOutOfRangeIsClampedOnceAndOneThatIsNotFiniteChangesNothing) {
    AppModel& m = started();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float given;
        std::optional<float> result; // none: nothing happens
    } cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {std::nanf(""), {}}, {inf, {}}, {-inf, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Output.
        m.setSystemVolume(0.5f);
        m.refresh(false);
        hud.clear();
        m.setSystemVolume(c.given);
        const float expected = c.result.value_or(0.5f);
        EXPECT_FLOAT_EQ(stored("Speakers", "volm", kOut), expected) << "written";
        EXPECT_FLOAT_EQ(m.systemVolume.get(), expected) << "published";
        EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at("Speakers"), expected) << "remembered";
        if (c.result) {
            ASSERT_TRUE(m.outputVolumeRestore);
            EXPECT_FLOAT_EQ(m.outputVolumeRestore->state.target, expected) << "restored";
        } else {
            EXPECT_FALSE(m.outputVolumeRestore) << "no restore started";
        }
        EXPECT_EQ(hud.size(), c.result ? 1u : 0u);
        EXPECT_FALSE(m.errorMessage->has_value());
        m.refresh(false);
        EXPECT_FALSE(m.outputVolumeRestore) << "the target matches the device at once";
        // Input.
        m.setInputVolume(0.7f);
        hud.clear();
        m.setInputVolume(c.given);
        const float expectedInput = c.result.value_or(0.7f);
        EXPECT_FLOAT_EQ(stored("Microphone", "volm", kIn), expectedInput);
        EXPECT_EQ(m.inputVolume.get(), std::optional<float>(expectedInput));
        EXPECT_EQ(hud.size(), c.result ? 1u : 0u);
        EXPECT_FALSE(m.errorMessage->has_value());
    }
}

TEST_F(DefaultVolumeTest, AnOutputWithoutMuteControlIsMutedByVolumeZeroAndUnmutedToItsVolume) {
    AppModel& m = started();
    makeDefault("PerChannel");
    ASSERT_FLOAT_EQ(m.systemVolume.get(), 0.6f);
    EXPECT_TRUE(m.muteSupported.get()) << "through its volume";
    hud.clear();
    m.toggleSystemMute();
    EXPECT_FLOAT_EQ(stored("PerChannel", "volm", kOut, 1), 0.0f);
    EXPECT_FLOAT_EQ(stored("PerChannel", "volm", kOut, 2), 0.0f);
    EXPECT_TRUE(m.systemMuted.get()) << "the refresh read volume 0 with a volume before mute";
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.0f);
    EXPECT_EQ(m.deviceVolumeState.volumeBeforeMute("audio:PerChannel", false), 0.6f);
    EXPECT_FALSE(m.deviceVolumeState.pendingMutes[false].count("audio:PerChannel")) << "confirmed";
    EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at("PerChannel"), 0.6f) << "0 is never remembered";
    EXPECT_EQ(hud, (std::vector<HUDCall>{{"PerChannel", 0.0f, true, AudioDirection::output}}));

    m.refresh(false);
    EXPECT_TRUE(m.systemMuted.get());
    m.toggleSystemMute();
    EXPECT_FLOAT_EQ(stored("PerChannel", "volm", kOut, 1), 0.6f);
    EXPECT_FALSE(m.systemMuted.get());
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.6f);
    EXPECT_FALSE(m.deviceVolumeState.volumeBeforeMute("audio:PerChannel", false));
}

TEST_F(DefaultVolumeTest, AnEmulatedMuteIsAppliedAgainWhenTheDeviceComesBackAtItsOldVolume) {
    AppModel& m = started();
    makeDefault("PerChannel");
    m.toggleSystemMute();
    ASSERT_TRUE(m.systemMuted.get());

    // Unplugged; it comes back under a new id reporting its old volume.
    const AudioObjectID before = deviceID("PerChannel");
    world->removeDevice(before);
    m.refresh(false);
    EXPECT_EQ(m.outputID.get(), deviceID("Speakers"));
    const AudioObjectID back = world->restoreDevice(before, true);
    for (AudioObjectPropertyElement element : {1u, 2u})
        world->setValue(back, at("volm", kOut, element), Float32(0.6f));
    makeDefault("PerChannel");
    EXPECT_FLOAT_EQ(stored("PerChannel", "volm", kOut, 1), 0.0f) << "written 0 at the first refresh";
    EXPECT_TRUE(m.systemMuted.get());
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.0f);
    EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at("PerChannel"), 0.6f);

    // Seen again as a new connection (as after a wake) while it still reads 0: nothing to write.
    m.deviceVolumeState.disconnected(false);
    world->failNext({platform::Call::setPropertyData, back, fourcc("volm")}, kAudioHardwareUnspecifiedError);
    m.refresh(false);
    EXPECT_FALSE(m.errorMessage->has_value()) << *m.errorMessage.get();
    EXPECT_TRUE(m.systemMuted.get());
    world->clearFaults();

    // Its own buttons raise it to 0.3 on the same connection: the mute is over.
    for (AudioObjectPropertyElement element : {1u, 2u})
        world->setValue(back, at("volm", kOut, element), Float32(0.3f));
    m.refresh(false);
    EXPECT_FALSE(m.systemMuted.get());
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.3f);
    EXPECT_FALSE(m.deviceVolumeState.volumeBeforeMute("audio:PerChannel", false));
    EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at("PerChannel"), 0.3f);
}

TEST_F(DefaultVolumeTest, AMuteThatReadsOnButCannotBeSetIsUnmutedThroughTheVolumeAtOneHalf) {
    AppModel& m = started();
    makeDefault("StuckMute");
    EXPECT_TRUE(m.systemMuted.get());
    m.toggleSystemMute();
    EXPECT_FLOAT_EQ(stored("StuckMute", "volm", kOut), 0.5f);
    EXPECT_EQ(mute("StuckMute"), 1u) << "its mute stays as it is";
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.5f);
}

TEST_F(DefaultVolumeTest, ASettableMuteIsWrittenAndASetVolumeUnmutesIt) {
    AppModel& m = started();
    m.toggleSystemMute();
    EXPECT_EQ(mute("Speakers"), 1u);
    EXPECT_TRUE(m.systemMuted.get());
    EXPECT_FLOAT_EQ(stored("Speakers", "volm", kOut), 0.5f) << "the volume is left alone";
    m.toggleSystemMute();
    EXPECT_EQ(mute("Speakers"), 0u);
    EXPECT_FALSE(m.systemMuted.get());
    m.toggleSystemMute();
    m.setSystemVolume(0.4f);
    EXPECT_EQ(mute("Speakers"), 0u);
    EXPECT_FALSE(m.systemMuted.get());
    EXPECT_FLOAT_EQ(stored("Speakers", "volm", kOut), 0.4f);
}

TEST_F(DefaultVolumeTest, TheInputIsSetAndMutedByItsMuteOrEmulatedByItsVolume) {
    AppModel& m = started();
    hud.clear();
    m.toggleInputMute();
    EXPECT_FLOAT_EQ(stored("Microphone", "volm", kIn), 0.0f);
    EXPECT_TRUE(m.inputMuted.get());
    EXPECT_EQ(m.deviceVolumeState.volumeBeforeMute("audio:Microphone", true), 0.7f);
    EXPECT_EQ(hud, (std::vector<HUDCall>{{"Microphone", 0.0f, true, AudioDirection::input}}));
    m.toggleInputMute();
    EXPECT_FLOAT_EQ(stored("Microphone", "volm", kIn), 0.7f);
    EXPECT_FALSE(m.inputMuted.get());
    m.toggleInputMute();
    m.setInputVolume(0.2f);
    EXPECT_FALSE(m.inputMuted.get());
    EXPECT_FALSE(m.deviceVolumeState.volumeBeforeMute("audio:Microphone", true)) << "a volume set ends it";
    EXPECT_TRUE(m.preferences->deviceVolumes.count("Speakers")) << "only output volumes are remembered";
    EXPECT_FALSE(m.preferences->deviceVolumes.count("Microphone"));

    makeDefault("LineIn", true);
    m.toggleInputMute();
    EXPECT_EQ(mute("LineIn", kIn), 1u);
    EXPECT_TRUE(m.inputMuted.get());
    m.setInputVolume(0.5f);
    EXPECT_EQ(mute("LineIn", kIn), 0u) << "a volume set unmutes";
    EXPECT_FALSE(m.inputMuted.get());
}

TEST_F(DefaultVolumeTest, FailuresShowTheirOwnMessageAndStopTheOperation) {
    AppModel& m = started();
    makeDefault("Display");
    m.setSystemVolume(0.3f);
    EXPECT_EQ(m.errorMessage.get(), "此设备不支持系统音量调节，请使用设备自身的控制。");
    m.errorMessage = std::nullopt;
    hud.clear();
    const std::size_t sent = requests.size();
    m.toggleSystemMute();
    EXPECT_EQ(m.errorMessage.get(), "此设备不支持系统静音。");
    EXPECT_EQ(requests.size(), sent) << "no refresh after a failure";
    EXPECT_TRUE(hud.empty());

    makeDefault("Fixed");
    m.setSystemVolume(0.3f);
    EXPECT_EQ(m.errorMessage.get(), "此设备不支持系统音量调节，请使用设备自身的控制。");

    makeDefault("Speakers");
    m.errorMessage = std::nullopt;
    world->failNext({platform::Call::setPropertyData, deviceID("Speakers"), fourcc("volm")},
                    kAudioHardwareIllegalOperationError);
    m.setSystemVolume(0.3f);
    EXPECT_EQ(m.errorMessage.get(), "设置音频属性失败（Core Audio 1852797029）");
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.5f) << "nothing published";
    EXPECT_TRUE(hud.empty());

    m.errorMessage = std::nullopt;
    world->failNext({platform::Call::setPropertyData, deviceID("Speakers"), fourcc("mute")},
                    kAudioHardwareUnspecifiedError);
    m.toggleSystemMute();
    EXPECT_EQ(m.errorMessage.get(), "设置音频属性失败（Core Audio 2003329396）");
    EXPECT_FALSE(m.systemMuted.get());
}

TEST_F(DefaultVolumeTest, ASliderForAnOutputTheSystemNoLongerUsesDoesNothing) {
    AppModel& m = started();
    const AudioObjectID virtualMain = deviceID("Virtual");
    const AudioObjectPropertyAddress address = at("dOut");
    ASSERT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, sizeof(virtualMain),
                                         &virtualMain),
              kAudioHardwareNoError);
    m.setSystemVolume(0.2f);
    EXPECT_FLOAT_EQ(stored("Speakers", "volm", kOut), 0.5f);
    EXPECT_FLOAT_EQ(stored("Virtual", "vmvc", kOut), 0.4f);
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.5f);
    EXPECT_FALSE(m.errorMessage->has_value());
}

// Both call resumeProtectedAudio first; what it ends is the protection's own test.
TEST_F(DefaultVolumeTest, UnderDisconnectProtectionTheMuteToggleOnlyResumesAndTheVolumeWritesOn) {
    AppModel& m = started();
    AdvancedPreferences advanced;
    DisconnectProtection protection;
    protection.enabled = true;
    protection.latchedDeviceID = "audio:Headphones";
    advanced.protection = protection;
    m.preferences.edit().advanced = advanced;
    ASSERT_TRUE(m.protectionActive());

    const std::size_t sent = requests.size();
    m.toggleSystemMute();
    EXPECT_EQ(mute("Speakers"), 0u);
    ASSERT_EQ(requests.size(), sent + 1)
        << "the resume's own reconcile, and no refresh: resuming is the whole effect";
    EXPECT_FALSE(requests.back().protectionActive);

    m.preferences.edit().advanced->protection->latchedDeviceID = "audio:Headphones";
    m.setSystemVolume(0.3f);
    EXPECT_FLOAT_EQ(stored("Speakers", "volm", kOut), 0.3f);
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.3f);
    EXPECT_FALSE(m.systemMuted.get());
}

TEST_F(DefaultVolumeTest, TheVolumeDisplayNamesTheSelectedDeviceAndStaysSilentWhenDisabled) {
    AppModel& m = started();
    DeviceBookmark speakers = bookmark("Speakers", true, true);
    speakers.alias = "书房音箱";
    m.preferences.edit().deviceList =
        DeviceListPreferences{{speakers, bookmark("Microphone", false, true)}, {}};
    hud.clear();
    m.showHUD(false);
    m.showHUD(true);
    EXPECT_EQ(hud, (std::vector<HUDCall>{{"书房音箱", 0.5f, false, AudioDirection::output},
                                         {"Microphone", 0.7f, false, AudioDirection::input}}));

    AdvancedPreferences advanced;
    advanced.interface.hudEnabled = false;
    m.preferences.edit().advanced = advanced;
    hud.clear();
    m.showHUD(false);
    m.setSystemVolume(0.2f);
    m.toggleInputMute();
    EXPECT_TRUE(hud.empty());

    m.preferences.edit().advanced = AdvancedPreferences{};
    m.inputVolume = std::nullopt;
    m.showHUD(true);
    EXPECT_EQ(hud, (std::vector<HUDCall>{{"Microphone", 0.0f, true, AudioDirection::input}}))
        << "an input without a volume shows 0";

    m.preferences.edit().deviceList = DeviceListPreferences{};
    hud.clear();
    m.showHUD(false);
    m.showHUD(true);
    EXPECT_EQ(hud, (std::vector<HUDCall>{{"系统音量", 0.2f, false, AudioDirection::output},
                                         {"输入音量", 0.0f, true, AudioDirection::input}}))
        << "a device the catalog does not know";
}

TEST_F(DefaultVolumeTest, TheJackIsNoneWithoutItsPropertyAndFalseWhenItCannotBeRead) {
    AppModel& m = started();
    const AudioDevice speakers = *m.output();
    EXPECT_EQ(m.jackConnected(speakers), std::optional<bool>(true));
    world->setValue(speakers.id, at("jack", kOut), UInt32(0));
    EXPECT_EQ(m.jackConnected(speakers), std::optional<bool>(false));
    world->setValue(speakers.id, at("jack", kOut), UInt32(1));
    world->failNext({platform::Call::getPropertyData, speakers.id, fourcc("jack")},
                    kAudioHardwareNotReadyError);
    EXPECT_EQ(m.jackConnected(speakers), std::optional<bool>(false));
    makeDefault("PerChannel");
    EXPECT_EQ(m.jackConnected(*m.output()), std::nullopt);
}

TEST_F(DefaultVolumeTest, AVolumeSetEndsAnEmulatedMuteAndWritesNoMuteWhereThereIsNoneToUndo) {
    AppModel& m = started();
    // A device without a mute, emulated-muted: the set neither writes a mute nor keeps the saved volume.
    makeDefault("PerChannel");
    m.toggleSystemMute();
    ASSERT_TRUE(m.systemMuted.get());
    m.setSystemVolume(0.4f);
    EXPECT_FALSE(m.errorMessage->has_value()) << *m.errorMessage.get();
    EXPECT_FLOAT_EQ(stored("PerChannel", "volm", kOut, 1), 0.4f);
    EXPECT_FALSE(m.systemMuted.get());
    EXPECT_FALSE(m.deviceVolumeState.volumeBeforeMute("audio:PerChannel", false));
    EXPECT_FALSE(m.deviceVolumeState.pendingMutes[false].count("audio:PerChannel"));

    // Devices with a mute that is off: a set leaves the mute alone (a write to it would fail here).
    const struct {
        const char* uid;
        bool input;
        std::function<void(AppModel&)> set;
    } unmuted[] = {{"Speakers", false, [](AppModel& target) { target.setSystemVolume(0.3f); }},
                   {"LineIn", true, [](AppModel& target) { target.setInputVolume(0.3f); }}};
    for (const auto& c : unmuted) {
        SCOPED_TRACE(c.uid);
        makeDefault(c.uid, c.input);
        world->failNext({platform::Call::setPropertyData, deviceID(c.uid), fourcc("mute")},
                        kAudioHardwareUnspecifiedError);
        c.set(m);
        EXPECT_FALSE(m.errorMessage->has_value()) << *m.errorMessage.get();
        world->clearFaults();
    }
}

TEST_F(DefaultVolumeTest, AVolumeSetWhileDevicesAreNotRememberedStartsNoRestoreAndLeavesARunningOne) {
    AppModel& m = started();
    m.preferences.edit().rememberDevices = false;
    m.preferences.edit().deviceVolumes.clear();
    RunningOutputVolumeRestore running;
    running.id = deviceID("Speakers");
    running.identity = "audio:Speakers";
    running.state.target = 0.9f;
    m.outputVolumeRestore = running;
    m.setSystemVolume(0.3f);
    EXPECT_FLOAT_EQ(stored("Speakers", "volm", kOut), 0.3f);
    EXPECT_TRUE(m.preferences->deviceVolumes.empty());
    EXPECT_EQ(m.outputVolumeRestore, std::optional(running));
}

TEST_F(DefaultVolumeTest, TheMuteToggleEndsARunningRestoreSoTheMutedDeviceIsNotWrittenBack) {
    AppModel& m = started();
    makeDefault("PerChannel");
    m.setSystemVolume(0.6f);
    ASSERT_TRUE(m.outputVolumeRestore);
    m.toggleSystemMute();
    EXPECT_FALSE(m.outputVolumeRestore);
    advance(1);
    m.refresh(false);
    EXPECT_FLOAT_EQ(stored("PerChannel", "volm", kOut, 1), 0.0f);
    EXPECT_TRUE(m.systemMuted.get());
}

TEST_F(DefaultVolumeTest, UnmutingASettableMuteAlsoWritesBackAVolumeBeforeMute) {
    AppModel& m = started();
    const struct {
        const char* uid;
        bool input;
        std::function<void(AppModel&)> toggle;
    } cases[] = {{"Speakers", false, [](AppModel& target) { target.toggleSystemMute(); }},
                 {"LineIn", true, [](AppModel& target) { target.toggleInputMute(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        makeDefault(c.uid, c.input);
        const AudioObjectPropertyScope scope = c.input ? kIn : kOut;
        const std::string identity = std::string("audio:") + c.uid;
        c.toggle(m);
        ASSERT_EQ(mute(c.uid, scope), 1u);
        // A mute emulated earlier, when the device offered no mute of its own.
        m.deviceVolumeState.didMute(identity, c.input, 0.8f);
        c.toggle(m);
        EXPECT_EQ(mute(c.uid, scope), 0u);
        EXPECT_FLOAT_EQ(stored(c.uid, "volm", scope), 0.8f);
        EXPECT_FALSE(m.deviceVolumeState.volumeBeforeMute(identity, c.input));
        EXPECT_FALSE(m.deviceVolumeState.pendingMutes[c.input].count(identity));
    }
}

TEST_F(DefaultVolumeTest, AnInputMutedWithoutASavedVolumeIsUnmutedThroughItsVolumeAtOneHalf) {
    AppModel& m = started();
    m.inputMuted = true; // e.g. a mute the model no longer knows after a restart
    m.toggleInputMute();
    EXPECT_FLOAT_EQ(stored("Microphone", "volm", kIn), 0.5f);
    EXPECT_FALSE(m.inputMuted.get());
    EXPECT_EQ(m.inputVolume.get(), std::optional<float>(0.5f));
}

TEST_F(DefaultVolumeTest, AnInputWithNeitherMuteNorVolumeIsLeftAloneByItsToggleButRefreshedAndShown) {
    AppModel& m = started();
    makeDefault("PlainInput", true);
    ASSERT_FALSE(m.inputVolume->has_value());
    ASSERT_FALSE(m.inputMuteSupported.get());
    hud.clear();
    const std::size_t sent = requests.size();
    m.toggleInputMute();
    EXPECT_FALSE(m.errorMessage->has_value()) << *m.errorMessage.get();
    EXPECT_EQ(requests.size(), sent + 1) << "refreshed";
    ASSERT_EQ(hud.size(), 1u);
    EXPECT_EQ(hud[0].volume, 0.0f) << "an input without a volume shows 0";
    EXPECT_FALSE(hud[0].muted);
    EXPECT_EQ(hud[0].direction, AudioDirection::input);
    EXPECT_FALSE(m.deviceVolumeState.volumeBeforeMute("audio:PlainInput", true));
}

TEST_F(DefaultVolumeTest, AFailedWriteStopsEveryOperationWithItsMessageAndKeepsEarlierWrites) {
    AppModel& m = started();
    makeDefault("LineIn", true);
    m.toggleSystemMute();
    m.toggleInputMute();
    ASSERT_TRUE(m.systemMuted.get() && m.inputMuted.get());
    const std::string illegal = "设置音频属性失败（Core Audio 1852797029）";
    const struct {
        const char* name;
        const char* uid;
        AudioObjectPropertySelector selector;
        std::function<void(AppModel&)> operation;
        bool input;
    } cases[] = {
        {"output volume, then its mute", "Speakers", fourcc("mute"),
         [](AppModel& target) { target.setSystemVolume(0.3f); }, false},
        {"input volume", "LineIn", fourcc("volm"), [](AppModel& target) { target.setInputVolume(0.2f); },
         true},
        {"input volume, then its mute", "LineIn", fourcc("mute"),
         [](AppModel& target) { target.setInputVolume(0.2f); }, true},
        {"input mute", "LineIn", fourcc("mute"), [](AppModel& target) { target.toggleInputMute(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.errorMessage = std::nullopt;
        hud.clear();
        const std::size_t sent = requests.size();
        const float volume = c.input ? *m.inputVolume.get() : m.systemVolume.get();
        world->failNext({platform::Call::setPropertyData, deviceID(c.uid), c.selector},
                        kAudioHardwareIllegalOperationError);
        c.operation(m);
        EXPECT_EQ(m.errorMessage.get(), illegal);
        EXPECT_TRUE(hud.empty());
        EXPECT_EQ(requests.size(), sent) << "no refresh";
        EXPECT_TRUE(c.input ? m.inputMuted.get() : m.systemMuted.get()) << "nothing published";
        EXPECT_FLOAT_EQ(c.input ? *m.inputVolume.get() : m.systemVolume.get(), volume);
    }
    EXPECT_FLOAT_EQ(stored("Speakers", "volm", kOut), 0.3f) << "the volume written before the mute stays";
    EXPECT_FALSE(m.outputVolumeRestore) << "nor is anything remembered or restored";
    EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at("Speakers"), 0.5f);
}

} // namespace
