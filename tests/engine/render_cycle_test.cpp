// The render cycle on real buffer lists: tap layouts, output flattening and route tiling, ramps, limiter,
// ear modes, equaliser glide and response, and protection against bad samples and filter state.
#include "engine/ov_state.h"
#include "engine/peaking_filter.h"
#include "engine/render_engine.h"
#include "render_harness.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {

using enginetest::BufferList;
using enginetest::makeState;
using enginetest::sineAt;
using enginetest::StatePtr;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

void render(OVState* state, BufferList& input, BufferList& output) {
    OVRender(state, input.get(), output.get());
}

// Feeds `left` (and `right`, unless empty: then the tap is mono) through the state in callbacks of `block`
// frames and returns each output channel of one interleaved output buffer of `outChannels` channels. With
// `separate`, a stereo tap arrives as two one-channel buffers instead of one interleaved buffer.
std::vector<std::vector<float>> renderSignal(OVState* state, const std::vector<float>& left,
                                             const std::vector<float>& right, std::size_t block,
                                             std::uint32_t outChannels = 2, bool separate = false,
                                             const std::function<void(std::size_t)>& beforeCallback = {}) {
    std::vector<std::vector<float>> out(outChannels);
    const bool stereo = !right.empty();
    for (std::size_t start = 0, callback = 0; start < left.size(); start += block, ++callback) {
        if (beforeCallback) beforeCallback(callback);
        const std::size_t n = std::min(block, left.size() - start);
        std::vector<enginetest::BufferSpec> specs;
        if (stereo && separate) {
            specs = {{1, n}, {1, n}};
        } else {
            specs = {{stereo ? 2u : 1u, n}};
        }
        BufferList input(specs);
        for (std::size_t i = 0; i < n; ++i) {
            if (stereo && separate) {
                input.at(0, i, 0) = left[start + i];
                input.at(1, i, 0) = right[start + i];
            } else {
                input.at(0, i, 0) = left[start + i];
                if (stereo) input.at(0, i, 1) = right[start + i];
            }
        }
        BufferList output({{outChannels, n}});
        render(state, input, output);
        for (std::uint32_t c = 0; c < outChannels; ++c) {
            const auto channel = output.channel(0, c);
            out[c].insert(out[c].end(), channel.begin(), channel.end());
        }
    }
    return out;
}

std::vector<float> sine(double frequency, std::size_t frames, float amplitude, double sampleRate = 48000) {
    std::vector<float> v(frames);
    for (std::size_t i = 0; i < frames; ++i)
        v[i] = sineAt(frequency, sampleRate, i, amplitude);
    return v;
}

bool allFinite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float s) { return std::isfinite(s); });
}

float peakOf(const std::vector<float>& v, std::size_t from = 0) {
    float peak = 0;
    for (std::size_t i = from; i < v.size(); ++i)
        peak = std::max(peak, std::fabs(v[i]));
    return peak;
}

// A route set up with every stage in use: ten-band equaliser, boost, route gain, ducking.
void configureBusyRoute(OVState* state, std::uint32_t route) {
    const float gains[10] = {4, -3, 2, 6, -6, 3, -2, 5, 1, -12};
    OVSetRouteEQ10(state, route, 1, gains, -4);
    OVSetRouteBoost(state, route, 2);
    OVSetRouteGain(state, route, 0.8f);
    OVSetDucking(state, 0.7f);
}

// ---------------------------------------------------------------------------------------------------------
// Tap layouts

TEST(TapLayout, InterleavedAndSeparateStereoRenderIdentically) {
    auto interleaved = makeState(1);
    auto separate = makeState(2);
    for (OVState* s : {interleaved.get(), separate.get()})
        configureBusyRoute(s, 0);
    const auto left = sine(440, 48 * 256, 0.8f), right = sine(1000, 48 * 256, 0.6f);
    // A gain change mid-way exercises the ramps as well.
    auto halfway = [](OVState* s) {
        return [s](std::size_t callback) {
            if (callback == 20) OVSetGain(s, 0.3f);
        };
    };
    const auto a = renderSignal(interleaved.get(), left, right, 256, 2, false, halfway(interleaved.get()));
    const auto b = renderSignal(separate.get(), left, right, 256, 2, true, halfway(separate.get()));
    EXPECT_EQ(a, b);
    EXPECT_GT(peakOf(a[0]), 0.1f);
    EXPECT_GT(peakOf(a[1]), 0.1f);
    EXPECT_EQ(OVFaultCount(interleaved.get()), 0u);
    EXPECT_EQ(OVFaultCount(separate.get()), 0u);
}

TEST(TapLayout, MonoTapFeedsBothSides) {
    auto state = makeState(1);
    const auto in = sine(300, 2048, 0.5f);
    const auto out = renderSignal(state.get(), in, {}, 512);
    EXPECT_EQ(out[0], in); // unity gains and no equaliser: the samples pass unchanged
    EXPECT_EQ(out[1], in);
}

TEST(TapLayout, HardwareInputBuffersAheadOfTheTapAreSkipped) {
    auto state = makeState(2);
    constexpr std::size_t n = 128;
    BufferList input({{2, n}, {1, n}, {1, n}, {1, n}});
    input.fill(0.9f); // the hardware inputs (buffers 0 and 1) carry a level that must not be heard
    for (std::size_t i = 0; i < n; ++i) {
        input.at(2, i, 0) = sineAt(500, 48000, i, 0.3f);
        input.at(3, i, 0) = sineAt(700, 48000, i, 0.2f);
    }
    BufferList output({{2, n}});
    render(state.get(), input, output);
    EXPECT_EQ(output.channel(0, 0), input.channel(2, 0));
    EXPECT_EQ(output.channel(0, 1), input.channel(3, 0));
}

TEST(TapLayout, ShortestBufferSetsTheFrameCount) {
    auto state = makeState(1);
    BufferList input({{2, 32}});
    input.fill(0.5f);
    BufferList output({{2, 64}});
    output.fill(0.25f);
    render(state.get(), input, output);
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_EQ(output.at(0, i, 0), i < 32 ? 0.5f : 0.0f) << i;

    // A shorter output buffer limits every route, not just its own.
    auto twoRoutes = makeState(1);
    ASSERT_EQ(OVConfigureRoute(twoRoutes.get(), 0, 0, 2), 1);
    ASSERT_EQ(OVConfigureRoute(twoRoutes.get(), 1, 2, 2), 1);
    BufferList longInput({{2, 64}});
    longInput.fill(0.5f);
    BufferList outputs({{2, 64}, {2, 16}});
    render(twoRoutes.get(), longInput, outputs);
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_EQ(outputs.at(0, i, 1), i < 16 ? 0.5f : 0.0f) << i;
}

// ---------------------------------------------------------------------------------------------------------
// Layout checks: every callback is counted; faults are counted too; faults and silent returns leave silence.

enum class Outcome { renders, silent, fault };

struct LayoutCase {
    std::string name;
    std::vector<enginetest::BufferSpec> inputs; // empty: no input list at all
    std::uint32_t tapBuffers;
    std::vector<enginetest::BufferSpec> outputs;
    std::vector<std::array<std::uint32_t, 3>> routes; // route, first channel, channel count
    Outcome outcome;
    std::function<void(BufferList& in, BufferList& out)> tweak = {};
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class Layouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, RenderOrRefuse) {
    const LayoutCase& c = GetParam();
    auto state = makeState(c.tapBuffers);
    for (const auto& [route, first, count] : c.routes)
        ASSERT_EQ(OVConfigureRoute(state.get(), route, first, count), 1);
    BufferList input(c.inputs);
    input.fill(0.5f);
    BufferList output(c.outputs);
    output.fill(0.25f); // stale samples: every outcome must overwrite them
    if (c.tweak) c.tweak(input, output);

    OVRender(state.get(), c.inputs.empty() ? nullptr : input.get(), output.get());

    EXPECT_EQ(OVCallbackCount(state.get()), 1u);
    EXPECT_EQ(OVFaultCount(state.get()), c.outcome == Outcome::fault ? 1u : 0u);
    for (std::size_t b = 0; b < c.outputs.size(); ++b) {
        if (output.buffer(b).mData == nullptr) continue;
        const std::size_t frames = output.buffer(b).mDataByteSize / 4 / std::max(1u, output.channels(b));
        for (std::size_t i = 0; i < frames * output.channels(b); ++i) {
            // A rendered channel carries the tap's 0.5 at unity gain (a mono route: (0.5 + 0.5) / 2).
            const float expected = c.outcome == Outcome::renders ? 0.5f : 0.0f;
            ASSERT_EQ(output.samples(b)[i], expected) << "buffer " << b << " sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Layouts,
    testing::Values(
        LayoutCase{"UnconfiguredStereoRoute", {{2, 64}}, 1, {{2, 64}}, {}, Outcome::renders},
        LayoutCase{"UnconfiguredMonoRoute", {{2, 64}}, 1, {{1, 64}}, {}, Outcome::renders},
        LayoutCase{
            "TwoStereoRoutes", {{2, 64}}, 1, {{2, 64}, {2, 64}}, {{0, 0, 2}, {1, 2, 2}}, Outcome::renders},
        LayoutCase{"StereoAndMonoRoutes",
                   {{1, 64}},
                   1,
                   {{2, 64}, {1, 64}},
                   {{0, 0, 2}, {1, 2, 1}},
                   Outcome::renders},
        LayoutCase{"FourStereoRoutes",
                   {{2, 64}},
                   1,
                   {{2, 64}, {2, 64}, {2, 64}, {2, 64}},
                   {{0, 0, 2}, {1, 2, 2}, {2, 4, 2}, {3, 6, 2}},
                   Outcome::renders},
        LayoutCase{"OutputWithoutDataStillCounts",
                   {{2, 64}},
                   1,
                   {{2, 64, false}, {2, 64}},
                   {{0, 0, 2}, {1, 2, 2}},
                   Outcome::renders},
        LayoutCase{"ZeroChannelOutputContributesNothing",
                   {{2, 64}},
                   1,
                   {{2, 64}, {0, 0}, {2, 64}},
                   {{0, 0, 2}, {1, 2, 2}},
                   Outcome::renders,
                   [](BufferList&, BufferList& out) { out.buffer(1).mDataByteSize = 12; }},
        LayoutCase{"RouteGap", {{2, 64}}, 1, {{2, 64}, {2, 64}}, {{0, 0, 2}, {1, 3, 1}}, Outcome::fault},
        LayoutCase{"RoutesShortOfTheChannels", {{2, 64}}, 1, {{2, 64}, {2, 64}}, {{0, 0, 2}}, Outcome::fault},
        LayoutCase{
            "RoutesBeyondTheChannels", {{2, 64}}, 1, {{2, 64}}, {{0, 0, 2}, {1, 2, 2}}, Outcome::fault},
        LayoutCase{"UnconfiguredRouteBeforeAConfiguredOne",
                   {{2, 64}},
                   1,
                   {{2, 64}, {2, 64}},
                   {{2, 4, 2}},
                   Outcome::fault},
        LayoutCase{"UnconfiguredRouteOnThreeChannels", {{2, 64}}, 1, {{2, 64}, {1, 64}}, {}, Outcome::fault},
        LayoutCase{"OutputNotWholeFrames",
                   {{2, 64}},
                   1,
                   {{2, 251}},
                   {},
                   Outcome::fault,
                   [](BufferList&, BufferList& out) { out.buffer(0).mDataByteSize = 1004; }},
        LayoutCase{"NineOutputChannels", {{2, 64}}, 1, {{4, 64}, {4, 64}, {1, 64}}, {}, Outcome::fault},
        LayoutCase{"TapNotWholeFrames",
                   {{2, 64}},
                   1,
                   {{2, 64}},
                   {},
                   Outcome::fault,
                   [](BufferList& in, BufferList&) { in.buffer(0).mDataByteSize = 510; }},
        LayoutCase{"ThreeTapChannels", {{2, 64}, {1, 64}}, 2, {{2, 64}}, {}, Outcome::fault},
        LayoutCase{"ThreeChannelTapBuffer", {{3, 64}}, 1, {{2, 64}}, {}, Outcome::fault},
        LayoutCase{"NoTapBuffers", {{2, 64}}, 0, {{2, 64}}, {}, Outcome::fault},
        LayoutCase{"FewerInputBuffersThanTapBuffers", {{1, 64}}, 2, {{2, 64}}, {}, Outcome::fault},
        LayoutCase{"NoInputList", {}, 1, {{2, 64}}, {}, Outcome::fault},
        LayoutCase{"TapBufferWithoutData", {{2, 64, false}}, 1, {{2, 64}}, {}, Outcome::silent},
        LayoutCase{"TapBufferWithoutChannels", {{1, 64}, {0, 0}}, 2, {{2, 64}}, {}, Outcome::silent},
        LayoutCase{"EmptyOutputList", {{2, 64}}, 1, {}, {}, Outcome::silent},
        LayoutCase{"OnlyChannelLessOutputs", {{2, 64}}, 1, {{0, 0}, {0, 0}}, {}, Outcome::silent}),
    [](const auto& p) { return p.param.name; });

TEST(Layouts, UnconfiguredRouteZeroTakesTheOutputWidth) {
    auto state = makeState(1);
    BufferList input({{2, 16}});
    BufferList output({{1, 16}});
    render(state.get(), input, output);
    EXPECT_EQ(state->routes[0].channelCount.load(), 1u);
}

TEST(Layouts, NullStateOrOutputListDoesNothing) {
    auto state = makeState(1);
    BufferList input({{2, 16}});
    input.fill(0.5f);
    OVRender(state.get(), input.get(), nullptr);
    EXPECT_EQ(OVCallbackCount(state.get()), 0u);
    BufferList output({{2, 16}});
    output.fill(0.25f);
    OVRender(nullptr, input.get(), output.get());
    EXPECT_EQ(output.at(0, 3, 1), 0.25f); // not even zeroed
}

// ---------------------------------------------------------------------------------------------------------
// Ramps

struct RampCase {
    std::string name;
    double sampleRate;
    std::function<void(OVState*)> setup; // before the change, settled by rendering
    std::function<void(OVState*)> change;
    std::function<float(const OVState&)> value;
    float target;
    std::size_t samples;   // the ramp length the parameters imply
    std::size_t tolerance; // samples
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const RampCase& c, std::ostream* os) {
    *os << c.name;
}

class Ramps : public testing::TestWithParam<RampCase> {};

// Renders one-frame callbacks of a constant tap and reports after how many samples the value sits exactly on
// its target.
TEST_P(Ramps, ReachTheirTargetAfterTheImpliedSamples) {
    const RampCase& c = GetParam();
    auto state = makeState(1, 1, c.sampleRate);
    BufferList input({{1, 1}});
    input.fill(1.0f);
    BufferList output({{2, 1}});
    if (c.setup) {
        c.setup(state.get());
        for (int i = 0; i < 100000; ++i)
            render(state.get(), input, output);
    }
    c.change(state.get());
    std::size_t reached = 0;
    for (std::size_t i = 1; i <= c.samples * 2 + 10 && reached == 0; ++i) {
        render(state.get(), input, output);
        if (c.value(*state) == c.target) reached = i;
    }
    EXPECT_NEAR(double(reached), double(c.samples), double(c.tolerance));
}

float masterGain(const OVState& s) {
    return s.currentGain;
}
float ducking(const OVState& s) {
    return s.currentDucking;
}

// Ramp lengths: 5 ms (master and route gain) and 50 ms (boost, preamp) of the sample rate, 0.3 s down and
// 0.8 s up for a ducking change of 1.0 (so 0.75 takes 0.225 s and 0.6 s). Single-precision accumulation
// of the steps may end a short ramp one sample late (240 steps of 1/240 leave 7.9e-7, cleared by the
// 241st) and a long one a few samples early or late (at most half an ulp per step: below 0.2% here).
INSTANTIATE_TEST_SUITE_P(
    Table, Ramps,
    testing::Values(
        RampCase{"MasterMute48k", 48000, {}, [](OVState* s) { OVSetGain(s, 0); }, masterGain, 0, 240, 1},
        RampCase{"MasterUnmute48k", 48000, [](OVState* s) { OVSetGain(s, 0); },
                 [](OVState* s) { OVSetGain(s, 1); }, masterGain, 1, 240, 1},
        RampCase{"MasterMuteAtInfiniteRate",
                 std::numeric_limits<double>::infinity(),
                 {},
                 [](OVState* s) { OVSetGain(s, 0); },
                 masterGain,
                 0,
                 40,
                 1},
        RampCase{"MasterMuteAtNaNRate",
                 std::numeric_limits<double>::quiet_NaN(),
                 {},
                 [](OVState* s) { OVSetGain(s, 0); },
                 masterGain,
                 0,
                 40,
                 1},
        RampCase{"RouteMute48k",
                 48000,
                 {},
                 [](OVState* s) { OVSetRouteGain(s, 0, 0); },
                 [](const OVState& s) { return s.routes[0].currentGain; },
                 0,
                 240,
                 1},
        RampCase{"BoostUp48k",
                 48000,
                 {},
                 [](OVState* s) { OVSetRouteBoost(s, 0, 2); },
                 [](const OVState& s) { return s.routes[0].currentBoost; },
                 2,
                 2400,
                 1},
        RampCase{"PreampDown48k",
                 48000,
                 {},
                 [](OVState* s) {
                     const float flat[10] = {};
                     OVSetRouteEQ10(s, 0, 1, flat, -120);
                 },
                 [](const OVState& s) { return s.routes[0].currentPreamp; },
                 1e-6f,
                 2400,
                 1},
        RampCase{"DuckingDown48k",
                 48000,
                 {},
                 [](OVState* s) { OVSetDucking(s, 0.25f); },
                 ducking,
                 0.25f,
                 10800,
                 22},
        RampCase{"DuckingUp48k", 48000, [](OVState* s) { OVSetDucking(s, 0.25f); },
                 [](OVState* s) { OVSetDucking(s, 1); }, ducking, 1, 28800, 58}),
    [](const auto& p) { return p.param.name; });

TEST(Ramps, MuteSilencesTheOutputAfterTheRamp) {
    auto state = makeState(1);
    const std::vector<float> in(1024, 1.0f);
    const auto out = renderSignal(state.get(), in, {}, 512, 2, false, [&](std::size_t callback) {
        if (callback == 0) OVSetGain(state.get(), 0);
    });
    EXPECT_LT(out[0][238], 0.0085f); // two steps of 1/240 left
    EXPECT_LT(out[0][239], 1e-6f);   // the rounding residue of 240 single-precision steps
    for (std::size_t i = 240; i < in.size(); ++i)
        ASSERT_EQ(out[0][i], 0.0f) << i;
}

// ---------------------------------------------------------------------------------------------------------
// Limiter

// The limiter's curve for a peak p above 0.85 at full mix: 0.85 + 0.15 e / (e + 0.15), e = p - 0.85.
double limitedPeak(double p) {
    const double e = p - 0.85;
    return 0.85 + 0.15 * e / (e + 0.15);
}

TEST(Limiter, HoldsAFullScaleSineWithBoostTwoBelowOne) {
    auto state = makeState(1);
    OVSetRouteBoost(state.get(), 0, 2);
    const auto in = sine(1000, 48000 / 5, 1.0f); // sample 12 of every period is exactly 1.0
    const auto out = renderSignal(state.get(), in, {}, 512);
    const std::size_t settled = 2401; // boost ramp of 50 ms
    const float peak = peakOf(out[0], settled);
    EXPECT_LT(peak, 1.0f);
    // Input peak 1.0 at boost 2 is 2.0 before the limiter; single-precision arithmetic within 1e-5.
    EXPECT_NEAR(peak, limitedPeak(2.0), 1e-5);
    EXPECT_EQ(out[0], out[1]);
}

TEST(Limiter, BlendsInOverTheFirstTenthOfBoost) {
    // A full-scale sine peaks at p = boost before the limiter. The limited peak is blended in by
    // mix = min((boost - 1) x 10, 1): p + mix x (limitedPeak(p) - p), then clipped to 1.0.
    // {boost, mix}: below 1.1 the mix is partial, so a small boost can still reach the clip.
    for (const auto& [boost, mix] :
         std::vector<std::pair<float, double>>{{1.5f, 1}, {1.05f, 0.5}, {1.02f, 0.2}}) {
        auto state = makeState(1);
        OVSetRouteBoost(state.get(), 0, boost);
        const auto in = sine(1000, 48000 / 5, 1.0f);
        const auto out = renderSignal(state.get(), in, {}, 512);
        const double p = boost;
        const double expected = std::min(1.0, p + mix * (limitedPeak(p) - p));
        // Single-precision arithmetic within 1e-5.
        EXPECT_NEAR(peakOf(out[0], 2401), expected, 1e-5) << boost;
    }
}

TEST(Limiter, KneeBendsPeaksJustAboveIt) {
    // Boost 2 lifts a sine of 0.44 to 0.88, 0.03 above the knee: it peaks at 0.85 + 0.15 e / (e + 0.15).
    auto state = makeState(1);
    OVSetRouteBoost(state.get(), 0, 2);
    const auto in = sine(1000, 48000 / 5, 0.44f); // sample 12 of every period is the peak
    const auto out = renderSignal(state.get(), in, {}, 512);
    const double e = 0.03;
    EXPECT_NEAR(peakOf(out[0], 2401), 0.85 + 0.15 * e / (e + 0.15), 1e-6);
}

TEST(Limiter, NeverRunsAtBoostOne) {
    auto state = makeState(1);
    OVSetRouteBoost(state.get(), 0, 2);
    const std::vector<float> warmup(4800, 0.95f);
    renderSignal(state.get(), warmup, {}, 512);
    OVSetRouteBoost(state.get(), 0, 1); // ramps back to exactly 1
    renderSignal(state.get(), warmup, {}, 512);
    ASSERT_EQ(state->routes[0].currentBoost, 1.0f);
    std::vector<float> in = sine(440, 4800, 0.99f);
    in.insert(in.end(), 512, 0.95f); // above the knee: any limiting would lower it
    const auto out = renderSignal(state.get(), in, {}, 512);
    EXPECT_EQ(out[0], in);
}

// ---------------------------------------------------------------------------------------------------------
// Ear modes

struct EarCase {
    std::string name;
    std::uint32_t routeChannels, ear;
    float left, right; // expected output for a tap of left 0.2, right 0.6
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const EarCase& c, std::ostream* os) {
    *os << c.name;
}

class EarModes : public testing::TestWithParam<EarCase> {};

TEST_P(EarModes, MixOrSilenceTheSides) {
    const EarCase& c = GetParam();
    auto state = makeState(1);
    OVSetPlaybackChannel(state.get(), c.ear);
    const auto out = renderSignal(state.get(), std::vector<float>(256, 0.2f), std::vector<float>(256, 0.6f),
                                  128, c.routeChannels);
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(out[0][i], c.left) << i;
        if (c.routeChannels == 2) {
            ASSERT_EQ(out[1][i], c.right) << i;
        }
    }
}

constexpr float kMix = (0.2f + 0.6f) / 2.0f;

INSTANTIATE_TEST_SUITE_P(Table, EarModes,
                         testing::Values(EarCase{"StereoRouteBothEars", 2, 0, 0.2f, 0.6f},
                                         EarCase{"StereoRouteLeftEar", 2, 1, kMix, 0},
                                         EarCase{"StereoRouteRightEar", 2, 2, 0, kMix},
                                         EarCase{"StereoRouteUnknownModeIgnored", 2, 3, 0.2f, 0.6f},
                                         EarCase{"MonoRouteBothEars", 1, 0, kMix, 0},
                                         EarCase{"MonoRouteLeftEarIsSilent", 1, 1, 0, 0},
                                         EarCase{"MonoRouteRightEarIsSilent", 1, 2, 0, 0}),
                         [](const auto& p) { return p.param.name; });

// ---------------------------------------------------------------------------------------------------------
// Equaliser

struct GlideCase {
    std::string name;
    std::uint32_t bands;
    std::vector<float> gains;
    std::size_t settleCallbacks;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const GlideCase& c, std::ostream* os) {
    *os << c.name;
}

class EqualizerGlide : public testing::TestWithParam<GlideCase> {};

TEST_P(EqualizerGlide, MovesEachBandAtMostHalfADecibelPerCallback) {
    const GlideCase& c = GetParam();
    auto state = makeState(1);
    if (c.bands == 5) {
        OVSetRouteEQ(state.get(), 0, 1, c.gains.data());
    } else {
        OVSetRouteEQ10(state.get(), 0, 1, c.gains.data(), 0);
    }
    const OVRoute& route = state->routes[0];
    BufferList input({{1, 64}});
    BufferList output({{2, 64}});
    for (std::size_t k = 1; k <= c.settleCallbacks + 3; ++k) {
        for (std::size_t i = 0; i < 64; ++i)
            input.at(0, i, 0) = sineAt(1000, 48000, (k - 1) * 64 + i, 0.1f);
        render(state.get(), input, output);
        float loudest = 0;
        for (std::uint32_t b = 0; b < c.bands; ++b) {
            // Steps of 0.5 dB are exact in single precision.
            const float glided = std::clamp(c.gains[b], -0.5f * float(k), 0.5f * float(k));
            ASSERT_EQ(route.currentBandGains[b], glided) << "band " << b << " callback " << k;
            loudest = std::max(loudest, glided);
        }
        // Five-band headroom follows the loudest glided band; ten-band settings bring their own.
        const float compensation = c.bands == 5 ? float(std::pow(10.0, -double(loudest) / 20.0)) : 1.0f;
        ASSERT_FLOAT_EQ(route.compensation, compensation) << "callback " << k;
        const bool settled = k >= c.settleCallbacks;
        for (std::uint32_t b = 0; b < c.bands && settled; ++b)
            ASSERT_EQ(route.currentBandGains[b], c.gains[b]);
    }
    EXPECT_EQ(route.appliedBandCount, c.bands);
    EXPECT_EQ(route.filtersReady, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EqualizerGlide,
    testing::Values(GlideCase{"FiveBandPlusTwelve", 5, {0, 0, 12, 0, 0}, 24},
                    GlideCase{"FiveBandMixed", 5, {-12, 3, 0, 6.25f, -0.25f}, 24},
                    GlideCase{"TenBandMixed", 10, {3, 0, 0, 0, 0, 0, 0, 0, 0, -12}, 24},
                    GlideCase{"TenBandAllUp", 10, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12}, 24}),
    [](const auto& p) { return p.param.name; });

// Renders callbacks of 512 frames until the equaliser has settled (24 glide callbacks and then some).
void settle(OVState* state, std::size_t callbacks = 30) {
    BufferList input({{2, 512}});
    BufferList output({{2, 512}});
    for (std::size_t k = 0; k < callbacks; ++k) {
        for (std::size_t i = 0; i < 512; ++i)
            input.at(0, i, 0) = input.at(0, i, 1) = sineAt(440, 48000, k * 512 + i, 0.2f);
        render(state, input, output);
    }
}

TEST(Equalizer, SwitchingOffTakesEffectAtTheNextCallbackAndOnRestartsTheGlide) {
    auto state = makeState(1);
    const float gains[5] = {0, 0, 12, 0, 0};
    OVSetRouteEQ(state.get(), 0, 1, gains);
    settle(state.get());
    OVSetRouteEQ(state.get(), 0, 0, gains);
    const auto in = sine(1000, 512, 0.1f);
    EXPECT_EQ(renderSignal(state.get(), in, {}, 512)[0], in);
    EXPECT_EQ(state->routes[0].filtersReady, 0u);

    OVSetRouteEQ(state.get(), 0, 1, gains);
    renderSignal(state.get(), in, {}, 512);
    EXPECT_EQ(state->routes[0].currentBandGains[2], 0.5f);
}

// From a settled, loud five-band setting to a flat one: the first callback after the switch already plays the
// samples unchanged, so neither the old coefficients, nor the old filter state, nor the old headroom survive.
TEST(Equalizer, FlatSettingAfterALoudOneIsTransparentFromTheFirstCallback) {
    const float loud[5] = {0, 0, 12, 0, 0};
    const float flat[10] = {};
    struct Switch {
        const char* name;
        std::function<void(OVState*)> apply;
    };
    const std::vector<Switch> switches = {
        {"ten-band flat", [&](OVState* s) { OVSetRouteEQ10(s, 0, 1, flat, 0); }},
        {"off, then five-band flat",
         [&](OVState* s) {
             OVSetRouteEQ(s, 0, 0, loud);
             settle(s, 1);
             OVSetRouteEQ(s, 0, 1, flat);
         }},
        {"off, then ten-band flat",
         [&](OVState* s) {
             OVSetRouteEQ(s, 0, 0, loud);
             settle(s, 1);
             OVSetRouteEQ10(s, 0, 1, flat, 0);
         }},
    };
    for (const Switch& change : switches) {
        auto state = makeState(1);
        OVSetRouteEQ(state.get(), 0, 1, loud);
        settle(state.get());
        change.apply(state.get());
        const auto left = sine(1000, 512, 0.4f), right = sine(1500, 512, 0.3f);
        const auto out = renderSignal(state.get(), left, right, 512);
        EXPECT_EQ(out[0], left) << change.name;
        EXPECT_EQ(out[1], right) << change.name;
    }
}

TEST(Equalizer, AllCutFiveBandSettingHasNoHeadroom) {
    // The five-band headroom follows the loudest band above 0 dB; cuts alone need none.
    auto state = makeState(1);
    const float cuts[5] = {-3, -12, -6, -1, -9};
    OVSetRouteEQ(state.get(), 0, 1, cuts);
    settle(state.get());
    EXPECT_EQ(state->routes[0].compensation, 1.0f);
}

TEST(Equalizer, ChangingLayoutRestartsEveryBandFromZero) {
    auto state = makeState(1);
    const float five[5] = {0, 0, 12, 0, 0};
    OVSetRouteEQ(state.get(), 0, 1, five);
    settle(state.get());
    const float ten[10] = {0, 0, 0, 0, 0, 12, 0, 0, 0, 0};
    OVSetRouteEQ10(state.get(), 0, 1, ten, 0);
    settle(state.get(), 1);
    const OVRoute& r = state->routes[0];
    EXPECT_EQ(r.appliedBandCount, 10u);
    EXPECT_EQ(r.currentBandGains[5], 0.5f);
    EXPECT_EQ(r.currentBandGains[2], 0.0f);
    EXPECT_EQ(r.compensation, 1.0f);
}

TEST(Equalizer, FlatBandsAreTransparent) {
    for (std::uint32_t bands : {5u, 10u}) {
        auto state = makeState(1);
        const float flat[10] = {};
        if (bands == 5) {
            OVSetRouteEQ(state.get(), 0, 1, flat);
        } else {
            OVSetRouteEQ10(state.get(), 0, 1, flat, 0);
        }
        const auto in = sine(3000, 4096, 0.5f);
        // A 0 dB peaking band is the identity (b = a), so the samples pass bit for bit.
        EXPECT_EQ(renderSignal(state.get(), in, {}, 512)[0], in) << bands;
        EXPECT_EQ(state->routes[0].filtersReady, 1u);
    }
}

struct ResponseCase {
    std::string name;
    std::uint32_t bands;
    std::vector<float> gains;
    float preampDb; // ten-band only
    double sampleRate;
    double frequency;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const ResponseCase& c, std::ostream* os) {
    *os << c.name;
}

class EqualizerResponse : public testing::TestWithParam<ResponseCase> {};

// The gain a settled sine comes out with equals the peaking filters' response (the same maths the
// equaliser display draws), plus the five-band headroom or the ten-band preamp.
TEST_P(EqualizerResponse, SettledSineMatchesThePeakingFilters) {
    const ResponseCase& c = GetParam();
    auto state = makeState(1, 1, c.sampleRate);
    if (c.bands == 5) {
        OVSetRouteEQ(state.get(), 0, 1, c.gains.data());
    } else {
        OVSetRouteEQ10(state.get(), 0, 1, c.gains.data(), c.preampDb);
    }
    const auto frames = static_cast<std::size_t>(c.sampleRate);
    // Two seconds: the first lets the bands glide and the filters settle, the second is measured (a whole
    // number of periods for a whole-number frequency).
    const auto in = sine(c.frequency, 2 * frames, 0.1f, c.sampleRate);
    const auto out = renderSignal(state.get(), in, {}, 512);
    const double measuredDB =
        20 * std::log10(enginetest::rms(out[0], frames, frames) / enginetest::rms(in, frames, frames));

    const auto& centres =
        c.bands == 5 ? std::vector<double>(ov::kFiveBandCentresHz.begin(), ov::kFiveBandCentresHz.end())
                     : std::vector<double>(ov::kTenBandCentresHz.begin(), ov::kTenBandCentresHz.end());
    double expectedDB = 0, loudest = 0;
    for (std::size_t b = 0; b < c.bands; ++b) {
        const auto coefficients =
            ov::peakingCoefficients(c.sampleRate, centres[b], ov::kPeakingQ, c.gains[b]);
        expectedDB += ov::peakingResponseDB(coefficients, c.frequency, c.sampleRate);
        loudest = std::max(loudest, double(c.gains[b]));
    }
    expectedDB += c.bands == 5 ? -loudest : c.preampDb;
    EXPECT_NEAR(measuredDB, expectedDB, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EqualizerResponse,
    testing::Values(
        ResponseCase{"TenBandCentre", 10, {0, 0, 0, 0, 0, 6, 0, 0, 0, 0}, 0, 48000, 1000},
        ResponseCase{"TenBandLowestCut", 10, {-12, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 48000, 31},
        ResponseCase{"TenBandCentreMovedBelowNyquist", 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 0, 32000, 14400},
        ResponseCase{"TenBandCurveWithPreamp", 10, {4, -3, 2, 6, -6, 3, -2, 5, 1, -12}, -4, 48000, 700},
        ResponseCase{"FiveBandHeadroom", 5, {0, 0, 12, 0, 0}, 0, 48000, 1000},
        ResponseCase{"FiveBandCurve", 5, {-6, 3, 0, 8, 2}, 0, 44100, 3000},
        ResponseCase{"FiveBandCutsOnly", 5, {-6, -12, 0, -3, 0}, 0, 48000, 250}),
    [](const auto& p) { return p.param.name; });

TEST(Equalizer, FiveBandHeadroomScalesTheSignalAheadOfTheBands) {
    // Five bands, +12 dB at 12 kHz only: a 100 Hz sine is outside the band, so it leaves at the headroom of
    // -12 dB (10^(-12/20) = 0.2512) give or take the band's skirt at 100 Hz (below 0.01 dB).
    auto state = makeState(1);
    const float gains[5] = {0, 0, 0, 0, 12};
    OVSetRouteEQ(state.get(), 0, 1, gains);
    const auto in = sine(100, 96000, 0.5f);
    const auto out = renderSignal(state.get(), in, {}, 512);
    EXPECT_NEAR(enginetest::rms(out[0], 48000, 48000) / enginetest::rms(in, 48000, 48000), 0.2512, 0.0005);
}

// ---------------------------------------------------------------------------------------------------------
// Bad samples and bad filter state

class BadInput : public testing::TestWithParam<float> {};

TEST_P(BadInput, CountsAsSilenceAndLeavesNothingBehind) {
    auto reference = makeState(1), poisoned = makeState(1), plain = makeState(1);
    configureBusyRoute(reference.get(), 0);
    configureBusyRoute(poisoned.get(), 0);
    auto left = sine(500, 8192, 0.5f), right = sine(800, 8192, 0.5f);
    left[1000] = 0;
    const auto expected = renderSignal(reference.get(), left, right, 512);
    left[1000] = GetParam();
    const auto out = renderSignal(poisoned.get(), left, right, 512);
    EXPECT_EQ(out, expected); // a non-finite sample is exactly a 0 sample
    EXPECT_TRUE(allFinite(out[0]) && allFinite(out[1]));

    // Without filters the frame itself is silent.
    const auto bare = renderSignal(plain.get(), left, {}, 512);
    EXPECT_EQ(bare[0][1000], 0.0f);
    EXPECT_EQ(bare[0][1001], left[1001]);
}

TEST_P(BadInput, OnTheRightChannelToo) {
    auto reference = makeState(1), poisoned = makeState(1);
    configureBusyRoute(reference.get(), 0);
    configureBusyRoute(poisoned.get(), 0);
    const auto left = sine(500, 8192, 0.5f);
    auto right = sine(800, 8192, 0.5f);
    right[3000] = 0;
    const auto expected = renderSignal(reference.get(), left, right, 512);
    right[3000] = GetParam();
    const auto out = renderSignal(poisoned.get(), left, right, 512);
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(allFinite(out[0]) && allFinite(out[1]));
}

INSTANTIATE_TEST_SUITE_P(Values, BadInput, testing::Values(kNaN, kInf, -kInf));

TEST(BadInput, HugeFiniteSamplesNeverComeOutAsNaN) {
    // Full-range floats overflow to infinity under boost (and, through +12 dB bands, beyond single
    // precision); the limiter would turn that into NaN. The output must stay finite and within full scale.
    const float loud[10] = {12, 12, 12, 12, 12, 12, 12, 12, 12, 12};
    for (bool withEqualizer : {false, true}) {
        auto state = makeState(1);
        OVSetRouteBoost(state.get(), 0, 2);
        if (withEqualizer) OVSetRouteEQ10(state.get(), 0, 1, loud, 12);
        settle(state.get());
        std::vector<float> in(4096, std::numeric_limits<float>::max());
        for (std::size_t i = 1; i < in.size(); i += 3)
            in[i] = -in[i];
        const auto out = renderSignal(state.get(), in, {}, 512);
        EXPECT_TRUE(allFinite(out[0]) && allFinite(out[1])) << withEqualizer;
        EXPECT_LE(peakOf(out[0]), 1.0f);
    }
}

TEST(FilterState, NonFiniteStateIsResetAfterTheCallback) {
    auto state = makeState(1);
    configureBusyRoute(state.get(), 0);
    settle(state.get());
    state->routes[0].filters[4].z1[0] = std::numeric_limits<double>::quiet_NaN();
    const auto in = sine(700, 512, 0.5f);
    const auto first = renderSignal(state.get(), in, in, 512);
    EXPECT_EQ(peakOf(first[0]), 0.0f); // the poisoned channel's filter output is replaced by 0
    EXPECT_GT(peakOf(first[1]), 0.05f);
    for (const OVBandFilter& f : state->routes[0].filters)
        for (double z : {f.z1[0], f.z1[1], f.z2[0], f.z2[1]})
            ASSERT_TRUE(std::isfinite(z));
    const auto second = renderSignal(state.get(), in, in, 512);
    EXPECT_GT(peakOf(second[0]), 0.05f); // the route plays again
    EXPECT_TRUE(allFinite(second[0]));
}

TEST(FilterState, DecaysToExactZeroInSilence) {
    // Low, narrow bands ring longest: without flushing, their state would take seconds to underflow through
    // the denormal range.
    auto state = makeState(1);
    const float gains[10] = {12, -12, 12, 0, 0, 0, 0, 0, 0, -12};
    OVSetRouteEQ10(state.get(), 0, 1, gains, 0);
    settle(state.get());
    renderSignal(state.get(), std::vector<float>(2 * 48000, 0.0f), {}, 512);
    for (const OVBandFilter& f : state->routes[0].filters)
        for (double z : {f.z1[0], f.z1[1], f.z2[0], f.z2[1]})
            ASSERT_EQ(z, 0.0);
}

#if defined(__SSE2__)
TEST(FilterState, FloatingPointModeIsRestoredAfterTheCallback) {
    auto state = makeState(1);
    const unsigned before = _mm_getcsr();
    settle(state.get(), 1);
    EXPECT_EQ(_mm_getcsr(), before);
}
#endif

} // namespace
