// Every failure of a tap session's build, one row each: the message and retry flag it throws, nothing of
// Core Audio left behind, and the application's own sound back on the speakers. Also the waits for streams
// published late or never, and the nominal rate that reads but is no rate.
#include "audio/audio_failure.h"
#include "audio/tap_session.h"
#include "engine/ov_state.h"
#include "engine/render_engine.h"
#include "platform/io_proc.h"
#include "tap_session_fixture.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace platform;
using taptest::kFrames;
using taptest::TapSessionTest;

namespace {

constexpr AudioObjectPropertySelector kTapFormat = fourcc("tfmt");

// Builds the message a failed Core Audio call is expected to carry. The status goes in as a signed
// decimal number, not as its four characters: kAudioHardwareBadObjectError, '!obj', reads
// 560947818.
std::string statusText(const char* operation, OSStatus status) {
    return std::string(operation) + "失败（Core Audio " + std::to_string(status) + "）";
}

// Interleaved 16-bit integers at 48 kHz. The flags are assigned, not added, so the float flag of
// the starting format is gone. The sizes are recomputed to match, at 2 bytes per sample: two
// channels make 4 bytes per frame and per packet.
AudioStreamBasicDescription sixteenBit(UInt32 channels = 2) {
    AudioStreamBasicDescription f = floatFormat(48000, channels);
    f.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    f.mBitsPerChannel = 16;
    f.mBytesPerFrame = f.mBytesPerPacket = 2 * channels;
    return f;
}

// Declared ahead because the two types need each other: a row's arrange step takes the fixture,
// and the fixture's base class takes the row as its parameter type.
class BuildFailure;

// One way for a build to fail, and what must come of it. The message is compared whole, so a
// changed wording in the session has to be changed here too.
struct FailureRow {
    const char* name;
    // Runs when the fixture already holds one valid route to the speakers, so a row changes just
    // what it is about.
    std::function<void(BuildFailure&)> arrange;
    std::string message;
    bool retryable;
    // False for rows whose routes are refused up front; the test then also demands that no Core
    // Audio call was recorded.
    bool touchesCoreAudio = true;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const FailureRow& c, std::ostream* os) {
    *os << c.name;
}

// The fixture handed to the rows. Its members are public because the lambdas in the table are not
// part of the class.
class BuildFailure : public TapSessionTest, public ::testing::WithParamInterface<FailureRow> {
  public:
    std::vector<OutputRouteSpec> routes;
    platform::World& w() { return *world; }
};

// The lambdas are stored here but run inside a test, when the simulated devices and their IDs
// exist. A fault set with failNext hits one matching call, one set with failAlways stays until the
// faults are cleared.
const FailureRow rows[] = {
    // Step 2: the routes, checked before anything else.
    {"no routes", [](BuildFailure& t) { t.routes.clear(); }, "请选择 1–4 个不同的单声道或双声道输出设备。",
     false, false},
    {"five routes",
     [](BuildFailure& t) {
         // Two new devices, the headset and the monitor join the default speakers: 1 + 2 + 1 + 1 =
         // 5 routes, one over the limit. All five devices differ, so it is the count that is
         // refused and not a duplicate.
         for (const char* uid : {"Extra1", "Extra2"})
             t.routes.push_back(t.route(uid, t.w().addDevice(support::outputDevice(uid))));
         t.routes.push_back(t.route("headset", t.headset));
         t.routes.push_back(t.route("monitor", t.monitor));
     },
     "请选择 1–4 个不同的单声道或双声道输出设备。", false, false},
    {"a device without outputs", [](BuildFailure& t) { t.routes[0].device.outputs = 0; },
     "请选择 1–4 个不同的单声道或双声道输出设备。", false, false},
    {"a three-channel device",
     [](BuildFailure& t) {
         // The fixture adds up the channels of the device's streams, so this route reports 3
         // outputs.
         t.routes.push_back(t.route("wide", t.w().addDevice(support::outputDevice("Wide", 3))));
     },
     "请选择 1–4 个不同的单声道或双声道输出设备。", false, false},
    {"one device twice", [](BuildFailure& t) { t.routes.push_back(t.route("again", t.speakers)); },
     "请选择 1–4 个不同的单声道或双声道输出设备。", false, false},
    // Step 3: the tap.
    {"tap refused with a transient status",
     [](BuildFailure& t) {
         // The fault hits one call, yet the build is expected to throw: the constructor does not
         // try again itself but leaves that to its caller through the retry flag.
         t.w().failNext(FaultMatch{Call::createProcessTap}, kAudioHardwareBadObjectError);
     },
     statusText("创建应用音频通道", kAudioHardwareBadObjectError), true},
    {"tap refused for good",
     [](BuildFailure& t) {
         // The same call as in the row above with another status, which shows that the retry flag
         // follows from the status and not from the step.
         t.w().failNext(FaultMatch{Call::createProcessTap}, kAudioHardwareUnspecifiedError);
     },
     statusText("创建应用音频通道", kAudioHardwareUnspecifiedError), false},
    {"tap of a process that is gone", [](BuildFailure& t) { t.app.processes.push_back(9999); },
     statusText("创建应用音频通道", kAudioHardwareBadObjectError), true},
    // Step 4: the tap's format.
    {"six-channel tap", [](BuildFailure& t) { t.w().setTapFormat(floatFormat(48000, 6)); },
     "此应用的音频格式暂不支持，未启用音频处理。", false},
    {"16-bit tap", [](BuildFailure& t) { t.w().setTapFormat(sixteenBit()); },
     "此应用的音频格式暂不支持，未启用音频处理。", false},
    {"32-bit integer tap",
     [](BuildFailure& t) {
         // Still 32 bits per sample with the frame size of the float format, so nothing but the
         // flags tells it apart. A check of the width alone would let it through.
         AudioStreamBasicDescription f = floatFormat(48000, 2);
         f.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
         t.w().setTapFormat(f);
     },
     "此应用的音频格式暂不支持，未启用音频处理。", false},
    {"big-endian tap",
     [](BuildFailure& t) {
         AudioStreamBasicDescription f = floatFormat(48000, 2);
         // Added to the existing flags, so the samples remain 32-bit float and differ in byte
         // order alone.
         f.mFormatFlags |= kAudioFormatFlagIsBigEndian;
         t.w().setTapFormat(f);
     },
     "此应用的音频格式暂不支持，未启用音频处理。", false},
    {"tap not in linear PCM",
     [](BuildFailure& t) {
         AudioStreamBasicDescription f = floatFormat(48000, 2);
         f.mFormatID = fourcc("aac ");
         t.w().setTapFormat(f);
     },
     "此应用的音频格式暂不支持，未启用音频处理。", false},
    {"tap format unreadable",
     [](BuildFailure& t) {
         // The status is not part of this message, nor does it make the failure retryable,
         // although the same status does when the aggregate is refused.
         t.w().failNext(FaultMatch{Call::getPropertyData, anyObject, kTapFormat},
                        kAudioHardwareNotReadyError);
     },
     "此应用的音频格式暂不支持，未启用音频处理。", false},
    // Step 5: the tap's UID.
    {"tap UID unreadable",
     [](BuildFailure& t) {
         t.w().failAlways(FaultMatch{Call::getPropertyData, anyObject, fourcc("tuid")},
                          kAudioHardwareNotReadyError);
     },
     "无法读取音频通道标识。", false},
    // Step 6: the aggregate device.
    {"aggregate refused",
     [](BuildFailure& t) {
         t.w().failNext(FaultMatch{Call::createAggregateDevice}, kAudioHardwareNotReadyError);
     },
     statusText("连接输出设备", kAudioHardwareNotReadyError), true},
    // Step 8: its output streams.
    {"output streams never appear",
     [](BuildFailure& t) {
         AggregateBehaviour never;
         never.outputStreamDelay = AggregateBehaviour::never;
         t.w().setAggregateBehaviour(never);
     },
     "输出设备尚未准备就绪。", true},
    // Step 9: their format.
    {"an output device in 16-bit integers",
     [](BuildFailure& t) {
         // The default speakers stay in the routes with their own format, so one unsuitable device
         // among two is enough to fail the whole build.
         DeviceSpec spec = support::outputDevice("Old DAC");
         spec.output.streams[0].format = sixteenBit();
         t.routes.push_back(t.route("dac", t.w().addDevice(spec)));
     },
     "当前输出格式不是受支持的 32 位浮点音频。", false},
    {"output stream format unreadable",
     [](BuildFailure& t) {
         // The default route was described before this point, so the fault is left for the build's
         // own first read of a stream format.
         t.w().failNext(FaultMatch{Call::getPropertyData, anyObject, fourcc("sfmt")},
                        kAudioHardwareNotReadyError);
     },
     "当前输出格式不是受支持的 32 位浮点音频。", false},
    // Step 10: its input streams.
    {"input streams never appear",
     [](BuildFailure& t) {
         // The output delay keeps its default, so the build gets past the wait for outputs and
         // fails at the inputs.
         AggregateBehaviour never;
         never.inputStreamDelay = AggregateBehaviour::never;
         t.w().setAggregateBehaviour(never);
     },
     "聚合音频输入未就绪。", true},
    {"tap streams in another format",
     [](BuildFailure& t) {
         // The tap itself still reports its usual format and passes the earlier check; it is the
         // tap's stream on the aggregate that differs.
         AggregateBehaviour odd;
         odd.tapStreamFormat = sixteenBit();
         t.w().setAggregateBehaviour(odd);
     },
     "输入音频格式不受支持。", false},
    // Step 12: the sub-devices and channels against the routes.
    {"a route device that went away",
     [](BuildFailure& t) {
         // The route has to be made before the device is removed, since its UID and channels are
         // read from the live device.
         t.routes.push_back(t.route("headset", t.headset));
         t.w().removeDevice(t.headset);
     },
     "输出声道排列与设备配置不一致，未启用音频处理。", false},
    {"a device with fewer channels than discovered",
     [](BuildFailure& t) {
         // The monitor has one channel. A claim of 2 is within the mono or stereo limit, so the
         // first check accepts the route and the mismatch shows up when the aggregate's real
         // channels are compared.
         OutputRouteSpec r = t.route("monitor", t.monitor);
         r.device.outputs = 2;
         t.routes.push_back(r);
     },
     "输出声道排列与设备配置不一致，未启用音频处理。", false},
    {"sub-device list unreadable",
     [](BuildFailure& t) {
         t.w().failAlways(FaultMatch{Call::getPropertyData, anyObject, fourcc("grup")},
                          kAudioHardwareNotReadyError);
     },
     "输出声道排列与设备配置不一致，未启用音频处理。", false},
    // Steps 17 to 19: the procedure, the microphone's stream, the start.
    {"procedure refused",
     [](BuildFailure& t) { t.w().failNext(FaultMatch{Call::createIOProcID}, kAudioHardwareBadDeviceError); },
     statusText("创建音频处理回调", kAudioHardwareBadDeviceError), true},
    {"stream usage refused",
     [](BuildFailure& t) {
         // The headset is added for its microphone, the hardware input that the session has to
         // switch off.
         t.routes.push_back(t.route("headset", t.headset));
         t.w().failNext(FaultMatch{Call::setPropertyData, anyObject, fourcc("suse")},
                        kAudioHardwareIllegalOperationError);
     },
     statusText("关闭不需要的硬件输入", kAudioHardwareIllegalOperationError), false},
    {"start refused",
     [](BuildFailure& t) { t.w().failNext(FaultMatch{Call::deviceStart}, kAudioHardwareNotRunningError); },
     statusText("启动音频处理", kAudioHardwareNotRunningError), true},
};

class TapSessionFailures : public BuildFailure {};

} // namespace

TEST_P(TapSessionFailures, ThrowsAndLeavesNothingBehind) {
    const FailureRow& row = GetParam();
    routes = {route("default", speakers)};
    row.arrange(*this);
    // Recording starts after the row's own set-up, so the calls seen further down are those of the
    // build.
    world->recordCalls(true);
    try {
        TapSession session(app, routes, 1.0f, "sig", PlaybackChannel::stereo);
        // Records the failure without leaving the test, so the checks for leftovers still run.
        ADD_FAILURE() << "built";
    } catch (const AudioFailure& failure) {
        EXPECT_EQ(failure.message, row.message);
        EXPECT_EQ(failure.allowsAutomaticRetry, row.retryable);
    }
    EXPECT_TRUE(support::nothingLeft(*world));
    if (!row.touchesCoreAudio) {
        EXPECT_TRUE(world->calls().empty()) << "refused before any Core Audio call";
    }
    // Faults that are permanent or were not used up must not disturb the playback that follows.
    world->clearFaults();
    // No warm-up: the player has to be audible from the first cycle after the failed build. At 480
    // frames a cycle, 20 cycles are 200 ms at 48 kHz.
    play(20, 0);
    EXPECT_NEAR(world->levels(speakers).rms[0], toneRMS(), 1e-5) << "the player's own sound plays on";
}

INSTANTIATE_TEST_SUITE_P(EveryStep, TapSessionFailures, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<FailureRow>& row) {
                             // GoogleTest takes letters, digits and underscores in a test name, so
                             // other characters are replaced: "16-bit tap" becomes 16_bit_tap. Row
                             // names must still differ after that.
                             std::string name;
                             for (const char* c = row.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// ---- Waiting for the streams ----

class StreamWait : public TapSessionTest {};

TEST_F(StreamWait, GivesUpAfterTwentyFivePollsOfTwentyMilliseconds) {
    AggregateBehaviour never;
    never.outputStreamDelay = AggregateBehaviour::never;
    world->setAggregateBehaviour(never);
    world->recordCalls(true);
    const double before = time.uptime();
    EXPECT_THROW(TapSession(app, {route("default", speakers)}, 1.0f, "sig", PlaybackChannel::stereo),
                 AudioFailure);
    // 25 sleeps of 20 ms, on the virtual clock.
    EXPECT_NEAR(time.uptime() - before, 25 * 0.02, 1e-9);
    std::size_t polls = 0;
    // Asking for the size of the output stream list counts as one poll. The scope keeps queries
    // about input streams out of the sum. 25 polls against 25 sleeps, 0.5 s in all, mean that the
    // last unsuccessful poll has its sleep too.
    for (const CallRecord& c : world->calls())
        polls += c.call == Call::getPropertyDataSize && c.address.mSelector == fourcc("stm#") &&
                 c.address.mScope == kAudioObjectPropertyScopeOutput;
    EXPECT_EQ(polls, 25u);
}

TEST_F(StreamWait, WaitsForStreamsThatComeLate) {
    AggregateBehaviour late;
    // The inputs are due at 0.05 s, earlier than the outputs at 0.1 s, so the wait for the outputs
    // covers both. The total must then stay below 0.14 s, two poll intervals past the outputs.
    late.outputStreamDelay = 0.1;
    late.inputStreamDelay = 0.05;
    world->setAggregateBehaviour(late);
    const double before = time.uptime();
    TapSession session(app, {route("default", speakers), route("headset", headset)}, 1.0f, "sig",
                       PlaybackChannel::stereo);
    const double waited = time.uptime() - before;
    EXPECT_GE(waited, 0.1);
    EXPECT_LT(waited, 0.1 + 2 * 0.02) << "stops polling once the outputs are there";
    play(20);
    EXPECT_NEAR(world->levels(headset).rms[0], toneRMS(), 1e-5);
}

TEST_F(StreamWait, InputsLaterThanTheOutputsFailRetryably) {
    AggregateBehaviour late;
    // 0.3 s is well inside the 0.5 s that outputs are given, yet the build fails: late inputs do
    // not get a wait of that length of their own.
    late.inputStreamDelay = 0.3;
    world->setAggregateBehaviour(late);
    try {
        TapSession session(app, {route("default", speakers)}, 1.0f, "sig", PlaybackChannel::stereo);
        ADD_FAILURE() << "built";
    } catch (const AudioFailure& f) {
        EXPECT_EQ(f.message, "聚合音频输入未就绪。");
        EXPECT_TRUE(f.allowsAutomaticRetry);
    }
    EXPECT_TRUE(support::nothingLeft(*world));
}

// ---- The nominal rate ----

struct RateRow {
    const char* name;
    std::optional<Float64> reported; // none: the read fails
    // The rate the session must end up with. The default is the fallback, so a row names a rate
    // here just when the reported one is usable.
    double used = 48000;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const RateRow& c, std::ostream* os) {
    *os << c.name;
}

class NominalRate : public TapSessionTest, public ::testing::WithParamInterface<RateRow> {};

// The aggregate's rate is the render's. A rate that reads but is 0, negative or not finite is treated like a
// failed read: without it the ramps would never move and the ten-band headroom would be NaN.
TEST_P(NominalRate, TheAggregatesRateOr48kHz) {
    const RateRow& row = GetParam();
    if (row.reported)
        ASSERT_TRUE(
            world->setValue(speakers, {fourcc("nsrt"), kAudioObjectPropertyScopeGlobal, 0}, *row.reported));
    else
        world->failAlways(FaultMatch{Call::getPropertyData, anyObject, fourcc("nsrt")},
                          kAudioHardwareNotReadyError);
    // One raised band gives the equaliser some headroom to compute, so the preamp checked below
    // depends on a usable rate.
    DeviceEQ eq = taptest::tenBand({0, 0, 0, 0, 0, 6, 0, 0, 0, 0});
    TapSession session(app, {route("default", speakers, 1.0f, eq)}, 1.0f, "sig", PlaybackChannel::stereo);
    // An exact comparison also catches a NaN that was passed through, since NaN equals nothing.
    EXPECT_EQ(session.renderSampleRate(), row.used);
    EXPECT_EQ(session.state()->sampleRate, row.used);
    const float preamp = session.state()->routes[0].preamp.load();
    // preamp = 10^((0 dB − headroom at the rate used) / 20).
    EXPECT_NEAR(preamp, std::pow(10.0, -eq.compensationDB(row.used) / 20.0), 1e-6);
    EXPECT_TRUE(std::isfinite(preamp));
    // A cycle of 480 frames lasts 10 ms at 48 kHz and about 10.9 ms at 44.1 kHz, longer than the
    // ramp, so the gain is down before the first cycle ends.
    OVSetGain(session.state(), 0.0f);
    play(5, 0);
    // The 5 ms gain ramp reached 0: after the first cycle nothing more is heard.
    world->resetLevels();
    // Measured afresh after the ramp. The peak must be exactly 0, so a gain that merely came close
    // would fail.
    world->runIOCycles(5, kFrames);
    EXPECT_EQ(world->levels(speakers).peak[0], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Reported, NominalRate,
                         ::testing::Values(RateRow{"read", 44100.0, 44100},
                                           RateRow{"unreadable", std::nullopt}, RateRow{"zero", 0.0},
                                           RateRow{"negative", -44100.0},
                                           RateRow{"nan", std::numeric_limits<double>::quiet_NaN()},
                                           RateRow{"infinite", std::numeric_limits<double>::infinity()}),
                         [](const ::testing::TestParamInfo<RateRow>& row) {
                             return std::string(row.param.name);
                         });
