// Volume and mute of the default devices on the simulated world: the three kinds of volume control, the
// mute emulated by volume 0 across toggles, unplugging and replugging, the values at every entry, the
// failures and their messages, disconnect protection, the volume display and the jack.
#include "model_fixture.h"
#include "support/property_address.h"

#include <cmath>
#include <limits>

namespace {

using modeltest::bookmark;
using modeltest::ModelTest;
using namespace support::address;

platform::DeviceSpec output(const std::string& uid) {
    platform::DeviceSpec spec = support::outputDevice(uid);
    // The name equals the UID, so the tests can use a single string both to find a device and to
    // expect its name in the volume display.
    spec.name = uid;
    return spec;
}

// Each device differs in the controls it offers, so making one the default chooses the path
// through the volume and mute code. Only the speakers have a jack property.
platform::Scenario volumeWorld() {
    platform::DeviceSpec speakers = output("Speakers"); // main element, settable mute
    speakers.output.mainVolume = platform::VolumeSpec{0.5f, true};
    speakers.output.mute = false;
    speakers.output.jack = true;
    platform::DeviceSpec perChannel = output("PerChannel"); // channel elements, no mute
    perChannel.output.channelVolumes = {platform::VolumeSpec{0.6f, true}, platform::VolumeSpec{0.6f, true}};
    platform::DeviceSpec virtualMain = output("Virtual"); // only the virtual main volume
    virtualMain.output.virtualMainVolume = platform::VolumeSpec{0.4f, true};
    // The volume 0.6 differs from the 0.5 expected after unmuting, so the test can tell the
    // fallback from a volume that was left alone.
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
    // There is no mute here, so this input is muted through its volume, while the line input below
    // has a mute of its own.
    microphone.input.mainVolume = platform::VolumeSpec{0.7f, true};
    platform::DeviceSpec lineIn;
    lineIn.uid = lineIn.name = "LineIn";
    lineIn.input.streams = {{2, fourcc("line"), std::nullopt}};
    lineIn.input.mainVolume = platform::VolumeSpec{0.3f, true};
    lineIn.input.mute = false;
    platform::Scenario scenario;
    scenario.devices = {speakers, perChannel, virtualMain, stuck, display, fixed, microphone, lineIn};
    scenario.defaultOutput = "Speakers";
    scenario.defaultInput = "Microphone";
    return scenario;
}

struct HUDCall {
    std::string name;
    float volume;
    bool muted;
    AudioDirection direction;
    // Memberwise, so volumes are compared exactly: an expected call must hold the very float that
    // the model passes on.
    bool operator==(const HUDCall&) const = default;
};

class DefaultVolumeTest : public ModelTest {
  protected:
    DefaultVolumeTest() : ModelTest(volumeWorld()) {}

    AppModel& started() {
        AppModel& m = start();
        // Set only after `start` has returned, so the list does not include what the model shows
        // while starting.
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
        // Written through Core Audio and not through the model, like a change made elsewhere in
        // the system; the refresh below is what lets the model notice it.
        ASSERT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, sizeof(id), &id),
                  kAudioHardwareNoError);
        model->refresh(false);
        // A fatal assertion leaves only the function it stands in, so a failure here ends this
        // helper while the calling test goes on.
        ASSERT_EQ(input ? model->inputID.get() : model->outputID.get(), id);
    }
    Float32 stored(const std::string& uid, AudioObjectPropertySelector selector,
                   AudioObjectPropertyScope scope, AudioObjectPropertyElement element = 0) const {
        // A property that does not exist reads as -1, outside the range of volumes, so it cannot
        // pass for a control that was set to 0.
        return world->valueAs<Float32>(deviceID(uid), at(selector, scope, element)).value_or(-1);
    }
    // Accepts a four-character literal, whose array has five elements with the terminating zero,
    // and turns it into the numeric selector for the overload above.
    Float32 stored(const std::string& uid, const char (&selector)[5], AudioObjectPropertyScope scope,
                   AudioObjectPropertyElement element = 0) const {
        return stored(uid, fourcc(selector), scope, element);
    }
    UInt32 mute(const std::string& uid, AudioObjectPropertyScope scope = kOut) const {
        // A missing mute reads as 99, which is neither on nor off.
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
    // The loop keeps one model and moves the default from device to device, so a restore left over
    // from the previous device would also show up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        makeDefault(c.uid);
        // Switching the device may itself show the volume, so the list is emptied just before the
        // call under test.
        hud.clear();
        m.setSystemVolume(0.25f);
        for (AudioObjectPropertyElement element : c.elements)
            EXPECT_FLOAT_EQ(stored(c.uid, c.selector, kOut, element), 0.25f) << element;
        EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.25f);
        EXPECT_FALSE(m.systemMuted.get());
        // The remembered volumes are keyed by the bare UID, while the restore identifies its
        // device with the prefix "audio:".
        EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at(c.uid), 0.25f) << "remembered";
        ASSERT_TRUE(m.outputVolumeRestore);
        EXPECT_EQ(m.outputVolumeRestore->id, deviceID(c.uid));
        EXPECT_EQ(m.outputVolumeRestore->identity, std::string("audio:") + c.uid);
        DeviceVolumeState::OutputVolumeRestore restore;
        restore.target = 0.25f;
        // The simulated clock has not moved since the volume was set, so both times equal the
        // present uptime.
        restore.started = restore.lastWrite = time.uptime();
        EXPECT_EQ(m.outputVolumeRestore->state, restore);
        EXPECT_EQ(hud, (std::vector<HUDCall>{{c.uid, 0.25f, false, AudioDirection::output}}))
            << "the catalog names the selected device";
        m.refresh(false);
        EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.25f);
        // The restore exists to hold the target against a device that reports something else. The
        // refresh reads 0.25, equal to the target, so there is nothing left to hold.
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
        // Setting 0.5 starts a restore of its own. This refresh ends it; otherwise the check that
        // a value which is not finite starts none would find the old one.
        m.refresh(false);
        hud.clear();
        m.setSystemVolume(c.given);
        // A value that is not finite must leave the 0.5 set above in all three places: the device,
        // the published field and the preferences.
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
        // The display is shown once for an accepted value and not at all for a rejected one, which
        // also raises no error.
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
    // The toggle remembers 0.6, writes 0 to both channels and refreshes. Volume 0 together with a
    // remembered volume is what counts as muted on such a device.
    m.toggleSystemMute();
    EXPECT_FLOAT_EQ(stored("PerChannel", "volm", kOut, 1), 0.0f);
    EXPECT_FLOAT_EQ(stored("PerChannel", "volm", kOut, 2), 0.0f);
    EXPECT_TRUE(m.systemMuted.get()) << "the refresh read volume 0 with a volume before mute";
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.0f);
    EXPECT_EQ(m.deviceVolumeState.volumeBeforeMute("audio:PerChannel", false), 0.6f);
    EXPECT_FALSE(m.deviceVolumeState.pendingMutes[false].count("audio:PerChannel")) << "confirmed";
    // If the 0 were stored as the device's volume, the level to go back to would be lost, so the
    // preferences keep 0.6.
    EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at("PerChannel"), 0.6f) << "0 is never remembered";
    EXPECT_EQ(hud, (std::vector<HUDCall>{{"PerChannel", 0.0f, true, AudioDirection::output}}));

    // Another reading of 0 must neither end the mute nor replace the remembered volume.
    m.refresh(false);
    EXPECT_TRUE(m.systemMuted.get());
    m.toggleSystemMute();
    EXPECT_FLOAT_EQ(stored("PerChannel", "volm", kOut, 1), 0.6f);
    EXPECT_FALSE(m.systemMuted.get());
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.6f);
    // The remembered volume is dropped on unmuting; were it kept, a later volume of 0 would be
    // taken for a mute.
    EXPECT_FALSE(m.deviceVolumeState.volumeBeforeMute("audio:PerChannel", false));
}

TEST_F(DefaultVolumeTest, AnEmulatedMuteIsAppliedAgainWhenTheDeviceComesBackAtItsOldVolume) {
    AppModel& m = started();
    makeDefault("PerChannel");
    m.toggleSystemMute();
    ASSERT_TRUE(m.systemMuted.get());

    // Unplugged; it comes back under a new id reporting its old volume.
    const AudioObjectID before = deviceID("PerChannel");
    // Removing the default output makes the system fall back to the speakers, while the mute stays
    // recorded under the identity of the device that left.
    world->removeDevice(before);
    m.refresh(false);
    EXPECT_EQ(m.outputID.get(), deviceID("Speakers"));
    const AudioObjectID back = world->restoreDevice(before, true);
    for (AudioObjectPropertyElement element : {1u, 2u})
        world->setValue(back, at("volm", kOut, element), Float32(0.6f));
    // The refresh inside this call is the one that finds the returned device at 0.6 and writes 0
    // to it.
    makeDefault("PerChannel");
    EXPECT_FLOAT_EQ(stored("PerChannel", "volm", kOut, 1), 0.0f) << "written 0 at the first refresh";
    EXPECT_TRUE(m.systemMuted.get());
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.0f);
    EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at("PerChannel"), 0.6f);

    // Its own buttons raise it to 0.3 on the same connection: the mute is over.
    for (AudioObjectPropertyElement element : {1u, 2u})
        world->setValue(back, at("volm", kOut, element), Float32(0.3f));
    m.refresh(false);
    EXPECT_FALSE(m.systemMuted.get());
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.3f);
    EXPECT_FALSE(m.deviceVolumeState.volumeBeforeMute("audio:PerChannel", false));
    // The volume chosen on the device also replaces the remembered 0.6.
    EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at("PerChannel"), 0.3f);
}

TEST_F(DefaultVolumeTest, AMuteThatReadsOnButCannotBeSetIsUnmutedThroughTheVolumeAtOneHalf) {
    AppModel& m = started();
    makeDefault("StuckMute");
    EXPECT_TRUE(m.systemMuted.get());
    // No volume before mute is known, because the mute was read and not made by the model.
    // Unmuting therefore writes 0.5, even though the device stood at 0.6.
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
    // With a real mute control the volume is not used at all, so there is no volume before mute to
    // put back.
    EXPECT_FLOAT_EQ(stored("Speakers", "volm", kOut), 0.5f) << "the volume is left alone";
    m.toggleSystemMute();
    EXPECT_EQ(mute("Speakers"), 0u);
    EXPECT_FALSE(m.systemMuted.get());
    // Muted again so that the volume set next has a mute to end.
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
    // The flag selects the input side, so the remembered volumes of inputs and outputs are kept
    // apart.
    EXPECT_EQ(m.deviceVolumeState.volumeBeforeMute("audio:Microphone", true), 0.7f);
    EXPECT_EQ(hud, (std::vector<HUDCall>{{"Microphone", 0.0f, true, AudioDirection::input}}));
    m.toggleInputMute();
    EXPECT_FLOAT_EQ(stored("Microphone", "volm", kIn), 0.7f);
    EXPECT_FALSE(m.inputMuted.get());
    m.toggleInputMute();
    m.setInputVolume(0.2f);
    EXPECT_FALSE(m.inputMuted.get());
    // The 0.7 is forgotten when 0.2 is set, so it cannot come back at a later unmute.
    EXPECT_FALSE(m.deviceVolumeState.volumeBeforeMute("audio:Microphone", true)) << "a volume set ends it";
    // This test never sets an output volume, so the entry comes from the reading of the default
    // output alone.
    EXPECT_TRUE(m.preferences->deviceVolumes.count("Speakers")) << "only output volumes are remembered";
    EXPECT_FALSE(m.preferences->deviceVolumes.count("Microphone"));

    // From here on the input has a mute control: the toggle writes that, and setting a volume has
    // to switch it off as well.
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
    // The error stays until something replaces it, so it is cleared here to make sure that the
    // next message belongs to the mute.
    m.errorMessage = std::nullopt;
    hud.clear();
    // A successful toggle ends in a refresh, which sends a request. An unchanged count shows that
    // the failure ended the operation before that.
    const std::size_t sent = requests.size();
    m.toggleSystemMute();
    EXPECT_EQ(m.errorMessage.get(), "此设备不支持系统静音。");
    EXPECT_EQ(requests.size(), sent) << "no refresh after a failure";
    EXPECT_TRUE(hud.empty());

    // A volume that can be read but not written gives the same message as having none, and the
    // attempt must not fail with a Core Audio code.
    makeDefault("Fixed");
    m.setSystemVolume(0.3f);
    EXPECT_EQ(m.errorMessage.get(), "此设备不支持系统音量调节，请使用设备自身的控制。");

    makeDefault("Speakers");
    m.errorMessage = std::nullopt;
    // The fault is limited to volume writes on this one device and is used up by the first, so the
    // reads and later writes work normally.
    world->failNext({platform::Call::setPropertyData, deviceID("Speakers"), fourcc("volm")},
                    kAudioHardwareIllegalOperationError);
    m.setSystemVolume(0.3f);
    // The message carries the status as a decimal number: kAudioHardwareIllegalOperationError
    // consists of the four characters 'nope', which as a 32-bit integer are 1852797029.
    EXPECT_EQ(m.errorMessage.get(), "设置音频属性失败（Core Audio 1852797029）");
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.5f) << "nothing published";
    EXPECT_TRUE(hud.empty());

    m.errorMessage = std::nullopt;
    world->failNext({platform::Call::setPropertyData, deviceID("Speakers"), fourcc("mute")},
                    kAudioHardwareUnspecifiedError);
    m.toggleSystemMute();
    EXPECT_EQ(m.errorMessage.get(), "设置音频属性失败（Core Audio 2003329396）");
    // The published state follows only a successful write, so the failed one leaves it unmuted.
    EXPECT_FALSE(m.systemMuted.get());
}

TEST_F(DefaultVolumeTest, ASliderForAnOutputTheSystemNoLongerUsesDoesNothing) {
    AppModel& m = started();
    const AudioObjectID virtualMain = deviceID("Virtual");
    const AudioObjectPropertyAddress address = at("dOut");
    // The system's default changes here without a refresh, so the model still shows the speakers
    // while the system already uses the other device.
    ASSERT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, sizeof(virtualMain),
                                         &virtualMain),
              kAudioHardwareNoError);
    // The slider on screen belongs to the speakers. Writing 0.2 to either device would be wrong,
    // since one is no longer in use and the other was not the one shown, so both keep their volume
    // and no error appears.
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
    // The latch is what makes the protection active. The device it names is not part of this
    // world, and the test needs only the identifier.
    protection.latchedDeviceID = "audio:Headphones";
    advanced.protection = protection;
    m.preferences.edit().advanced = advanced;
    ASSERT_TRUE(m.protectionActive());

    const std::size_t sent = requests.size();
    // While the protection is active this call ends it and goes no further, so the user's first
    // press does not also change the mute.
    m.toggleSystemMute();
    EXPECT_EQ(mute("Speakers"), 0u);
    ASSERT_EQ(requests.size(), sent + 1)
        << "the resume's own reconcile, and no refresh: resuming is the whole effect";
    EXPECT_FALSE(requests.back().protectionActive);

    // The toggle above ended the latch, so it is set again to give the volume its own start under
    // protection.
    m.preferences.edit().advanced->protection->latchedDeviceID = "audio:Headphones";
    // Unlike the toggle, setting a volume carries on after the resume: the 0.3 reaches the device
    // and is published.
    m.setSystemVolume(0.3f);
    EXPECT_FLOAT_EQ(stored("Speakers", "volm", kOut), 0.3f);
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.3f);
    EXPECT_FALSE(m.systemMuted.get());
}

TEST_F(DefaultVolumeTest, TheVolumeDisplayNamesTheSelectedDeviceAndStaysSilentWhenDisabled) {
    AppModel& m = started();
    DeviceBookmark speakers = bookmark("Speakers", true, true);
    // The alias takes precedence over the device's own name; the microphone has none and shows its
    // name.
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
    // Switching the display off silences only the display: the volume 0.2 and the muted input set
    // here still take effect and appear in the expected calls further down.
    m.setSystemVolume(0.2f);
    m.toggleInputMute();
    EXPECT_TRUE(hud.empty());

    m.preferences.edit().advanced = AdvancedPreferences{};
    m.inputVolume = std::nullopt;
    m.showHUD(true);
    EXPECT_EQ(hud, (std::vector<HUDCall>{{"Microphone", 0.0f, true, AudioDirection::input}}))
        << "an input without a volume shows 0";

    // With an empty list neither device has a name to show, so a general label for the direction
    // takes its place while the volume and mute remain the real ones.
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
    // A copy of the device record, kept for all the readings below. The jack is read from the
    // world at each call, so the changes are seen without a refresh.
    const AudioDevice speakers = *m.output();
    EXPECT_EQ(m.jackConnected(speakers), std::optional<bool>(true));
    world->setValue(speakers.id, at("jack", kOut), UInt32(0));
    EXPECT_EQ(m.jackConnected(speakers), std::optional<bool>(false));
    // Back to connected before the fault, so the false that follows can come only from the failed
    // read and not from the value.
    world->setValue(speakers.id, at("jack", kOut), UInt32(1));
    world->failNext({platform::Call::getPropertyData, speakers.id, fourcc("jack")},
                    kAudioHardwareNotReadyError);
    EXPECT_EQ(m.jackConnected(speakers), std::optional<bool>(false));
    makeDefault("PerChannel");
    // No property gives no answer at all, which differs from false: a device without a jack is not
    // reported as unplugged.
    EXPECT_EQ(m.jackConnected(*m.output()), std::nullopt);
}

} // namespace
