// Automatic switching by priority on the simulated world: the topology fingerprint, the 1.5 s of stable
// wall-clock time, the handled topology (a manual choice is left alone, a failed switch is not retried until
// the devices change), forced runs, input and output apart, Bluetooth devices through a pending selection,
// and the list edits.
#include "model_fixture.h"
#include "platform/sim/sim_world.h"

#include <algorithm>
#include <filesystem>

namespace {

using modeltest::bookmark;
using modeltest::ModelTest;

constexpr const char* kSpeakers = "BuiltInSpeakers";
constexpr const char* kHeadset = "USB-Headset";
constexpr const char* kMicrophone = "BuiltInMicrophone";
constexpr const char* kPhonesAddress = "00-1A-7D-DA-71-13";

// A catalog entry for a live device that has both directions.
DeviceBookmark bothWays(const std::string& uid) {
    DeviceBookmark b = bookmark(uid, true, true);
    b.inputUID = uid;
    b.supportsInput = true;
    b.showInput = true;
    return b;
}

DeviceBookmark bluetoothPhones(const std::string& address) {
    DeviceBookmark b;
    b.id = "bluetooth:" + address;
    b.name = "蓝牙耳机";
    b.symbol = "headphones";
    b.bluetoothAddress = address;
    b.supportsOutput = true;
    b.showOutput = true;
    return b;
}

platform::DeviceSpec bluetoothDevice(const std::string& address) {
    platform::DeviceSpec spec = support::outputDevice(address + ":output", 2, fourcc("blue"));
    spec.name = "蓝牙耳机";
    return spec;
}

class AutomaticSwitching : public ModelTest {
  protected:
    // The speakers, the headset and the microphone in the catalog; the headset first in both lists.
    static Preferences settings(bool autoOutput, bool autoInput) {
        Preferences p;
        p.deviceList = DeviceListPreferences{
            {bookmark(kSpeakers, true, true), bothWays(kHeadset), bookmark(kMicrophone, false, true)},
            std::nullopt};
        AdvancedPreferences a;
        a.autoOutput = autoOutput;
        a.autoInput = autoInput;
        a.automaticOutputIDs = std::vector<std::string>{"audio:USB-Headset", "audio:BuiltInSpeakers"};
        a.automaticInputIDs = std::vector<std::string>{"audio:USB-Headset", "audio:BuiltInMicrophone"};
        p.advanced = a;
        return p;
    }

    // Starts the model with the headset unplugged.
    AppModel& startUnplugged(const Preferences& p) {
        headset = deviceID(kHeadset);
        world->removeDevice(headset);
        writeSettings(p);
        return start();
    }
    // Plugs the headset back in and lets one refresh see it, at this wall-clock time.
    void plugHeadset() {
        world->restoreDevice(headset);
        model->refresh(true);
    }

    void advanceWallClockAndRefresh(double seconds) {
        time.advanceWallClock(seconds);
        model->refresh(true);
    }

    AudioObjectID systemDefault(bool input) const { return world->defaultDevice(input); }

    // Writes of the system's default output ('dOut') or input ('dIn ') device since recording began.
    std::size_t defaultWrites(bool input) const {
        const auto calls = world->calls();
        return std::count_if(calls.begin(), calls.end(), [&](const platform::CallRecord& c) {
            return c.call == platform::Call::setPropertyData && c.object == kAudioObjectSystemObject &&
                   c.address.mSelector == (input ? fourcc("dIn ") : fourcc("dOut"));
        });
    }

    AudioObjectID headset = 0;
};

TEST_F(AutomaticSwitching, TheTopologyListsEveryCatalogEntryWithItsLiveOutputAndInputSorted) {
    AppModel& m = start(false);
    EXPECT_EQ(m.currentRuleTopology(), "") << "an empty catalog";

    Preferences p = settings(false, false);
    p.deviceList->devices.push_back(bookmark("Gone", true, true));
    m.preferences = p;
    m.devices = AudioDevice::all();
    const std::string speakers = std::to_string(deviceID(kSpeakers));
    const std::string usb = std::to_string(deviceID(kHeadset));
    const std::string microphone = std::to_string(deviceID(kMicrophone));
    EXPECT_EQ(m.currentRuleTopology(), "audio:BuiltInMicrophone:0:" + microphone +
                                           "|audio:BuiltInSpeakers:" + speakers + ":0|audio:Gone:0:0" +
                                           "|audio:USB-Headset:" + usb + ":" + usb);
}

TEST_F(AutomaticSwitching, APluggedHigherPriorityDeviceIsChosenAfterOneAndAHalfSecondsOfStableWallClock) {
    AppModel& m = startUnplugged(settings(true, true));
    const AudioObjectID speakers = deviceID(kSpeakers), microphone = deviceID(kMicrophone);
    advance(AppModel::refreshInterval);
    ASSERT_TRUE(m.acceptedRuleTopology.has_value()) << "the first stable topology is handled";
    EXPECT_EQ(m.outputID.get(), speakers) << "the first available output is already the default";

    plugHeadset();
    const double seen = time.wallClock();
    EXPECT_EQ(m.ruleStableSince, seen);
    EXPECT_EQ(m.outputID.get(), speakers);

    // Uptime alone does not count: three seconds of it with the wall clock held (and no timer ticks
    // between) switch nothing.
    m.timer->cancel();
    advance(3);
    time.setWallClock(seen);
    m.refresh(true);
    EXPECT_EQ(m.outputID.get(), speakers);

    // The wall clock does: with no uptime passing, 1.4 s is not enough and exactly 1.5 s is.
    const double uptime = time.uptime();
    time.setWallClock(seen + 1.4);
    m.refresh(true);
    EXPECT_EQ(m.outputID.get(), speakers);
    time.setWallClock(seen + 1.5);
    m.refresh(true);
    EXPECT_EQ(time.uptime(), uptime);
    EXPECT_EQ(m.outputID.get(), headset);
    EXPECT_EQ(systemDefault(false), headset);
    EXPECT_EQ(m.inputID.get(), headset);
    EXPECT_EQ(systemDefault(true), headset);
    EXPECT_EQ(m.acceptedRuleTopology, m.currentRuleTopology());
    EXPECT_FALSE(m.errorMessage->has_value());

    // Unplugged again: the system falls back to the speakers and the rules agree.
    world->removeDevice(headset);
    m.refresh(true);
    advanceWallClockAndRefresh(1.5);
    EXPECT_EQ(m.outputID.get(), speakers);
    EXPECT_EQ(m.inputID.get(), microphone);
}

TEST_F(AutomaticSwitching, AWallClockSetBackRestartsTheWaitInsteadOfStretchingIt) {
    AppModel& m = startUnplugged(settings(true, false));
    const AudioObjectID speakers = deviceID(kSpeakers);
    plugHeadset();
    const double seen = time.wallClock();
    time.setWallClock(seen - 3600);
    m.refresh(true);
    EXPECT_EQ(m.ruleStableSince, seen - 3600);
    EXPECT_EQ(m.outputID.get(), speakers);
    advance(2 * AppModel::refreshInterval);
    EXPECT_EQ(m.outputID.get(), headset) << "1.5 s after the step, not an hour";
}

TEST_F(AutomaticSwitching, AChoiceMadeForThePresentDevicesIsNotUndone) {
    AppModel& m = startUnplugged(settings(true, false));
    const AudioObjectID speakers = deviceID(kSpeakers);
    plugHeadset();
    advance(2 * AppModel::refreshInterval);
    ASSERT_EQ(m.outputID.get(), headset);

    // The user goes back to the speakers (in the system's settings): the devices did not change.
    world->setValue(kAudioObjectSystemObject, {fourcc("dOut"), kAudioObjectPropertyScopeGlobal, 0},
                    platform::PropertyValue(UInt32(speakers)));
    advance(10 * AppModel::refreshInterval);
    EXPECT_EQ(m.outputID.get(), speakers);
    EXPECT_EQ(systemDefault(false), speakers);

    // A new topology is the rules' again.
    world->removeDevice(deviceID(kMicrophone));
    advance(2 * AppModel::refreshInterval);
    EXPECT_EQ(m.outputID.get(), headset);
}

TEST_F(AutomaticSwitching, AManualSelectionBeforeTheTopologySettlesIsNotUndone) {
    AppModel& m = startUnplugged(settings(true, false));
    const AudioObjectID speakers = deviceID(kSpeakers);
    plugHeadset();
    // The user picks the speakers in the panel while the new topology is not yet stable.
    m.selectDevice(speakers, false);
    ASSERT_EQ(m.acceptedRuleTopology, m.currentRuleTopology()) << "the manual selection marks it handled";
    advance(4 * AppModel::refreshInterval);
    EXPECT_EQ(m.outputID.get(), speakers);
    EXPECT_EQ(systemDefault(false), speakers);
}

TEST_F(AutomaticSwitching, AFailedSwitchWaitsForTheNextTopologyOrAForcedRun) {
    AppModel& m = startUnplugged(settings(true, true));
    const AudioObjectID speakers = deviceID(kSpeakers);
    world->failAlways({platform::Call::setPropertyData, kAudioObjectSystemObject, fourcc("dOut")}, -50);
    world->recordCalls(true);
    plugHeadset();
    advance(2 * AppModel::refreshInterval);
    EXPECT_EQ(defaultWrites(false), 1u);
    EXPECT_EQ(m.errorMessage.get(), "自动切换失败：设置音频属性失败（Core Audio -50）");
    EXPECT_EQ(m.outputID.get(), speakers);
    EXPECT_EQ(m.inputID.get(), headset) << "the failed output does not stop the input";

    m.errorMessage = std::nullopt;
    advance(10 * AppModel::refreshInterval);
    EXPECT_EQ(defaultWrites(false), 1u) << "not retried on the same topology";
    EXPECT_FALSE(m.errorMessage->has_value());

    m.applyAutomaticRules(true, std::nullopt);
    EXPECT_EQ(defaultWrites(false), 2u) << "a forced run tries again";
    EXPECT_TRUE(m.errorMessage->has_value());

    // When the devices change it is tried again, and now the write goes through.
    world->clearFaults();
    world->removeDevice(deviceID(kMicrophone));
    advance(2 * AppModel::refreshInterval);
    EXPECT_EQ(defaultWrites(false), 3u);
    EXPECT_EQ(m.outputID.get(), headset);
    EXPECT_EQ(systemDefault(false), headset);
}

// Unlike a manual selection, an automatic switch only writes the default: the music's session keeps
// playing, a held protection latch and a pending selection stay, and no refresh or reconcile follows.
TEST_F(AutomaticSwitching, AnAutomaticSwitchWritesTheDefaultAndTouchesNothingElse) {
    Preferences p = settings(true, false);
    p.apps[modeltest::kMusic].volume = 0.5f;
    DisconnectProtection protection;
    protection.enabled = true;
    protection.latchedDeviceID = "audio:BuiltInSpeakers";
    p.advanced->protection = protection;
    AppModel& m = startUnplugged(p);
    pump();
    const auto session = fakes.live(modeltest::kMusic);
    ASSERT_NE(session, nullptr);
    PendingSelection waiting;
    waiting.token = "input";
    waiting.bookmark = bluetoothPhones(kPhonesAddress);
    m.pending[true] = waiting;
    world->restoreDevice(headset);
    m.devices = AudioDevice::all();
    const std::size_t sent = requests.size();

    m.applyAutomaticRules(true, std::nullopt);
    EXPECT_EQ(m.outputID.get(), headset);
    EXPECT_EQ(systemDefault(false), headset);
    EXPECT_FALSE(session->stopped) << "no session is stopped first";
    EXPECT_EQ(fakes.live(modeltest::kMusic), session);
    EXPECT_EQ(m.preferences->advanced->protection->latchedDeviceID, "audio:BuiltInSpeakers");
    ASSERT_EQ(m.pending.count(true), 1u);
    EXPECT_EQ(m.pending.at(true), waiting);
    EXPECT_EQ(requests.size(), sent) << "neither refreshed nor reconciled";
}

TEST_F(AutomaticSwitching, AFirstCallWaitsUnlessForcedAndNothingIsWrittenForTheCurrentDefault) {
    AppModel& m = start(false);
    m.preferences = settings(true, false);
    m.devices = AudioDevice::all();
    m.outputID = deviceID(kSpeakers);
    world->recordCalls(true);

    m.applyAutomaticRules(false, std::nullopt);
    EXPECT_EQ(m.candidateRuleTopology, m.currentRuleTopology());
    EXPECT_FALSE(m.acceptedRuleTopology.has_value()) << "stopped at the stability wait";
    EXPECT_EQ(m.outputID.get(), deviceID(kSpeakers));

    m.applyAutomaticRules(true, std::nullopt);
    EXPECT_EQ(m.outputID.get(), deviceID(kHeadset)) << "forced: at once";
    EXPECT_EQ(defaultWrites(false), 1u);
    m.applyAutomaticRules(true, std::nullopt);
    EXPECT_EQ(defaultWrites(false), 1u) << "the first available device is the default already";
    EXPECT_EQ(defaultWrites(true), 0u) << "the input direction is off";
}

TEST_F(AutomaticSwitching, WithBothDirectionsOffAStableTopologyIsHandledAndNothingSwitches) {
    AppModel& m = startUnplugged(settings(false, false));
    world->recordCalls(true);
    plugHeadset();
    advance(2 * AppModel::refreshInterval);
    EXPECT_EQ(m.acceptedRuleTopology, m.currentRuleTopology());
    EXPECT_EQ(defaultWrites(false) + defaultWrites(true), 0u);
}

TEST_F(AutomaticSwitching, SwitchingADirectionOnSwitchesOnlyThatDirectionAtOnce) {
    writeSettings(settings(false, false));
    AppModel& m = start();
    const AudioObjectID speakers = deviceID(kSpeakers), usb = deviceID(kHeadset);
    int interfaceCalls = 0;
    m.onInterfaceChanged = [&] { ++interfaceCalls; };
    ASSERT_FALSE(m.acceptedRuleTopology.has_value());

    m.setAutomatic(true, true);
    EXPECT_TRUE(m.preferences->advanced->autoInput);
    EXPECT_EQ(interfaceCalls, 1) << "committed";
    EXPECT_EQ(m.inputID.get(), usb);
    EXPECT_EQ(systemDefault(true), usb);
    EXPECT_EQ(m.outputID.get(), speakers) << "the output is left alone";
    EXPECT_FALSE(m.acceptedRuleTopology.has_value()) << "one direction does not mark the topology";

    m.setAutomatic(false, false);
    EXPECT_EQ(interfaceCalls, 2) << "committed even though nothing changed";
    EXPECT_EQ(m.outputID.get(), speakers) << "switching off switches nothing";

    m.setAutomatic(false, true);
    EXPECT_EQ(m.outputID.get(), usb);
    EXPECT_EQ(systemDefault(false), usb);
}

TEST_F(AutomaticSwitching, NothingHappensWhileASceneIsAppliedOrABluetoothConnectionIsInProgress) {
    AppModel& m = startUnplugged(settings(true, true));
    const AudioObjectID speakers = deviceID(kSpeakers);
    advance(AppModel::refreshInterval);
    const std::optional<std::string> handled = m.acceptedRuleTopology;
    ASSERT_TRUE(handled.has_value());
    world->restoreDevice(headset);
    m.devices = AudioDevice::all();

    m.sceneToApply = PendingScene{AudioScene{}, time.wallClock() + 28};
    m.applyAutomaticRules(true, std::nullopt);
    EXPECT_EQ(m.outputID.get(), speakers);
    EXPECT_EQ(m.acceptedRuleTopology, handled);

    m.sceneToApply.reset();
    m.connectionLabels = std::map<std::string, std::string>{{"false:bluetooth:X", "正在连接…"}};
    m.applyAutomaticRules(true, std::nullopt);
    EXPECT_EQ(m.outputID.get(), speakers);
    EXPECT_EQ(m.acceptedRuleTopology, handled);

    m.connectionLabels = std::map<std::string, std::string>{};
    m.applyAutomaticRules(true, std::nullopt);
    EXPECT_EQ(m.outputID.get(), headset);
}

class BluetoothSwitching : public AutomaticSwitching {
  protected:
    // Bluetooth headphones that are live, and a paired Bluetooth device that is not, both ahead of the
    // speakers; the headset is not listed.
    static Preferences bluetoothSettings() {
        Preferences p = settings(true, false);
        p.deviceList->devices.push_back(bluetoothPhones(kPhonesAddress));
        p.deviceList->devices.push_back(bluetoothPhones("AA-BB-CC-DD-EE-FF"));
        p.advanced->automaticOutputIDs =
            std::vector<std::string>{"bluetooth:AA-BB-CC-DD-EE-FF",
                                     "bluetooth:" + std::string(kPhonesAddress), "audio:BuiltInSpeakers"};
        return p;
    }
};

TEST_F(BluetoothSwitching, ALiveBluetoothDeviceFirstInTheListIsSelectedThroughAPendingSelection) {
    const AudioObjectID phones = world->addDevice(bluetoothDevice(kPhonesAddress));
    AppModel& m = startUnplugged(bluetoothSettings());
    const AudioObjectID speakers = deviceID(kSpeakers);
    world->recordCalls(true);
    advance(AppModel::refreshInterval);
    ASSERT_EQ(m.acceptedRuleTopology, m.currentRuleTopology());
    // The paired device that is not live is passed over; the live one is not written directly.
    EXPECT_EQ(defaultWrites(false), 0u);
    EXPECT_EQ(m.outputID.get(), speakers);

    ASSERT_EQ(m.pending.count(false), 1u);
    EXPECT_EQ(m.pending.at(false).bookmark.id, "bluetooth:" + std::string(kPhonesAddress));
    EXPECT_EQ(m.connectionLabels->count("false:bluetooth:" + std::string(kPhonesAddress)), 1u);
    advance(AppModel::refreshInterval);
    EXPECT_EQ(m.outputID.get(), phones);
    EXPECT_EQ(systemDefault(false), phones);
}

TEST_F(BluetoothSwitching, WithoutTheLiveBluetoothDeviceTheNextListedDeviceIsWrittenDirectly) {
    // Only the paired device that is not live is ahead of the speakers; the speakers are first available.
    Preferences p = bluetoothSettings();
    p.advanced->automaticOutputIDs =
        std::vector<std::string>{"bluetooth:AA-BB-CC-DD-EE-FF", "audio:USB-Headset", "audio:BuiltInSpeakers"};
    AppModel& m = startUnplugged(p);
    plugHeadset();
    advance(2 * AppModel::refreshInterval);
    EXPECT_EQ(m.outputID.get(), headset);
    EXPECT_TRUE(m.pending.empty());
}

TEST_F(AutomaticSwitching, ListEditsStoreAndSaveOnlyAndAnAbsentListIsNotSeededByReading) {
    Preferences p = settings(true, false);
    p.advanced->automaticOutputIDs.reset();
    {
        // On a model without refreshes, whose catalog update would seed the list.
        AppModel& inert = start(false);
        inert.preferences = p;
        EXPECT_TRUE(inert.automaticDevices(false).empty()) << "reading never seeds";
        EXPECT_FALSE(inert.preferences->advanced->automaticOutputIDs.has_value());
        // The first edit seeds the list from the shown outputs, then drops the speakers from it.
        inert.setAutomaticDevice("audio:BuiltInSpeakers", false, false);
        EXPECT_EQ(inert.preferences->advanced->automaticOutputIDs,
                  std::vector<std::string>{"audio:USB-Headset"});
        model.reset();
    }

    writeSettings(p);
    AppModel& m = start();
    ASSERT_TRUE(m.preferences->advanced->automaticOutputIDs.has_value()) << "seeded by the catalog update";
    advance(AppModel::saveDelay); // whatever the start-up wrote is written
    std::filesystem::remove(settingsFile());
    const std::size_t sent = requests.size();

    m.setAutomaticDevice("audio:BuiltInSpeakers", false, false);
    EXPECT_EQ(m.preferences->advanced->automaticOutputIDs, std::vector<std::string>{"audio:USB-Headset"});
    m.setAutomaticDevice("audio:BuiltInSpeakers", false, true);
    m.moveAutomaticDevice("audio:BuiltInSpeakers", false, -5);
    std::vector<std::string> ids;
    for (const DeviceBookmark& b : m.automaticDevices(false))
        ids.push_back(b.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"audio:BuiltInSpeakers", "audio:USB-Headset"}));
    EXPECT_EQ(requests.size(), sent) << "nothing is reconciled";
    EXPECT_EQ(m.outputID.get(), deviceID(kSpeakers)) << "the rules do not run";
    advance(AppModel::saveDelay);
    ASSERT_TRUE(std::filesystem::exists(settingsFile()));
    EXPECT_EQ(store->load(), m.preferences.get());

    // An edit that changes nothing saves nothing.
    std::filesystem::remove(settingsFile());
    m.moveAutomaticDevice("audio:BuiltInSpeakers", false, -1);
    m.setAutomaticDevice("audio:Unknown", false, true);
    advance(AppModel::saveDelay);
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

} // namespace
