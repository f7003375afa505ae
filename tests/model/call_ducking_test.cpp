// Call ducking: who is ducked and to what, call detection with its 1.5 s hold, the settings changes, the
// pause, the activity monitor, and end to end on the simulated world with real tap sessions: what the
// speakers play while a call application captures the microphone.
#include "model_fixture.h"

#include <limits>

namespace {

using modeltest::audioApp;
using modeltest::kMusic;
using modeltest::ModelTest;
using support::toneAmplitude;

constexpr const char* kCall = "com.example.call";
constexpr SInt32 kCallPID = 700;
// At 48 kHz a 1 kHz cycle takes 48 frames and a 500 Hz cycle 96, so a buffer holds exactly ten of
// one and five of the other.
constexpr UInt32 kFrames = 480; // 10 ms at 48 kHz: whole cycles of the 1 kHz and 500 Hz tones

// Speakers without a volume control (so what they play is what the engine made), the microphone, the music
// player (1 kHz) and the call application (500 Hz), which plays but does not use the microphone yet.
platform::Scenario callWorld() {
    platform::Scenario scenario;
    scenario.devices = {support::outputDevice("BuiltInSpeakers")};
    platform::DeviceSpec microphone;
    microphone.uid = "BuiltInMicrophone";
    microphone.name = "MacBook Pro 麦克风";
    microphone.transport = fourcc("bltn");
    microphone.input.streams = {{1, fourcc("micr"), std::nullopt}};
    scenario.devices.push_back(microphone);
    scenario.processes = {support::player(612, support::tone(1000, -12), kMusic),
                          support::player(kCallPID, support::tone(500, -12), kCall)};
    scenario.defaultOutput = "BuiltInSpeakers";
    scenario.defaultInput = "BuiltInMicrophone";
    return scenario;
}

CallDucking ducking(bool enabled, float remaining = 0.25f) {
    return CallDucking{enabled, {kCall}, {"com.example.kept"}, remaining};
}

// Everything outside the ducking record keeps its default, so a test that assigns this replaces
// whatever preferences the model had.
Preferences withDucking(const CallDucking& record) {
    Preferences p;
    AdvancedPreferences advanced;
    advanced.callDucking = record;
    p.advanced = advanced;
    return p;
}

class CallDuckingTest : public ModelTest {
  protected:
    CallDuckingTest() : ModelTest(callWorld()) {}

    AudioObjectID callProcess() const { return world->processWithPID(kCallPID); }
    // The call application starts or stops capturing the microphone (it keeps playing).
    void microphone(bool inUse) { world->setProcessRunning(callProcess(), true, inUse); }
};

TEST_F(CallDuckingTest, OnlyAudibleOrdinaryApplicationsOtherThanTheCallAreDuckedAndOnlyDuringAnUnpausedCall) {
    AppModel& m = start(false);
    // One application for each reason to be left out: silent, a service, and the call itself
    // although it is audible. Only the music can appear in the expected maps below.
    m.apps = std::vector<AudioApp>{audioApp(kMusic, true), audioApp("com.example.silent", false),
                                   audioApp("com.apple.service", true, true), audioApp(kCall, true)};
    // The fields are active, paused and the uptime at which the capture was last seen.
    const CallDuckingState call{true, false, 1000.0};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::optional<CallDucking> record;
        bool processing;
        CallDuckingState state;
        std::map<std::string, float> expected;
    };
    // A remaining volume that is not finite falls back to the default 0.25, while a finite one
    // outside 0 to 1 is clamped to the nearer end: 1.3 gives 1.0 and -0.2 gives 0.0.
    const Case cases[] = {
        {"a call", ducking(true), true, call, {{kMusic, 0.25f}}},
        {"remaining volume 0.6", ducking(true, 0.6f), true, call, {{kMusic, 0.6f}}},
        {"not finite", ducking(true, nan), true, call, {{kMusic, 0.25f}}},
        {"above one", ducking(true, 1.3f), true, call, {{kMusic, 1.0f}}},
        {"below zero", ducking(true, -0.2f), true, call, {{kMusic, 0.0f}}},
        {"paused", ducking(true), true, {true, true, 1000.0}, {}},
        {"no call", ducking(true), true, CallDuckingState{}, {}},
        {"processing off", ducking(true), false, call, {}},
        {"switched off", ducking(false), true, call, {}},
        {"no record", std::nullopt, true, call, {}},
    };
    for (const Case& c : cases) {
        Preferences p;
        p.processingEnabled = c.processing;
        // Without a record `advanced` itself stays empty, so that case also covers preferences
        // with no advanced part at all.
        if (c.record) p.advanced.emplace().callDucking = c.record;
        m.preferences = p;
        // The state is assigned directly and no update runs before the levels are read, so
        // `duckingLevels` is tested as a calculation on the published fields, apart from call
        // detection.
        m.callState = c.state;
        EXPECT_EQ(m.duckingLevels(), c.expected) << c.what;
    }
}

TEST_F(CallDuckingTest, ACallIsTheTriggerCapturingTheMicrophoneHeldOneAndAHalfSecondsAfterwards) {
    AppModel& m = start(false);
    m.preferences = withDucking(ducking(true));
    m.apps = AudioApp::all(m.appPresentationCache);
    ASSERT_EQ(m.apps->size(), 2u);

    m.updateCallDucking();
    EXPECT_EQ(m.callState.get(), CallDuckingState{}) << "the call application does not capture yet";

    microphone(true);
    m.updateCallDucking();
    // The simulated clock moves only through `advance`, so this is the very uptime that the update
    // above stored.
    const double detected = time.uptime();
    EXPECT_EQ(m.callState.get(), (CallDuckingState{true, false, detected}));
    m.toggleCallDuckingPause();

    microphone(false);
    advance(1.25);
    m.updateCallDucking();
    // The stored time is still `detected`: an update during the hold must not renew it, or the
    // hold would start again each time and the call would never end.
    EXPECT_EQ(m.callState.get(), (CallDuckingState{true, true, detected})) << "held, still paused";
    // 1.25 + 0.25 is exactly 1.5, so the call is already over at the limit itself and not only
    // after it.
    advance(0.25);
    m.updateCallDucking();
    EXPECT_EQ(m.callState.get(), CallDuckingState{}) << "1.5 s after: over, the pause cleared";

    // A read of 'piri' that fails is no call.
    microphone(true);
    // The microphone is in use and the previous call has been cleared, so neither a quiet
    // microphone nor the hold can explain the result: an inactive state comes from the failed
    // read.
    world->failAlways(callProcess(), fourcc("piri"), kAudioHardwareBadObjectError);
    m.updateCallDucking();
    EXPECT_FALSE(m.callState->active);
    world->clearFaults();

    // Not a trigger, or not detecting: no call.
    m.preferences = withDucking(CallDucking{true, {kMusic}, {}, 0.25f});
    m.updateCallDucking();
    EXPECT_FALSE(m.callState->active);
    m.preferences = withDucking(ducking(true));
    m.preferences.edit().processingEnabled = false;
    m.updateCallDucking();
    EXPECT_FALSE(m.callState->active);
    m.preferences.edit().processingEnabled = true;
    // The capture never stopped while processing was off, so a single update is enough to find the
    // call again.
    m.updateCallDucking();
    EXPECT_TRUE(m.callState->active);
    m.preferences.edit().advanced->callDucking->enabled = false;
    m.updateCallDucking();
    EXPECT_EQ(m.callState.get(), CallDuckingState{}) << "switched off ends the call at once";
}

TEST_F(CallDuckingTest, EachSettingsChangeEditsTheRecordAndCommits) {
    AppModel& m = start(false);
    int commits = 0;
    // Each commit is counted through this callback, so the loop compares the count before and
    // after a change and does not depend on its absolute value.
    m.onInterfaceChanged = [&] { ++commits; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        CallDucking before;
        CallDuckingChange change;
        CallDucking after;
    };
    const CallDucking two{false, {"a", "b"}, {"kept"}, 0.25f};
    // Adding removes the identifier wherever it stands and appends it once, so {a, b, a} plus a
    // becomes {b, a}. The remaining volume is rounded to steps of 0.05 and kept within 0 to 1:
    // 0.33 is 6.6 steps and becomes 7, or 0.35; 0.275 is 5.5 steps and goes up to 6, or 0.3; 0.32
    // is 6.4 steps and also becomes 0.3. A value that is not finite leaves the record as it was.
    const Case cases[] = {
        {"add a new application",
         two,
         CallDuckingChange::addCallApp("c"),
         {false, {"a", "b", "c"}, {"kept"}, 0.25f}},
        {"add one already there",
         {false, {"a", "b", "a"}, {"kept"}, 0.25f},
         CallDuckingChange::addCallApp("a"),
         {false, {"b", "a"}, {"kept"}, 0.25f}},
        {"remove", two, CallDuckingChange::removeCallApp("a"), {false, {"b"}, {"kept"}, 0.25f}},
        {"remove one not there", two, CallDuckingChange::removeCallApp("z"), two},
        {"switch on", two, CallDuckingChange::enabled(true), {true, {"a", "b"}, {"kept"}, 0.25f}},
        {"0.33", two, CallDuckingChange::remainingVolume(0.33f), {false, {"a", "b"}, {"kept"}, 0.35f}},
        {"0.275", two, CallDuckingChange::remainingVolume(0.275f), {false, {"a", "b"}, {"kept"}, 0.3f}},
        {"0.32", two, CallDuckingChange::remainingVolume(0.32f), {false, {"a", "b"}, {"kept"}, 0.3f}},
        {"1.3", two, CallDuckingChange::remainingVolume(1.3f), {false, {"a", "b"}, {"kept"}, 1.0f}},
        {"-0.4", two, CallDuckingChange::remainingVolume(-0.4f), {false, {"a", "b"}, {"kept"}, 0.0f}},
        {"not a number", two, CallDuckingChange::remainingVolume(nan), two},
        {"infinite", two, CallDuckingChange::remainingVolume(std::numeric_limits<float>::infinity()), two},
    };
    for (const Case& c : cases) {
        m.preferences = withDucking(c.before);
        // Exactly one commit is expected per call, even for the cases whose record ends up
        // unchanged.
        const int before = commits;
        m.setCallDucking(c.change);
        ASSERT_TRUE(m.preferences->advanced->callDucking.has_value()) << c.what;
        const CallDucking& stored = *m.preferences->advanced->callDucking;
        EXPECT_EQ(stored.enabled, c.after.enabled) << c.what;
        EXPECT_EQ(stored.triggerAppIDs, c.after.triggerAppIDs) << c.what;
        EXPECT_EQ(stored.backgroundAppIDs, c.after.backgroundAppIDs) << c.what;
        // The volume is a product of rounding to steps, so it is compared with a tolerance of a
        // few float units instead of bit by bit.
        EXPECT_FLOAT_EQ(stored.remainingVolume, c.after.remainingVolume) << c.what;
        EXPECT_EQ(commits, before + 1) << c.what;
    }

    // Without a record the defaults are the starting point.
    m.preferences = Preferences{};
    m.setCallDucking(CallDuckingChange::addCallApp(kCall));
    EXPECT_EQ(m.preferences->advanced->callDucking, (CallDucking{false, {kCall}, {}, 0.25f}));
}

TEST_F(CallDuckingTest, PausingActsOnlyDuringACallAndReconcilesAtOnce) {
    // Written before `start` so that the model loads ducking from its settings, as opposed to
    // having it assigned afterwards.
    writeSettings(withDucking(ducking(true)));
    AppModel& m = start();
    // Starting sends requests of its own, so only the growth from here on counts.
    const std::size_t sent = requests.size();
    m.toggleCallDuckingPause();
    EXPECT_FALSE(m.callState->paused);
    EXPECT_EQ(requests.size(), sent) << "no call: nothing happens";

    microphone(true);
    m.refresh(true);
    ASSERT_TRUE(m.callState->active);
    EXPECT_EQ(requests.back().ducking, (std::map<std::string, float>{{kMusic, 0.25f}}));
    // The toggle is followed by neither a refresh nor a pump: the request with the changed levels
    // must have been sent by the time the call returns.
    m.toggleCallDuckingPause();
    EXPECT_TRUE(m.callState->paused);
    EXPECT_TRUE(requests.back().ducking.empty());
    m.toggleCallDuckingPause();
    EXPECT_FALSE(m.callState->paused);
    EXPECT_EQ(requests.back().ducking, (std::map<std::string, float>{{kMusic, 0.25f}}));
}

TEST_F(CallDuckingTest, TheActivityMonitorListensExactlyWhileDuckingOrProtectionIsOn) {
    AppModel& m = start();
    struct Case {
        bool ducking, protection, listens;
    };
    // All rows run on one model, so each starts from the registrations the previous one left. The
    // final row is off again to show that listening also stops, not only that it starts.
    const Case cases[] = {{false, false, false},
                          {true, false, true},
                          {false, true, true},
                          {true, true, true},
                          {false, false, false}};
    for (const Case& c : cases) {
        AdvancedPreferences advanced;
        advanced.callDucking = ducking(c.ducking);
        DisconnectProtection protection;
        protection.enabled = c.protection;
        advanced.protection = protection;
        m.preferences.edit().advanced = advanced;
        m.refresh(true);
        EXPECT_EQ(m.automationMonitor->registrationCount() > 0, c.listens) << c.ducking << c.protection;
        // The signature must agree with the registrations: it reads "off" exactly when there are
        // none.
        EXPECT_EQ(m.automationMonitor->signature() == "off", !c.listens) << c.ducking << c.protection;
    }
}

class CallDuckingSound : public CallDuckingTest {
  protected:
    // The check needs the model gone but the world still there. The base class's destructor would
    // be too late for it, so the model is released here.
    ~CallDuckingSound() override {
        model.reset();
        EXPECT_TRUE(support::nothingLeft(*world)) << "the model left Core Audio objects behind";
    }
    AppModel& startWithTaps(const Preferences& p) {
        writeSettings(p);
        // The factory supplies real tap sessions, which create their taps in the simulated world.
        // That is why the tests can count taps and measure what is played.
        AppModel& m = start(true, AudioEngine::tapSessionFactory());
        pump();
        return m;
    }
    // Plays `warmUp` cycles of 10 ms, then captures `cycles` more on the speakers.
    platform::Capture play(UInt32 cycles, UInt32 warmUp = 0) {
        const AudioObjectID speakers = deviceID("BuiltInSpeakers");
        // The warm-up cycles do run through the engine but are not captured. They let a gain ramp
        // finish, so that the capture holds a steady level.
        world->runIOCycles(warmUp, kFrames);
        world->startCapture(speakers);
        world->runIOCycles(cycles, kFrames);
        return world->takeCapture(speakers);
    }
    // Both applications are mixed in the same capture and are told apart by frequency: 1 kHz is
    // the music and 500 Hz is the call.
    double music(const platform::Capture& c) const { return toneAmplitude(c, 0, 1000); }
    double call(const platform::Capture& c) const { return toneAmplitude(c, 0, 500); }

    // The level at which both applications play, about 0.251 of full scale; the expected
    // amplitudes are fractions of it.
    const double peak = support::fromDB(-12);
    static constexpr double kTolerance = 1e-4;
};

TEST_F(CallDuckingSound, TheMusicIsHeardAtTheRemainingVolumeDuringTheCallAndComesBackAfterIt) {
    AppModel& m = startWithTaps(withDucking(ducking(true)));
    platform::Capture heard = play(20);
    EXPECT_NEAR(music(heard), peak, kTolerance);
    EXPECT_NEAR(call(heard), peak, kTolerance);
    EXPECT_TRUE(world->taps().empty()) << "nothing needs processing before the call";

    // The call starts capturing: the monitor's refresh sees it within 25 ms.
    microphone(true);
    advance(0.25);
    ASSERT_TRUE(m.callState->active);
    EXPECT_EQ(m.duckingLevels(), (std::map<std::string, float>{{kMusic, 0.25f}}));
    ASSERT_EQ(world->taps().size(), 1u) << "only the music is taken over";
    // Down over 0.3 s: on its way after 0.1 s, at the remaining volume once the ramp is over.
    heard = play(10);
    EXPECT_GT(music(heard), 0.6 * peak);
    EXPECT_LT(music(heard), 0.95 * peak);
    // The 0.1 s already played and these 20 warm-up cycles make up the 0.3 s of the ramp, so the
    // capture begins when it has ended.
    heard = play(20, 20);
    EXPECT_NEAR(music(heard), 0.25 * peak, kTolerance);
    EXPECT_NEAR(call(heard), peak, kTolerance) << "the call application is not ducked";
    m.refresh(true);
    pump();
    EXPECT_EQ(m.statuses->at(kMusic).message, "通话期间降低音量");

    // Paused for this call: the music comes back up; resumed: down again.
    m.toggleCallDuckingPause();
    pump();
    // The way up takes 0.8 s, hence 80 warm-up cycles; the way down after resuming takes 0.3 s,
    // hence 30.
    EXPECT_NEAR(music(play(20, 80)), peak, kTolerance);
    m.toggleCallDuckingPause();
    pump();
    EXPECT_NEAR(music(play(20, 30)), 0.25 * peak, kTolerance);

    // The microphone goes quiet: the call holds for 1.5 s after the last refresh that saw it.
    m.refresh(true);
    microphone(false);
    advance(1.25);
    m.refresh(true);
    pump();
    EXPECT_TRUE(m.callState->active);
    EXPECT_NEAR(music(play(20)), 0.25 * peak, kTolerance) << "still ducked 1.25 s after";
    advance(0.25);
    m.refresh(true);
    pump();
    EXPECT_FALSE(m.callState->active);
    EXPECT_TRUE(m.duckingLevels().empty());
    // Up over 0.8 s, while the engine keeps the tap for its release hold.
    heard = play(10);
    EXPECT_LT(music(heard), 0.5 * peak) << "ramping up, not jumping";
    // With the 10 cycles above, the 70 warm-up cycles complete the 80 of the rise.
    EXPECT_NEAR(music(play(20, 70)), peak, kTolerance);
    advance(1.25);
    m.refresh(true);
    pump();
    EXPECT_TRUE(world->taps().empty()) << "released after the hold";
    // The tap is gone, so this is the music played without the engine, at the same level as before
    // the call.
    EXPECT_NEAR(music(play(20)), peak, kTolerance);
}

TEST_F(CallDuckingSound, WithProcessingOffACallDucksNothing) {
    Preferences p = withDucking(ducking(true));
    p.processingEnabled = false;
    AppModel& m = startWithTaps(p);
    microphone(true);
    advance(0.25);
    m.refresh(true);
    pump();
    EXPECT_FALSE(m.callState->active);
    EXPECT_TRUE(requests.back().ducking.empty());
    EXPECT_FALSE(requests.back().enabled);
    EXPECT_TRUE(world->taps().empty());
    // The 30 warm-up cycles would be long enough for a full ramp down, so ducking that had wrongly
    // begun would show here.
    EXPECT_NEAR(music(play(20, 30)), peak, kTolerance);

    // Switched on during the call: ducked at once.
    m.setProcessing(true);
    // Checked before the pump: `setProcessing` updates the call state itself and does not wait for
    // the monitor or a later refresh.
    EXPECT_TRUE(m.callState->active);
    pump();
    // Thirty cycles cover the 0.3 s ramp, so the level measured is the settled one.
    EXPECT_NEAR(music(play(20, 30)), 0.25 * peak, kTolerance);
}

} // namespace
