// The render kernel against a plain per-frame render written here in the obvious form (one frame at a
// time, every route inside the frame, every band in turn), on a few hundred random configurations and
// parameter changes, for every instruction-set variant of the kernel this machine runs. The two may differ
// only by rounding: at most 1e-6 on any output sample.
#include "engine/ov_state.h"
#include "engine/render_engine.h"
#include "engine/render_kernel.h"
#include "render_harness.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using enginetest::BufferList;
using enginetest::BufferSpec;
using enginetest::makeState;
using enginetest::StatePtr;

// ---------------------------------------------------------------------------------------------------------
// The reference render

constexpr double kFiveCentres[5] = {80, 250, 1000, 4000, 12000};
constexpr double kTenCentres[10] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// Moves x by at most `step` and arrives at the target instead of passing it: from 0.9 towards 1
// with step 0.25 gives 1. The step must not be negative, since std::clamp needs its lower bound no
// greater than its upper.
float towards(float x, float target, float step) {
    return x + std::clamp(target - x, -step, step);
}

// Runs once per route and callback, before the first frame, and turns the band gains into filter
// coefficients. filtersReady carries two facts: the frame loop should run the filters, and their
// history and current gains are valid to continue from.
void referencePrepare(OVRoute& route, double fs) {
    const std::uint32_t bandCount = route.bandCount.load();
    // A filter slot has another centre in the other layout, so its history and glided gain mean
    // nothing there. Clearing filtersReady makes the bands below start afresh.
    if (bandCount != route.appliedBandCount) {
        route.filtersReady = 0;
        route.appliedBandCount = bandCount;
    }
    const double* centres = bandCount == 10 ? kTenCentres : kFiveCentres;
    // With filtersReady at 0 the frame loop bypasses the filters, and switching the equalizer on
    // again glides up from 0 dB with empty history.
    if (route.eqEnabled.load() == 0) {
        route.compensation = 1;
        route.filtersReady = 0;
        return;
    }
    // Enabled with no bands still counts as ready: the frame loop then applies the preamp and runs
    // an empty chain of filters.
    if (route.appliedBandCount < 1) {
        route.compensation = 1;
        route.filtersReady = 1;
        return;
    }
    const std::uint32_t bands = std::min(route.appliedBandCount, bandCount == 10 ? 10u : 5u);
    // Starting at 0 means only boosts count; if every band cuts, the compensation stays 1.
    float loudest = 0;
    for (std::uint32_t b = 0; b < bands; ++b) {
        OVBandFilter& f = route.filters[b];
        float previous = 0;
        if (route.filtersReady) {
            previous = route.currentBandGains[b];
        } else {
            f.z1[0] = f.z1[1] = f.z2[0] = f.z2[1] = 0;
        }
        // Gains glide by at most 0.5 dB per callback, whatever its length: from 0 to 12 dB takes
        // 24 callbacks.
        const float next = previous + std::clamp(route.bandGains[b].load() - previous, -0.5f, 0.5f);
        route.currentBandGains[b] = next;
        // The first test is needed for a band at 0 dB on a fresh start: its gain does not move,
        // yet its coefficients may belong to an earlier layout.
        if (!route.filtersReady || next != previous) {
            // Peaking filter whose gain at the centre is a squared, hence 40 and not 20: for 12
            // dB, a is about 1.995 and the peak about 3.98. At 0 dB a is 1, numerator and
            // denominator match, and the signal passes unchanged.
            const double a = std::pow(10.0, double(next) / 40.0);
            // Keeps the centre below half the sample rate, where the filter design is valid: at
            // 22050 Hz the 16000 band moves to 9922.5.
            const double f0 = std::min(centres[b], 0.45 * fs);
            const double w0 = 2 * std::numbers::pi * f0 / fs;
            const double alpha = std::sin(w0) / 1.8;
            const double a0 = 1 + alpha / a;
            f.b0 = (1 + alpha * a) / a0;
            f.b1 = -2 * std::cos(w0) / a0;
            f.b2 = (1 - alpha * a) / a0;
            f.a1 = f.b1;
            f.a2 = (1 - alpha / a) / a0;
        }
        loudest = std::max(loudest, next);
    }
    // Five bands are turned down by the loudest boost, so 12 dB gives a factor of about 0.251. It
    // follows the glided gains, not their targets, and so moves in step with the filters. Ten
    // bands rely on the preamp instead.
    route.compensation = route.appliedBandCount == 5 ? float(std::pow(10.0, -double(loudest) / 20.0)) : 1.0f;
    route.filtersReady = 1;
}

// Works on its own OVState and leaves ramps, filter history and counters there for the next
// callback, as the comparison runs several in a row. All layout checks come before the filters are
// prepared, so a refused callback advances no glide or ramp.
void referenceRender(OVState& s, const AudioBufferList* input, AudioBufferList* output) {
    if (output == nullptr) return;
    ++s.callbackCount;
    // Clearing comes before every check, so each early return below leaves silence and not the
    // buffer's old contents.
    for (std::uint32_t b = 0; b < output->mNumberBuffers; ++b)
        if (output->mBuffers[b].mData != nullptr)
            std::fill_n(static_cast<float*>(output->mBuffers[b].mData), output->mBuffers[b].mDataByteSize / 4,
                        0.0f);
    // A layout that cannot be rendered counts as a fault; one with merely nothing to play (no tap
    // data, no output channels) returns silently without counting.
    auto fault = [&] { ++s.faultCount; };
    if (input == nullptr || s.tapBufferCount == 0 || input->mNumberBuffers < s.tapBufferCount) return fault();

    // Each channel gets a pointer and a stride, so the frame loop reads interleaved stereo (stride
    // 2) and two one-channel buffers (stride 1) alike.
    const float* in[2] = {};
    std::size_t inStride[2] = {};
    std::uint32_t inCount = 0;
    // Shrinks to the shortest buffer that has data. The tap loop runs at least once, because a tap
    // count of 0 was refused above, so the initial value never reaches the frame loop.
    std::size_t n = SIZE_MAX;
    // The tap is the last tapBufferCount buffers: with three buffers and a count of 1, only index
    // 2 is read. The check above keeps this subtraction from wrapping.
    for (std::uint32_t b = input->mNumberBuffers - s.tapBufferCount; b < input->mNumberBuffers; ++b) {
        const AudioBuffer& buffer = input->mBuffers[b];
        if (buffer.mNumberChannels == 0 || buffer.mData == nullptr) return;
        if (buffer.mDataByteSize % (4 * buffer.mNumberChannels) != 0) return fault();
        n = std::min<std::size_t>(n, buffer.mDataByteSize / (4 * buffer.mNumberChannels));
        for (std::uint32_t j = 0; j < buffer.mNumberChannels; ++j) {
            if (inCount == 2) return fault();
            in[inCount] = static_cast<const float*>(buffer.mData) + j;
            inStride[inCount++] = buffer.mNumberChannels;
        }
    }
    if (output->mNumberBuffers == 0) return;
    float* out[8] = {};
    std::size_t outStride[8] = {};
    std::uint32_t outCount = 0;
    for (std::uint32_t b = 0; b < output->mNumberBuffers; ++b) {
        const AudioBuffer& buffer = output->mBuffers[b];
        if (buffer.mNumberChannels == 0) continue;
        if (buffer.mDataByteSize % (4 * buffer.mNumberChannels) != 0) return fault();
        for (std::uint32_t j = 0; j < buffer.mNumberChannels; ++j) {
            if (outCount == 8) return fault();
            // A channel without data keeps its place as a null pointer, so the channels after it
            // keep their numbers. Such a buffer does not shorten the callback either.
            out[outCount] = buffer.mData != nullptr ? static_cast<float*>(buffer.mData) + j : nullptr;
            outStride[outCount++] = buffer.mNumberChannels;
        }
        if (buffer.mData != nullptr)
            n = std::min<std::size_t>(n, buffer.mDataByteSize / (4 * buffer.mNumberChannels));
    }
    if (outCount == 0) return;
    // An unplaced route 0 takes the whole output if that is mono or stereo. The width is stored in
    // the state, so later callbacks find the route already placed.
    if (s.routes[0].channelCount == 0) {
        if (outCount > 2) return fault();
        s.routes[0].channelCount = outCount;
    }
    const std::uint32_t routeCount = s.routeCount;
    if (routeCount == 0 || routeCount > 4) return fault();
    // Routes must tile the output in order, with no gap, overlap or remainder: widths 2, 1, 2 must
    // start at 0, 2, 3 and need exactly 5 channels. This also keeps the indices into `out` within
    // range.
    std::uint32_t next = 0;
    for (std::uint32_t r = 0; r < routeCount; ++r) {
        if (s.routes[r].firstChannel != next || s.routes[r].channelCount == 0) return fault();
        next += s.routes[r].channelCount;
    }
    if (next != outCount) return fault();

    for (std::uint32_t r = 0; r < routeCount; ++r)
        referencePrepare(s.routes[r], s.sampleRate);
    const float masterTarget = s.targetGain, duckingTarget = s.targetDucking;
    const std::uint32_t ear = s.playbackChannel;

    for (std::size_t i = 0; i < n; ++i) {
        s.currentGain = towards(s.currentGain, masterTarget, s.gainStep);
        float in0 = in[0][i * inStride[0]];
        // A mono tap feeds both sides.
        float in1 = inCount == 2 ? in[1][i * inStride[1]] : in0;
        // Must happen before the filters: a single NaN would enter their history and spoil every
        // later frame of the callback.
        if (!std::isfinite(in0)) in0 = 0;
        if (!std::isfinite(in1)) in1 = 0;
        // Times are for a full swing between 0 and 1, faster down than up: at 48000 Hz the step is
        // 1/14400 falling and 1/38400 rising.
        const double seconds = s.currentDucking > duckingTarget ? 0.3 : 0.8;
        s.currentDucking = towards(s.currentDucking, duckingTarget, 1.0f / float(s.sampleRate * seconds));
        const float g = s.currentGain * s.currentDucking;
        const float x0 = in0 * g, x1 = in1 * g;
        for (std::uint32_t r = 0; r < routeCount; ++r) {
            OVRoute& route = s.routes[r];
            // The route's ramps advance even while its filters are bypassed, so the preamp is
            // already up to date when they come on. Preamp and boost move at a tenth of the gain's
            // step.
            route.currentPreamp = towards(route.currentPreamp, route.preamp, 0.1f * s.gainStep);
            route.currentGain = towards(route.currentGain, route.targetGain, s.gainStep);
            route.currentBoost = towards(route.currentBoost, route.targetBoost, 0.1f * s.gainStep);
            float y[2] = {x0, x1};
            if (route.filtersReady) {
                const std::uint32_t bands =
                    std::min(route.appliedBandCount, route.appliedBandCount == 10 ? 10u : 5u);
                for (int ch = 0; ch < 2; ++ch) {
                    double x = double((ch == 0 ? x0 : x1) * route.compensation * route.currentPreamp);
                    for (std::uint32_t b = 0; b < bands; ++b) {
                        OVBandFilter& f = route.filters[b];
                        // The order matters: z1 needs the old z2, so z2 is written last. Each
                        // band's output is the next band's input.
                        const double v = f.b0 * x + f.z1[ch];
                        f.z1[ch] = f.b1 * x - f.a1 * v + f.z2[ch];
                        f.z2[ch] = f.b2 * x - f.a2 * v;
                        x = v;
                    }
                    // The range test comes before the cast because converting a double beyond
                    // float's range is undefined in C++; such a sample becomes silence.
                    y[ch] = std::isfinite(x) && std::fabs(x) <= FLT_MAX ? float(x) : 0.0f;
                }
            }
            float left = (y[0] * route.currentGain) * route.currentBoost;
            float right = (y[1] * route.currentGain) * route.currentBoost;
            if (route.currentBoost > 1.00001f) {
                // The louder side sets one ratio for both, so limiting does not shift the stereo
                // balance.
                const float p = std::max(std::fabs(left), std::fabs(right));
                float ratio = 0;
                if (p > 0.85f) {
                    const float e = p - 0.85f;
                    // Peaks above 0.85 bend towards 1 without passing it: a peak of 1 has e =
                    // 0.15, becomes 0.925, and gives a ratio of -0.075.
                    ratio = (0.85f + 0.15f * e / (e + 0.15f)) / p - 1.0f;
                }
                // Fades the limiter in between boosts of 1 and 1.1, so it does not switch on with
                // a jump while the boost ramps: 1.03 gives a mix of 0.3.
                const float mix = std::min((route.currentBoost - 1.0f) * 10.0f, 1.0f);
                left *= 1.0f + mix * ratio;
                right *= 1.0f + mix * ratio;
            }
            // Clip; a NaN (an overflow) is silence.
            left = std::isnan(left) ? 0.0f : std::clamp(left, -1.0f, 1.0f);
            right = std::isnan(right) ? 0.0f : std::clamp(right, -1.0f, 1.0f);
            const bool two = route.channelCount == 2;
            // Modes 1 and 2 fold a stereo route into its left or right channel and silence a mono
            // route; any other value leaves both sides alone. The mean of two clipped samples
            // cannot leave full scale.
            if (ear == 1) {
                if (two) {
                    left = (left + right) / 2, right = 0;
                } else {
                    left = right = 0;
                }
            } else if (ear == 2) {
                if (two) {
                    right = (left + right) / 2, left = 0;
                } else {
                    left = right = 0;
                }
            }
            const std::uint32_t first = route.firstChannel;
            if (!two) {
                // Only the store is skipped for a channel without data; the route's ramps and
                // filters have advanced all the same.
                if (out[first] != nullptr) out[first][i * outStride[first]] = (left + right) / 2;
            } else {
                if (out[first] != nullptr) out[first][i * outStride[first]] = left;
                if (out[first + 1] != nullptr) out[first + 1][i * outStride[first + 1]] = right;
            }
        }
    }
    // As the engine does after each callback: a filter state gone non-finite restarts from silence, and
    // state too small to hear is flushed.
    for (std::uint32_t r = 0; r < routeCount; ++r) {
        for (OVBandFilter& f : s.routes[r].filters) {
            double* z[4] = {&f.z1[0], &f.z1[1], &f.z2[0], &f.z2[1]};
            // One bad value clears the band's history for both channels, while the other bands
            // keep theirs.
            const bool finite = std::all_of(z, z + 4, [](double* v) { return std::isfinite(*v); });
            for (double* v : z)
                *v = finite && std::fabs(*v) >= 1e-18 ? *v : 0.0;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Random configurations

struct Configuration {
    double sampleRate;
    std::uint32_t tapChannels;         // 1 or 2
    bool splitTap;                     // stereo tap as two one-channel buffers
    std::uint32_t hardwareInputs;      // buffers ahead of the tap
    std::vector<std::uint32_t> routes; // channels per route
    bool leaveRouteZeroUnconfigured;   // a single route the render places itself
    int nullDataRoute;                 // a route whose output buffer has no data, or -1
};

// Everything is drawn from one generator, so a scenario is repeated by its seed only while the
// draws keep their order and number. Adding a draw changes all that follow it.
class Scenario {
  public:
    // `huge`: some samples are finite but far beyond full scale.
    Scenario(std::uint32_t seed, bool huge) : rng_(seed), huge_(huge) {
        const double rates[] = {8000, 22050, 44100, 48000, 96000};
        c_.sampleRate = rates[pick(5)];
        c_.tapChannels = 1 + pick(2);
        c_.splitTap = c_.tapChannels == 2 && pick(2) == 0;
        c_.hardwareInputs = pick(3);
        const std::uint32_t routeCount = 1 + pick(4);
        for (std::uint32_t r = 0; r < routeCount; ++r)
            c_.routes.push_back(1 + pick(2));
        // Only a lone route can stay unplaced, since the render gives route 0 the whole output.
        c_.leaveRouteZeroUnconfigured = routeCount == 1 && pick(3) == 0;
        c_.nullDataRoute = pick(8) == 0 ? int(pick(routeCount)) : -1;
    }

    const Configuration& configuration() const { return c_; }

    // Both states get the same calls.
    void configure(OVState* a, OVState* b) {
        std::uint32_t first = 0;
        for (std::uint32_t r = 0; r < c_.routes.size(); ++r) {
            if (!c_.leaveRouteZeroUnconfigured) {
                EXPECT_EQ(OVConfigureRoute(a, r, first, c_.routes[r]), 1);
                EXPECT_EQ(OVConfigureRoute(b, r, first, c_.routes[r]), 1);
            }
            first += c_.routes[r];
        }
    }

    // A random change of some parameters before a callback: ramps start moving, bands glide, layouts and
    // ear modes change.
    void change(OVState* a, OVState* b) {
        // Values are drawn before the call and captured; drawing inside the lambda would give the
        // two states different parameters.
        auto both = [&](auto&& set) {
            set(a);
            set(b);
        };
        if (pick(3) == 0) {
            const float gain = level();
            both([&](OVState* s) { OVSetGain(s, gain); });
        }
        if (pick(4) == 0) {
            const float ducking = pick(2) ? 1.0f : level();
            both([&](OVState* s) { OVSetDucking(s, ducking); });
        }
        if (pick(5) == 0) {
            const std::uint32_t ear = pick(4);
            both([&](OVState* s) { OVSetPlaybackChannel(s, ear); });
        }
        for (std::uint32_t r = 0; r < c_.routes.size(); ++r) {
            if (pick(3) == 0) {
                const float gain = pick(2) ? 1.0f : level();
                both([&](OVState* s) { OVSetRouteGain(s, r, gain); });
            }
            if (pick(3) == 0) {
                // Covers each limiter case: bypassed at 1, partly mixed in at 1.03, fully mixed in
                // at 1.5 and 2.
                const float boosts[] = {1, 2, 1.03f, 1.5f};
                const float boost = boosts[pick(4)];
                both([&](OVState* s) { OVSetRouteBoost(s, r, boost); });
            }
            if (pick(2) == 0) {
                // Mode 0 switches off through the ten-band call, 1 sets five bands, and 2 to 4 set
                // ten.
                const std::uint32_t mode = pick(5); // off, five bands, ten bands (more often)
                const std::uint32_t enabled = mode == 0 ? 0 : 1;
                float gains[10];
                for (float& g : gains)
                    g = bandGain();
                const float preampDb = pick(3) == 0 ? 0.0f : uniform(-30, 12);
                if (mode == 1) {
                    both([&](OVState* s) { OVSetRouteEQ(s, r, enabled, gains); });
                } else {
                    both([&](OVState* s) { OVSetRouteEQ10(s, r, enabled, gains, preampDb); });
                }
            }
        }
    }

    std::size_t callbackFrames() {
        const std::size_t sizes[] = {1, 7, 64, 256, 257, 512, 600};
        return pick(3) == 0 ? 1 + pick(700) : sizes[pick(7)];
    }

    // Signal with now and then an out-of-range or non-finite sample, and in a huge scenario a huge one.
    float sample(std::size_t frame, std::uint32_t channel) {
        // The frame number runs on across callbacks, so the sines have no break at a callback's
        // edge.
        const double t = double(frame) / c_.sampleRate;
        // The channels differ in pitch (110 and 440 Hz), so swapped sides would show up. The parts
        // can add up to about 1.5, enough to reach the clipping.
        float v = float(0.7 * std::sin(2 * std::numbers::pi * (110 + 330 * channel) * t) +
                        0.5 * std::sin(2 * std::numbers::pi * 2900 * t) + uniform(-0.3f, 0.3f));
        if (pick(400) == 0) {
            const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 4.0f,
                                 -16.0f,
                                 100.0f};
            v = odd[pick(6)];
        }
        if (huge_ && pick(300) == 0) {
            const float hugeValues[] = {1e20f, -3e38f, FLT_MAX, -1e30f};
            v = hugeValues[pick(4)];
        }
        return v;
    }

  private:
    // Returns 0 to n - 1, as the distribution includes both ends. n must be at least 1, or n - 1
    // wraps round.
    std::uint32_t pick(std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng_);
    }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    float level() { return pick(4) == 0 ? 0.0f : uniform(0, 1); }
    // One draw in six is exactly 0 and one in six sits at 12 or -12, values a uniform draw would
    // hardly ever hit.
    float bandGain() {
        const std::uint32_t k = pick(6);
        if (k == 0) return 0;
        if (k == 1) return pick(2) ? 12.0f : -12.0f;
        return uniform(-12, 12);
    }

    std::mt19937 rng_;
    bool huge_;
    Configuration c_;
};

// Hardware buffers alternate between mono and stereo ahead of the tap: two of them and a split tap
// give 1, 2, 1, 1 channels. The tap entries must agree in number with tapBuffers, or the render
// would take a hardware buffer for the tap.
std::vector<BufferSpec> inputSpecs(const Configuration& c, std::size_t frames) {
    std::vector<BufferSpec> specs;
    for (std::uint32_t h = 0; h < c.hardwareInputs; ++h)
        specs.push_back({1 + h % 2, frames});
    if (c.splitTap) {
        specs.push_back({1, frames});
        specs.push_back({1, frames});
    } else {
        specs.push_back({c.tapChannels, frames});
    }
    return specs;
}

std::uint32_t tapBuffers(const Configuration& c) {
    return c.splitTap ? 2 : 1;
}

// Renders one scenario through the kernel and the reference; returns the largest difference of any sample
// (infinite when a sample is not finite or beyond full scale).
double largestDifference(std::uint32_t seed, bool huge, std::size_t& samples) {
    Scenario scenario(seed, huge);
    const Configuration& c = scenario.configuration();
    StatePtr kernel = makeState(tapBuffers(c), 1, c.sampleRate);
    StatePtr reference = makeState(tapBuffers(c), 1, c.sampleRate);
    scenario.configure(kernel.get(), reference.get());
    double largest = 0;
    std::size_t frame = 0;
    // Both states live through all ten callbacks, so ramps, glides and filter history carried from
    // one to the next are compared too.
    for (int callback = 0; callback < 10; ++callback) {
        scenario.change(kernel.get(), reference.get());
        const std::size_t frames = scenario.callbackFrames();
        BufferList input(inputSpecs(c, frames));
        input.fill(0.9f); // hardware inputs that must not be heard
        const std::size_t tapFirst = c.hardwareInputs;
        for (std::size_t i = 0; i < frames; ++i) {
            for (std::uint32_t ch = 0; ch < c.tapChannels; ++ch) {
                const float v = scenario.sample(frame + i, ch);
                if (c.splitTap) {
                    input.at(tapFirst + ch, i, 0) = v;
                } else {
                    input.at(tapFirst, i, ch) = v;
                }
            }
        }
        frame += frames;
        std::vector<BufferSpec> outputSpecs;
        for (std::size_t r = 0; r < c.routes.size(); ++r)
            outputSpecs.push_back({c.routes[r], frames, int(r) != c.nullDataRoute});
        BufferList kernelOut(outputSpecs), referenceOut(outputSpecs);
        OVRender(kernel.get(), input.get(), kernelOut.get());
        referenceRender(*reference, input.get(), referenceOut.get());
        for (std::size_t b = 0; b < outputSpecs.size(); ++b) {
            for (std::size_t i = 0; i < kernelOut.samples(b).size(); ++i) {
                const float k = kernelOut.samples(b)[i], r = referenceOut.samples(b)[i];
                // Written as a negation so that NaN, which fails every comparison, is caught as
                // well.
                if (!(std::fabs(k) <= 1) || !(std::fabs(r) <= 1))
                    return std::numeric_limits<double>::infinity();
                largest = std::max(largest, std::fabs(double(k) - double(r)));
                ++samples;
            }
        }
    }
    EXPECT_EQ(OVCallbackCount(kernel.get()), reference->callbackCount.load());
    // Without these checks a scenario refused by both renders would pass as two equal silences.
    EXPECT_EQ(OVFaultCount(kernel.get()), 0u);
    EXPECT_EQ(reference->faultCount.load(), 0u);
    return largest;
}

// Puts back the variant the program chose when a test is done with another.
class VariantScope {
  public:
    VariantScope() : saved_(ov::renderVariant()) {}
    // The variant is chosen for the whole program, not per state. A destructor restores it even
    // when a failed ASSERT leaves the test early.
    ~VariantScope() { ov::useRenderVariant(saved_); }
    VariantScope(const VariantScope&) = delete;
    VariantScope& operator=(const VariantScope&) = delete;

  private:
    std::string saved_;
};

TEST(RenderReference, EveryVariantRendersAsThePlainReference) {
    const VariantScope scope;
    const std::vector<std::string> variants = ov::runnableRenderVariants();
    // With an empty list the loop below would pass without rendering anything.
    ASSERT_FALSE(variants.empty());
    for (const std::string& variant : variants) {
        ASSERT_TRUE(ov::useRenderVariant(variant));
        double worst = 0;
        std::size_t samples = 0;
        for (std::uint32_t seed = 1; seed <= 400; ++seed) {
            const double difference = largestDifference(seed, false, samples);
            // An infinite difference, meaning a sample out of range or not finite, fails here too.
            ASSERT_LE(difference, 1e-6) << variant << ", scenario " << seed;
            worst = std::max(worst, difference);
        }
        std::printf("%s: %zu samples, largest difference %.3g\n", variant.c_str(), samples, worst);
    }
}

// Huge finite samples (1e20, FLT_MAX) leave filter state so large that its rounding alone is heard for a
// while after them, so here the two renders need only agree on staying finite and within full scale.
TEST(RenderReference, HugeSamplesStayWithinFullScaleInEveryVariant) {
    const VariantScope scope;
    for (const std::string& variant : ov::runnableRenderVariants()) {
        ASSERT_TRUE(ov::useRenderVariant(variant));
        std::size_t samples = 0;
        for (std::uint32_t seed = 1001; seed <= 1100; ++seed)
            ASSERT_TRUE(std::isfinite(largestDifference(seed, true, samples)))
                << variant << ", scenario " << seed;
    }
}

TEST(RenderReference, TheBestVariantIsChosenAndOnlyRunnableOnesCanBeUsed) {
    const VariantScope scope;
    const std::vector<std::string> variants = ov::runnableRenderVariants();
    // Expects the list to run from least to best, and the program's own choice to be in force,
    // which is why the other tests restore it.
    EXPECT_EQ(ov::renderVariant(), variants.back()); // the best this processor runs
    EXPECT_FALSE(ov::useRenderVariant("no-such-variant"));
    // A refused name must leave the current variant in place.
    EXPECT_EQ(ov::renderVariant(), variants.back());
}

} // namespace
