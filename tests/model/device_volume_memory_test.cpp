// The device volume memory: the emulated-mute bookkeeping, one restore's decisions sample by sample, the
// remembered output volumes, and the restore of a Bluetooth headset that settles after it is plugged back
// in, on the uptime clock with refreshes driven by the test.
#include "model_fixture.h"
#include "support/property_address.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

using modeltest::bookmark;
using modeltest::ModelTest;
using namespace support::address;
using Restore = DeviceVolumeState::OutputVolumeRestore;
using Action = Restore::Action;

// ---- DeviceVolumeState ----

TEST(DeviceVolumeState, AReadingAboveZeroOnTheSameConnectionEndsAConfirmedMuteButNotAPendingOne) {
    DeviceVolumeState state;
    // The arguments are the identity, the audio object id, the direction (false is output) and the
    // reading. The first observation records the connection that later ones are compared with.
    state.observe("audio:A", 40, false, 0.6f);
    state.didMute("audio:A", false, 0.6f);
    EXPECT_EQ(state.pendingMutes[false], std::set<std::string>{"audio:A"});
    state.observe("audio:A", 40, false, 0.6f);
    EXPECT_EQ(state.volumeBeforeMute("audio:A", false), 0.6f) << "pending: the device has not applied it";
    // A missing reading neither confirms nor cancels: the mute stays pending.
    state.observe("audio:A", 40, false, std::nullopt);
    EXPECT_TRUE(state.pendingMutes[false].count("audio:A"));
    // Reading 0 is what confirms the mute. The identity leaves the pending set, while the volume
    // to go back to is kept.
    state.observe("audio:A", 40, false, 0.0f);
    EXPECT_FALSE(state.pendingMutes[false].count("audio:A")) << "confirmed";
    EXPECT_EQ(state.volumeBeforeMute("audio:A", false), 0.6f);
    // The id changes from 40 to 41, so 0.5 may just be what the device reports on arrival and says
    // nothing about the user unmuting it. Only the next reading, again on 41, can end the mute.
    state.observe("audio:A", 41, false, 0.5f);
    EXPECT_EQ(state.volumeBeforeMute("audio:A", false), 0.6f) << "another object id is a new connection";
    state.observe("audio:A", 41, false, 0.3f);
    EXPECT_FALSE(state.volumeBeforeMute("audio:A", false)) << "raised on the same connection";
    EXPECT_EQ(state.selected[false], (DeviceVolumeState::Connection{"audio:A", 41}));
    EXPECT_FALSE(state.selected.count(true)) << "the directions are apart";
    state.disconnected(false);
    EXPECT_TRUE(state.selected.empty());
}

// Out-of-range volumes are clamped when the mute is recorded: 1.7 becomes 1.0 and -0.2 becomes
// 0.0.
TEST(DeviceVolumeState, AVolumeBeforeMuteIsKeptWithinRangeAndIdentitiesMoveToTheirNewIDs) {
    DeviceVolumeState state;
    state.didMute("audio:A", true, 1.7f);
    EXPECT_EQ(state.volumeBeforeMute("audio:A", true), 1.0f);
    state.didMute("audio:B", true, -0.2f);
    EXPECT_EQ(state.volumeBeforeMute("audio:B", true), 0.0f);
    // This zero reading confirms A's input mute before the move, which leaves only B pending for
    // input. A's output mute comes afterwards and is never observed, so it is still pending when
    // the identity changes.
    state.observe("audio:A", 40, true, 0.0f);
    state.didMute("audio:A", false, 0.4f);
    // The move has to reach the selected connection, the volumes before mute and the pending set,
    // in both directions. B is not in the map and keeps its identity.
    state.remapIdentities({{"audio:A", "bluetooth:AA-BB-CC-DD-EE-FF"}});
    EXPECT_EQ(state.selected[true], (DeviceVolumeState::Connection{"bluetooth:AA-BB-CC-DD-EE-FF", 40}));
    EXPECT_EQ(state.volumeBeforeMute("bluetooth:AA-BB-CC-DD-EE-FF", true), 1.0f);
    EXPECT_EQ(state.volumeBeforeMute("audio:B", true), 0.0f);
    EXPECT_EQ(state.volumeBeforeMute("bluetooth:AA-BB-CC-DD-EE-FF", false), 0.4f);
    EXPECT_EQ(state.pendingMutes[false], std::set<std::string>{"bluetooth:AA-BB-CC-DD-EE-FF"});
    EXPECT_EQ(state.pendingMutes[true], (std::set<std::string>{"audio:B"})) << "A's mute was confirmed";
}

// ---- One restore, sample by sample ----

struct Sample {
    float volume;
    double at; // s after the restore began
    // What sample() must answer to this reading.
    Action action;
};

// The restore is taken by value, so each list starts from a fresh state, while write times and the
// acknowledgement carry over from one sample to the next. The 100 added to each time matches the
// start time set by restore().
void expectSamples(Restore restore, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
        SCOPED_TRACE(testing::Message() << s.volume << " at " << s.at);
        EXPECT_EQ(restore.sample(s.volume, 100 + s.at), s.action);
    }
}

Restore restore(float target, std::optional<float> original, bool reconnect) {
    Restore r;
    r.target = target;
    r.originalVolume = original;
    r.waitForReconnect = reconnect;
    // The start also counts as the last write, so another write is due at the earliest one second
    // after the beginning.
    r.started = r.lastWrite = 100;
    return r;
}

TEST(OutputVolumeRestore, TheUsersOwnChangeEndsAtTheFirstMatchWithinTheTolerance) {
    // 0.53 is 0.03 from the target and matches, which ends the restore at once because no
    // reconnect is awaited. 0.54 is 0.04 away and does not match: at 0.5 s it is too early to
    // write again, at 1.5 s it is not.
    expectSamples(restore(0.5f, std::nullopt, false), {{0.53f, 1.5, Action::finished}});
    expectSamples(restore(0.5f, std::nullopt, false),
                  {{0.54f, 0.5, Action::keepWaiting}, {0.54f, 1.5, Action::writeAgain}});
    // A target of 0 gets no such tolerance: 0.001 is still written again, so a device meant to be
    // silent is not left slightly open.
    expectSamples(restore(0, std::nullopt, false),
                  {{0.001f, 1.5, Action::writeAgain}, {0, 3, Action::finished}});
}

TEST(OutputVolumeRestore, AReconnectWaitsFiveSecondsAndWritesAgainAtMostOncePerSecondWhileItReverts) {
    // The writes fall at 0, 1.5, 3.5 and 4.5 s. At 2.0 and 4.0 only half a second has passed since
    // the last one, so the restore waits; at 4.5 exactly one second has passed, which is enough. A
    // match at 4.9 does not end it, but one at 5.0 does, so that limit is inclusive.
    expectSamples(restore(0.35f, 1.0f, true), {
                                                  {1.0f, 0.5, Action::keepWaiting},
                                                  {1.0f, 1.5, Action::writeAgain},
                                                  {1.0f, 2.0, Action::keepWaiting},
                                                  {0.34f, 3.0, Action::keepWaiting},  // acknowledged
                                                  {0.9995f, 3.5, Action::writeAgain}, // reverting, not moved
                                                  {1.0f, 4.0, Action::keepWaiting},
                                                  {1.0f, 4.5, Action::writeAgain},
                                                  {0.34f, 4.9, Action::keepWaiting},
                                                  {0.34f, 5.0, Action::finished},
                                              });
}

TEST(OutputVolumeRestore, AnAcknowledgedRestoreEndsAtOnceWhenSomeoneElseMovesTheVolume) {
    // After the target has been seen, 0.2 is neither the target nor the original 0.6, so it is
    // taken as somebody's choice and left alone. Writing again here would fight the user.
    expectSamples(restore(0.35f, 0.6f, true),
                  {{0.35f, 1.5, Action::keepWaiting}, {0.2f, 3, Action::finished}});
    // Back at the volume it had before counts as reverting.
    expectSamples(restore(0.35f, 0.6f, true),
                  {{0.35f, 1.5, Action::keepWaiting}, {0.6f, 3, Action::writeAgain}});
}

TEST(OutputVolumeRestore, AfterFiveSecondsWithoutAMatchItWaitsUntilTheReadingChanges) {
    // 0.8 is neither the target nor the original volume, and the target was never seen. From 5 s
    // on no more writes are made, however long ago the last one was; the restore only watches, and
    // the move from 0.8 to 0.7 ends it.
    expectSamples(restore(0.35f, 1.0f, true), {
                                                  {0.8f, 5, Action::keepWaiting},
                                                  {0.8f, 6.5, Action::keepWaiting},
                                                  {0.8f, 8, Action::keepWaiting},
                                                  {0.7f, 9.5, Action::finished},
                                              });
}

// ---- The model's memory on the simulated world ----

constexpr const char* kAddress = "AA-BB-CC-DD-EE-FF";
// The headset's volume is stored under two keys, this output UID and the Bluetooth identity below,
// so the tests fill and check both.
constexpr const char* kHeadsetUID = "AA-BB-CC-DD-EE-FF:output";
constexpr const char* kHeadsetID = "bluetooth:AA-BB-CC-DD-EE-FF";

// The speakers are the default output at first, so the headset gets a restore only when a test
// makes it the default.
platform::Scenario memoryWorld() {
    platform::DeviceSpec speakers = support::outputDevice("Speakers");
    speakers.name = "扬声器";
    speakers.output.mainVolume = platform::VolumeSpec{0.5f, true};
    platform::DeviceSpec headset = support::outputDevice(kHeadsetUID, 2, fourcc("blue"));
    headset.name = "蓝牙耳机";
    headset.output.mainVolume = platform::VolumeSpec{0.6f, true};
    // Plugged back in it reports full volume and lets the first write pass without taking it; what it
    // takes reads back 0.01 lower.
    headset.volumeSettling = platform::VolumeSettling{-0.01f, 1.0f, 1};
    platform::Scenario scenario;
    scenario.devices = {speakers, headset};
    scenario.defaultOutput = "Speakers";
    return scenario;
}

// The bookmark ties the output UID to the Bluetooth address. Its id is the identity that the
// volumes and the restore are expected to use.
DeviceBookmark headsetBookmark() {
    DeviceBookmark b;
    b.id = kHeadsetID;
    b.name = "蓝牙耳机";
    b.symbol = "headphones";
    b.outputUID = kHeadsetUID;
    b.bluetoothAddress = kAddress;
    b.supportsOutput = b.showOutput = true;
    return b;
}

// Runs a whole AppModel on the simulated world, with the clock and the refreshes in the test's
// hands, so each restore sample falls at a chosen time.
class VolumeMemoryTest : public ModelTest {
  protected:
    VolumeMemoryTest() : ModelTest(memoryWorld()) {}

    // A model whose refreshes the test drives (its timer is stopped).
    AppModel& started(Preferences stored) {
        // The device list is written to the settings before the model starts, so the model knows
        // both devices from its first refresh.
        stored.deviceList = DeviceListPreferences{{bookmark("Speakers", true, true), headsetBookmark()}, {}};
        writeSettings(stored);
        AppModel& m = start();
        // A refresh from the timer would feed the restore extra samples and shift its write times.
        m.timer->cancel();
        pump();
        return m;
    }
    // Changes the default output through the Core Audio property, outside the model, which notices
    // it at the next refresh. The assertion returns from this helper only; the calling test goes
    // on.
    void makeDefault(AudioObjectID id) {
        const AudioObjectPropertyAddress address = at("dOut");
        ASSERT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, sizeof(id), &id),
                  kAudioHardwareNoError);
    }
    // Looks the device up by UID on each call, because its object id may change when it is plugged
    // in again. The fallback of -1 lies outside the volume range, so a missing reading cannot pass
    // for a real one.
    Float32 headsetVolume() const {
        return world->valueAs<Float32>(world->deviceWithUID(kHeadsetUID), at("volm", kOut)).value_or(-1);
    }
    // Refreshes `seconds` after the previous one.
    void refreshAfter(double seconds) {
        // The clock moves first, so the refresh takes its sample at the new time.
        advance(seconds);
        model->refresh(false);
    }
};

TEST_F(VolumeMemoryTest, AnAlmostEqualVolumeIsNotRememberedAgainAndABluetoothOneIsKeptUnderBothKeys) {
    Preferences stored;
    stored.deviceVolumes = {{kHeadsetID, 0.5f}, {kHeadsetUID, 0.5f}};
    AppModel& m = started(stored);
    const AudioDevice headset = *std::find_if(m.devices->begin(), m.devices->end(),
                                              [](const AudioDevice& d) { return d.uid == kHeadsetUID; });
    EXPECT_EQ(m.volumeIdentity(headset, false), kHeadsetID);
    // Time passes before the file is removed, so that a save left over from the start cannot bring
    // it back and be mistaken for a new one.
    advance(1);
    std::filesystem::remove(settingsFile());
    // 0.5004 is 0.0004 from the stored 0.5 and changes nothing; 0.502 further down is 0.002 away
    // and is stored.
    m.rememberOutputVolume(0.5004f, headset);
    advance(1);
    EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "nothing saved";
    EXPECT_EQ(m.preferences->deviceVolumes.at(kHeadsetID), 0.5f);
    m.rememberOutputVolume(0.502f, headset);
    // The speakers were not in the stored settings; their 0.5 was remembered while they were the
    // default output.
    EXPECT_EQ(
        m.preferences->deviceVolumes,
        (std::map<std::string, float>{{kHeadsetID, 0.502f}, {kHeadsetUID, 0.502f}, {"Speakers", 0.5f}}));
    // Saving is delayed after a change, so the file appears only once that delay has passed.
    advance(AppModel::saveDelay);
    EXPECT_TRUE(std::filesystem::exists(settingsFile()));
    m.preferences.edit().rememberDevices = false;
    m.rememberOutputVolume(0.9f, headset);
    EXPECT_EQ(m.preferences->deviceVolumes.at(kHeadsetID), 0.502f) << "only while remembering devices";
}

TEST_F(VolumeMemoryTest, AHeadsetPluggedBackInGetsItsRememberedVolumeWhileItSettles) {
    Preferences stored;
    stored.deviceVolumes = {{kHeadsetID, 0.35f}, {kHeadsetUID, 0.35f}};
    AppModel& m = started(stored);
    const AudioObjectID before = world->deviceWithUID(kHeadsetUID);
    // The refresh after the removal lets the model see the headset gone; otherwise its return
    // might not look like a reconnect.
    world->removeDevice(before);
    m.refresh(false);
    // From here on the id returned by the world is used, not the one from before the removal.
    const AudioObjectID headset = world->restoreDevice(before, true);
    ASSERT_FLOAT_EQ(headsetVolume(), 1.0f);
    makeDefault(headset);

    m.refresh(false); // written once, which it does not take
    // The test clock stands still between advances, so this is also the time of the refresh above
    // and of its first write.
    const double began = time.uptime();
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 1.0f);
    ASSERT_TRUE(m.outputVolumeRestore);
    EXPECT_EQ(m.outputVolumeRestore->id, headset);
    EXPECT_EQ(m.outputVolumeRestore->identity, kHeadsetID);
    // The helper starts its restores at 100, so both times are replaced by the real start. The
    // original volume is the 1.0 the headset reported on its return.
    Restore expected = restore(0.35f, 1.0f, true);
    expected.started = expected.lastWrite = began;
    EXPECT_EQ(m.outputVolumeRestore->state, expected);

    refreshAfter(0.5);
    EXPECT_FLOAT_EQ(headsetVolume(), 1.0f) << "not written again within a second";
    // One second after the first write the second is due, and the headset takes it: 0.35 reads
    // back as 0.34.
    refreshAfter(0.5);
    EXPECT_FLOAT_EQ(headsetVolume(), 0.34f) << "written again; now it takes";
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.34f);
    // At 2.5 s the reading of 0.34 is within 0.03 of the target, so it is acknowledged, but the
    // restore stays open until 5 s.
    refreshAfter(1.5);
    EXPECT_TRUE(m.outputVolumeRestore->state.acknowledged);
    world->setValue(headset, at("volm", kOut), Float32(1.0f)); // it jumps back on its own
    // At 3.0 s the reading is back at the original 1.0 and the last write was 2 s ago, so the
    // restore writes once more.
    refreshAfter(0.5);
    EXPECT_FLOAT_EQ(headsetVolume(), 0.34f) << "a reverting device is written again";
    EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at(kHeadsetID), 0.35f)
        << "nothing remembered while it settles";

    // Computed from the start so that the clock stands at 4.99 s whatever the steps above added up
    // to; the next 0.01 s reaches the limit.
    refreshAfter(began + 5 - 0.01 - time.uptime());
    EXPECT_TRUE(m.outputVolumeRestore) << "matching, but within the first 5 s";
    refreshAfter(0.01);
    EXPECT_FALSE(m.outputVolumeRestore);
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.34f);
    // The value kept is the one read back, 0.34, and not the 0.35 that was written.
    EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at(kHeadsetID), 0.34f) << "remembered once settled";
    EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at(kHeadsetUID), 0.34f);
    EXPECT_FALSE(m.errorMessage->has_value());
}

TEST_F(VolumeMemoryTest, AVolumeMovedDuringTheRestoreEndsItAndIsRemembered) {
    Preferences stored;
    stored.deviceVolumes = {{kHeadsetID, 0.35f}, {kHeadsetUID, 0.35f}};
    AppModel& m = started(stored);
    const AudioObjectID headset = world->deviceWithUID(kHeadsetUID);
    makeDefault(headset);
    // The original volume here is 0.6, since the headset was never unplugged and so did not come
    // back at full volume.
    m.refresh(false);
    EXPECT_FLOAT_EQ(headsetVolume(), 0.34f) << "no plug-in: the first write takes";
    refreshAfter(1.5);
    EXPECT_TRUE(m.outputVolumeRestore->state.acknowledged);
    // 0.2 is neither the target 0.35 nor the original 0.6, so the restore gives way, and the new
    // volume replaces the remembered one.
    world->setValue(headset, at("volm", kOut), Float32(0.2f));
    refreshAfter(1.5);
    EXPECT_FALSE(m.outputVolumeRestore);
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.2f);
    EXPECT_FLOAT_EQ(m.preferences->deviceVolumes.at(kHeadsetID), 0.2f);
}

TEST_F(VolumeMemoryTest, TheRestoreEndsWithAnotherOutputNoRememberedVolumeOrProtection) {
    Preferences stored;
    stored.deviceVolumes = {{kHeadsetID, 0.35f}, {kHeadsetUID, 0.35f}};
    AppModel& m = started(stored);
    const AudioObjectID headset = world->deviceWithUID(kHeadsetUID);
    // Each row ends a running restore in its own way. The lambdas capture by reference and act on
    // the live model.
    const struct {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        {"another output", [&] { makeDefault(world->deviceWithUID("Speakers")); }},
        {"no remembered volume", [&] { m.preferences.edit().deviceVolumes.clear(); }},
        {"remembering off", [&] { m.preferences.edit().rememberDevices = false; }},
        {"protection",
         [&] {
             AdvancedPreferences advanced;
             advanced.protection = DisconnectProtection{};
             advanced.protection->enabled = true; // a latch with protection off ends at the next refresh
             advanced.protection->latchedDeviceID = kHeadsetID;
             m.preferences.edit().advanced = advanced;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous row changed. The refresh on the speakers is needed so that the
        // model sees the output leave the headset; coming back to it then starts a new restore.
        m.preferences.edit().deviceVolumes = stored.deviceVolumes;
        m.preferences.edit().rememberDevices = true;
        m.preferences.edit().advanced = std::nullopt;
        makeDefault(world->deviceWithUID("Speakers"));
        m.refresh(false);
        makeDefault(headset);
        m.refresh(false);
        // Without a running restore the check below would pass and prove nothing.
        ASSERT_TRUE(m.outputVolumeRestore);
        c.end();
        m.refresh(false);
        // The speakers coming back start a restore of their own.
        EXPECT_TRUE(!m.outputVolumeRestore || m.outputVolumeRestore->id != headset);
    }
    // Under protection the reading reports the output muted and is not remembered; the headset has no mute,
    // so the protection itself has turned it down to 0.
    const DeviceVolumeReading reading = m.refreshDeviceVolume(*m.output(), false);
    // This depends on the protection row being the last one: its latch is still on and the headset
    // is still the default output.
    EXPECT_EQ(reading, (DeviceVolumeReading{0.0f, true, false}));
}

} // namespace
