// The audio engine end to end with real tap sessions on the simulated world and virtual time: what the
// devices play for volumes, mutes, own outputs, protection and ducking; which sessions a change rebuilds;
// build failures, stalls and render faults with their retry schedule; stopAll; nothing left behind.
#include "audio/audio_engine.h"
#include "engine/render_engine.h"
#include "platform/core_foundation.h"
#include "platform/io_proc.h"
#include "platform/process_tap.h"
#include "platform/sim/sim_world.h"
#include "support/sim_audio.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::World;
using support::toDB;
using support::toneAmplitude;

// 480 frames are 10 ms at 48 kHz and hold whole cycles of 500 Hz, 1 kHz and 2 kHz, so a tone's amplitude
// measured over whole cycles is exact up to float rounding, and tones of different frequencies do not leak
// into each other's measurement.
constexpr UInt32 kFrames = 480;
// Nothing here sets a device to this rate. It feeds the expected equaliser response and the
// six-channel tap format, so it has to agree with the rate the simulated speakers run at.
constexpr double kRate = 48000;
// The tests compare status texts literally: kNotTaken is the message of a session that could not
// run, and kNotReady is the error shown beside it. Rewording either in the engine means changing
// it here too.
const char* const kNotTaken = "未接管 · 设置未生效";
const char* const kNotReady = "输出设备尚未准备就绪。";

// Fixture with three simulated devices and three players, each with a tone of its own, so one
// capture tells the applications apart by frequency. A test edits the desired-state fields, calls
// update() to hand them to the engine, plays I/O cycles, and checks what the devices played, which
// taps exist and what `statuses` says.
class EngineSound : public support::VirtualTimeTest {
  protected:
    // The devices are added first because device() reads their UIDs from the world and compares
    // against the `headset` and `monitor` ids. The engine comes last, wrapped around the real
    // session factory so that builds can be timed.
    EngineSound() {
        speakers = world->addDevice(support::outputDevice("BuiltInSpeakerDevice"));
        headset = world->addDevice(support::headsetWithMicrophone("USB-Headset"));
        monitor = world->addDevice(support::outputDevice("MonoMonitor", 1, fourcc("usb ")));
        addApp("music", 612, 1000);
        addApp("browser", 613, 500);
        addApp("mail", 614, 2000);
        routeDevices = {{"speakers", device(speakers, "MacBook Pro 扬声器")},
                        {"headset", device(headset, "USB 耳机")},
                        {"monitor", device(monitor, "单声道显示器")}};
        engine = std::make_unique<AudioEngine>([this](const AudioApp& a,
                                                      const std::vector<OutputRouteSpec>& routes, float gain,
                                                      const std::string& signature, PlaybackChannel channel) {
            // Noted before the real factory runs, so `attempts` also counts the builds that throw.
            // Times are relative to `start`.
            attempts[a.id].push_back(time.uptime() - start);
            try {
                return AudioEngine::tapSessionFactory()(a, routes, gain, signature, channel);
            } catch (...) {
                // Read again after the throw, because a build can wait in virtual time: a failure
                // may carry a later time than its attempt. The rethrow then passes the exception
                // on unchanged, since the engine's retry decision depends on it.
                failures[a.id].push_back(time.uptime() - start);
                throw;
            }
        });
        engine->onStatus = [this](const AppAudioStatusTable& table) { statuses = table; };
    }
    // The engine is destroyed by hand because the check has to see the world after the sessions
    // have gone, while the world itself still exists. This runs after every test of the fixture,
    // so each one also checks for leaked taps and aggregates.
    ~EngineSound() override {
        engine.reset();
        EXPECT_TRUE(support::nothingLeft(*world)) << "the engine left Core Audio objects behind";
    }

    // The id doubles as the application's name, which is what tapOf() looks for in the tap's name.
    // Give a new player a frequency that fits whole cycles into kFrames and that no other player
    // uses, or the amplitudes will mix.
    void addApp(const std::string& id, SInt32 pid, double frequency) {
        AudioObjectID process = world->addProcess(support::player(pid, support::tone(frequency, -12), id));
        AudioApp a;
        a.id = id;
        a.name = id;
        a.processes = {process};
        a.audible = true;
        apps.push_back(a);
        processes[id] = process;
    }
    // Channel counts are set by hand rather than read from the world, so a device added to the
    // constructor with another layout needs its case here as well.
    AudioDevice device(AudioObjectID id, std::string name) const {
        AudioDevice d;
        d.id = id;
        d.uid = support::deviceUID(*world, id);
        d.name = std::move(name);
        d.outputs = id == monitor ? 1 : 2;
        d.inputs = id == headset ? 1 : 0;
        return d;
    }

    // Sends the complete desired state, not a difference, then pumps so that the queued work and
    // the status callback have run on return. The braces fill the request by position, so their
    // order has to follow the order of its members.
    void update() {
        engine->update(
            {apps, defaultKey, routeDevices, enabled, levels, advanced, solo, ducking, protectionActive});
        pump();
    }
    // Updates every `step` seconds for `seconds`, starting after the first step.
    void updateEvery(double step, double seconds) {
        // The small margin keeps the last step when the sum of steps rounds to slightly above
        // `seconds`. With a step of 0.25 and 40 seconds this makes 160 updates.
        for (double t = step; t <= seconds + 1e-9; t += step) {
            advance(step);
            update();
        }
    }
    // Plays `cycles` I/O cycles after `warmUp` more and captures the last ones on `devices`.
    std::map<AudioObjectID, platform::Capture> play(std::vector<AudioObjectID> devices, UInt32 cycles = 50,
                                                    UInt32 warmUp = 100) {
        // The warm-up is left out of the capture so that gain ramps have ended before anything is
        // measured. By default it lasts 100 × 10 ms = 1 s, and the capture that follows lasts 50 ×
        // 10 ms = 0.5 s.
        world->runIOCycles(warmUp, kFrames);
        // Every capture starts before the measured cycles run, so all the devices are compared
        // over the same stretch of sound.
        for (AudioObjectID d : devices)
            world->startCapture(d);
        world->runIOCycles(cycles, kFrames);
        std::map<AudioObjectID, platform::Capture> out;
        for (AudioObjectID d : devices)
            out[d] = world->takeCapture(d);
        return out;
    }
    // The aggregate device tapping `appID`'s processes, 0 when none.
    AudioObjectID tapOf(const std::string& appID) const {
        // Finds the tap by name and returns the tap's own object id. The tests read an unchanged
        // id as a session kept and a different non-zero id as a session rebuilt.
        for (AudioObjectID tap : world->taps())
            if (world->tapDescription(tap)->name == "Brevaly · " + appID) return tap;
        return 0;
    }
    // A missing entry fails the test but still yields a default status, so the comparison that
    // follows can run instead of dereferencing end().
    AppAudioStatus status(const std::string& id) const {
        auto it = statuses.find(id);
        EXPECT_NE(it, statuses.end()) << id;
        return it == statuses.end() ? AppAudioStatus{} : it->second;
    }

    // Declared first so that it is taken before the engine exists. A build in the first update,
    // with no time passed, is therefore recorded at 0.
    const double start = time.uptime();
    // Declared before `engine`, because members are destroyed in reverse order and the sessions
    // must not outlive the world that holds their objects.
    support::InstalledWorld world{support::emptyWorld()};
    AudioObjectID speakers = 0, headset = 0, monitor = 0;
    std::vector<AudioApp> apps;
    std::map<std::string, AudioObjectID> processes;
    // The peak of every player's tone: three at once stay below full scale, so the speakers never clip.
    const double peak = support::fromDB(-12);

    // From here to `protectionActive` is the state that update() sends. The key names an entry of
    // `routeDevices`, not a device UID, and the same holds for an application's `outputDeviceID`.
    std::optional<std::string> defaultKey = "speakers";
    std::map<std::string, AudioDevice> routeDevices;
    bool enabled = true;
    std::map<std::string, AppLevel> levels;
    AdvancedPreferences advanced;
    std::optional<std::string> solo;
    std::map<std::string, float> ducking;
    bool protectionActive = false;

    std::map<std::string, std::vector<double>> attempts;
    std::map<std::string, std::vector<double>> failures; // uptimes at which a build threw
    AppAudioStatusTable statuses;
    std::unique_ptr<AudioEngine> engine;
};

// Amplitudes below are the player's −12 dBFS peak times the gains the engine set; the tolerance of 1e-4
// covers float rounding over the capture.
constexpr double kTolerance = 1e-4;

// Covers the three ways to treat a player. Music at 0.3 and muted mail both need a tap, since
// their own sound has to be replaced, while browser at full volume gets none. With a peak of about
// 0.251, music should measure about 0.075.
TEST_F(EngineSound, VolumesAndMuteOfTwoApplicationsOnTheSpeakers) {
    levels["music"].volume = 0.3f;
    levels["browser"].volume = 1.0f;
    levels["mail"].muted = true;
    update();
    EXPECT_NE(tapOf("music"), 0u);
    EXPECT_EQ(tapOf("browser"), 0u) << "full volume, nothing else: left untouched";
    EXPECT_NE(tapOf("mail"), 0u);

    auto played = play({speakers});
    const platform::Capture& out = played[speakers];
    for (UInt32 c = 0; c < 2; ++c) {
        EXPECT_NEAR(toneAmplitude(out, c, 1000), 0.3 * peak, kTolerance) << "music at 0.3, channel " << c;
        EXPECT_NEAR(toneAmplitude(out, c, 500), peak, kTolerance) << "browser untouched, channel " << c;
        EXPECT_NEAR(toneAmplitude(out, c, 2000), 0, kTolerance) << "mail muted, channel " << c;
    }

    // Statuses are read after an update that follows rendered cycles. Straight after a build a
    // session still counts as pending, which would not equal the settled statuses below.
    update();
    EXPECT_EQ(status("music"), (AppAudioStatus{true, "独立音量", std::nullopt, false, std::nullopt}));
    EXPECT_EQ(status("browser"), (AppAudioStatus{false, "原始音量", std::nullopt, false, std::nullopt}));
    EXPECT_EQ(status("mail"), (AppAudioStatus{true, "已静音", std::nullopt, false, std::nullopt}));
}

TEST_F(EngineSound, VolumeChangeReachesTheSpeakersWithoutARebuild) {
    levels["music"].volume = 0.3f;
    update();
    // Kept to show that the new volume reaches the running session: the tap id must be the same
    // after the change, while the measured amplitude follows the second volume, 0.6 × 0.251, or
    // about 0.151.
    AudioObjectID tap = tapOf("music");
    levels["music"].volume = 0.6f;
    update();
    EXPECT_EQ(tapOf("music"), tap);
    auto played = play({speakers});
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 1000), 0.6 * peak, kTolerance);
}

TEST_F(EngineSound, OwnOutputChangeRebuildsOnlyThatSession) {
    levels["music"].volume = 0.5f;
    levels["browser"].volume = 0.5f;
    update();
    const AudioObjectID musicTap = tapOf("music"), browserTap = tapOf("browser");
    // Without these two checks the comparisons below would prove little, because a browser with no
    // session before or after would also compare equal, as 0 and 0.
    ASSERT_NE(musicTap, 0u);
    ASSERT_NE(browserTap, 0u);
    const std::vector<AudioObjectID> aggregatesBefore = world->aggregates();

    levels["music"].outputDeviceID = "headset";
    update();
    EXPECT_EQ(tapOf("browser"), browserTap) << "the browser's session is kept";
    EXPECT_NE(tapOf("music"), 0u);
    EXPECT_NE(tapOf("music"), musicTap) << "the music's session is rebuilt";
    std::vector<AudioObjectID> aggregatesAfter = world->aggregates();
    ASSERT_EQ(aggregatesAfter.size(), 2u);
    // Of the two aggregates present after the change, exactly one may have existed before. That is
    // the browser's, so music got a new aggregate as well as a new tap.
    std::set<AudioObjectID> kept;
    for (AudioObjectID a : aggregatesAfter)
        if (std::find(aggregatesBefore.begin(), aggregatesBefore.end(), a) != aggregatesBefore.end())
            kept.insert(a);
    EXPECT_EQ(kept.size(), 1u);

    auto played = play({speakers, headset});
    EXPECT_NEAR(toneAmplitude(played[headset], 0, 1000), 0.5 * peak, kTolerance);
    EXPECT_NEAR(toneAmplitude(played[headset], 0, 500), 0, kTolerance);
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 1000), 0, kTolerance);
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 500), 0.5 * peak, kTolerance);
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 2000), peak, kTolerance) << "mail untouched";
    update();
    EXPECT_EQ(status("music").message, "→ USB 耳机");
}

// Three sessions share one ten-band equaliser; each update takes its headroom from one computation, and a
// moved band reaches every session with the new curve and headroom: tone x volume x curve at the tone
// minus the headroom, within 0.02 dB.
TEST_F(EngineSound, AMovedEqualiserBandReachesEverySessionWithItsHeadroom) {
    // Each round compares in decibels: a −12 dB peak at half volume is about −18.02 dB, to which
    // the curve at the tone is added and from which the headroom is taken. The second round
    // changes the bands while the three sessions are running.
    DeviceEQ eq;
    eq.enabled = true;
    eq.tenBand = true;
    eq.bands = {0, 0, 0, 0, 0, 6, 0, 0, 0, 0};
    eq.preamp = 0.0f;
    for (const char* id : {"music", "browser", "mail"})
        levels[id].volume = 0.5f;
    for (const std::vector<float>& bands : {std::vector<float>{0, 0, 0, 0, 0, 6, 0, 0, 0, 0},
                                            std::vector<float>{0, 0, 0, 0, 4, 2, -3, 0, 0, 0}}) {
        eq.bands = bands;
        advanced.equalizers["speakers"] = eq;
        update();
        auto played = play({speakers});
        // Taken from the same DeviceEQ that was sent, so the test checks that its curve and
        // headroom reach the speakers, not whether the curve itself is a good one.
        const double headroom = eq.compensationDB(kRate);
        for (double frequency : {500.0, 1000.0, 2000.0}) {
            const double expected = toDB(0.5 * peak) + eq.responseDB(frequency, kRate) - headroom;
            EXPECT_NEAR(toDB(toneAmplitude(played[speakers], 0, frequency)), expected, 0.02)
                << frequency << " Hz, band 1 kHz at " << bands[5];
        }
    }
    EXPECT_EQ(world->aggregates().size(), 3u) << "an equaliser change rebuilds nothing";
}

// Browser and mail have no level of their own and would normally be left alone. Silencing them
// needs a tap, so protection has to build sessions for them, while the session music already has
// is kept and just turned down.
TEST_F(EngineSound, ProtectionPlaysEveryTakenOverApplicationAtGainZero) {
    levels["music"].volume = 0.5f;
    update();
    const AudioObjectID musicTap = tapOf("music");
    protectionActive = true;
    update();
    EXPECT_EQ(tapOf("music"), musicTap) << "protection changes no signature";
    for (const char* id : {"music", "browser", "mail"})
        EXPECT_NE(tapOf(id), 0u) << id << " is taken over";

    auto played = play({speakers});
    for (double frequency : {500.0, 1000.0, 2000.0})
        EXPECT_NEAR(toneAmplitude(played[speakers], 0, frequency), 0, kTolerance) << frequency;
    update();
    for (const char* id : {"music", "browser", "mail"})
        EXPECT_EQ(status(id), (AppAudioStatus{true, "断连保护 · 已静音", std::nullopt, false, std::nullopt}))
            << id;

    // Ending protection must undo just what it added: the two extra sessions go, and music returns
    // to its own 0.5 rather than to full volume.
    protectionActive = false;
    update();
    EXPECT_EQ(tapOf("browser"), 0u);
    EXPECT_EQ(tapOf("mail"), 0u);
    played = play({speakers});
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 1000), 0.5 * peak, kTolerance);
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 500), peak, kTolerance);
}

TEST_F(EngineSound, DuckingLowersABackgroundApplicationAndReleasesAfterTheHold) {
    ducking["music"] = 0.25f;
    update();
    ASSERT_NE(tapOf("music"), 0u);
    // The ducking ramp takes 0.3 s down: 100 warm-up cycles of 10 ms cover it.
    auto played = play({speakers});
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 1000), 0.25 * peak, kTolerance);
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 500), peak, kTolerance) << "the browser is not ducked";
    update();
    EXPECT_EQ(status("music").message, "通话期间降低音量");

    // Music has no other reason for a session now, yet ending it at once would cut the upward ramp
    // short and make the sound jump. The session therefore stays for the hold.
    ducking.clear();
    update();
    ASSERT_NE(tapOf("music"), 0u) << "kept for the release hold";
    // 0.8 s up: 100 cycles of 10 ms cover it.
    played = play({speakers});
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 1000), peak, kTolerance);
    // The cycles played above do not use up the hold. Half a second after them the tap is still
    // there, and the second half completes the one second.
    advance(0.5);
    update();
    EXPECT_NE(tapOf("music"), 0u);
    advance(0.5);
    update();
    EXPECT_EQ(tapOf("music"), 0u) << "stopped one second after the release";
    EXPECT_EQ(status("music").message, "原始音量");
    played = play({speakers});
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 1000), peak, kTolerance) << "its own sound again";
}

TEST_F(EngineSound, RetryableBuildFailureIsRetriedOnScheduleThenStaysFailed) {
    // Lets an aggregate be created whose output streams do not appear, so the build gives up after
    // its wait with a failure that may be retried.
    platform::AggregateBehaviour never;
    never.outputStreamDelay = platform::AggregateBehaviour::never;
    world->setAggregateBehaviour(never);
    levels["music"].volume = 0.5f;
    update();
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kNotTaken, kNotReady, false, std::nullopt}));
    EXPECT_TRUE(support::nothingLeft(*world)) << "a failed build leaves nothing behind";
    // The three delays add up to 17 s and the four waits to 2 s, so the last failure falls at
    // roughly 19 s. The remaining 20 s or so are twice the longest delay, enough for a fourth
    // retry to show up.
    updateEvery(0.25, 40);
    // Retries start at the first update at least 2, 5 and 10 s after each failure. Each failed build waits
    // 25 × 20 ms of virtual time for the streams before it throws, so the delays count from the throw, and
    // the wait shifts the update grid, so a retry may come one 0.25 s step later; never earlier, and never
    // a fourth.
    const std::vector<double>& tried = attempts["music"];
    const std::vector<double>& failed = failures["music"];
    ASSERT_EQ(tried.size(), 4u);
    ASSERT_EQ(failed.size(), 4u);
    EXPECT_NEAR(failed[0] - tried[0], 0.5, 1e-9) << "25 × 20 ms";
    const double delays[] = {2, 5, 10};
    // Retry i is measured from failure i − 1, so the loop starts at 1. The first attempt comes
    // directly from the first update and has no delay to check.
    for (std::size_t i = 1; i < tried.size(); ++i) {
        EXPECT_GE(tried[i] - failed[i - 1], delays[i - 1] - 1e-9) << "retry " << i;
        EXPECT_LE(tried[i] - failed[i - 1], delays[i - 1] + 0.25 + 1e-9) << "retry " << i;
    }
    EXPECT_EQ(status("music").error, kNotReady);

    // retry() starts the schedule again, and once the device comes up the build succeeds.
    world->setAggregateBehaviour({});
    // retry() is followed by an update, which carries the desired state for the new build. This is
    // the fifth attempt: one first try, three scheduled retries and this one.
    engine->retry();
    update();
    EXPECT_EQ(attempts["music"].size(), 5u);
    EXPECT_NE(tapOf("music"), 0u);
    // No I/O cycle has run since the build, so the session exists but has not yet shown that it
    // renders.
    EXPECT_TRUE(status("music").pending);
}

TEST_F(EngineSound, NonRetryableBuildFailureIsNotRetried) {
    // Six interleaved 32-bit float channels, so a frame takes 6 × 4 = 24 bytes. The layout is
    // consistent in itself; what the engine turns down is the format, and waiting would not change
    // that.
    AudioStreamBasicDescription six{kRate, kAudioFormatLinearPCM, kAudioFormatFlagIsFloat, 24, 1, 24, 6, 32,
                                    0};
    world->setTapFormat(six);
    levels["music"].volume = 0.5f;
    update();
    updateEvery(1, 30);
    // A single attempt at time 0, although the thirty updates span more than the 17 s in which a
    // retryable failure would have used up its retries.
    EXPECT_EQ(attempts["music"], (std::vector<double>{0}));
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kNotTaken, "此应用的音频格式暂不支持，未启用音频处理。",
                                               false, std::nullopt}));
    auto played = play({speakers});
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 1000), peak, kTolerance) << "plays untouched";
}

TEST_F(EngineSound, StalledSessionIsStoppedWithItsMessageAndRetried) {
    levels["music"].volume = 0.5f;
    update();
    // The session must have rendered first, so that the next update notes a callback count. The
    // stall is then timed from that update rather than from the build.
    world->runIOCycles(10, kFrames);
    update(); // progress seen
    const AudioObjectID first = tapOf("music");
    // No I/O cycles from here on: the callback count stands still.
    updateEvery(1, 14);
    // Fourteen seconds without progress are still tolerated. The update at fifteen seconds is the
    // one that stops the session, so the two checks enclose the limit from both sides.
    EXPECT_EQ(tapOf("music"), first);
    advance(1);
    update();
    EXPECT_EQ(tapOf("music"), 0u);
    EXPECT_TRUE(support::nothingLeft(*world));
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kNotTaken, "音频处理通道暂未恢复，已停止本次音频处理。",
                                               false, std::nullopt}));
    updateEvery(1, 2);
    EXPECT_NE(tapOf("music"), 0u) << "retried 2 s after the stall";
    EXPECT_EQ(attempts["music"].size(), 2u);
}

TEST_F(EngineSound, RenderFaultStopsTheSessionWithItsMessage) {
    levels["music"].volume = 0.5f;
    update();
    ASSERT_EQ(world->aggregates().size(), 1u);
    // Set after the update so that the build itself succeeds and the fault first appears while
    // rendering. The cycles below let the render callback meet it, and the next update picks it up
    // and stops the session.
    world->setBufferFault(world->aggregates()[0], platform::BufferFault::noInput);
    world->runIOCycles(5, kFrames);
    update();
    EXPECT_EQ(tapOf("music"), 0u);
    EXPECT_TRUE(support::nothingLeft(*world));
    EXPECT_EQ(status("music"), (AppAudioStatus{false, kNotTaken, "音频缓冲布局不匹配，已停止本次音频处理。",
                                               false, std::nullopt}));
    updateEvery(1, 30);
    EXPECT_EQ(attempts["music"].size(), 1u) << "a layout fault is not retried on its own";
    engine->retry();
    update();
    EXPECT_EQ(attempts["music"].size(), 2u);
}

TEST_F(EngineSound, RateChangeOfARouteDeviceRebuildsItsSession) {
    levels["music"].volume = 0.5f;
    update();
    const AudioObjectID first = tapOf("music");
    // 'nsrt' is Core Audio's selector for a device's nominal sample rate. The change is made on
    // the device, and the request stays exactly the same, so the engine has to find the new rate
    // by itself on the next update.
    AudioObjectPropertyAddress rate{fourcc("nsrt"), kAudioObjectPropertyScopeGlobal, 0};
    Float64 newRate = 44100;
    ASSERT_EQ(AudioObjectSetPropertyData(speakers, &rate, 0, nullptr, sizeof(newRate), &newRate), 0);
    update();
    EXPECT_NE(tapOf("music"), 0u);
    EXPECT_NE(tapOf("music"), first);
}

TEST_F(EngineSound, DisablingStopsEverySession) {
    levels["music"].volume = 0.5f;
    levels["mail"].muted = true;
    update();
    enabled = false;
    update();
    // Switching processing off also clears the status table instead of leaving entries for
    // untouched applications. Mail was muted, so hearing its full tone again shows that its tap is
    // really gone.
    EXPECT_TRUE(support::nothingLeft(*world));
    EXPECT_TRUE(statuses.empty());
    auto played = play({speakers});
    EXPECT_NEAR(toneAmplitude(played[speakers], 0, 2000), peak, kTolerance) << "mail plays untouched again";
}

TEST_F(EngineSound, StopAllFromTheMainThreadLeavesNothingBehind) {
    levels["music"].volume = 0.5f;
    levels["browser"].volume = 0.5f;
    update();
    ASSERT_EQ(world->aggregates().size(), 2u);
    // With `true` the call returns after the teardown is done, which is why the world is checked
    // before pump(). The emptied status table is checked after it, once the callback has been
    // delivered.
    engine->stopAll(true);
    EXPECT_TRUE(support::nothingLeft(*world)) << "gone before stopAll returns";
    pump();
    EXPECT_TRUE(statuses.empty());
}

TEST_F(EngineSound, StopAllFromTheEngineQueueRunsInline) {
    levels["music"].volume = 0.5f;
    update();
    bool nothingAfterStop = false;
    // Here stopAll(true) is called from work already running on the engine's own queue. Waiting
    // for something queued behind that work would never end, so the stop has to happen in place,
    // and the flag records that it was complete when the call returned.
    engine->queue().async([&] {
        engine->stopAll(true);
        nothingAfterStop = bool(support::nothingLeft(*world));
    });
    pump();
    EXPECT_TRUE(nothingAfterStop);
    EXPECT_TRUE(statuses.empty());
}

} // namespace
