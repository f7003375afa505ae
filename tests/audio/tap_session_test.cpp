// Tap sessions end to end on the simulated world: what the route devices play (the render engine's gains
// and the equaliser's response), the application's own sound while tapped and after stop(), the aggregate's
// description and route placement, the microphone of a route device, the tap layouts the render accepts,
// and nothing left behind.
#include "audio/hal.h"
#include "audio/tap_session.h"
#include "engine/ov_state.h"
#include "engine/render_engine.h"
#include "platform/aggregate_device.h"
#include "tap_session_fixture.h"

#include <gtest/gtest.h>

using namespace platform;
using taptest::kFrames;
using taptest::TapSessionTest;

namespace {

// Builds tap sessions against the fixture's simulated world and compares what each device plays
// with levels worked out from the test tone. The TapSession constructor creates the tap, the
// aggregate and the I/O proc and starts the device, so tap format, call recording or a cycle on
// start must be set on the world before it. play() then runs I/O cycles, and the levels, captures
// or recorded calls are read back from the world. stop(), or the end of the session's scope,
// releases everything. The small helpers read the aggregate's description by key.
class TapSessionSound : public TapSessionTest {};

std::string textAt(CFDictionaryRef d, const char* key) {
    CFRef k = makeCFString(key);
    return cfStringText(CFDictionaryGetValue(d, k.get())).value_or("<none>");
}

// The pointer is borrowed from the dictionary under Core Foundation's Get rule: it must not be
// released, and it lasts no longer than the dictionary. A missing key gives null.
const void* valueAt(CFDictionaryRef d, const char* key) {
    CFRef k = makeCFString(key);
    return CFDictionaryGetValue(d, k.get());
}

// Requires a real CFBoolean, so a number 0 or 1 in its place fails. The distinction matters here
// because "stacked" in the same dictionary is a number and is read separately.
bool flagAt(CFDictionaryRef d, const char* key) {
    const void* v = valueAt(d, key);
    EXPECT_TRUE(v && CFGetTypeID(v) == CFBooleanGetTypeID()) << key;
    return CFBooleanGetValue(static_cast<CFBooleanRef>(v));
}

} // namespace

TEST_F(TapSessionSound, RoutesTheApplicationThroughTheEngineToTheSpeakersAndAHeadset) {
    play(100, 0);
    // Stops the test on a mismatch, because the expectations below are multiples of toneRMS().
    ASSERT_NEAR(world->levels(speakers).rms[0], toneRMS(), 1e-5) << "before: the player's own sound";

    // The +6 dB band is the one at the tone's 1 kHz. Its neighbours at -3 and +2 dB overlap it, so
    // the expected gain has to come from the whole curve and not from one band.
    DeviceEQ eq = taptest::tenBand({0, 0, 0, 0, -3, 6, 2, 0, 0, 0});
    TapSession session(app, {route("default", speakers), route("headset", headset, 0.5f, eq)}, 0.8f, "sig-1",
                       PlaybackChannel::stereo);
    // These are assertions that end the test because the handles are used below: a session that
    // failed to build would otherwise lead to reads through a null state.
    ASSERT_NE(session.tap(), 0u);
    ASSERT_NE(session.aggregate(), 0u);
    ASSERT_NE(session.ioProc(), nullptr);
    ASSERT_NE(session.state(), nullptr);
    EXPECT_EQ(session.renderSampleRate(), 48000.0);
    EXPECT_EQ(session.routeKeys(), (std::vector<std::string>{"default", "headset"}));
    EXPECT_TRUE(world->isRunning(session.aggregate()));

    play(100);
    // Speakers: master gain 0.8, route gain 1, no equaliser. Had the player's own sound not been removed,
    // the speakers would play it on top.
    for (std::size_t c = 0; c < 2; ++c)
        EXPECT_NEAR(support::toDB(world->levels(speakers).rms[c]), support::toDB(0.8 * toneRMS()), 0.02) << c;
    // Headset: master 0.8 × route 0.5 × the ten-band curve at 1 kHz, less the automatic headroom folded into
    // the preamp (the same curve the settings compute); a steady tone meets exactly that gain.
    const double curve = eq.responseDB(1000, 48000) - eq.compensationDB(48000);
    // Guards the test itself: with headroom near 0 dB, an engine that ignored it would still land
    // inside the 0.02 dB tolerance above.
    ASSERT_GT(eq.compensationDB(48000), 5.0f) << "the +6 dB band needs headroom";
    for (std::size_t c = 0; c < 2; ++c)
        EXPECT_NEAR(support::toDB(world->levels(headset).rms[c]),
                    support::toDB(0.8 * 0.5 * toneRMS()) + curve, 0.02)
            << c;
    EXPECT_EQ(world->levels(headset).clipped, 0u);
    EXPECT_GT(OVCallbackCount(session.state()), 100u);
    // A refused buffer layout would be counted here, so zero faults together with the levels above
    // shows that the callbacks really rendered.
    EXPECT_EQ(OVFaultCount(session.state()), 0u);

    // stop() is called by hand so that the accessors can be checked while the object still exists.
    // The destructor stops the session again at the end of the test, so a second stop must do no
    // harm. A state pointer fetched before this call must not be used after it.
    session.stop();
    EXPECT_TRUE(support::nothingLeft(*world));
    EXPECT_EQ(session.state(), nullptr);
    EXPECT_EQ(session.tap(), 0u);
    EXPECT_EQ(session.aggregate(), 0u);
    EXPECT_EQ(session.ioProc(), nullptr);
    play(100, 0);
    EXPECT_NEAR(world->levels(speakers).rms[0], toneRMS(), 1e-5) << "the player's own sound is back";
    EXPECT_EQ(world->levels(headset).peak, (std::vector<float>{0, 0}));
}

// The speakers are not a route here, so their silence can come only from the muting of the
// player's own output.
TEST_F(TapSessionSound, TheApplicationsOwnSoundIsSilentWhileTapped) {
    {
        TapSession session(app, {route("headset", headset)}, 1.0f, "sig", PlaybackChannel::stereo);
        play(50);
        // Compares the peak with exact zero, so one leaked sample is enough to fail; an rms with a
        // tolerance could hide it.
        EXPECT_EQ(world->levels(speakers).peak, (std::vector<float>{0, 0}));
        EXPECT_NEAR(world->levels(headset).rms[0], toneRMS(), 1e-5);
    }
    EXPECT_TRUE(support::nothingLeft(*world)) << "released: stop() ran";
    play(50, 0);
    EXPECT_NEAR(world->levels(speakers).rms[1], toneRMS(), 1e-5);
}

TEST_F(TapSessionSound, StereoAndMonoRoutesShareTheAggregate) {
    world->setProcessSignal(music, support::noise(-12, 5)); // left and right differ
    TapSession session(app, {route("a", speakers), route("b", monitor)}, 1.0f, "sig",
                       PlaybackChannel::stereo);

    // The description as created: keys in order, A the master without drift, B with drift, the tap with
    // drift.
    CFRef composition = world
                            ->valueAs<CFRef>(session.aggregate(), {kAudioAggregateDevicePropertyComposition,
                                                                   kAudioObjectPropertyScopeGlobal, 0})
                            .value();
    // This view and the nested dictionaries and arrays read from it are borrowed from composition,
    // which has to stay alive until the last check on them.
    auto d = static_cast<CFDictionaryRef>(composition.get());
    // The vector must have its full size first, since CFDictionaryGetKeysAndValues writes one
    // pointer per entry into it without checking for room.
    std::vector<const void*> keys(std::size_t(CFDictionaryGetCount(d)));
    CFDictionaryGetKeysAndValues(d, keys.data(), nullptr);
    std::vector<std::string> names;
    for (const void* k : keys)
        names.push_back(cfStringText(k).value_or("?"));
    // Comparing the whole list catches a missing or an extra key as well as a changed order. Core
    // Foundation promises no key order, so this relies on the dictionary used here keeping one.
    EXPECT_EQ(names, (std::vector<std::string>{"name", "uid", "private", "stacked", "master", "subdevices",
                                               "taps", "tapautostart"}));
    EXPECT_EQ(textAt(d, "name"), "Brevaly · Player");
    const std::string uid = textAt(d, "uid");
    EXPECT_EQ(uid.rfind("com.local.Olvent.aggregate.", 0), 0u) << uid;
    // 36 characters are 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(uid.size(), std::string("com.local.Olvent.aggregate.").size() + 36)
        << "a UUID after the prefix";
    EXPECT_TRUE(flagAt(d, "private"));
    // Starts at -1 so that a conversion that writes nothing cannot pass for the expected 0.
    std::int64_t stacked = -1;
    ASSERT_EQ(CFGetTypeID(valueAt(d, "stacked")), CFNumberGetTypeID()) << "the integer 0";
    CFNumberGetValue(static_cast<CFNumberRef>(valueAt(d, "stacked")), kCFNumberSInt64Type, &stacked);
    EXPECT_EQ(stacked, 0);
    EXPECT_EQ(textAt(d, "master"), "BuiltInSpeakerDevice");
    auto subs = static_cast<CFArrayRef>(valueAt(d, "subdevices"));
    // The count is asserted before indexing because CFArrayGetValueAtIndex is undefined outside
    // the array's range.
    ASSERT_EQ(CFArrayGetCount(subs), 2);
    auto a = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(subs, 0));
    auto b = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(subs, 1));
    EXPECT_EQ(textAt(a, "uid"), "BuiltInSpeakerDevice");
    // The master supplies the clock the others are corrected to, so it needs no correction itself;
    // the monitor runs on a clock of its own.
    EXPECT_FALSE(flagAt(a, "drift"));
    EXPECT_EQ(textAt(b, "uid"), "MonoMonitor");
    EXPECT_TRUE(flagAt(b, "drift"));
    auto taps = static_cast<CFArrayRef>(valueAt(d, "taps"));
    ASSERT_EQ(CFArrayGetCount(taps), 1);
    auto t = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(taps, 0));
    // The description refers to the tap by its UUID, not by the object ID that session.tap()
    // returns.
    EXPECT_EQ(textAt(t, "uid"), world->tapDescription(session.tap())->UUID);
    EXPECT_TRUE(flagAt(t, "drift"));
    EXPECT_FALSE(flagAt(d, "tapautostart"));

    // The tap as described: the player's processes, named, private, muted while tapped.
    CATapDescription tap = world->tapDescription(session.tap()).value();
    EXPECT_EQ(tap.processes, app.processes);
    EXPECT_EQ(tap.name, "Brevaly · Player");
    EXPECT_TRUE(tap.isPrivate);
    EXPECT_EQ(tap.muteBehavior, CATapMutedWhenTapped);

    // Route 0 covers channels 0-1 (the speakers), route 1 channel 2 (the monitor).
    const OVState& s = *session.state();
    EXPECT_EQ(s.routeCount.load(), 2u);
    // The routes have to tile the three output channels without a gap: 0 + 2 = 2 is where the
    // monitor begins. The render refuses a gap or a surplus channel as a fault and plays silence.
    EXPECT_EQ(s.routes[0].firstChannel.load(), 0u);
    EXPECT_EQ(s.routes[0].channelCount.load(), 2u);
    EXPECT_EQ(s.routes[1].firstChannel.load(), 2u);
    EXPECT_EQ(s.routes[1].channelCount.load(), 1u);

    // The monitor plays the mono sum of what the speakers play, sample for sample.
    world->runIOCycles(20, kFrames);
    // Both captures begin between two runs, with no cycle under way, so equal frame numbers in
    // them belong to the same moment.
    world->startCapture(speakers);
    world->startCapture(monitor);
    world->runIOCycles(20, kFrames);
    Capture stereo = world->takeCapture(speakers), mono = world->takeCapture(monitor);
    ASSERT_EQ(mono.samples.size(), 20u * kFrames);
    // Keeps the index 2 * i + 1 below in range: the speakers' capture is interleaved, so mono
    // sample 3 pairs with stereo samples 6 and 7.
    ASSERT_EQ(stereo.samples.size(), 2 * mono.samples.size());
    double energy = 0;
    for (std::size_t i = 0; i < mono.samples.size(); ++i) {
        EXPECT_FLOAT_EQ(mono.samples[i], (stereo.samples[2 * i] + stereo.samples[2 * i + 1]) * 0.5f) << i;
        energy += std::fabs(stereo.samples[2 * i] - stereo.samples[2 * i + 1]);
    }
    EXPECT_GT(energy, 1.0) << "left and right really differ, so the sum is not a copy of one side";
}

TEST_F(TapSessionSound, ARouteDevicesMicrophoneIsSwitchedOff) {
    TapSession session(app, {route("headset", headset)}, 1.0f, "sig", PlaybackChannel::stereo);
    // The headset brings its microphone into the aggregate ahead of the tap's stream; only the tap's stays
    // on.
    auto inputs = world->streams(session.aggregate(), true);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(world->valueAs<UInt32>(inputs[0], {fourcc("term"), kAudioObjectPropertyScopeGlobal, 0}),
              fourcc("micr"));
    // One flag per input stream, in the order of the streams: first the microphone, then the tap.
    EXPECT_EQ(world->streamUsage(session.aggregate(), session.ioProc(), true),
              (std::vector<bool>{false, true}));
    EXPECT_FALSE(world->inputInUse(headset)) << "the microphone is not running";
    play(50);
    EXPECT_NEAR(world->levels(headset).rms[0], toneRMS(), 1e-5) << "the tap's stream is on";
}

TEST_F(TapSessionSound, WithoutHardwareInputsStreamUsageIsLeftAlone) {
    // Recording has to be on before the session exists, because the calls of interest are made
    // inside its constructor.
    world->recordCalls(true);
    TapSession session(app, {route("speakers", speakers)}, 1.0f, "sig", PlaybackChannel::stereo);
    for (const CallRecord& c : world->calls())
        EXPECT_FALSE(c.call == Call::setPropertyData && c.address.mSelector == fourcc("suse"));
    EXPECT_EQ(world->streamUsage(session.aggregate(), session.ioProc(), true), (std::vector<bool>{true}));
}

TEST_F(TapSessionSound, TapLayoutsTheRenderAccepts) {
    AudioStreamBasicDescription split = floatFormat(48000, 2);
    split.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
    // For non-interleaved audio the byte sizes describe one channel's buffer: one 4-byte float per
    // frame instead of 8 bytes for an interleaved pair.
    split.mBytesPerFrame = split.mBytesPerPacket = 4;
    struct Case {
        const char* name;
        // nullopt selects the simulated world's own tap format.
        std::optional<AudioStreamBasicDescription> format;
        std::uint32_t tapBuffers;
    } cases[] = {{"interleaved stereo", std::nullopt, 1},
                 {"non-interleaved stereo", split, 2},
                 {"mono", floatFormat(48000, 1), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the session is built, since the number of tap buffers is fixed in the state
        // at that point. The session of the previous pass is already gone.
        world->setTapFormat(c.format);
        TapSession session(app, {route("headset", headset)}, 1.0f, "sig", PlaybackChannel::stereo);
        EXPECT_EQ(session.state()->tapBufferCount, c.tapBuffers);
        if (c.tapBuffers == 2) {
            // With the channels split, the tap brings two streams behind the microphone, and both
            // must stay on or one side would be missing.
            EXPECT_EQ(world->streamUsage(session.aggregate(), session.ioProc(), true),
                      (std::vector<bool>{false, true, true}));
        }
        play(50);
        // The tone is the same on both sides, so a mono tap's (L + R) / 2 is the tone itself.
        for (std::size_t ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(world->levels(headset).rms[ch], toneRMS(), 1e-5);
        EXPECT_EQ(OVFaultCount(session.state()), 0u);
    }
}

TEST_F(TapSessionSound, EarModeAndMasterParametersReachTheDevice) {
    TapSession session(app, {route("speakers", speakers)}, 1.0f, "sig", PlaybackChannel::left);
    play(50);
    // Left ear: the left channel carries (L + R) / 2 (the tone), the right is silent.
    EXPECT_NEAR(world->levels(speakers).rms[0], toneRMS(), 1e-5);
    EXPECT_EQ(world->levels(speakers).peak[1], 0.0f);
    // Mode 0 returns to both ears. This call and the gain below act on the running session without
    // rebuilding it; the right channel was silent until now, so its level of 0.25 times the tone
    // proves both.
    OVSetPlaybackChannel(session.state(), 0);
    OVSetGain(session.state(), 0.25f);
    play(50);
    EXPECT_NEAR(world->levels(speakers).rms[1], 0.25 * toneRMS(), 1e-5);
}

TEST_F(TapSessionSound, TwoApplicationsEachTappedOnTheirOwn) {
    platform::Signal other = support::tone(1000, -12);
    AudioObjectID chat = world->addProcess(support::player(700, other, "com.example.Chat"));
    AudioApp chatApp = app;
    chatApp.id = "com.example.Chat";
    chatApp.name = "Chat";
    // The process list decides whose sound the tap takes; the rest of the copied application may
    // stay the same.
    chatApp.processes = {chat};
    TapSession first(app, {route("headset", headset)}, 1.0f, "a", PlaybackChannel::stereo);
    TapSession second(chatApp, {route("monitor", monitor)}, 1.0f, "b", PlaybackChannel::stereo);
    // Core Audio identifies a device by its UID, so two live aggregates need different ones.
    EXPECT_NE(HAL::string(first.aggregate(), fourcc("uid ")),
              HAL::string(second.aggregate(), fourcc("uid ")));
    play(50);
    EXPECT_EQ(world->levels(speakers).peak[0], 0.0f) << "both applications' own sound is removed";
    EXPECT_NEAR(world->levels(headset).rms[0], toneRMS(), 1e-5);
    // Dividing a sine's amplitude by the square root of two gives its rms.
    EXPECT_NEAR(world->levels(monitor).rms[0], other.level / std::sqrt(2.0), 1e-5);
    // The first session keeps running, so the player must stay muted while the chat returns.
    second.stop();
    play(50);
    EXPECT_NEAR(world->levels(speakers).rms[0], other.level / std::sqrt(2.0), 1e-5)
        << "only the chat is back";
    EXPECT_EQ(world->levels(monitor).peak[0], 0.0f);
}

TEST_F(TapSessionSound, AFaultyBufferLayoutIsCountedAndSilent) {
    TapSession session(app, {route("headset", headset)}, 1.0f, "sig", PlaybackChannel::stereo);
    play(10);
    // Shows that the route was sounding, so the silence checked at the end is the fault's doing.
    ASSERT_GT(world->levels(headset).peak[0], 0.4f);
    world->setBufferFault(session.aggregate(), BufferFault::outputByteRemainder);
    // Read while no cycle is running, so the difference below is exactly one fault for each of the
    // ten cycles.
    const auto faults = OVFaultCount(session.state());
    play(10, 0);
    EXPECT_EQ(OVFaultCount(session.state()), faults + 10);
    // A refused callback still has to overwrite the output, or stale samples would be heard.
    EXPECT_EQ(world->levels(headset).peak, (std::vector<float>{0, 0}));
}

TEST_F(TapSessionSound, AHeadsetWithA16BitIntegerMicrophoneBuildsAndPlays) {
    DeviceSpec spec = support::headsetWithMicrophone("Int16-Headset");
    AudioStreamBasicDescription int16{};
    int16.mSampleRate = 48000;
    int16.mFormatID = kAudioFormatLinearPCM;
    int16.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    // One channel of 16 bits makes 2 bytes per frame, and a linear PCM packet holds one frame.
    int16.mBytesPerPacket = int16.mBytesPerFrame = 2;
    int16.mFramesPerPacket = 1;
    int16.mChannelsPerFrame = 1;
    int16.mBitsPerChannel = 16;
    spec.input.streams[0].format = int16;
    AudioObjectID int16Headset = world->addDevice(spec);
    TapSession session(app, {route("headset", int16Headset)}, 1.0f, "sig", PlaybackChannel::stereo);
    // Only the tap's streams must be float; the microphone is switched off, whatever its format.
    EXPECT_EQ(world->streamUsage(session.aggregate(), session.ioProc(), true),
              (std::vector<bool>{false, true}));
    play(50);
    EXPECT_NEAR(world->levels(int16Headset).rms[0], toneRMS(), 1e-5);
    EXPECT_NEAR(world->levels(int16Headset).rms[1], toneRMS(), 1e-5);
}

TEST_F(TapSessionSound, TheMicrophoneIsSwitchedOffBeforeTheDeviceStarts) {
    world->recordCalls(true);
    TapSession session(app, {route("headset", headset)}, 1.0f, "sig", PlaybackChannel::stereo);
    const std::vector<CallRecord> calls = world->calls();
    // Returns the index of the first match, or calls.size() if there is none. Both results are
    // therefore asserted to be in range: without a start call, any usage call would seem to come
    // before it.
    auto first = [&](auto match) {
        return std::size_t(std::find_if(calls.begin(), calls.end(), match) - calls.begin());
    };
    // Only a successful call counts; a rejected one would leave the microphone on.
    const std::size_t usage = first([](const CallRecord& c) {
        return c.call == Call::setPropertyData && c.address.mSelector == fourcc("suse") && c.status == 0;
    });
    const std::size_t start = first([](const CallRecord& c) { return c.call == Call::deviceStart; });
    ASSERT_LT(usage, calls.size());
    ASSERT_LT(start, calls.size());
    EXPECT_LT(usage, start) << "the microphone would run for the first cycles";
}

TEST_F(TapSessionSound, TheFirstCycleAlreadyPlaysTheRoutingParameters) {
    // The device runs one cycle inside AudioDeviceStart: what it plays is what the render state held when
    // processing started.
    world->setCycleOnStart(kFrames);
    world->startCapture(speakers);
    // The gain differs from the initial 1, so parameters applied only after the start would leave
    // this cycle at full level.
    TapSession session(app, {route("speakers", speakers, 0.25f)}, 1.0f, "sig", PlaybackChannel::stereo);
    world->setCycleOnStart(std::nullopt);
    Capture first = world->takeCapture(speakers);
    ASSERT_EQ(first.samples.size(), 2u * kFrames) << "one cycle, played inside the start";
    // The route gain ramps from 1 over its first 5 ms (240 frames); after that it is the route's 0.25.
    float peak = 0;
    // Skips 480 samples because the capture is interleaved stereo: 240 frames of two samples each.
    for (std::size_t i = 2 * 240; i < first.samples.size(); ++i)
        peak = std::max(peak, std::fabs(first.samples[i]));
    EXPECT_NEAR(peak, 0.25f * toneSignal.level, 0.01f);
}
