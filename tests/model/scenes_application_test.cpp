// Scene application on the simulated world: the devices first, then levels, switches, effects and volumes;
// a Bluetooth output that connects late, the wall-clock deadline, stopping, a missing device, protection,
// the solo, the scene hot keys and automatic switching around completion. Measured on what the devices
// play where it matters.
#include "audio/bluetooth_audio.h"
#include "audio/fixed_property_read.h"
#include "audio/hal.h"
#include "model_fixture.h"
#include "platform/files.h"
#include "settings/preferences_json.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {

using modeltest::kMusic;
using modeltest::ModelTest;

constexpr const char* kBrowser = "com.example.browser";
constexpr const char* kSpeakers = "BuiltInSpeakers";
constexpr const char* kHeadset = "USB-Headset";
constexpr const char* kMicrophone = "BuiltInMicrophone";
// A catalog id is the device's UID with "audio:" in front. Bookmarks and scenes use this form,
// while deviceID() and the volume helpers below take the bare UID, so the two sets of constants
// are not interchangeable.
constexpr const char* kSpeakersID = "audio:BuiltInSpeakers";
constexpr const char* kHeadsetID = "audio:USB-Headset";
constexpr const char* kMicrophoneID = "audio:BuiltInMicrophone";
constexpr const char* kAirPodsID = "bluetooth:AC-DE-48-23-45-67";
// The UID of the audio device that the AirPods bring once connected. Until then they are known
// only by the Bluetooth id above, which is what a scene stores.
constexpr const char* kAirPodsOutput = "AC-DE-48-23-45-67:output";
constexpr const char* kNotReady = "场景设备未全部就绪，未应用音量配置。已完成的设备切换会保留。";
constexpr const char* kDeviceGone = "场景中的设备已不在列表中，请重新保存场景。";
// This is 10^(-12/20). The players' tones are made at -12, so a player at full level on a device
// at full volume should measure about 0.251, and each volume on the way multiplies it.
constexpr double kTone = 0.25118864315095801; // -12 dBFS peak

// Speakers (volume 0.5, mute; the default output), a USB headset with volume and mute both ways, the
// built-in microphone (volume 0.7, mute; the default input), paired AirPods that are not connected and
// answer a connection after `airPodsAfter` seconds, and two players: music at 1 kHz, a browser at 2 kHz.
platform::Scenario sceneWorld(double airPodsAfter = 8) {
    platform::Scenario scenario;
    platform::DeviceSpec headset = support::headsetWithMicrophone(kHeadset);
    headset.name = "USB 耳机";
    headset.output.mainVolume = platform::VolumeSpec{0.8f, true};
    headset.output.mute = false;
    headset.input.mainVolume = platform::VolumeSpec{0.9f, true};
    headset.input.mute = false;
    platform::DeviceSpec microphone = modeltest::builtInMicrophone();
    microphone.input.mute = false;
    scenario.devices = {modeltest::builtInSpeakers(), headset, microphone};

    platform::BluetoothDeviceSpec airPods = modeltest::pairedAirPods();
    airPods.connect.after = airPodsAfter;
    scenario.desktop.bluetooth.devices = {airPods};

    scenario.processes = {support::player(612, support::tone(1000, -12), kMusic),
                          support::player(640, support::tone(2000, -12), kBrowser)};
    scenario.defaultOutput = kSpeakers;
    scenario.defaultInput = kMicrophone;
    return scenario;
}

// The amplitude heard from each player. Their tones lie at different frequencies, so one capture
// tells them apart even when both are mixed on the same device.
struct Played {
    double music = 0, browser = 0;
};

class SceneApplication : public ModelTest {
  protected:
    // Takes the scenario as a parameter so that a derived fixture can alter the world before the
    // base fixture is built on it.
    explicit SceneApplication(platform::Scenario scenario = sceneWorld()) : ModelTest(std::move(scenario)) {}

    // The catalog of the live devices as the catalog update records them, plus `change`.
    Preferences catalogued() const {
        Preferences preferences;
        DeviceListPreferences list;
        const AudioObjectID out = world->defaultDevice(false), in = world->defaultDevice(true);
        for (const AudioDevice& device : AudioDevice::all())
            list.devices.push_back(BluetoothAudio::bookmark(device, {}, in, out));
        preferences.deviceList = list;
        // The device volume memory would restore volumes of its own on every selection.
        preferences.rememberDevices = false;
        return preferences;
    }

    // Starts on `stored` and lets the first Bluetooth scan finish (the AirPods join the catalog).
    AppModel& startOn(const Preferences& stored, bool realSessions = false) {
        // The settings have to be on disk before start(), which loads them into the model.
        writeSettings(stored);
        // Tests that measure sound pass true to get real tap sessions. Those that inspect
        // `requests` leave it false and start with an empty factory.
        AppModel& m =
            start(true, realSessions ? AudioEngine::tapSessionFactory() : AudioEngine::SessionFactory{});
        pump();
        return m;
    }

    // Searches the model's current catalog, so the AirPods are found only after the scan has added
    // them. An unknown id fails the test without stopping it, and the caller goes on with an empty
    // bookmark.
    DeviceBookmark entry(const std::string& id) const {
        for (const DeviceBookmark& b : model->preferences->deviceList->devices)
            if (b.id == id) return b;
        ADD_FAILURE() << id << " is not in the catalog";
        return {};
    }

    float deviceVolume(const std::string& uid, bool input) const {
        // -1 lies outside 0...1, so a volume that cannot be read matches no expected level.
        return HAL::volume(deviceID(uid), input).value_or(-1);
    }
    bool deviceMuted(const std::string& uid, bool input) const {
        // A mute that cannot be read counts as not muted, so a check for "not muted" also passes
        // on a device without a mute control.
        return HAL::read32<UInt32>(deviceID(uid), fourcc("mute"),
                                   input ? kAudioObjectPropertyScopeInput : kAudioObjectPropertyScopeOutput)
                   .value_or(0) != 0;
    }

    // What a device plays once the engine queue has run and the ramps have settled.
    Played play(const std::string& uid) {
        // The queue has to run before the capture, otherwise the sound measured could still be
        // that of the sessions before the last change.
        pump();
        const platform::Capture capture = settledCapture(uid);
        return {support::toneAmplitude(capture, 0, 1000), support::toneAmplitude(capture, 0, 2000)};
    }

    // Refreshes as the timer does until `done` holds or `limit` wall-clock seconds pass; the seconds taken.
    double until(const std::function<bool()>& done, double limit) {
        // The condition is tested before each quarter-second step, so the result is 0 if it
        // already holds and can exceed the true moment by up to one step. On a timeout it is at
        // least `limit`, which is how a caller notices.
        const double start = time.wallClock();
        while (!done() && time.wallClock() - start < limit)
            advance(0.25);
        return time.wallClock() - start;
    }

    // Leaves all other fields at their defaults: no devices and no stored app levels, so each test
    // sets just what its scene should carry.
    static AudioScene sceneNamed(const std::string& id, const std::string& name) {
        AudioScene scene;
        scene.id = id;
        scene.name = name;
        return scene;
    }
};

// Saves a scene, changes nearly everything it covers, applies it and compares three views of the
// result: the model, the simulated devices and the sound. Real sessions are used, so the order of
// the audio calls can be checked as well.
TEST_F(SceneApplication, ASavedSceneComesBackWholeAfterEverythingChangedAndIsHeardSo) {
    AppModel& m = startOn(catalogued(), true);
    m.setAppVolume(kMusic, 0.3f);
    m.toggleAppMute(kBrowser);
    m.setSystemVolume(0.4f);
    m.setInputVolume(0.6f);
    m.toggleInputMute();
    m.saveScene("夜间", std::nullopt);
    // A copy rather than a reference, because the model's preferences are edited many times before
    // the scene is applied and compared.
    const AudioScene saved = m.preferences->advanced->scenes.at(0);
    EXPECT_EQ(saved.outputDeviceID, kSpeakersID);
    EXPECT_EQ(saved.inputDeviceID, kMicrophoneID);
    EXPECT_EQ(m.sceneState(saved), "当前配置");
    const Played before = play(kSpeakers);
    // The system volume and the app's level multiply: 0.4 * 0.3 * 0.251 is about 0.030.
    EXPECT_NEAR(before.music, 0.4 * 0.3 * kTone, 1e-3);
    EXPECT_LT(before.browser, 1e-5);

    // Everything else: both devices, levels, solo, equaliser, boost, multi-output, the speakers' volume.
    m.selectBookmark(entry(kHeadsetID), false);
    m.selectBookmark(entry(kHeadsetID), true);
    ASSERT_EQ(m.outputID.get(), deviceID(kHeadset));
    m.setAppVolume(kMusic, 1.0f);
    m.toggleAppMute(kBrowser);
    DeviceEQ eq;
    eq.enabled = true;
    eq.bands = {0, 0, 6, 0, 0};
    m.setEQ(kSpeakersID, eq);
    m.toggleBoost(kSpeakersID);
    m.setMultiDevice(kSpeakersID, true);
    m.setMultiDevice(kHeadsetID, true);
    m.setMultiEnabled(true);
    m.toggleSolo(kBrowser);
    m.setSystemVolume(0.9f);
    m.toggleInputMute();
    // Both defaults are now on the headset, so these two volumes are written straight to the
    // devices. Applying the scene must set them again, which works only if it switches the devices
    // before it sets the levels.
    HAL::setVolume(deviceID(kSpeakers), 0.2f, false);
    HAL::setVolume(deviceID(kMicrophone), 0.1f, true);
    m.refresh(true);
    EXPECT_EQ(m.sceneState(saved), "已调整");
    ASSERT_TRUE(m.preferences->advanced->multiOutput.enabled);
    // Proves that the headset is audible now, so the silence measured on it after the scene means
    // something.
    ASSERT_GT(play(kHeadset).browser, 0.1);

    // Recording starts right before the scene is applied, so the list holds no calls from the
    // setup above.
    world->recordCalls(true);
    m.applyScene(saved);
    // Every session's aggregate device was gone before the output changed.
    const std::vector<platform::CallRecord> calls = world->calls();
    // Finds the first write of the system's default output. The two counts below look only at the
    // calls before it.
    const auto outputWrite = std::find_if(calls.begin(), calls.end(), [](const platform::CallRecord& c) {
        return c.call == platform::Call::setPropertyData && c.object == kAudioObjectSystemObject &&
               c.address.mSelector == fourcc("dOut");
    });
    ASSERT_NE(outputWrite, calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), outputWrite,
                            [](const platform::CallRecord& c) {
                                return c.call == platform::Call::destroyAggregateDevice;
                            }),
              2)
        << "both players' sessions";
    // No session may be rebuilt before the switch either. One created too early would have been
    // set up while the headset was still the default output.
    EXPECT_EQ(std::count_if(calls.begin(), outputWrite,
                            [](const platform::CallRecord& c) {
                                return c.call == platform::Call::createAggregateDevice;
                            }),
              0);
    world->recordCalls(false);
    EXPECT_FALSE(m.applyingSceneID.get()) << "live devices complete within the call";
    EXPECT_FALSE(m.sceneToApply);
    EXPECT_FALSE(m.errorMessage.get());
    // Asks the simulated system itself, so a model that merely believes it has switched would not
    // pass.
    EXPECT_EQ(world->defaultDevice(false), deviceID(kSpeakers));
    EXPECT_EQ(world->defaultDevice(true), deviceID(kMicrophone));
    EXPECT_EQ(m.preferences->apps, saved.apps);
    EXPECT_EQ(m.preferences->processingEnabled, saved.processingEnabled);
    EXPECT_EQ(m.preferences->advanced->equalizers, saved.equalizers);
    EXPECT_EQ(m.preferences->advanced->multiOutput, saved.multiOutput);
    EXPECT_EQ(m.preferences->advanced->boostedOutputs, saved.boostedOutputs);
    EXPECT_FALSE(m.soloAppID.get());
    // Back from the 0.2 written directly to the device above, not from the 0.9 that was set while
    // the headset was the output.
    EXPECT_FLOAT_EQ(deviceVolume(kSpeakers, false), 0.4f);
    EXPECT_FALSE(deviceMuted(kSpeakers, false));
    EXPECT_FLOAT_EQ(deviceVolume(kMicrophone, true), 0.6f);
    EXPECT_TRUE(deviceMuted(kMicrophone, true));
    EXPECT_EQ(m.transientNotice.get(), "已应用场景 · 夜间");
    EXPECT_EQ(m.activeSceneID.get(), saved.id);
    EXPECT_EQ(m.activeSceneReference.get(), saved);
    EXPECT_EQ(m.sceneState(saved), "当前配置");

    const Played after = play(kSpeakers);
    EXPECT_NEAR(after.music, before.music, 1e-3) << "no equaliser, no boost, the scene's level";
    EXPECT_LT(after.browser, 1e-5);
    const Played headset = play(kHeadset);
    EXPECT_LT(headset.music, 1e-5) << "multi-output is off again";
    EXPECT_LT(headset.browser, 1e-5);

    // Just past the notice's lifetime. The further second below also outlasts the save debounce,
    // so the file can be read.
    advance(AppModel::noticeDuration + 0.1);
    EXPECT_FALSE(m.transientNotice.get());
    advance(1);
    const Preferences onDisk = PreferencesStore(settingsFile()).load();
    EXPECT_EQ(onDisk.apps, saved.apps) << "completion saves";

    // One changed level, 0.3 to 0.5, is enough for the scene to stop counting as the current
    // configuration.
    m.setAppVolume(kMusic, 0.5f);
    EXPECT_EQ(m.sceneState(saved), "已调整");
}

TEST_F(SceneApplication, ASceneWithoutDevicesAppliesAtOnceAndLeavesTheDevicesAlone) {
    AppModel& m = startOn(catalogued());
    AudioScene scene = sceneNamed("S", "安静");
    scene.apps[kMusic].volume = 0.25f;
    scene.processingEnabled = false;
    scene.systemVolume = 0.15f;
    scene.systemMuted = true;
    scene.inputVolume = 0.35f;
    // The headset is not the current output, yet its equaliser and boost must be stored, since
    // both are kept per device and not just for the one playing.
    scene.equalizers[kHeadsetID].enabled = true;
    scene.boostedOutputs = std::map<std::string, bool>{{kHeadsetID, true}};
    // The scene has no entry for the browser. This mute must vanish, which shows that the stored
    // levels are replaced and not merged.
    m.preferences.edit().apps[kBrowser].muted = true;
    const std::size_t sent = requests.size();

    m.applyScene(scene);
    EXPECT_FALSE(m.applyingSceneID.get());
    EXPECT_EQ(m.outputID.get(), deviceID(kSpeakers));
    EXPECT_EQ(m.preferences->apps, scene.apps) << "every stored level is replaced";
    EXPECT_FALSE(m.preferences->processingEnabled);
    EXPECT_EQ(m.preferences->advanced->equalizers, scene.equalizers);
    EXPECT_EQ(m.preferences->advanced->boostedOutputs, scene.boostedOutputs);
    EXPECT_FLOAT_EQ(deviceVolume(kSpeakers, false), 0.15f);
    EXPECT_TRUE(deviceMuted(kSpeakers, false));
    EXPECT_FLOAT_EQ(deviceVolume(kMicrophone, true), 0.35f);
    EXPECT_FALSE(deviceMuted(kMicrophone, true));
    EXPECT_EQ(m.transientNotice.get(), "已应用场景 · 安静");
    ASSERT_GT(requests.size(), sent);
    EXPECT_TRUE(requests.back().levels.empty()) << "processing is off";

    // Absent boosts stay absent; an unmuted scene unmutes.
    AudioScene plain = sceneNamed("P", "平常");
    plain.systemVolume = 0.6f;
    plain.apps[kMusic].volume = 0.65f;
    const std::size_t before = requests.size();
    m.applyScene(plain);
    // Nothing here refreshes (no mute changes), so completion's own reconcile sends the levels.
    ASSERT_GT(requests.size(), before);
    EXPECT_FLOAT_EQ(requests.back().levels.at(kMusic).volume, 0.65f);
    EXPECT_FALSE(m.preferences->advanced->boostedOutputs);
    EXPECT_FLOAT_EQ(deviceVolume(kSpeakers, false), 0.6f);
    EXPECT_FALSE(deviceMuted(kSpeakers, false));
    // Fails only if the model holds an input volume other than 0.35, the value the previous scene
    // left behind. Having no input volume at all is accepted.
    EXPECT_FALSE(m.inputVolume->has_value() && *m.inputVolume.get() != 0.35f)
        << "no input volume: left alone";
}

// A scene's levels go through the rule of the volume sliders: not a number is 1, the rest is held to 0...1,
// in what is stored, sent to the engine, kept as the applied scene and written to the file.
TEST_F(SceneApplication, ASceneLevelOutsideZeroToOneIsStoredClampedLikeASliderValue) {
    AppModel& m = startOn(catalogued());
    // No player in the world has this id, so the rule is shown to cover stored levels of apps that
    // are not running.
    constexpr const char* kSilent = "com.example.silent";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AudioScene scene = m.currentSceneSnapshot("越界");
    scene.apps[kMusic].volume = 1.7f;
    scene.apps[kBrowser].volume = -0.5f;
    scene.apps[kSilent].volume = nan;
    // One value above the range, one below and one NaN, the last under an id that is no device.
    // They become 1, 0 and 1, and the unknown id keeps its entry.
    scene.multiOutput = {
        true, {kSpeakersID, kHeadsetID}, {{kSpeakersID, 1.7f}, {kHeadsetID, -0.5f}, {"x", nan}}};
    m.applyScene(scene);

    EXPECT_EQ(m.level(kMusic).volume, 1.0f);
    EXPECT_EQ(m.level(kBrowser).volume, 0.0f);
    EXPECT_EQ(m.level(kSilent).volume, 1.0f);
    const std::map<std::string, float> clamped{{kSpeakersID, 1.0f}, {kHeadsetID, 0.0f}, {"x", 1.0f}};
    EXPECT_EQ(m.effectiveAdvanced().multiOutput.levels, clamped);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().levels.at(kMusic).volume, 1.0f);
    EXPECT_EQ(requests.back().advanced.multiOutput.levels, clamped);
    // The scene passed in still holds 1.7, -0.5 and NaN, so a plain comparison with the stored
    // values would call it changed. NaN alone would do that, as it equals nothing.
    EXPECT_EQ(m.sceneState(scene), "当前配置") << "the applied scene is the clamped one";

    advance(0.5); // the debounced save
    const Preferences onDisk = settings::decodeDocument(platform::readFile(settingsFile()));
    EXPECT_EQ(onDisk.apps.at(kMusic).volume, 1.0f);
    EXPECT_EQ(onDisk.apps.at(kBrowser).volume, 0.0f);
    ASSERT_TRUE(onDisk.advanced);
    EXPECT_EQ(onDisk.advanced->multiOutput.levels, clamped);
}

TEST_F(SceneApplication, ABluetoothOutputThatConnectsAfterEightSecondsCompletesOnceItIsTheDefault) {
    AppModel& m = startOn(catalogued());
    AudioScene scene = sceneNamed("BT", "耳机");
    // The output has to be connected first while the input is already live, so the two halves of
    // this scene become ready at different times.
    scene.outputDeviceID = kAirPodsID;
    scene.inputDeviceID = kHeadsetID;
    scene.apps[kMusic].volume = 0.2f;
    ASSERT_EQ(entry(kAirPodsID).id, kAirPodsID) << "the scan remembered the AirPods";

    m.applyScene(scene);
    EXPECT_EQ(m.applyingSceneID.get(), "BT");
    EXPECT_EQ(m.inputID.get(), deviceID(kHeadset)) << "the live input is switched at once";
    // Pending selections are keyed by direction: false is the output, true the input.
    EXPECT_TRUE(m.pending.count(false)) << "the AirPods through a pending selection";
    EXPECT_EQ(m.sceneState(scene), "切换中");

    // The limit of 27 s stays below the 28 s deadline, so the loop cannot end because the scene
    // gave up.
    const double waited = until([&] { return !m.applyingSceneID->has_value(); }, 27);
    // The connection takes 8 s and the state is polled every 0.25 s. The upper bound of 10 s
    // leaves room for the audio device to appear and for the refresh that notices it.
    EXPECT_GE(waited, 8.0);
    EXPECT_LT(waited, 10.0);
    EXPECT_EQ(m.outputID.get(), deviceID(kAirPodsOutput));
    EXPECT_EQ(m.inputID.get(), deviceID(kHeadset));
    EXPECT_FLOAT_EQ(m.preferences->apps.at(kMusic).volume, 0.2f);
    EXPECT_EQ(m.transientNotice.get(), "已应用场景 · 耳机");
    EXPECT_EQ(m.activeSceneID.get(), "BT");
    EXPECT_FALSE(m.errorMessage.get());
}

class SceneNeverReady : public SceneApplication {
  protected:
    // The scenario function has to be static: it runs to produce the argument of the base
    // constructor, before any part of this object exists.
    SceneNeverReady() : SceneApplication(audioNeverComes()) {}
    static platform::Scenario audioNeverComes() {
        platform::Scenario scenario = sceneWorld();
        // It connects, but its audio device never comes.
        scenario.desktop.bluetooth.devices[0].connect.after = 1;
        // The connection itself succeeds after 1 s, so the scene is held up by the missing audio
        // device and not by a failed connection.
        scenario.desktop.bluetooth.devices[0].connect.audioAfter = std::nullopt;
        return scenario;
    }
    // The input can switch at once, the output never can. The level 0.2 and the volume 0.1 differ
    // from what the world starts with, so a scene that was applied too early shows up in either.
    AudioScene waitingScene() const {
        AudioScene scene = sceneNamed("BT", "耳机");
        scene.outputDeviceID = kAirPodsID;
        scene.inputDeviceID = kHeadsetID;
        scene.apps[kMusic].volume = 0.2f;
        scene.systemVolume = 0.1f;
        return scene;
    }
};

TEST_F(SceneNeverReady, AtTwentyEightSecondsItGivesUpKeepingTheSwitchesMadeAndNothingElse) {
    AppModel& m = startOn(catalogued());
    m.preferences.edit().apps[kMusic].volume = 0.9f;
    // Read before the call. Simulated time moves only when a test advances it, so the deadline can
    // be compared exactly.
    const double requested = time.wallClock();
    m.applyScene(waitingScene());
    EXPECT_EQ(m.sceneToApply->deadline, requested + 28);

    // Exactly at the deadline it still waits.
    advance(28 - (time.wallClock() - requested));
    // A forced refresh at exactly 28 s. The scene is given up only once the deadline has passed,
    // not when it is reached.
    m.refresh(true);
    EXPECT_EQ(m.applyingSceneID.get(), "BT");
    EXPECT_NE(m.errorMessage.get(), kNotReady);

    advance(AppModel::refreshInterval);
    EXPECT_FALSE(m.applyingSceneID.get());
    EXPECT_FALSE(m.sceneToApply);
    EXPECT_EQ(m.errorMessage.get(), kNotReady);
    // Giving up also ends the AirPods' selection. Left pending, it could still switch the output
    // long after the message was shown.
    EXPECT_TRUE(m.pending.empty());
    EXPECT_TRUE(m.connectionLabels->empty());
    EXPECT_EQ(m.inputID.get(), deviceID(kHeadset)) << "the switch already made stays";
    EXPECT_EQ(m.outputID.get(), deviceID(kSpeakers));
    // 0.9 was set before the scene, which carries 0.2. Levels are applied only at completion, so
    // none of them may have changed.
    EXPECT_FLOAT_EQ(m.preferences->apps.at(kMusic).volume, 0.9f) << "levels untouched";
    EXPECT_FLOAT_EQ(deviceVolume(kSpeakers, false), 0.5f) << "volumes untouched";
    EXPECT_FALSE(m.activeSceneID.get());
    EXPECT_FALSE(m.transientNotice.get());
}

TEST_F(SceneNeverReady, TheDeadlineIsWallClockTime) {
    AppModel& m = startOn(catalogued());
    m.applyScene(waitingScene());
    // The wall clock jumps ahead (a clock change): the next refresh gives up, though little uptime passed.
    time.advanceWallClock(30);
    // The clock now reads 30 s past the request, beyond the deadline of 28, although only one
    // refresh interval is really waited.
    advance(AppModel::refreshInterval);
    EXPECT_FALSE(m.applyingSceneID.get());
    EXPECT_EQ(m.errorMessage.get(), kNotReady);
}

TEST_F(SceneNeverReady, StoppingClearsThePendingSceneAndItsSelectionsWithoutAMessage) {
    AppModel& m = startOn(catalogued());
    m.applyScene(waitingScene());
    // By now the AirPods have connected, but without an audio device, so the scene is still
    // waiting.
    advance(3);
    ASSERT_EQ(m.applyingSceneID.get(), "BT");
    ASSERT_FALSE(m.pending.empty());
    // Cleared so that the check after the stop sees only messages that came later.
    m.errorMessage = std::nullopt;

    m.stopSceneApplication();
    EXPECT_FALSE(m.applyingSceneID.get());
    EXPECT_FALSE(m.sceneToApply);
    EXPECT_TRUE(m.pending.empty());
    EXPECT_TRUE(m.connectionLabels->empty());
    EXPECT_EQ(m.inputID.get(), deviceID(kHeadset)) << "switches made stay";
    // Runs well past the original deadline. A deadline that survived the stop would produce its
    // message in this time.
    advance(40);
    EXPECT_NE(m.errorMessage.get(), kNotReady) << "no message, then or later";
    EXPECT_FALSE(m.transientNotice.get());
    EXPECT_NE(m.level(kMusic).volume, 0.2f);
}

// All three cases run on the same model, one after the other, so each must leave it able to take
// the next scene.
TEST_F(SceneNeverReady, AManualSelectionOrSleepEndsThePendingSceneAndRoutingSetupHoldsCompletionOff) {
    struct Case {
        const char* what;
        std::function<void(AppModel&)> end;
    };
    const std::vector<Case> cases = {
        {"manual output", [this](AppModel& m) { m.selectBookmark(entry(kSpeakersID), false); }},
        {"manual input", [this](AppModel& m) { m.selectBookmark(entry(kMicrophoneID), true); }},
        {"sleep", [](AppModel& m) { m.willSleep(); }},
    };
    AppModel& m = startOn(catalogued());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m.applyScene(waitingScene());
        advance(2);
        ASSERT_EQ(m.applyingSceneID.get(), "BT");
        c.end(m);
        EXPECT_FALSE(m.applyingSceneID.get());
        EXPECT_FALSE(m.sceneToApply);
        EXPECT_FALSE(m.pending.count(false)) << "the AirPods' selection is cancelled";
        // Only the sleep case needs this. The model has to be awake again, or the following 30 s
        // would not show whether the scene comes back.
        if (m.sleeping) m.didWake();
        // Together with the 2 s above this makes 32 s, past the scene's deadline.
        advance(30);
        EXPECT_NE(m.errorMessage.get(), kNotReady);
    }

    // While the scene's own devices are being selected, completion waits.
    AudioScene plain = sceneNamed("P", "平常");
    // Put in place by hand with a scene that names no devices. It is ready at once, so the setup
    // flag is the only thing that can hold it back.
    m.sceneToApply = PendingScene{plain, time.wallClock() + 28};
    m.sceneRoutingSetup = true;
    m.finishSceneIfReady();
    EXPECT_TRUE(m.sceneToApply);
    m.sceneRoutingSetup = false;
    m.finishSceneIfReady();
    EXPECT_FALSE(m.sceneToApply);
    EXPECT_EQ(m.activeSceneID.get(), "P");
}

TEST_F(SceneNeverReady, AMissingDeviceIsRefusedAfterTheEarlierPendingSceneWasDropped) {
    AppModel& m = startOn(catalogued());
    m.applyScene(waitingScene());
    ASSERT_EQ(m.applyingSceneID.get(), "BT");
    // Taken after the first scene, so this is the headset: the waiting scene switched the live
    // input at once, and a refused scene must not undo that.
    const AudioObjectID inputBefore = m.inputID.get();

    for (bool input : {false, true}) {
        AudioScene gone = sceneNamed("GONE", "旧的");
        (input ? gone.inputDeviceID : gone.outputDeviceID) = "audio:Unplugged-Forever";
        gone.apps[kMusic].volume = 0.05f;
        // The refused scene drops the pending one, so each round needs a new one to show the drop
        // for the output and for the input.
        m.applyScene(waitingScene());
        m.errorMessage = std::nullopt;
        m.applyScene(gone);
        EXPECT_EQ(m.errorMessage.get(), kDeviceGone);
        EXPECT_FALSE(m.applyingSceneID.get()) << "neither scene is pending";
        EXPECT_FALSE(m.sceneToApply);
        EXPECT_TRUE(m.pending.empty());
        EXPECT_TRUE(m.connectionLabels->empty());
        EXPECT_EQ(m.inputID.get(), inputBefore);
        // The refused scene carries 0.05. A device is checked for before any level is touched, so
        // that value must not appear.
        EXPECT_NE(m.level(kMusic).volume, 0.05f) << "nothing applied";
    }
}

TEST_F(SceneApplication, UnderProtectionTheOutputStaysSilentAndEverythingElseIsApplied) {
    Preferences stored = catalogued();
    DisconnectProtection protection;
    protection.enabled = true;
    protection.deviceIDs = {kHeadsetID};
    protection.latchedDeviceID = kHeadsetID;
    // The saved outputs are keyed by the bare UID, unlike the protected devices above, which use
    // catalog ids. The entry records the speakers at 0.5 and unmuted, the state from before
    // protection silenced them.
    protection.savedOutputs = std::map<std::string, ProtectedOutputVolume>{{kSpeakers, {0.5f, false}}};
    // The latch is already set in the stored settings, so protection is in force from the first
    // refresh without a disconnect being simulated.
    stored.advanced.emplace().protection = protection;
    AppModel& m = startOn(stored, true);
    ASSERT_TRUE(m.protectionActive());
    ASSERT_TRUE(deviceMuted(kSpeakers, false)) << "the refresh silences the default output";

    AudioScene scene = sceneNamed("S", "外放");
    scene.outputDeviceID = kSpeakersID;
    // The scene asks for 0.9 and unmuted. Both must be held back, or the speakers would become
    // audible while protection is active.
    scene.systemVolume = 0.9f;
    scene.systemMuted = false;
    scene.apps[kMusic].volume = 0.3f;
    scene.inputVolume = 0.2f;
    m.applyScene(scene);
    EXPECT_FALSE(m.applyingSceneID.get());
    EXPECT_TRUE(m.protectionActive()) << "the scene's own selection keeps the latch";
    EXPECT_TRUE(deviceMuted(kSpeakers, false));
    // Still the volume the speakers started with, so the scene's 0.9 was not written behind the
    // mute either.
    EXPECT_FLOAT_EQ(deviceVolume(kSpeakers, false), 0.5f);
    EXPECT_FLOAT_EQ(m.preferences->apps.at(kMusic).volume, 0.3f);
    EXPECT_FLOAT_EQ(deviceVolume(kMicrophone, true), 0.2f) << "the input is not protected";
    EXPECT_EQ(m.transientNotice.get(), "已应用场景 · 外放");
    const Played played = play(kSpeakers);
    EXPECT_LT(played.music, 1e-5);
    EXPECT_LT(played.browser, 1e-5);
}

TEST_F(SceneApplication, ASceneHotKeyAppliesItsSceneAndDeletingTheSceneUnregistersIt) {
    Preferences stored = catalogued();
    AdvancedPreferences advanced;
    AudioScene scene = sceneNamed("HK", "快捷");
    scene.apps[kMusic].volume = 0.45f;
    scene.systemVolume = 0.3f;
    advanced.scenes = {scene};
    Shortcut shortcut;
    shortcut.key = 18;
    shortcut.modifiers = Shortcut::command | Shortcut::option;
    shortcut.label = "1";
    // Keyed by scene id, so the key has to match the scene's own id for the press to find it.
    advanced.sceneShortcuts = std::map<std::string, Shortcut>{{"HK", shortcut}};
    stored.advanced = advanced;
    AppModel& m = startOn(stored);
    m.soloAppID = std::string(kMusic);

    ASSERT_TRUE(desktop->press(18, shortcut.modifiers));
    // The press is handled on the queue, so nothing is applied until it has run.
    pump();
    EXPECT_EQ(m.activeSceneID.get(), "HK");
    EXPECT_FLOAT_EQ(m.preferences->apps.at(kMusic).volume, 0.45f);
    EXPECT_FALSE(m.soloAppID.get()) << "completion ends the solo";
    EXPECT_EQ(m.transientNotice.get(), "已应用场景 · 快捷");

    m.deleteScene("HK");
    EXPECT_FALSE(desktop->press(18, shortcut.modifiers)) << "its hot key is gone";
    EXPECT_FALSE(m.preferences->advanced->sceneShortcuts->count("HK"));
    // A press of an id no scene has any more does nothing.
    desktop->deliverHotKeyEvent(EventHotKeyID{HotkeyManager::signature, HotkeyManager::firstSceneID});
    pump();
    // This was "HK" before. Deleting the scene cleared it, and the late event did not bring it
    // back.
    EXPECT_FALSE(m.activeSceneID.get());
}

// Automatic switching prefers the headset. A scene pending for the AirPods holds the rules off while the
// topology settles; a second scene for the speakers then completes with mute toggles, whose refreshes run
// the rules. The topology is handled before those toggles, so the speakers stay.
TEST_F(SceneNeverReady, CompletionHandsTheTopologyToTheSceneBeforeItsMuteTogglesRefresh) {
    Preferences stored = catalogued();
    AdvancedPreferences advanced;
    advanced.autoOutput = true;
    // The order is the preference: with both devices live, the rules would choose the headset over
    // the speakers.
    advanced.automaticOutputIDs = std::vector<std::string>{kHeadsetID, kSpeakersID};
    stored.advanced = advanced;
    AppModel& m = startOn(stored);
    m.applyScene(waitingScene());
    advance(5);
    ASSERT_EQ(m.applyingSceneID.get(), "BT");
    // The headset is live and preferred, so the rules would have moved the output by now if the
    // pending scene did not hold them off.
    ASSERT_EQ(m.outputID.get(), deviceID(kSpeakers)) << "no switching while a scene is pending";

    AudioScene speakers = sceneNamed("SP", "扬声器");
    speakers.outputDeviceID = kSpeakersID;
    speakers.systemVolume = 0.3f;
    // Output and input are both unmuted at this point, so the scene has to toggle each of them,
    // and each toggle refreshes.
    speakers.systemMuted = true;
    speakers.inputMuted = true;
    speakers.inputVolume = 0.5f;
    m.applyScene(speakers);
    EXPECT_FALSE(m.applyingSceneID.get());
    EXPECT_EQ(m.transientNotice.get(), "已应用场景 · 扬声器");
    EXPECT_EQ(world->defaultDevice(false), deviceID(kSpeakers))
        << "the toggles' refreshes kept the scene's output";
    // The topology counts as handled, so a later refresh finds nothing new for the rules to act
    // on.
    EXPECT_EQ(m.acceptedRuleTopology, m.currentRuleTopology());
    EXPECT_TRUE(deviceMuted(kSpeakers, false));
    EXPECT_TRUE(m.inputMuted.get());
    advance(10);
    EXPECT_EQ(world->defaultDevice(false), deviceID(kSpeakers)) << "and later refreshes leave it alone";
}

} // namespace
