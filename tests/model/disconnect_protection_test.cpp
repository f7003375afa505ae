// Disconnect protection's state machine on the simulated world and the virtual clock: arming, the trigger
// window, the disarm debounce, the restore hold, what counts as protected playback, the protected output's
// mute and its resume, and the settings operations. Fake tap sessions: what the devices play is the
// applications' own sound through the device's volume and mute.
#include "protection_fixture.h"

#include <vector>

namespace {

using modeltest::kMusic;
using namespace protectiontest;

// ---- Timing ----

enum class Event {
    // The step does its own refresh while the music runs and then stops it, so playback is
    // observed at exactly the step's time and at no later one.
    play,         // the music plays through one refresh, then stops
    unplug,       // the headphones go away (the system moves the default to the speakers)
    toSpeakers,   // the system makes the speakers the default; the headphones stay
    toHeadphones, // the headphones (back, if they were unplugged) become the default again
    refresh,      // a refresh and nothing else
};

// Times count from the start of the row, not from the step before, so a row must list its steps in
// ascending order: {0, play}, {2.9, unplug} puts the unplug 2.9 seconds after the playback.
struct Step {
    double at; // seconds after the start of the row
    Event event;
};

struct TimingCase {
    const char* name;
    std::vector<Step> steps;
    // Expected after the last step's refresh; what happens in between is not checked, so a row
    // ends at the moment it is about.
    bool latched;
    std::optional<std::string> armed; // bookmark id; "" for none
};

// The fixture supplies the world, the clock and the model; the parameter supplies one row, so rows
// share no state.
class ProtectionTiming : public ProtectionTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ProtectionTiming, OneRow) {
    const TimingCase& row = GetParam();
    const AudioObjectID music = world->processes().front();
    // The music is stopped before the model starts. Otherwise playback would be seen at start-up,
    // and a row such as the one without playback would latch on its unplug at second 1.
    world->setProcessRunning(music, false, false);
    AppModel& m = startProtected(true);
    // The rows depend on the model looking at the world at their own refreshes: one in between
    // could run a pending disarm or start a restore hold at a time the row does not name.
    manualRefreshes();
    ASSERT_EQ(m.armedProtectionID, key(kHeadphones));

    const double start = time.uptime();
    bool unplugged = false;
    for (const Step& step : row.steps) {
        // The gap is worked out from the row's start each time: with steps at 1 and 1.4 the second
        // call advances by about 0.4. The clock already stands at the previous step, so the steps'
        // times do not add up.
        advance(start + step.at - time.uptime());
        switch (step.event) {
        case Event::play:
            world->setProcessRunning(music, true, false);
            m.refresh(true);
            world->setProcessRunning(music, false, false);
            // Skips the shared refresh below, because this step has already had its refresh while
            // the music was running.
            continue;
        case Event::unplug:
            unplug(kHeadphones);
            unplugged = true;
            break;
        case Event::toSpeakers:
            makeDefault(kSpeakers);
            break;
        case Event::toHeadphones:
            // A row may come back from the speakers without an unplug, and then the headphones are
            // still in the world and must not be added again.
            if (unplugged) replug(kHeadphones);
            unplugged = false;
            makeDefault(kHeadphones);
            break;
        case Event::refresh:
            break;
        }
        // Event by event, the world changes first and the model looks afterwards, with no virtual
        // time between the two, so the step's time is also the time at which the model learns of
        // the change.
        m.refresh(true);
    }
    EXPECT_EQ(latched(), row.latched);
    // No armed device and an empty id compare equal here, so std::nullopt in a row means that
    // nothing is armed.
    EXPECT_EQ(m.armedProtectionID.value_or(""), row.armed.value_or(""));
}

// Must stay equal to key(kHeadphones): the test compares the model's armed id with that key at the
// start of a row and with this text at its end.
const std::string kArmedHeadphones = "audio:WiredHeadphones";

INSTANTIATE_TEST_SUITE_P(
    Rows, ProtectionTiming,
    ::testing::Values(
        TimingCase{"PlaybackSeenTwoPointNineSecondsBeforeTheUnplugLatches",
                   {{0, Event::play}, {2.9, Event::unplug}},
                   true,
                   kArmedHeadphones},
        TimingCase{
            "ExactlyThreeSecondsLatches", {{0, Event::play}, {3.0, Event::unplug}}, true, kArmedHeadphones},
        TimingCase{"ThreePointOneSecondsDoesNotAndTheArmedIdStaysForHalfASecond",
                   {{0, Event::play}, {3.1, Event::unplug}, {3.5, Event::refresh}},
                   false,
                   kArmedHeadphones},
        TimingCase{"ThreePointOneSecondsThenTheArmedIdMovesOnHalfASecondLater",
                   {{0, Event::play}, {3.1, Event::unplug}, {3.61, Event::refresh}},
                   false,
                   std::nullopt},
        TimingCase{"NoPlaybackNoLatch", {{0, Event::refresh}, {1, Event::unplug}}, false, kArmedHeadphones},
        TimingCase{"AnUnplugWithinTheHalfSecondDisarmStillLatches",
                   {{0, Event::play}, {1, Event::toSpeakers}, {1.4, Event::unplug}},
                   true,
                   kArmedHeadphones},
        TimingCase{"AfterTheHalfSecondDisarmTheUnplugDoesNotLatch",
                   {{0, Event::play}, {1, Event::toSpeakers}, {1.5, Event::refresh}, {1.6, Event::unplug}},
                   false,
                   std::nullopt},
        TimingCase{"PlaybackWhileTheDefaultIsAwayDoesNotCount",
                   {{1, Event::toSpeakers}, {1.2, Event::play}, {1.4, Event::unplug}},
                   false,
                   kArmedHeadphones},
        TimingCase{"ComingBackWithinTheDisarmDropsItAndKeepsTheArmedId",
                   {{0, Event::refresh},
                    {1, Event::toSpeakers},
                    {1.3, Event::toHeadphones},
                    {2.0, Event::refresh},
                    {2.1, Event::play},
                    {2.5, Event::unplug}},
                   true,
                   kArmedHeadphones},
        TimingCase{"RestoreWaitsTheFullSecond",
                   {{0, Event::play}, {1, Event::unplug}, {5, Event::toHeadphones}, {5.9, Event::refresh}},
                   true,
                   kArmedHeadphones},
        TimingCase{"RestoreAfterOneSecondAsTheDefault",
                   {{0, Event::play}, {1, Event::unplug}, {5, Event::toHeadphones}, {6.0, Event::refresh}},
                   false,
                   std::nullopt},
        TimingCase{"AGapAsTheDefaultStartsTheRestoreHoldAgain",
                   {{0, Event::play},
                    {1, Event::unplug},
                    {5, Event::toHeadphones},
                    {5.5, Event::toSpeakers},
                    {5.6, Event::toHeadphones},
                    {6.4, Event::refresh}},
                   true,
                   kArmedHeadphones}),
    [](const ::testing::TestParamInfo<TimingCase>& row) { return std::string(row.param.name); });

// With restore on, one second as the default would end the latch, so ten seconds with the
// headphones back show that the setting alone holds it.
TEST_F(ProtectionTest, RestoreOffHoldsTheLatchWhateverTheDevicesDo) {
    AppModel& m = startProtected(false);
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    replug(kHeadphones);
    makeDefault(kHeadphones);
    // This test does not call manualRefreshes, so the model gets its refreshes while the clock
    // moves; that is how it finds the headphones as the new default and mutes them.
    advance(10);
    EXPECT_TRUE(latched());
    EXPECT_EQ(mute(kHeadphones), 1u) << "the headphones are the default now, and silenced too";
    EXPECT_EQ(mute(kSpeakers), 1u);
}

// ---- The headphones' jack ----

inline constexpr AudioObjectPropertyAddress kJack{fourcc("jack"), kAudioObjectPropertyScopeOutput, 0};

// Here the headphones stay in the device list and stay the default; what changes is the jack
// property of their output, a second way for them to be gone.
class JackTest : public ProtectionTest {
  protected:
    // ASSERT_TRUE leaves this helper and not the test that called it: a failed write is reported,
    // but the test's next lines still run.
    void setJack(bool connected) {
        ASSERT_TRUE(
            world->setValue(deviceID(kHeadphones), kJack, platform::PropertyValue(UInt32(connected))));
    }
};

// Follows one latch through the jack alone: pulled, still empty after more than the hold time,
// plugged in again, and restored one second later.
TEST_F(JackTest, AJackPulledWhileTheDeviceStillResolvesLatchesAndIsNotBackUntilPluggedIn) {
    AppModel& m = startProtected(true);
    if (!jackBuilt(kHeadphones)) GTEST_SKIP() << "waits on the output jack read";
    manualRefreshes();
    // The field is optional, and an empty optional does not equal true, so this also requires that
    // the jack was read when the device was armed.
    ASSERT_EQ(m.armedProtectionJack, true);
    setJack(false);
    m.refresh(true);
    ASSERT_TRUE(latched());
    EXPECT_EQ(world->defaultDevice(false), deviceID(kHeadphones)) << "still the default";
    EXPECT_EQ(mute(kHeadphones), 1u) << "the default output is silenced";
    // Two seconds are twice the restore hold. Had the hold begun merely because the headphones are
    // the default, the latch would end at this refresh.
    advance(2);
    m.refresh(true);
    EXPECT_FALSE(m.protectionRestoreReadyAt.has_value()) << "an empty jack is not back";
    EXPECT_TRUE(latched());

    setJack(true);
    // The first refresh that sees the jack connected starts the hold; it does not restore yet. The
    // refresh exactly one second later does.
    m.refresh(true);
    ASSERT_TRUE(m.protectionRestoreReadyAt.has_value());
    advance(1);
    m.refresh(true);
    EXPECT_FALSE(latched());
    EXPECT_EQ(mute(kHeadphones), 0u);
}

// A failed read is treated like an empty jack in both directions: it triggers the latch on a
// device that read connected before, and it keeps the restore hold from starting.
TEST_F(JackTest, AJackThatCannotBeReadCountsAsPulled) {
    AppModel& m = startProtected(true);
    if (!jackBuilt(kHeadphones)) GTEST_SKIP() << "waits on the output jack read";
    manualRefreshes();
    ASSERT_EQ(m.armedProtectionJack, true);
    // The fault covers reads of this one property on this one device, so the headphones themselves
    // still resolve and remain the default.
    world->failAlways({platform::Call::getPropertyData, deviceID(kHeadphones), fourcc("jack")}, -50);
    m.refresh(true);
    EXPECT_TRUE(latched());
    advance(2);
    m.refresh(true);
    EXPECT_FALSE(m.protectionRestoreReadyAt.has_value()) << "nor is it back";
}

TEST_F(JackTest, PlaybackToHeadphonesWhoseJackReadsEmptyIsNotProtectedPlayback) {
    // Set before the model starts, so the very first look at the headphones already finds the jack
    // empty and no earlier playback can have been recorded.
    setJack(false);
    AppModel& m = startProtected(true);
    if (!jackBuilt(kHeadphones)) GTEST_SKIP() << "waits on the output jack read";
    manualRefreshes();
    ASSERT_EQ(m.armedProtectionID, key(kHeadphones));
    // An empty optional does not equal false either: the jack must have been read and found empty,
    // not merely left unread.
    EXPECT_EQ(m.armedProtectionJack, false);
    EXPECT_FALSE(m.lastProtectedPlaybackAt.has_value());
    unplug(kHeadphones);
    m.refresh(true);
    EXPECT_FALSE(latched());
}

// ---- What counts as protected playback ----

struct PlaybackCase {
    const char* name;
    // Edits the settings before they are written and the model starts; a row leaves this or the
    // world function empty when it has nothing to change.
    std::function<void(Preferences&)> settings;
    std::function<void(platform::World&)> world;
    // Checked twice: as the recorded playback time, and as the latch that an unplug right after it
    // does or does not cause.
    bool counts;
    // Model state no file holds (the solo); the playback is then observed again with it.
    std::function<void(AppModel&)> model = {};
};

// A second application, silent, that a row can solo.
void addQuietApplication(platform::World& w) {
    platform::ProcessSpec quiet = support::player(613, support::tone(500, -20), "com.example.quiet");
    // Silent on purpose: with this application soloed, the music is held back and nothing else
    // sounds, so the row turns on the solo alone.
    quiet.runningOutput = false;
    w.addProcess(quiet);
}

class ProtectedPlayback : public ProtectionTest, public ::testing::WithParamInterface<PlaybackCase> {};

// The music plays from the start unless the row's world function stops it, so each row states why
// that sound does or does not count as playback on the protected headphones.
TEST_P(ProtectedPlayback, OneRow) {
    const PlaybackCase& row = GetParam();
    Preferences settings = protectedSettings();
    if (row.settings) row.settings(settings);
    writeSettings(settings);
    if (row.world) row.world(*world);
    AppModel& m = start();
    manualRefreshes();
    ASSERT_EQ(m.armedProtectionID, key(kHeadphones));
    if (row.model) {
        row.model(m);
        // The model has already recorded the music from before the solo. Without this reset that
        // time would still be set, and a row that expects no playback would find one.
        m.lastProtectedPlaybackAt.reset();
        m.refresh(true);
    }
    EXPECT_EQ(m.lastProtectedPlaybackAt.has_value(), row.counts);
    // No time passes between the observation and the unplug, so the three-second window cannot be
    // the reason for a missing latch.
    unplug(kHeadphones);
    m.refresh(true);
    EXPECT_EQ(latched(), row.counts);
}

// The rows come in pairs around a decision: a mixer mute or another application's solo stops the
// music from counting, but not while processing is off, since neither is then applied. A
// multi-output level of 0 on the headphones does not count and 0.01 does, so the limit is silence
// and not quietness.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProtectedPlayback,
    ::testing::Values(
        PlaybackCase{"MusicOnTheHeadphones", {}, {}, true},
        PlaybackCase{"NothingAudible",
                     {},
                     [](platform::World& w) { w.setProcessRunning(w.processes().front(), false, false); },
                     false},
        PlaybackCase{"OnlyASystemService",
                     {},
                     [](platform::World& w) {
                         // The music has to stop first; otherwise it would count by itself and
                         // hide how the service is treated.
                         w.setProcessRunning(w.processes().front(), false, false);
                         platform::ProcessSpec service = support::player(88, support::tone(500, -20));
                         service.executable = "/usr/libexec/systemsoundserverd";
                         w.addProcess(service);
                     },
                     false},
        PlaybackCase{"AnOwnOutputOnTheSpeakers",
                     [](Preferences& p) { p.apps[kMusic].outputDeviceID = "audio:BuiltInSpeakers"; },
                     {},
                     false},
        PlaybackCase{"MutedInTheMixer", [](Preferences& p) { p.apps[kMusic].muted = true; }, {}, false},
        PlaybackCase{"MutedButProcessingOff",
                     [](Preferences& p) {
                         p.apps[kMusic].muted = true;
                         p.processingEnabled = false;
                     },
                     {},
                     true},
        PlaybackCase{"AnotherApplicationSoloed",
                     {},
                     addQuietApplication,
                     false,
                     [](AppModel& m) { m.soloAppID = std::string("com.example.quiet"); }},
        PlaybackCase{"AnotherApplicationSoloedButProcessingOff",
                     [](Preferences& p) { p.processingEnabled = false; }, addQuietApplication, true,
                     [](AppModel& m) { m.soloAppID = std::string("com.example.quiet"); }},
        PlaybackCase{"MultiOutputLevelZeroOnTheHeadphones",
                     [](Preferences& p) {
                         p.advanced->multiOutput = {true,
                                                    {"audio:WiredHeadphones", "audio:BuiltInSpeakers"},
                                                    {{"audio:WiredHeadphones", 0.0f}}};
                     },
                     {},
                     false},
        PlaybackCase{"MultiOutputLevelOneHundredthOnTheHeadphones",
                     [](Preferences& p) {
                         p.advanced->multiOutput = {true,
                                                    {"audio:WiredHeadphones", "audio:BuiltInSpeakers"},
                                                    {{"audio:WiredHeadphones", 0.01f}}};
                     },
                     {},
                     true}),
    [](const ::testing::TestParamInfo<PlaybackCase>& row) { return std::string(row.param.name); });

// ---- The protected output's mute ----

TEST_F(ProtectionTest, TheNewOutputIsMutedAfterItsStateIsRememberedAndUnmutedOnResume) {
    AppModel& m = startProtected();
    EXPECT_GT(played(kHeadphones), 0.7 * toneRMS());
    unplug(kHeadphones);
    // The unplug has moved the default to the speakers, which stand at volume 0.5, so about half
    // the tone is expected and 0.4 is the lower bound.
    EXPECT_GT(played(kSpeakers), 0.4 * toneRMS()) << "the speakers play until the model sees the unplug";
    m.refresh(true);
    ASSERT_TRUE(latched());
    EXPECT_EQ(mute(kSpeakers), 1u);
    EXPECT_EQ(played(kSpeakers), 0.0);
    // Puts the model's own copy out of step with the device, which is already muted: enforcing
    // must correct the copy even when there is nothing to silence.
    m.systemMuted = false;
    m.enforceProtectedOutput();
    EXPECT_TRUE(m.systemMuted.get());
    const DisconnectProtection p = m.protectionSettings();
    EXPECT_EQ(p.latchedDeviceID, key(kHeadphones));
    ASSERT_TRUE(p.savedOutputs.has_value());
    // The entry holds the volume and mute from before the silencing: 0.5 and not muted. Had it
    // been read after the mute was written, the resume would take the speakers for muted by the
    // user.
    EXPECT_EQ(*p.savedOutputs, (std::map<std::string, ProtectedOutputVolume>{{kSpeakers, {0.5f, false}}}));
    EXPECT_TRUE(requests.back().protectionActive);
    EXPECT_TRUE(requests.back().enabled) << "the engine takes every application over";

    // Someone unmutes the speakers outside the model: the next refresh silences them again, and the first
    // remembered state stays.
    setMute(kSpeakers, false);
    // The volume differs from the remembered 0.5 so that the checks below can tell the two apart:
    // the record keeps 0.5, while the device keeps 0.9 through the resume.
    setVolume(kSpeakers, 0.9f);
    advance(1.5);
    EXPECT_EQ(mute(kSpeakers), 1u);
    EXPECT_EQ(m.protectionSettings().savedOutputs->at(kSpeakers).volume, 0.5f);

    m.resumeProtectedAudio();
    EXPECT_FALSE(latched());
    EXPECT_EQ(mute(kSpeakers), 0u);
    EXPECT_FLOAT_EQ(*volume(kSpeakers), 0.9f) << "a device with a mute keeps its volume";
    EXPECT_FALSE(m.systemMuted.get());
    EXPECT_FALSE(m.protectionSettings().savedOutputs.has_value());
    EXPECT_FALSE(m.armedProtectionID.has_value());
    EXPECT_FALSE(requests.back().protectionActive);
    EXPECT_GT(played(kSpeakers), 0.8 * toneRMS());
}

TEST_F(ProtectionTest, ALatchStartsWithNoSavedOutputsWhateverTheFileHeld) {
    Preferences settings = protectedSettings();
    settings.advanced->protection->savedOutputs =
        std::map<std::string, ProtectedOutputVolume>{{kSpeakers, {0.1f, true}}, {kDisplay, {0.2f, false}}};
    writeSettings(settings);
    AppModel& m = start();
    manualRefreshes();
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    EXPECT_EQ(*m.protectionSettings().savedOutputs,
              (std::map<std::string, ProtectedOutputVolume>{{kSpeakers, {0.5f, false}}}));
    // Volume 0 is how protection silences a display without a mute, so a surviving entry would
    // take it for its own work and raise it to 0.2.
    setVolume(kDisplay, 0.0f); // what a stale entry would "give back" to
    m.resumeProtectedAudio();
    EXPECT_EQ(mute(kSpeakers), 0u);
    EXPECT_FLOAT_EQ(*volume(kDisplay), 0.0f) << "a stale entry restores nothing";
}

TEST_F(ProtectionTest, SpeakersTheUserHadMutedStayMutedAfterTheResume) {
    AppModel& m = startProtected();
    setMute(kSpeakers, true);
    // Recording starts after the test's own mute of the speakers, so that a mute write found below
    // can come from the model alone.
    world->recordCalls(true);
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    EXPECT_EQ(m.protectionSettings().savedOutputs->at(kSpeakers), (ProtectedOutputVolume{0.5f, true}));
    for (const platform::CallRecord& call : world->calls())
        EXPECT_FALSE(call.call == platform::Call::setPropertyData && call.address.mSelector == fourcc("mute"))
            << "a device that reads muted is not written";
    // The saved state says muted, so ending the latch must not unmute the speakers, even though
    // every other silenced output is given its sound back.
    m.resumeProtectedAudio();
    EXPECT_FALSE(latched());
    EXPECT_EQ(mute(kSpeakers), 1u);
}

// Saved as muted, then unmuted by the user while the display was the default: the resume leaves the
// speakers as the user set them instead of muting them again from the saved state.
TEST_F(ProtectionTest, SpeakersSavedMutedAndUnmutedMeanwhileStayUnmutedAfterTheResume) {
    AppModel& m = startProtected();
    manualRefreshes();
    setMute(kSpeakers, true);
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    // With the display as the default, the speakers can be unmuted like any other device, and the
    // record made while they were the default stays as it was.
    makeDefault(kDisplay);
    m.refresh(true);
    ASSERT_EQ(m.protectionSettings().savedOutputs->at(kSpeakers), (ProtectedOutputVolume{0.5f, true}));
    setMute(kSpeakers, false);
    // Starts after the test has unmuted the speakers, so the loop below looks at the resume's
    // writes and not at the test's own.
    world->recordCalls(true);
    m.resumeProtectedAudio();
    EXPECT_FALSE(latched());
    EXPECT_EQ(mute(kSpeakers), 0u);
    for (const platform::CallRecord& call : world->calls())
        EXPECT_FALSE(call.call == platform::Call::setPropertyData && call.object == deviceID(kSpeakers))
            << "the speakers are not written";
    makeDefault(kSpeakers);
    m.refresh(true);
    // The latch is gone, so making the speakers the default again does not silence them: half the
    // tone comes out at volume 0.5.
    EXPECT_NEAR(played(kSpeakers), 0.5 * toneRMS(), 1e-3);
}

TEST_F(ProtectionTest, AFailedMuteWriteShowsWhyAndTheNextRefreshTriesAgainWithoutASecondEntry) {
    AppModel& m = startProtected();
    manualRefreshes();
    // Fails one write and is then used up, so within the same refresh the first attempt to mute
    // fails and the second goes through.
    world->failNext({platform::Call::setPropertyData, deviceID(kSpeakers), fourcc("mute")}, -50);
    unplug(kHeadphones);
    m.refresh(true); // the step fails; the refresh's own enforcement succeeds
    ASSERT_TRUE(latched());
    world->failAlways({platform::Call::setPropertyData, deviceID(kSpeakers), fourcc("mute")}, -50);
    // A device that reads muted is not written, so it must be unmuted here for the failing write
    // to happen at all.
    setMute(kSpeakers, false);
    m.systemMuted = false;
    m.enforceProtectedOutput();
    // The member wraps an optional: the arrow reaches the optional itself, and two asterisks reach
    // the text inside it.
    ASSERT_TRUE(m.errorMessage->has_value());
    EXPECT_EQ(**m.errorMessage, "断连保护未能设置系统静音：设置音频属性失败（Core Audio -50）");
    EXPECT_FALSE(m.systemMuted.get()) << "keeps its previous value";
    world->clearFaults();
    m.enforceProtectedOutput();
    EXPECT_EQ(mute(kSpeakers), 1u);
    EXPECT_TRUE(m.systemMuted.get());
    // Several attempts have been made by now, two of them failed, and the speakers still have a
    // single entry with the state from before the first.
    EXPECT_EQ(m.protectionSettings().savedOutputs->size(), 1u);
    EXPECT_EQ(m.protectionSettings().savedOutputs->at(kSpeakers), (ProtectedOutputVolume{0.5f, false}));
}

// Moves the default between outputs during one latch, so the saved record grows to several
// devices, and then checks each on the resume. The display has no mute, so for it the record's
// volume matters, and for the speakers the mute.
TEST_F(ProtectionTest, EveryOutputThatWasTheDefaultDuringTheLatchIsRestoredAndAGoneOneIsSkipped) {
    AppModel& m = startProtected();
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    makeDefault(kDisplay);
    m.refresh(true);
    EXPECT_FLOAT_EQ(*volume(kDisplay), 0.0f) << "no mute: silenced by volume 0";
    EXPECT_EQ(mute(kSpeakers), 1u) << "no longer the default, still silenced";
    EXPECT_EQ(m.protectionSettings().savedOutputs->at(kDisplay), (ProtectedOutputVolume{0.4f, false}));

    // A display that someone turned up while it was not the default keeps that volume.
    makeDefault(kSpeakers);
    m.refresh(true);
    // The saved volume is 0.4. Since the display no longer stands at 0, the resume takes 0.3 as
    // someone's choice and does not write 0.4 over it.
    setVolume(kDisplay, 0.3f);
    m.resumeProtectedAudio();
    EXPECT_FALSE(latched());
    EXPECT_EQ(mute(kSpeakers), 0u);
    EXPECT_FLOAT_EQ(*volume(kDisplay), 0.3f);

    // Latched again, with the display gone before the resume: it is skipped without a message.
    replug(kHeadphones);
    makeDefault(kHeadphones);
    m.refresh(true);
    m.refresh(true);
    ASSERT_EQ(m.armedProtectionID, key(kHeadphones));
    unplug(kHeadphones);
    // The default moves on to the display before the model looks, so this refresh finds the
    // display as the new output and silences it; the speakers join at the refresh after they
    // become the default.
    makeDefault(kDisplay);
    m.refresh(true);
    ASSERT_TRUE(latched());
    makeDefault(kSpeakers);
    m.refresh(true);
    unplug(kDisplay);
    m.refresh(true);
    // Clears whatever earlier steps may have reported, so that an empty message at the end speaks
    // for the resume alone.
    m.errorMessage = std::nullopt;
    m.resumeProtectedAudio();
    EXPECT_FALSE(latched());
    EXPECT_EQ(mute(kSpeakers), 0u);
    EXPECT_FALSE(m.errorMessage->has_value());
}

TEST_F(ProtectionTest, AFailedResumeKeepsTheLatchAndTheStepTriesAgain) {
    AppModel& m = startProtected();
    manualRefreshes();
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    // The one failing write is the unmute. The latch and the saved outputs must both survive it,
    // or the next attempt would not know what to give back.
    world->failNext({platform::Call::setPropertyData, deviceID(kSpeakers), fourcc("mute")}, -50);
    m.resumeProtectedAudio();
    EXPECT_TRUE(latched());
    EXPECT_EQ(**m.errorMessage, "恢复音量失败：设置音频属性失败（Core Audio -50）");
    EXPECT_TRUE(m.protectionSettings().savedOutputs.has_value());

    // Protection switched off: every step tries again, and the timing state goes at once all the same.
    m.protectionRestoreReadyAt = time.uptime();
    m.protectionDisarmAt = time.uptime() + 0.5;
    m.lastProtectedPlaybackAt = time.uptime();
    // Makes the resume inside the switch-off fail as well. The latch then outlasts the setting,
    // while the armed device and the times are dropped without waiting for it.
    world->failNext({platform::Call::setPropertyData, deviceID(kSpeakers), fourcc("mute")}, -50);
    m.setProtectionEnabled(false);
    EXPECT_TRUE(latched());
    EXPECT_FALSE(m.armedProtectionID.has_value());
    EXPECT_FALSE(m.armedProtectionJack.has_value());
    EXPECT_FALSE(m.lastProtectedPlaybackAt.has_value());
    EXPECT_FALSE(m.protectionDisarmAt.has_value());
    EXPECT_FALSE(m.protectionRestoreReadyAt.has_value());
    // The fault is used up, so this refresh completes the pending resume although protection is
    // already off; without that retry the speakers would stay muted.
    m.refresh(true);
    EXPECT_FALSE(latched());
    EXPECT_EQ(mute(kSpeakers), 0u);
}

TEST_F(ProtectionTest, AResumeWithoutALatchChangesNothing) {
    AppModel& m = startProtected();
    // A resume normally clears this value, so setting it shows whether the call stops before
    // touching anything.
    m.systemMuted = true;
    const Preferences before = m.preferences;
    // The count of engine requests: a resume that has nothing to do must not make the engine start
    // over either.
    const std::size_t sent = requests.size();
    m.resumeProtectedAudio();
    EXPECT_TRUE(m.systemMuted.get());
    EXPECT_EQ(m.preferences.get(), before);
    EXPECT_EQ(requests.size(), sent);
    EXPECT_EQ(m.armedProtectionID, key(kHeadphones));
}

// ---- Resuming ----

struct ResumeCase {
    const char* name;
    std::function<void(AppModel&)> action;
    // Whether the operation (owned elsewhere in the model) is built; null when it is ours.
    std::function<bool(AppModel&)> built;
    // The speakers stand at 0.5 when the latch begins, so a row differs from that if its action
    // sets a volume itself.
    float speakersVolume; // after the action
};

class ProtectionResume : public ProtectionTest, public ::testing::WithParamInterface<ResumeCase> {};

// Restore on reconnect is off and the headphones stay away, so the row's action is the one thing
// that can end the latch.
TEST_P(ProtectionResume, OneTrigger) {
    const ResumeCase& row = GetParam();
    AppModel& m = startProtected(false);
    if (row.built && !built(row.built)) GTEST_SKIP() << row.name << ": the operation is not built yet";
    unplug(kHeadphones);
    m.refresh(true);
    ASSERT_TRUE(latched());
    ASSERT_EQ(mute(kSpeakers), 1u);
    row.action(m);
    EXPECT_FALSE(latched());
    EXPECT_EQ(mute(kSpeakers), 0u);
    EXPECT_FLOAT_EQ(*volume(kSpeakers), row.speakersVolume);
    EXPECT_FALSE(m.protectionSettings().savedOutputs.has_value());
    // The bound scales with the row's volume: 0.4 of the tone for the rows at 0.5, and 0.56 for
    // the one at 0.7.
    EXPECT_GT(played(kSpeakers), 0.8 * row.speakersVolume * toneRMS());
}

// Each probe carries out the operation on the running model, looks at the device for its effect
// and undoes it, so that the latch afterwards starts from the usual state. When the operation had
// no effect there is nothing to undo. The mute row ends unmuted because protection has muted the
// output by then, and a toggle turns that off.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProtectionResume,
    ::testing::Values(
        ResumeCase{"TheResumeButton", [](AppModel& m) { m.resumeProtectedAudio(); }, {}, 0.5f},
        ResumeCase{"AManualOutputSelection",
                   [](AppModel& m) {
                       // The selection takes a device id, while the test knows the speakers by
                       // uid, so the id is looked up in the model's own list.
                       for (const AudioDevice& d : m.devices.get())
                           if (d.uid == kSpeakers) m.selectDevice(d.id, false);
                   },
                   [](AppModel& m) {
                       // Selecting the display must move the system default there.
                       AudioObjectID display = 0, before = m.outputID;
                       for (const AudioDevice& d : m.devices.get())
                           if (d.uid == kDisplay) display = d.id;
                       m.selectDevice(display, false);
                       const bool moved =
                           HAL::read32<AudioObjectID>(kAudioObjectSystemObject, fourcc("dOut")) == display;
                       // The earlier output is put back before the test unplugs anything; if the
                       // display stayed the default, the unplug would no longer take the sound
                       // from the protected headphones.
                       if (moved) m.selectDevice(before, false);
                       return moved;
                   },
                   0.5f},
        ResumeCase{"SettingTheOutputVolume", [](AppModel& m) { m.setSystemVolume(0.7f); },
                   [](AppModel& m) {
                       const float before = m.systemVolume;
                       m.setSystemVolume(0.3f);
                       const std::optional<AudioDevice> out = m.output();
                       // Reads the device and not the model's value, which could change without
                       // anything being written. The output is optional, and without one the
                       // operation counts as not built.
                       const bool set = out && HAL::volume(out->id, false) == 0.3f;
                       if (set) m.setSystemVolume(before);
                       return set;
                   },
                   0.7f},
        ResumeCase{"TogglingTheOutputMute", [](AppModel& m) { m.toggleSystemMute(); },
                   [](AppModel& m) {
                       const std::optional<AudioDevice> out = m.output();
                       if (!out) return false;
                       const auto read = [&] {
                           return HAL::read32<UInt32>(out->id, fourcc("mute"),
                                                      kAudioObjectPropertyScopeOutput);
                       };
                       const auto before = read();
                       m.toggleSystemMute();
                       const bool toggled = read() != before;
                       if (toggled) m.toggleSystemMute();
                       return toggled;
                   },
                   0.5f},
        ResumeCase{"TurningProtectionOff", [](AppModel& m) { m.setProtectionEnabled(false); }, {}, 0.5f}),
    [](const ::testing::TestParamInfo<ResumeCase>& row) { return std::string(row.param.name); });

// ---- Settings operations ----

TEST_F(ProtectionTest, TurningProtectionOnProtectsTheHeadphonesAndArmsTheDefaultInTheSameCall) {
    Preferences settings = protectedSettings();
    settings.advanced->protection->enabled = false;
    writeSettings(settings);
    AppModel& m = start();
    EXPECT_FALSE(m.armedProtectionID.has_value());
    EXPECT_TRUE(m.protectionSettings().deviceIDs.empty()) << "the defaults do nothing while off";
    int interfaceCalls = 0;
    // Attached after the start, so the count covers the switch-on and nothing from start-up.
    m.onInterfaceChanged = [&] { ++interfaceCalls; };
    m.setProtectionEnabled(true);
    EXPECT_TRUE(m.protectionSettings().enabled);
    // Checked without a refresh in between: the one call has to work out the protected devices
    // first and then arm the default, since a device that is not in the list cannot be armed.
    EXPECT_EQ(m.protectionSettings().deviceIDs, std::vector<std::string>{key(kHeadphones)});
    EXPECT_EQ(m.armedProtectionID, key(kHeadphones));
    EXPECT_EQ(interfaceCalls, 1) << "through the advanced-settings commit";

    m.setProtectionEnabled(false);
    EXPECT_FALSE(m.armedProtectionID.has_value());
    EXPECT_FALSE(m.armedProtectionJack.has_value());
}

TEST_F(ProtectionTest, UnprotectingTheArmedDeviceDisarmsItAtOnceEvenWhileADisarmIsPending) {
    AppModel& m = startProtected();
    manualRefreshes();
    ASSERT_EQ(m.armedProtectionID, key(kHeadphones));
    m.setProtectedDevice(key(kHeadphones), false);
    EXPECT_FALSE(m.armedProtectionID.has_value());
    // The choice is stored as an exclusion, because headphones are protected by default and
    // removing the id from the list alone would let the defaults add it again.
    EXPECT_EQ(m.protectionSettings().excludedDeviceIDs, std::vector<std::string>{key(kHeadphones)});

    m.setProtectedDevice(key(kHeadphones), true);
    EXPECT_EQ(m.armedProtectionID, key(kHeadphones));
    makeDefault(kSpeakers);
    m.refresh(true);
    // The default has just moved away, so the headphones are still armed and would stay so for
    // half a second.
    ASSERT_TRUE(m.protectionDisarmAt.has_value());
    m.setProtectedDevice(key(kHeadphones), false);
    EXPECT_FALSE(m.armedProtectionID.has_value());
    // Comes with no time passed, inside both the half second and the playback window: had the id
    // stayed armed, this unplug would latch.
    unplug(kHeadphones);
    m.refresh(true);
    EXPECT_FALSE(latched()) << "the user's choice holds";
}

// An override has three states: true counts a device as headphones, false counts it as another
// output, and std::nullopt returns to the kind the model finds by itself. The protected ids follow
// each change in the same call.
TEST_F(ProtectionTest, KindCorrectionsAndTheTwoDeviceLists) {
    AppModel& m = startProtected();
    auto ids = [](const std::vector<DeviceBookmark>& list) {
        std::vector<std::string> result;
        for (const DeviceBookmark& b : list)
            result.push_back(b.id);
        return result;
    };
    EXPECT_EQ(ids(m.protectionHeadphones()), std::vector<std::string>{key(kHeadphones)});
    EXPECT_EQ(ids(m.protectionOtherOutputs()),
              (std::vector<std::string>{key(kDisplay), key(kSpeakers)})); // catalog order: by name

    m.setProtectionHeadphoneOverride(key(kSpeakers), true);
    EXPECT_EQ(ids(m.protectionHeadphones()), (std::vector<std::string>{key(kHeadphones), key(kSpeakers)}));
    EXPECT_EQ(m.protectionSettings().deviceIDs, (std::vector<std::string>{key(kHeadphones), key(kSpeakers)}));

    // Removing the correction takes the speakers off the protected list again; the wired
    // headphones stay because they were never there through an override.
    m.setProtectionHeadphoneOverride(key(kSpeakers), std::nullopt);
    ASSERT_TRUE(m.protectionSettings().headphoneOverrides.has_value());
    EXPECT_TRUE(m.protectionSettings().headphoneOverrides->empty()) << "stored as an empty map";
    EXPECT_EQ(m.protectionSettings().deviceIDs, std::vector<std::string>{key(kHeadphones)});

    m.setProtectionHeadphoneOverride(key(kHeadphones), false);
    EXPECT_TRUE(m.protectionSettings().deviceIDs.empty());
    EXPECT_FALSE(m.armedProtectionID.has_value()) << "the armed default is no longer protected";

    m.setRestoreOnReconnect(false);
    EXPECT_FALSE(m.protectionSettings().restoreOnReconnect);
    advance(1);
    // A fresh store reads the file from disk, so this passes once the delayed save has run, not
    // merely when the value in memory has changed.
    EXPECT_FALSE(PreferencesStore(settingsFile()).load().advanced->protection->restoreOnReconnect) << "saved";
}

TEST_F(ProtectionTest, TheHeadphoneDefaultsAreStoredAndSavedOnlyWhenTheyChangeTheRecord) {
    AppModel& m = startProtected();
    manualRefreshes();
    // Lets a save still pending from the start run out first; it would otherwise overwrite the
    // marker below and look like a save made by the call under test.
    advance(AppModel::saveDelay);
    ASSERT_EQ(m.protectionSettings().deviceIDs, std::vector<std::string>{key(kHeadphones)});
    // The marker differs from the model's settings, so any save by the model replaces it and can
    // be seen.
    Preferences marker;
    marker.rememberDevices = false; // the model's own settings remember devices
    writeSettings(marker);
    m.synchronizeProtectionDefaults();
    advance(AppModel::saveDelay);
    EXPECT_EQ(PreferencesStore(settingsFile()).load(), marker) << "nothing changed, nothing saved";

    std::vector<DeviceBookmark>& catalog = m.preferences.edit().deviceList->devices;
    // Removes the headphones from the model's catalog directly, as forgetting the device would,
    // leaving their id in the protected list for the next call to drop.
    std::erase_if(catalog, [](const DeviceBookmark& b) { return b.id == key(kHeadphones); });
    m.synchronizeProtectionDefaults();
    EXPECT_TRUE(m.protectionSettings().deviceIDs.empty()) << "forgotten headphones are no longer protected";
    advance(AppModel::saveDelay);
    const Preferences saved = PreferencesStore(settingsFile()).load();
    // The marker has false here, so true shows that the model has written its own settings over
    // it.
    EXPECT_TRUE(saved.rememberDevices);
    ASSERT_TRUE(saved.advanced && saved.advanced->protection);
    EXPECT_TRUE(saved.advanced->protection->deviceIDs.empty()) << "saved";
}

TEST_F(ProtectionTest, WithoutOutputBookmarksBothListsAreEmpty) {
    AppModel& m = start();
    manualRefreshes(); // no catalog upkeep from here on
    EXPECT_EQ(m.protectionSettings(), DisconnectProtection{});
    DeviceBookmark microphone;
    microphone.id = "audio:Microphone";
    // The name contains the word for headphones, yet the device has input alone: the lists must go
    // by whether it is an output before they look at the name.
    microphone.name = "耳机麦克风";
    microphone.supportsInput = true;
    DeviceListPreferences inputsOnly;
    inputsOnly.devices = {microphone};
    // Three ways to have no outputs: no catalog at all, an empty one, and one with just a
    // microphone. The first also checks that the lists cope with an absent optional.
    const std::optional<DeviceListPreferences> catalogs[] = {std::nullopt, DeviceListPreferences{},
                                                             inputsOnly};
    for (const auto& catalog : catalogs) {
        m.preferences.edit().deviceList = catalog;
        EXPECT_TRUE(m.protectionHeadphones().empty());
        EXPECT_TRUE(m.protectionOtherOutputs().empty());
    }
}

} // namespace
