// Creation, defaults, setters with their clamps, route configuration and counters of the render state.
#include "engine/ov_state.h"
#include "engine/render_engine.h"
#include "render_harness.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using enginetest::makeState;
// Float versions feed the gains, boosts and preamp decibels, while the double versions below feed
// the sample rate, which creation takes as a double.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kInfD = std::numeric_limits<double>::infinity();
constexpr double kNaND = std::numeric_limits<double>::quiet_NaN();

// One row of the creation table: the arguments passed in and the values the state must hold
// afterwards. The rate stays a double so that a row can hold 1e300, which is finite as a double
// but too large for a float.
struct CreateCase {
    std::string name;
    float gain;
    double sampleRate;
    float expectedGain;
    double expectedRate;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const CreateCase& c, std::ostream* os) {
    *os << c.name;
}

class CreateState : public testing::TestWithParam<CreateCase> {};

TEST_P(CreateState, ClampsGainAndSampleRate) {
    const CreateCase& c = GetParam();
    // The first argument is the tap buffer count, checked at the end of the test. It stays at 2
    // for every row because only gain and rate vary.
    auto state = makeState(2, c.gain, c.sampleRate);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->targetGain.load(), c.expectedGain);
    // Current and target gain must start equal, so a new state has no gap for a ramp to close.
    EXPECT_EQ(state->currentGain, c.expectedGain);
    EXPECT_EQ(state->sampleRate, c.expectedRate);
    // The step covers a full 0 to 1 change in 5 ms of samples: at 48000 Hz that is 240 samples and
    // a step of 1/240, at 8000 Hz 40 samples and 0.025. The comparison is exact, so the engine
    // must multiply in double and narrow to float before dividing, as done here.
    EXPECT_EQ(state->gainStep, 1.0f / static_cast<float>(c.expectedRate * 0.005));
    // An unclamped rate of 1e300 would become infinite when narrowed to float, and 1 divided by
    // that is 0. This is why such a rate has to fall back to 8000.
    EXPECT_GT(state->gainStep, 0.0f) << "a zero step would freeze every ramp";
    EXPECT_EQ(state->tapBufferCount, 2u);
}

// Finite gains are limited to 0...1, but non-finite ones become 1, so negative infinity gives 1
// while -0.5 gives 0. Rates below 8000, non-finite rates and rates beyond float range all become
// 8000. The row names become part of the test names, so they must be unique and use only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, CreateState,
                         testing::Values(CreateCase{"GainAboveOne", 1.7f, 44100, 1, 44100},
                                         CreateCase{"NaNGainZeroRate", kNaN, 0, 1, 8000},
                                         CreateCase{"NegativeGain", -0.5f, 48000, 0, 48000},
                                         CreateCase{"GainInRange", 0.3f, 48000, 0.3f, 48000},
                                         CreateCase{"InfiniteGain", kInf, 48000, 1, 48000},
                                         CreateCase{"NegativeInfiniteGain", -kInf, 48000, 1, 48000},
                                         CreateCase{"NaNRate", 1, kNaND, 1, 8000},
                                         CreateCase{"InfiniteRate", 1, kInfD, 1, 8000},
                                         CreateCase{"NegativeInfiniteRate", 1, -kInfD, 1, 8000},
                                         CreateCase{"RateBeyondSinglePrecision", 1, 1e300, 1, 8000},
                                         CreateCase{"RateBelowFloor", 1, 7999, 1, 8000},
                                         CreateCase{"NegativeRate", 1, -48000, 1, 8000},
                                         CreateCase{"HighRate", 1, 192000, 1, 192000}),
                         [](const auto& p) { return p.param.name; });

// A plain test that runs once, without the table parameter.
TEST(CreateState, StartsWithTheDocumentedDefaults) {
    auto state = makeState(1, 0.5f, 48000);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->targetDucking.load(), 1.0f);
    EXPECT_EQ(state->currentDucking, 1.0f);
    EXPECT_EQ(state->playbackChannel.load(), 0u);
    EXPECT_EQ(OVCallbackCount(state.get()), 0u);
    EXPECT_EQ(OVFaultCount(state.get()), 0u);
    // The route count starts at 1 although no route has channels yet; route 0 is counted before it
    // is configured.
    EXPECT_EQ(state->routeCount.load(), 1u);
    for (const OVRoute& r : state->routes) {
        EXPECT_EQ(r.firstChannel.load(), 0u);
        EXPECT_EQ(r.channelCount.load(), 0u);
        EXPECT_EQ(r.targetGain.load(), 1.0f);
        EXPECT_EQ(r.targetBoost.load(), 1.0f);
        EXPECT_EQ(r.eqEnabled.load(), 0u);
        EXPECT_EQ(r.bandCount.load(), 5u);
        EXPECT_EQ(r.preamp.load(), 1.0f);
        EXPECT_EQ(r.appliedBandCount, 5u);
        EXPECT_EQ(r.currentPreamp, 1.0f);
        EXPECT_EQ(r.currentGain, 1.0f);
        EXPECT_EQ(r.currentBoost, 1.0f);
        EXPECT_EQ(r.compensation, 1.0f);
        EXPECT_EQ(r.filtersReady, 0u);
        // Covers every band slot, not just the five in use by default, so a later switch to ten
        // bands finds no leftover values.
        for (std::uint32_t b = 0; b < kOVMaxBands; ++b) {
            EXPECT_EQ(r.bandGains[b].load(), 0.0f);
            EXPECT_EQ(r.currentBandGains[b], 0.0f);
            const OVBandFilter& f = r.filters[b];
            // With b0 at 1 and the other coefficients and both delay memories at 0, a biquad
            // outputs its input unchanged.
            EXPECT_EQ(f.b0, 1.0);
            for (double v : {f.b1, f.b2, f.a1, f.a2, f.z1[0], f.z1[1], f.z2[0], f.z2[1]})
                EXPECT_EQ(v, 0.0);
        }
    }
}

// Has no assertion: it passes when the call returns.
TEST(DestroyState, NullIsHarmless) {
    OVDestroyState(nullptr);
}

// One scalar setter: how to call it and where its value lands.
struct ScalarSetter {
    std::string name;
    // A std::function lets plain setters such as OVSetGain and lambdas that fix the route index
    // share one signature.
    std::function<void(OVState*, float)> set;
    std::function<float(const OVState&)> read;
    // Limits for finite values, both inclusive: 0...1 for the gains and ducking, 1...2 for the
    // boost.
    float lo, hi;
};

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Route setters use index 3, the last valid route.
const std::vector<ScalarSetter>& scalarSetters() {
    static const std::vector<ScalarSetter> setters = {
        {"Gain", OVSetGain, [](const OVState& s) { return s.targetGain.load(); }, 0, 1},
        {"Ducking", OVSetDucking, [](const OVState& s) { return s.targetDucking.load(); }, 0, 1},
        {"RouteGain", [](OVState* s, float v) { OVSetRouteGain(s, 3, v); },
         [](const OVState& s) { return s.routes[3].targetGain.load(); }, 0, 1},
        {"RouteBoost", [](OVState* s, float v) { OVSetRouteBoost(s, 3, v); },
         [](const OVState& s) { return s.routes[3].targetBoost.load(); }, 1, 2},
    };
    return setters;
}

TEST(ScalarSetters, ClampFiniteValuesAndReplaceNonFiniteOnes) {
    for (const ScalarSetter& setter : scalarSetters()) {
        SCOPED_TRACE(setter.name);
        // This is 0.5 or 1.5, never the fallback 1. The two infinities together tell replacement
        // from clamping: for a 0...1 setter negative infinity would clamp to 0, and for the boost
        // positive infinity would clamp to 2, yet both must give 1.
        const float mid = (setter.lo + setter.hi) / 2;
        // {argument, stored value}: finite values are limited to lo...hi, non-finite ones become 1.
        const std::vector<std::pair<float, float>> table = {
            {mid, mid},
            {setter.lo - 0.5f, setter.lo},
            {setter.hi + 1.0f, setter.hi},
            {setter.lo, setter.lo},
            {setter.hi, setter.hi},
            {kInf, 1},
            {-kInf, 1},
            {kNaN, 1},
            {-1e30f, setter.lo},
        };
        for (const auto& [argument, expected] : table) {
            // A new state for each row keeps a value stored by one row from satisfying the next.
            auto state = makeState();
            setter.set(state.get(), mid); // a value different from the fallback, so the store is visible
            setter.set(state.get(), argument);
            EXPECT_EQ(setter.read(*state), expected) << "argument " << argument;
        }
        setter.set(nullptr, mid); // ignored, no crash
    }
}

TEST(ScalarSetters, BoostEdgeCases) {
    auto state = makeState();
    // {argument, stored}: 0.5 -> 1, infinite or NaN -> 1, 3 -> 2.
    for (const auto& [argument, expected] :
         std::vector<std::pair<float, float>>{{0.5f, 1}, {kInf, 1}, {kNaN, 1}, {3, 2}, {1.25f, 1.25f}}) {
        OVSetRouteBoost(state.get(), 0, argument);
        EXPECT_EQ(state->routes[0].targetBoost.load(), expected) << argument;
    }
}

TEST(RouteSetters, IgnoreRoutesAboveThree) {
    auto state = makeState();
    // A gain of 6 is within range and differs from the default 0, so a write that reached a real
    // route would show up below.
    const float gains[10] = {6, 6, 6, 6, 6, 6, 6, 6, 6, 6};
    // 4 is the first index past the end, and 0xFFFFFFFF is the one that becomes 0 when 1 is added
    // to it.
    for (std::uint32_t route : {4u, 100u, 0xFFFFFFFFu}) {
        OVSetRouteGain(state.get(), route, 0.5f);
        OVSetRouteBoost(state.get(), route, 2);
        OVSetRouteEQ(state.get(), route, 1, gains);
        OVSetRouteEQ10(state.get(), route, 1, gains, -3);
        EXPECT_EQ(OVConfigureRoute(state.get(), route, 0, 2), 0);
    }
    for (const OVRoute& r : state->routes) {
        EXPECT_EQ(r.targetGain.load(), 1.0f);
        EXPECT_EQ(r.targetBoost.load(), 1.0f);
        EXPECT_EQ(r.eqEnabled.load(), 0u);
        EXPECT_EQ(r.bandGains[0].load(), 0.0f);
        EXPECT_EQ(r.channelCount.load(), 0u);
    }
    // A rejected route must not count either: accepting index 4 would raise the count to 5.
    EXPECT_EQ(state->routeCount.load(), 1u);
}

TEST(RouteSetters, NullStateIsIgnored) {
    // The gains array is valid, so the null state is the only reason for these calls to do
    // nothing.
    const float gains[10] = {};
    OVSetPlaybackChannel(nullptr, 1);
    OVSetRouteGain(nullptr, 0, 0.5f);
    OVSetRouteBoost(nullptr, 0, 2);
    OVSetRouteEQ(nullptr, 0, 1, gains);
    OVSetRouteEQ10(nullptr, 0, 1, gains, 0);
    EXPECT_EQ(OVConfigureRoute(nullptr, 0, 0, 2), 0);
}

TEST(PlaybackChannel, StoresKnownModesAndIgnoresOthers) {
    auto state = makeState();
    // {argument, ear mode afterwards}: each unknown value leaves the previous mode.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> table = {{2, 2},          {3, 2}, {1, 1},
                                                                        {0xFFFFFFFF, 1}, {0, 0}, {7, 0}};
    // All rows share one state and their order matters: 2 is stored, 3 leaves it at 2, 1 is
    // stored, 0xFFFFFFFF leaves it at 1, 0 is stored and 7 leaves it at 0.
    for (const auto& [argument, expected] : table) {
        OVSetPlaybackChannel(state.get(), argument);
        EXPECT_EQ(state->playbackChannel.load(), expected) << argument;
    }
}

TEST(RouteEQ, FiveBandClampsGainsAndResetsTheTenBandLayout) {
    auto state = makeState();
    const float ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Sets ten bands and a preamp of about 0.501 first, so the reset to five bands and a preamp of
    // 1 by the next call can be seen.
    OVSetRouteEQ10(state.get(), 1, 1, ten, -6);
    const float five[5] = {20, -20, kNaN, -kInf, 3.5f};
    // The enable argument is 7 to show that any non-zero value can switch the equalizer on; the
    // check below accepts any non-zero stored value.
    OVSetRouteEQ(state.get(), 1, 7, five);
    const OVRoute& r = state->routes[1];
    // 20 and -20 are limited to 12 and -12, NaN and negative infinity become 0, and 3.5 passes
    // through.
    const float expected[10] = {12, -12, 0, 0, 3.5f, 6, 7, 8, 9, 10}; // bands 6...10 keep their old values
    for (std::uint32_t b = 0; b < 10; ++b)
        EXPECT_EQ(r.bandGains[b].load(), expected[b]) << b;
    EXPECT_EQ(r.bandCount.load(), 5u);
    EXPECT_EQ(r.preamp.load(), 1.0f);
    EXPECT_NE(r.eqEnabled.load(), 0u);
    OVSetRouteEQ(state.get(), 1, 0, five);
    EXPECT_EQ(r.eqEnabled.load(), 0u);
}

TEST(RouteEQ, TenBandClampsGainsAndPreamp) {
    // {preampDb, stored linear preamp}: 10^(clamp(dB, -120, 12) / 20); non-finite -> 1.
    const std::vector<std::pair<float, float>> table = {
        {-200, 1e-6f}, {kInf, 1},          {-kInf, 1},        {kNaN, 1},
        {0, 1},        {-6, 0.501187234f}, {20, 3.98107171f}, {12, 3.98107171f}};
    // Positive infinity must become 0, not the upper limit 12. The last band sits exactly on the
    // lower limit and is kept.
    const float gains[10] = {13, -13, kInf, kNaN, 1, 2, 3, 4, 5, -12};
    const float expectedGains[10] = {12, -12, 0, 0, 1, 2, 3, 4, 5, -12};
    for (const auto& [preampDb, expected] : table) {
        auto state = makeState();
        // For example, -200 dB is limited to -120 and gives 10^-6, while 20 dB is limited to 12
        // and gives 10^0.6, about 3.98, the same as the 12 dB row.
        OVSetRouteEQ10(state.get(), 2, 1, gains, preampDb);
        const OVRoute& r = state->routes[2];
        // Values of 10^(x/20) rounded to single precision; relative tolerance of one float step.
        EXPECT_NEAR(r.preamp.load(), expected, expected * 2e-7f) << preampDb;
        EXPECT_EQ(r.bandCount.load(), 10u);
        EXPECT_EQ(r.eqEnabled.load(), 1u);
        for (std::uint32_t b = 0; b < 10; ++b)
            EXPECT_EQ(r.bandGains[b].load(), expectedGains[b]) << b;
    }
}

// A null gains pointer drops the whole call: the enable flag, the band count and the -6 dB preamp
// are not applied either.
TEST(RouteEQ, NullGainsChangeNothing) {
    auto state = makeState();
    OVSetRouteEQ(state.get(), 0, 1, nullptr);
    OVSetRouteEQ10(state.get(), 0, 1, nullptr, -6);
    EXPECT_EQ(state->routes[0].eqEnabled.load(), 0u);
    EXPECT_EQ(state->routes[0].bandCount.load(), 5u);
    EXPECT_EQ(state->routes[0].preamp.load(), 1.0f);
}

// One call to OVConfigureRoute with its expected return value: 1 when the placement is stored, 0
// when it is refused.
struct RouteCall {
    std::uint32_t route, firstChannel, channelCount;
    std::int32_t expected;
};

// The calls run in order on one state, and routeCount is the value expected after the last of
// them.
struct ConfigureCase {
    std::string name;
    std::vector<RouteCall> calls;
    std::uint32_t routeCount;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const ConfigureCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfigureRoute : public testing::TestWithParam<ConfigureCase> {};

TEST_P(ConfigureRoute, PlacesRoutesWithinEightChannels) {
    auto state = makeState();
    for (const RouteCall& call : GetParam().calls) {
        // The index is limited to 3 so that the row for route 4 does not read past the array; that
        // row then checks that route 3 was left alone.
        const OVRoute& r = state->routes[std::min(call.route, 3u)];
        // Taken before the call, because a refused call must keep the earlier placement, which is
        // not always the default.
        const std::uint32_t firstBefore = r.firstChannel.load(), countBefore = r.channelCount.load();
        EXPECT_EQ(OVConfigureRoute(state.get(), call.route, call.firstChannel, call.channelCount),
                  call.expected)
            << call.route << " " << call.firstChannel << " " << call.channelCount;
        if (call.expected == 1) {
            EXPECT_EQ(r.firstChannel.load(), call.firstChannel);
            EXPECT_EQ(r.channelCount.load(), call.channelCount);
        } else {
            EXPECT_EQ(r.firstChannel.load(), firstBefore);
            EXPECT_EQ(r.channelCount.load(), countBefore);
        }
    }
    // The count is the highest configured index plus one and never falls: route 2 raises it to 3,
    // and configuring route 0 afterwards leaves it at 3.
    EXPECT_EQ(state->routeCount.load(), GetParam().routeCount);
}

// A route takes one or two channels and must end within eight: 6 + 2 fits, 7 + 2 does not. The
// huge first channels guard against wrapping, since 0xFFFFFFFE + 2 is 0 in 32 bits and a plain sum
// would pass the limit.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigureRoute,
    testing::Values(
        ConfigureCase{"PastEightChannels", {{0, 7, 2, 0}}, 1}, ConfigureCase{"LastPair", {{0, 6, 2, 1}}, 1},
        ConfigureCase{"LastChannel", {{0, 7, 1, 1}}, 1},
        ConfigureCase{"HugeFirstChannelDoesNotWrap", {{0, 0xFFFFFFFF, 2, 0}, {0, 0xFFFFFFFE, 2, 0}}, 1},
        ConfigureCase{"HugeFirstChannelMono", {{1, 0xFFFFFFFF, 1, 0}}, 1},
        ConfigureCase{"ZeroChannels", {{0, 0, 0, 0}}, 1}, ConfigureCase{"ThreeChannels", {{0, 0, 3, 0}}, 1},
        ConfigureCase{"RouteFour", {{4, 0, 2, 0}}, 1}, ConfigureCase{"RaisesRouteCount", {{2, 0, 2, 1}}, 3},
        ConfigureCase{"NeverLowersRouteCount", {{2, 4, 2, 1}, {0, 0, 2, 1}}, 3},
        ConfigureCase{"ReconfiguresARoute", {{0, 0, 2, 1}, {0, 2, 1, 1}}, 1},
        ConfigureCase{"FailedCallKeepsEarlierPlacement", {{1, 2, 2, 1}, {1, 7, 2, 0}}, 2}),
    [](const auto& p) { return p.param.name; });

// The counters can be read without a state, so callers need no null check of their own.
TEST(Counters, NullStateReadsZero) {
    EXPECT_EQ(OVCallbackCount(nullptr), 0u);
    EXPECT_EQ(OVFaultCount(nullptr), 0u);
}

TEST(IOProc, ForwardsToTheRenderAndAlwaysReportsSuccess) {
    auto state = makeState(1);
    enginetest::BufferList input({{2, 64}});
    enginetest::BufferList output({{2, 64}});
    input.fill(0.5f);
    // The state travels as the last argument, the client data pointer of a Core Audio IO proc. The
    // 0.5 input has to come out as 0.5, which shows that the render ran and applied no change in
    // level.
    EXPECT_EQ(OVIOProc(7, nullptr, input.get(), nullptr, output.get(), nullptr, state.get()), 0);
    EXPECT_EQ(OVCallbackCount(state.get()), 1u);
    EXPECT_EQ(output.at(0, 10, 1), 0.5f);
    // A faulty layout and a missing state still return no error.
    EXPECT_EQ(OVIOProc(7, nullptr, nullptr, nullptr, output.get(), nullptr, state.get()), 0);
    // Exactly one fault: the earlier good call added none, and the null input list added one.
    EXPECT_EQ(OVFaultCount(state.get()), 1u);
    // Without a state there is nothing to render from or count in, yet the result is still 0.
    EXPECT_EQ(OVIOProc(7, nullptr, input.get(), nullptr, output.get(), nullptr, nullptr), 0);
}

} // namespace
