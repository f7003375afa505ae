// Disconnect protection end to end, measured on what the simulated devices play: headphones unplugged while
// music plays, a latch that outlives the process, a jack shared with the speakers, and outputs without a
// mute control.
#include "platform/sim/shared_jack.h"
#include "protection_fixture.h"

namespace {

using modeltest::kMusic;
using namespace protectiontest;

// Real tap sessions: every Core Audio object the model made is gone when it is.
class ProtectionSound : public ProtectionTest {
  protected:
    // The scenario is a parameter so that derived fixtures can run the same sound checks on other
    // devices.
    explicit ProtectionSound(platform::Scenario scenario = protectionWorld())
        : ProtectionTest(std::move(scenario)) {}
    // The model has to go first, because it releases its audio objects when destroyed. The world
    // is checked here, before the base class is torn down.
    ~ProtectionSound() override {
        model.reset();
        EXPECT_TRUE(support::nothingLeft(*world)) << "the model left Core Audio objects behind";
    }
    // Passes the real tap session factory, so the engine's own gain takes part in what the
    // simulated devices play.
    AppModel& startWithTaps(bool restoreOnReconnect) {
        AppModel& m = startProtected(restoreOnReconnect, AudioEngine::tapSessionFactory());
        pump();
        return m;
    }
};

TEST_F(ProtectionSound, UnpluggedHeadphonesNeverPlayMusicFromTheSpeakersAndTheMusicComesBackWithThem) {
    AppModel& m = startWithTaps(true);
    // The level heard follows the device's volume, so 0.8 of the tone's RMS is expected here, and
    // 0.5 of it on the speakers at the end.
    EXPECT_NEAR(played(kHeadphones), 0.8 * toneRMS(), 1e-3) << "music on the headphones";
    // The latch depends on the headphones having been armed while they were still connected.
    ASSERT_EQ(m.armedProtectionID, key(kHeadphones));

    unplug(kHeadphones);
    ASSERT_EQ(world->defaultDevice(false), deviceID(kSpeakers)) << "the system moved the default";
    advance(0.03); // the activity monitor's refresh
    EXPECT_TRUE(latched());
    // Compared with exactly 0, not nearly 0, so even one leaked sample fails. No pump has run yet,
    // so at this point the silence comes from the device being muted; after the pump the engine
    // holds the music down as well.
    EXPECT_EQ(played(kSpeakers), 0.0) << "silent from the refresh that saw the unplug on";
    EXPECT_TRUE(requests.back().protectionActive);
    pump();
    EXPECT_EQ(played(kSpeakers), 0.0) << "and with the engine holding the music at gain 0";
    // Time alone does not end the latch.
    advance(6);
    EXPECT_TRUE(latched());
    EXPECT_EQ(played(kSpeakers), 0.0);
    ASSERT_TRUE(m.statuses->count(kMusic));
    EXPECT_EQ(m.statuses->at(kMusic).message, "断连保护 · 已静音");

    replug(kHeadphones);
    // Being plugged in is not enough: the wait starts when the headphones are seen as the default
    // output again.
    makeDefault(kHeadphones);
    advance(0.03);
    ASSERT_TRUE(m.protectionRestoreReadyAt.has_value()) << "first seen back as the default";
    // The settling second is counted from this moment. At 0.9 s a refresh must keep the latch and
    // at 1.0 s it must end it, so both times are computed from here and not from the previous
    // step.
    const double seen = *m.protectionRestoreReadyAt;
    EXPECT_EQ(played(kHeadphones), 0.0) << "still held while the headphones settle";
    advance(seen + 0.9 - time.uptime());
    m.refresh(true);
    EXPECT_TRUE(latched());
    advance(seen + 1.0 - time.uptime());
    m.refresh(true);
    EXPECT_FALSE(latched());
    pump();
    EXPECT_NEAR(played(kHeadphones), 0.8 * toneRMS(), 1e-3) << "the music is back on the headphones";
    EXPECT_EQ(mute(kSpeakers), 0u) << "the speakers' mute is given back";
    EXPECT_FLOAT_EQ(*volume(kSpeakers), 0.5f);
    // Choosing the speakers by hand while the headphones stay connected is no disconnect, so
    // nothing latches and the music is heard.
    makeDefault(kSpeakers);
    advance(0.03);
    pump();
    EXPECT_NEAR(played(kSpeakers), 0.5 * toneRMS(), 1e-3) << "the speakers play again when chosen";
}

// The automatic rules move the latched output to the display in the middle of a refresh; that same refresh
// silences the display, so an application starting just then, before the engine has taken it over, is
// not heard.
TEST_F(ProtectionSound, AnOutputTheRulesChooseDuringALatchIsSilentFromThatRefreshOn) {
    Preferences settings = protectedSettings(false);
    settings.advanced->autoOutput = true;
    // The headphones come first but are gone after the unplug, so the display is the first choice
    // still present, ahead of the speakers.
    settings.advanced->automaticOutputIDs =
        std::vector<std::string>{key(kHeadphones), key(kDisplay), key(kSpeakers)};
    writeSettings(settings);
    AppModel& m = start(true, AudioEngine::tapSessionFactory());
    pump();
    manualRefreshes();
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    ASSERT_EQ(m.outputID.get(), deviceID(kSpeakers)) << "the rules wait for the devices to settle";
    pump();

    // Added after the last pump, so the engine holds no session for this process. Only the
    // display's own volume can keep it silent in the next check.
    world->addProcess(support::player(733, support::tone(1500, -12), "com.example.video"));
    time.advanceWallClock(1.5);
    m.refresh(true);
    ASSERT_EQ(world->defaultDevice(false), deviceID(kDisplay)) << "the rules chose the display";
    // The display has to be silenced in the very refresh that selects it; leaving that to the next
    // refresh would let the new application be heard in between.
    EXPECT_FLOAT_EQ(*volume(kDisplay), 0.0f);
    EXPECT_EQ(played(kDisplay), 0.0) << "before the engine has seen the new application";
    pump();
    EXPECT_EQ(played(kDisplay), 0.0) << "and after";
    const auto saved =
        m.protectionSettings().savedOutputs.value_or(std::map<std::string, ProtectedOutputVolume>{});
    // The 0.4 has to be saved before the volume is set to 0, or resuming would bring back silence.
    // The count is asserted first because at() throws on a missing key.
    ASSERT_EQ(saved.count(kDisplay), 1u);
    EXPECT_EQ(saved.at(kDisplay).volume, 0.4f) << "given back on resume";
}

TEST_F(ProtectionTest, TheLatchIsOnDiskAtOnceAndHoldsTheSpeakersSilentAfterARestart) {
    AppModel& m = startProtected(false);
    manualRefreshes();
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    // No save delay has passed: a crash now must not lose the latch.
    const Preferences onDisk = PreferencesStore(settingsFile()).load();
    // The file is read by a separate store, so the check sees what was really written and not the
    // model's memory.
    ASSERT_TRUE(onDisk.advanced && onDisk.advanced->protection);
    EXPECT_EQ(onDisk.advanced->protection->latchedDeviceID, key(kHeadphones));

    model->shutdown();
    model.reset();
    // With no model running, nothing holds the speakers. The level check that follows proves the
    // music is audible, so the silence after the restart is the new model's work.
    setMute(kSpeakers, false); // unmuted while the application was not running
    EXPECT_GT(played(kSpeakers), 0.4 * toneRMS());

    // The new model learns of the latch only from the settings file.
    AppModel& again = start();
    EXPECT_TRUE(latched());
    EXPECT_EQ(mute(kSpeakers), 1u) << "muted again at the first refresh";
    EXPECT_EQ(played(kSpeakers), 0.0);
    ASSERT_FALSE(requests.empty());
    // The first request counts, not just the last: an engine started without protection would play
    // the music until the next update.
    EXPECT_TRUE(requests.front().protectionActive);
    EXPECT_EQ(again.protectionSettings().savedOutputs->at(kSpeakers), (ProtectedOutputVolume{0.5f, false}))
        << "what was remembered before the restart stays";
    // While latched nothing is armed.
    EXPECT_FALSE(again.armedProtectionID.has_value());

    again.resumeProtectedAudio();
    // Ending the latch by hand unmutes the speakers at once, without waiting for the headphones.
    EXPECT_FALSE(latched());
    EXPECT_GT(played(kSpeakers), 0.4 * toneRMS());
}

// ---- A jack shared with the speakers ----

constexpr const char* kBuiltIn = "BuiltInOutput";

// There is a single device, so the default output never moves. Pulling the plug shows only in the
// jack state and in the kind that follows the terminal, which is why a missing device cannot be
// the signal here.
platform::Scenario sharedJackWorld() {
    platform::Scenario scenario;
    platform::DeviceSpec output = support::outputDevice(kBuiltIn);
    output.name = "内建输出";
    output.output.streams[0].terminal = fourcc("hdph");
    output.output.mainVolume = platform::VolumeSpec{0.6f, true};
    output.output.mute = false;
    output.output.jack = true;
    scenario.devices = {output};
    scenario.processes = {support::player(612, support::tone(1000, -12), kMusic)};
    scenario.defaultOutput = kBuiltIn;
    return scenario;
}

class SharedJack : public ProtectionTest {
  protected:
    SharedJack() : ProtectionTest(sharedJackWorld()) {}

    // What the catalog update records for the device as it is now: its kind follows the terminal.
    void recordSighting() {
        // Only the bookmark's kind is refreshed. The protection defaults are synchronised
        // afterwards because they follow from the kinds; the other way round they would still be
        // based on the old one.
        const AudioObjectID out = world->defaultDevice(false), in = world->defaultDevice(true);
        for (const AudioDevice& device : AudioDevice::all())
            for (DeviceBookmark& b : model->preferences.edit().deviceList->devices)
                if (b.outputUID == device.uid)
                    b.outputKind = BluetoothAudio::bookmark(device, {}, in, out).outputKind;
        model->synchronizeProtectionDefaults();
    }
    void setJack(bool connected) {
        // If the jack cannot be set, the assertion leaves this helper before the sighting is
        // recorded, but the calling test goes on.
        ASSERT_TRUE(platform::setSharedJack(*world, deviceID(kBuiltIn), connected));
        recordSighting();
    }
};

TEST_F(SharedJack, PullingTheHeadphonesOutOfAJackSharedWithTheSpeakersLatches) {
    AppModel& m = startProtected(true);
    if (!jackBuilt(kBuiltIn)) GTEST_SKIP() << "waits on the output jack read";
    manualRefreshes();
    ASSERT_EQ(m.protectionSettings().deviceIDs, std::vector<std::string>{key(kBuiltIn)});
    ASSERT_EQ(m.armedProtectionID, key(kBuiltIn));
    // The jack state is remembered together with the armed device, so that a later reading of
    // disconnected can be told from a device that never had headphones in.
    ASSERT_EQ(m.armedProtectionJack, true);
    EXPECT_NEAR(played(kBuiltIn), 0.6 * toneRMS(), 1e-3);

    setJack(false);
    // The protected list is already empty before the refresh that has to latch, so the decision
    // must rest on what was armed and not on the current list.
    EXPECT_TRUE(m.protectionSettings().deviceIDs.empty()) << "the catalog now calls it a speaker";
    m.refresh(true);
    EXPECT_TRUE(latched()) << "the device was protected when it was armed";
    EXPECT_EQ(mute(kBuiltIn), 1u);
    EXPECT_EQ(played(kBuiltIn), 0.0);

    advance(0.5);
    m.refresh(true);
    // The device is still present and still the default output. Without a look at the jack that
    // would pass for a return, and the latch would end after a second.
    EXPECT_FALSE(m.protectionRestoreReadyAt.has_value()) << "a disconnected jack is not back";
    EXPECT_TRUE(latched());

    // The first refresh with the plug back in starts the settling second, and the one a second
    // later ends the latch.
    setJack(true);
    m.refresh(true);
    const double seen = time.uptime();
    advance(1.0);
    m.refresh(true);
    EXPECT_FALSE(latched());
    EXPECT_GT(time.uptime() - seen, 0.99);
    EXPECT_NEAR(played(kBuiltIn), 0.6 * toneRMS(), 1e-3);
    m.refresh(true);
    EXPECT_EQ(m.armedProtectionID, key(kBuiltIn)) << "armed again on the headphones";
}

TEST_F(SharedJack, AJackThatDisconnectsWithoutRecentPlaybackDisarmsWithoutALatch) {
    // The music is stopped before the model starts, so there is no recent playback to protect when
    // the plug is pulled.
    world->setProcessRunning(world->processes().front(), false, false);
    AppModel& m = startProtected(true);
    if (!jackBuilt(kBuiltIn)) GTEST_SKIP() << "waits on the output jack read";
    manualRefreshes();
    setJack(false);
    m.refresh(true);
    EXPECT_FALSE(latched());
    EXPECT_FALSE(m.armedProtectionID.has_value()) << "the speaker it became is not protected";
}

// ---- Outputs without a mute control ----

struct NoMuteCase {
    const char* name;
    // Adds the controls under test to a scope that has had its mute and main volume removed.
    std::function<void(platform::ScopeSpec&)> controls; // of the speakers
};

// Relies on the speakers being the first device of protectionWorld(). Both controls are cleared
// before the row adds its own, so each case has exactly the kind of volume it names.
platform::Scenario noMuteWorld(const NoMuteCase& row) {
    platform::Scenario scenario = protectionWorld();
    platform::ScopeSpec& speakers = scenario.devices[0].output;
    speakers.mute.reset();
    speakers.mainVolume.reset();
    row.controls(speakers);
    return scenario;
}

class NoMuteControl : public ProtectionTest, public ::testing::WithParamInterface<NoMuteCase> {
  protected:
    NoMuteControl() : ProtectionTest(noMuteWorld(GetParam())) {}
};

TEST_P(NoMuteControl, IsSilencedByVolumeZeroAndGetsItsVolumeBack) {
    AppModel& m = startProtected(false);
    // Checks the premise: the speakers really offer no mute, so the silence below can come only
    // from the volume.
    EXPECT_FALSE(mute(kSpeakers).has_value());
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    EXPECT_FLOAT_EQ(*volume(kSpeakers), 0.0f);
    EXPECT_EQ(played(kSpeakers), 0.0);
    EXPECT_EQ(m.protectionSettings().savedOutputs->at(kSpeakers), (ProtectedOutputVolume{0.6f, false}));
    // Refreshes go on by themselves here and keep reading 0. None of them may replace the saved
    // 0.6, or resuming would leave the speakers silent.
    advance(3);
    EXPECT_EQ(m.protectionSettings().savedOutputs->at(kSpeakers).volume, 0.6f)
        << "the volume 0 set while protected is never remembered";
    // An identity may contain the UID without being equal to it, so the search is by substring and
    // covers every key of the speakers.
    for (const auto& [identity, remembered] : m.preferences->deviceVolumes)
        EXPECT_FALSE(identity.find(kSpeakers) != std::string::npos && remembered == 0)
            << "nor is it the speakers' remembered volume";
    EXPECT_FALSE(m.errorMessage->has_value());

    m.resumeProtectedAudio();
    EXPECT_FALSE(latched());
    EXPECT_FLOAT_EQ(*volume(kSpeakers), 0.6f);
    EXPECT_NEAR(played(kSpeakers), 0.6 * toneRMS(), 1e-3);
}

TEST_P(NoMuteControl, AtVolumeZeroWhenLatchedIsSavedAtZeroAndStaysThere) {
    AppModel& m = startProtected(false);
    // The user's own 0 comes before the latch. It has to be saved like any other volume, so that
    // resuming does not raise it.
    setVolume(kSpeakers, 0.0f);
    // Recording starts after the test's own volume change, so the calls checked below come from
    // the unplug and the refresh. No property write at all is allowed among them.
    world->recordCalls(true);
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    EXPECT_EQ(m.protectionSettings().savedOutputs->at(kSpeakers), (ProtectedOutputVolume{0.0f, false}));
    for (const platform::CallRecord& call : world->calls())
        EXPECT_NE(call.call, platform::Call::setPropertyData) << "a volume already at 0 is not written";
    m.resumeProtectedAudio();
    EXPECT_FALSE(latched());
    EXPECT_FLOAT_EQ(*volume(kSpeakers), 0.0f);
}

// The row names become part of the test names, which GoogleTest restricts to letters, digits and
// underscores, so they contain no spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, NoMuteControl,
    ::testing::Values(
        NoMuteCase{"AMainVolume",
                   [](platform::ScopeSpec& s) {
                       s.mainVolume = platform::VolumeSpec{0.6f, true};
                   }},
        NoMuteCase{
            "ChannelVolumes",
            [](platform::ScopeSpec& s) {
                // One volume per channel and no main one: both channels have to reach 0 for the
                // output to be silent.
                s.channelVolumes = {platform::VolumeSpec{0.6f, true}, platform::VolumeSpec{0.6f, true}};
            }},
        NoMuteCase{"AVirtualMainVolume",
                   [](platform::ScopeSpec& s) {
                       s.virtualMainVolume = platform::VolumeSpec{0.6f, true};
                   }}),
    [](const ::testing::TestParamInfo<NoMuteCase>& row) { return std::string(row.param.name); });

// A volume write that fails on an output without a mute: the user is told why, the output is not shown muted,
// and the next refresh tries again with the first remembered state.
class FailingVolume : public ProtectionTest {
  protected:
    // Reuses the world without a mute and leaves a main volume as the only control, so a failing
    // write has nothing to fall back on.
    FailingVolume()
        : ProtectionTest(noMuteWorld({"", [](platform::ScopeSpec& s) {
                                          s.mainVolume = platform::VolumeSpec{0.6f, true};
                                      }})) {}
};

TEST_F(FailingVolume, ShowsWhyAndTheNextRefreshTriesAgain) {
    AppModel& m = startProtected(false);
    manualRefreshes();
    // The fault is set before the unplug, so the very first attempt to silence the speakers fails.
    world->failAlways({platform::Call::setPropertyData, deviceID(kSpeakers), fourcc("volm")}, -50);
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    // The old state is saved even though the write failed, so the next try still knows what to
    // give back.
    EXPECT_EQ(m.protectionSettings().savedOutputs->at(kSpeakers), (ProtectedOutputVolume{0.6f, false}));
    // Clears what the refresh left behind, so the message and the mute state checked below come
    // from this one call.
    m.systemMuted = false;
    m.errorMessage = std::nullopt;
    m.enforceProtectedOutput();
    ASSERT_TRUE(m.errorMessage->has_value());
    EXPECT_EQ(**m.errorMessage, "断连保护未能设置系统静音：设置音频属性失败（Core Audio -50）");
    // The output is still at 0.6, so showing it as muted would mislead the user.
    EXPECT_FALSE(m.systemMuted.get());
    EXPECT_FLOAT_EQ(*volume(kSpeakers), 0.6f);

    world->clearFaults();
    m.refresh(true);
    // Once writing works again an ordinary refresh silences the speakers, with no new unplug
    // needed.
    EXPECT_FLOAT_EQ(*volume(kSpeakers), 0.0f);
    EXPECT_EQ(m.protectionSettings().savedOutputs->at(kSpeakers), (ProtectedOutputVolume{0.6f, false}));
}

// Without any volume or mute the device itself cannot be silenced; the engine's gain 0 still is.
platform::Scenario uncontrolledSpeakersWorld() {
    platform::Scenario scenario = protectionWorld();
    scenario.devices[0].output.mute.reset();
    scenario.devices[0].output.mainVolume.reset();
    return scenario;
}

// Built on the fixture with real tap sessions, because with neither mute nor volume on the device
// the engine's gain is the only thing that can silence it.
class UncontrolledSpeakers : public ProtectionSound {
  protected:
    UncontrolledSpeakers() : ProtectionSound(uncontrolledSpeakersWorld()) {}
};

TEST_F(UncontrolledSpeakers, TheEngineSilencesWhatItTookOverAndTheUserIsTold) {
    AppModel& m = startWithTaps(false);
    unplug(kHeadphones);
    advance(0.03);
    ASSERT_TRUE(latched());
    ASSERT_TRUE(m.errorMessage->has_value());
    EXPECT_EQ(**m.errorMessage, "此输出不支持系统静音；断连保护仅能静音已接管的应用。");
    // Reset so that the value checked next must have been set by the call below. Unlike a failed
    // volume write, an output without any control is reported as muted.
    m.systemMuted = false;
    m.enforceProtectedOutput();
    EXPECT_TRUE(m.systemMuted.get()) << "shown muted all the same";
    // The device itself is still open, so silence is expected only after the engine has handled
    // its work.
    pump();
    EXPECT_EQ(played(kSpeakers), 0.0) << "the tap session plays the music at gain 0";
    m.resumeProtectedAudio();
    pump();
    // The full tone level comes back, since this device has no volume to scale it.
    EXPECT_NEAR(played(kSpeakers), toneRMS(), 1e-3);
}

} // namespace
