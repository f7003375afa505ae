// OVRender: the whole real-time path of one application's processing. It runs on the I/O thread of the
// application's aggregate device and never allocates, locks, logs or calls anything that can block; all
// scratch space is fixed-size and on the stack.
//
// One callback: check the buffer layout and the route placement, bring each route's equaliser up to date,
// then render in blocks: the master stage (gain, ducking) once per block, then each route over the whole
// block (preamp, band cascade, gain, boost, limiter, clip, ear mode). The per-block work is the kernel;
// it is compiled once per instruction set (see the end of the file).
#include "engine/ov_state.h"
#include "engine/peaking_filter.h"
#include "engine/render_engine.h"
#include "engine/render_kernel.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr auto acquire = std::memory_order_acquire;

constexpr std::uint32_t kMaxTapChannels = 2;
constexpr std::size_t kBlockFrames = 256;
constexpr float kBandGlideDB = 0.5f;
// Filter state below this (about -360 dB) is flushed to zero at the end of a callback, long before it
// could decay into denormals.
constexpr double kStateFloor = 1e-18;
// The limiter runs only while the boost is above this.
constexpr float kLimiterFrom = 1.00001f;

struct InChannel {
    const float* data;
    std::size_t stride;
};

struct OutChannel {
    float* data; // null: the channel has no data, nothing is written
    std::size_t stride;
};

// Flush-to-zero and denormals-are-zero for the duration of a callback, so that a filter ringing down into
// silence can never slow the I/O thread down. Nothing audible changes.
class DenormalGuard {
  public:
#if defined(__SSE2__)
    DenormalGuard() noexcept : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | 0x8040u);
    }
    ~DenormalGuard() {
        _mm_setcsr(saved_);
    }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

  private:
    unsigned saved_;
#endif
};

// A value moving towards its target by at most `step` per sample, in single precision.
struct Ramp {
    float value;
    float target;
    float step;

    float advance() {
        value += std::clamp(target - value, -step, step);
        return value;
    }
    bool settled() const { return value == target; }
};

// The bands a layout uses: ten in the ten-band layout, else at most five.
std::uint32_t activeBandCount(std::uint32_t layoutBands) {
    return std::min(layoutBands, layoutBands == 10 ? 10u : 5u);
}

// Written so that they vectorise: a NaN fails every comparison.
inline float finiteOrZero(float v) {
    return std::fabs(v) <= FLT_MAX ? v : 0.0f;
}

// Back to single precision; a result that is not finite (or would not be as a float) becomes 0.
inline float narrow(double v) {
    return std::fabs(v) <= double(FLT_MAX) ? static_cast<float>(v) : 0.0f;
}

// Clip to -1...1; a NaN (an overflow upstream) becomes silence rather than a full-scale sample.
inline float clipUnit(float v) {
    v = std::min(std::max(v, -1.0f), 1.0f);
    return v == v ? v : 0.0f;
}

// ---------------------------------------------------------------------------------------------------------
// Buffer layout and route placement

enum class Verdict { render, silent, fault };

struct Layout {
    InChannel in[kMaxTapChannels] = {};
    std::uint32_t inCount = 0;
    OutChannel out[kOVMaxOutputChannels] = {};
    std::uint32_t outCount = 0;
    std::size_t frames = SIZE_MAX;
};

Verdict readTap(const OVState& state, const AudioBufferList* input, Layout& layout) {
    const std::uint32_t tapBuffers = state.tapBufferCount;
    if (input == nullptr || tapBuffers == 0 || input->mNumberBuffers < tapBuffers) return Verdict::fault;
    for (std::uint32_t b = input->mNumberBuffers - tapBuffers; b < input->mNumberBuffers; ++b) {
        const AudioBuffer& buffer = input->mBuffers[b];
        if (buffer.mNumberChannels == 0 || buffer.mData == nullptr) return Verdict::silent;
        const std::size_t frameBytes = std::size_t{4} * buffer.mNumberChannels;
        if (buffer.mDataByteSize % frameBytes != 0) return Verdict::fault;
        layout.frames = std::min(layout.frames, buffer.mDataByteSize / frameBytes);
        for (std::uint32_t j = 0; j < buffer.mNumberChannels; ++j) {
            if (layout.inCount == kMaxTapChannels) return Verdict::fault;
            layout.in[layout.inCount++] = {static_cast<const float*>(buffer.mData) + j,
                                           buffer.mNumberChannels};
        }
    }
    return Verdict::render;
}

Verdict readOutputs(const AudioBufferList& output, Layout& layout) {
    if (output.mNumberBuffers == 0) return Verdict::silent;
    for (std::uint32_t b = 0; b < output.mNumberBuffers; ++b) {
        const AudioBuffer& buffer = output.mBuffers[b];
        if (buffer.mNumberChannels == 0) continue; // contributes no channel, so it has no frame size either
        const std::size_t frameBytes = std::size_t{4} * buffer.mNumberChannels;
        if (buffer.mDataByteSize % frameBytes != 0) return Verdict::fault;
        for (std::uint32_t j = 0; j < buffer.mNumberChannels; ++j) {
            if (layout.outCount == kOVMaxOutputChannels) return Verdict::fault;
            float* data = buffer.mData != nullptr ? static_cast<float*>(buffer.mData) + j : nullptr;
            layout.out[layout.outCount++] = {data, buffer.mNumberChannels};
        }
        if (buffer.mData != nullptr)
            layout.frames = std::min(layout.frames, buffer.mDataByteSize / frameBytes);
    }
    return layout.outCount == 0 ? Verdict::silent : Verdict::render;
}

// Where the routes sit in the flattened output channels, read once per callback: the routes are checked and
// rendered with this one copy, so a placement changed meanwhile can never be half used.
struct Placement {
    std::uint32_t routeCount = 0;
    std::uint32_t first[kOVMaxRoutes] = {};
    std::uint32_t count[kOVMaxRoutes] = {};
};

// The routes must tile the flattened channels exactly, from channel 0.
Verdict placeRoutes(OVState& state, std::uint32_t channels, Placement& placement) {
    OVRoute& route0 = state.routes[0];
    if (route0.channelCount.load(relaxed) == 0) {
        if (channels > 2) return Verdict::fault;
        route0.channelCount.store(channels, relaxed);
    }
    placement.routeCount = state.routeCount.load(relaxed);
    if (placement.routeCount == 0 || placement.routeCount > kOVMaxRoutes) return Verdict::fault;
    std::uint32_t next = 0;
    for (std::uint32_t r = 0; r < placement.routeCount; ++r) {
        placement.first[r] = state.routes[r].firstChannel.load(relaxed);
        placement.count[r] = state.routes[r].channelCount.load(relaxed);
        if (placement.first[r] != next || placement.count[r] == 0) return Verdict::fault;
        next += placement.count[r];
    }
    return next == channels ? Verdict::render : Verdict::fault;
}

// ---------------------------------------------------------------------------------------------------------
// Equaliser preparation, once per callback and route

// Brings the route's band filters up to date for this callback: layout changes restart every band from
// 0 dB with cleared state, and each band glides at most 0.5 dB per callback towards its requested gain.
void prepareEqualizer(OVRoute& route, double sampleRate) {
    const std::uint32_t bandCount = route.bandCount.load(acquire);
    if (bandCount != route.appliedBandCount) {
        route.filtersReady = 0;
        route.appliedBandCount = bandCount;
    }
    const double* centres = bandCount == 10 ? ov::kTenBandCentresHz.data() : ov::kFiveBandCentresHz.data();
    if (route.eqEnabled.load(acquire) == 0) {
        route.compensation = 1;
        route.filtersReady = 0;
        return;
    }
    if (route.appliedBandCount < 1) {
        route.compensation = 1;
        route.filtersReady = 1;
        return;
    }
    const bool wasReady = route.filtersReady != 0;
    bool moved = !wasReady;
    float loudest = 0;
    const std::uint32_t bands = activeBandCount(route.appliedBandCount);
    for (std::uint32_t b = 0; b < bands; ++b) {
        OVBandFilter& filter = route.filters[b];
        float previous = 0;
        if (wasReady) {
            previous = route.currentBandGains[b];
        } else {
            filter.z1[0] = filter.z1[1] = filter.z2[0] = filter.z2[1] = 0;
        }
        const float requested = route.bandGains[b].load(relaxed);
        const float next = previous + std::clamp(requested - previous, -kBandGlideDB, kBandGlideDB);
        route.currentBandGains[b] = next;
        if (!wasReady || next != previous) {
            ov::PeakingCoefficients& coefficients = filter;
            coefficients = ov::peakingCoefficients(sampleRate, centres[b], ov::kPeakingQ, next);
            moved = true;
        }
        loudest = std::max(loudest, next);
    }
    // Five-band settings get their headroom here; the ten-band caller folds it into the preamp.
    if (route.appliedBandCount != 5) {
        route.compensation = 1;
    } else if (moved) {
        route.compensation = static_cast<float>(std::pow(10.0, -double(loudest) / 20.0));
    }
    route.filtersReady = 1;
}

// ---------------------------------------------------------------------------------------------------------
// The kernel's working copies for one callback

// A route's band filters as the kernel runs them. Substituting y = b0 x + z1 into the transposed direct
// form II gives z1' = (b1 - a1 b0) x + (z2 - a1 z1) and z2' = (b2 - a2 b0) x - a2 z1: the same filter, but
// each new state is one multiply-add on x from a term of the old state alone, so the chain from one frame
// to the next is short. A 0 dB band (b0 = 1, b1 = a1, b2 = a2) has k1 = k2 = 0 exactly and passes every
// sample bit for bit however the arithmetic is fused. Slots past the active bands are such identities.
struct Cascade {
    std::uint32_t slots; // 5 or 10
    double b0[kOVMaxBands], a1[kOVMaxBands], a2[kOVMaxBands], k1[kOVMaxBands], k2[kOVMaxBands];
    double z1[kOVMaxBands][2], z2[kOVMaxBands][2];
};

enum class Write { stereo, leftEar, rightEar, mono, monoSilent };

struct RouteRun {
    Ramp preamp, gain, boost;
    float compensation;
    bool filters;
    std::uint32_t bands; // active bands
    Cascade cascade;
    OutChannel left, right;
    Write write;
};

// Everything the kernel needs for one callback.
struct Job {
    InChannel in0, in1;
    std::size_t frames;
    Ramp gain, ducking;
    std::uint32_t routeCount;
    RouteRun* runs;
};

Write writeFor(std::uint32_t channelCount, std::uint32_t playbackChannel) {
    if (channelCount == 1) return playbackChannel == 0 ? Write::mono : Write::monoSilent;
    if (playbackChannel == 1) return Write::leftEar;
    if (playbackChannel == 2) return Write::rightEar;
    return Write::stereo;
}

void loadRun(const OVRoute& route, std::uint32_t first, std::uint32_t count, const Layout& layout,
             std::uint32_t playbackChannel, float gainStep, RouteRun& run) {
    const float slowStep = 0.1f * gainStep;
    run.preamp = {route.currentPreamp, route.preamp.load(relaxed), slowStep};
    run.gain = {route.currentGain, route.targetGain.load(relaxed), gainStep};
    run.boost = {route.currentBoost, route.targetBoost.load(relaxed), slowStep};
    run.compensation = route.compensation;
    run.filters = route.filtersReady != 0;
    run.bands = activeBandCount(route.appliedBandCount);
    if (run.filters) {
        Cascade& c = run.cascade;
        c.slots = run.bands > 5 ? 10 : 5;
        for (std::uint32_t b = 0; b < c.slots; ++b) {
            const bool active = b < run.bands;
            const OVBandFilter& f = route.filters[b];
            c.b0[b] = active ? f.b0 : 1.0;
            c.a1[b] = active ? f.a1 : 0.0;
            c.a2[b] = active ? f.a2 : 0.0;
            c.k1[b] = active ? f.b1 - f.a1 * f.b0 : 0.0;
            c.k2[b] = active ? f.b2 - f.a2 * f.b0 : 0.0;
            for (int ch = 0; ch < 2; ++ch) {
                c.z1[b][ch] = active ? f.z1[ch] : 0.0;
                c.z2[b][ch] = active ? f.z2[ch] : 0.0;
            }
        }
    }
    run.left = layout.out[first];
    run.right = count == 2 ? layout.out[first + 1] : OutChannel{nullptr, 0};
    run.write = writeFor(count, playbackChannel);
}

void storeRun(const RouteRun& run, OVRoute& route) {
    route.currentPreamp = run.preamp.value;
    route.currentGain = run.gain.value;
    route.currentBoost = run.boost.value;
    if (!run.filters) return;
    for (std::uint32_t b = 0; b < run.bands; ++b) {
        OVBandFilter& f = route.filters[b];
        double state[4] = {run.cascade.z1[b][0], run.cascade.z1[b][1], run.cascade.z2[b][0],
                           run.cascade.z2[b][1]};
        // A state gone non-finite is reset rather than carried, so one bad callback never silences a route.
        const bool finite = std::all_of(state, state + 4, [](double z) { return std::isfinite(z); });
        for (double& z : state)
            z = finite && std::fabs(z) >= kStateFloor ? z : 0.0;
        f.z1[0] = state[0];
        f.z1[1] = state[1];
        f.z2[0] = state[2];
        f.z2[1] = state[3];
    }
}

// ---------------------------------------------------------------------------------------------------------
// The kernel, written once over a vector of doubles V (GCC/Clang vector extension) and its lane mask M.

// The band cascade with the bands skewed in time: band j works on frame s - j at step s, so every band of
// a step is independent of the others and all of them run side by side, each register holding both
// channels of one band (16-byte vectors) or of two neighbouring bands (32-byte vectors). Each band takes
// what the band before it gave one step earlier. The first and last K - 1 steps of a block hold bands with
// no frame to work on; their state is left as it is.
template <class V, class M, std::uint32_t K> struct SkewedCascade {
    static constexpr std::uint32_t kPerRegister = sizeof(V) / sizeof(double) / 2; // bands
    static constexpr std::uint32_t kRegisters = (K + kPerRegister - 1) / kPerRegister;
    static constexpr std::uint32_t kLanes = 2 * kPerRegister;
    static constexpr std::uint32_t kLastRegister = (K - 1) / kPerRegister;
    static constexpr std::uint32_t kLastLane = 2 * ((K - 1) % kPerRegister);

    V b0[kRegisters]{}, a1[kRegisters]{}, a2[kRegisters]{}, k1[kRegisters]{}, k2[kRegisters]{};
    V z1[kRegisters]{}, z2[kRegisters]{}, y[kRegisters]{};
    M band[kRegisters]{}; // the band of each lane

    explicit SkewedCascade(const Cascade& c) {
        for (std::uint32_t r = 0; r < kRegisters; ++r) {
            // Each register is filled from its lanes' values in memory (lane by lane stores into a vector
            // confuse GCC's uninitialised-use warning).
            auto fill = [r](auto& dst, auto valueOf) {
                using T = decltype(valueOf(0u, 0u));
                T lanes[kLanes];
                for (std::uint32_t lane = 0; lane < kLanes; ++lane)
                    lanes[lane] = valueOf(r * kPerRegister + lane / 2, lane % 2);
                static_assert(sizeof lanes == sizeof dst);
                std::memcpy(&dst, lanes, sizeof lanes);
            };
            // Lanes past the last band are identities with no state.
            fill(b0[r], [&](std::uint32_t j, std::uint32_t) { return j < K ? c.b0[j] : 1.0; });
            fill(a1[r], [&](std::uint32_t j, std::uint32_t) { return j < K ? c.a1[j] : 0.0; });
            fill(a2[r], [&](std::uint32_t j, std::uint32_t) { return j < K ? c.a2[j] : 0.0; });
            fill(k1[r], [&](std::uint32_t j, std::uint32_t) { return j < K ? c.k1[j] : 0.0; });
            fill(k2[r], [&](std::uint32_t j, std::uint32_t) { return j < K ? c.k2[j] : 0.0; });
            fill(z1[r], [&](std::uint32_t j, std::uint32_t ch) { return j < K ? c.z1[j][ch] : 0.0; });
            fill(z2[r], [&](std::uint32_t j, std::uint32_t ch) { return j < K ? c.z2[j][ch] : 0.0; });
            fill(band[r], [](std::uint32_t j, std::uint32_t) { return static_cast<long long>(j); });
        }
    }

    void storeTo(Cascade& c) const {
        for (std::uint32_t j = 0; j < K; ++j) {
            for (std::uint32_t ch = 0; ch < 2; ++ch) {
                const std::uint32_t r = j / kPerRegister, lane = 2 * (j % kPerRegister) + ch;
                c.z1[j][ch] = z1[r][lane];
                c.z2[j][ch] = z2[r][lane];
            }
        }
    }

    // One step; `in` holds the block's frames as (channel 0, channel 1) pairs.
    template <bool kEdge> void step(const double* in, std::size_t s, std::size_t frames) {
        double in0 = 0, in1 = 0;
        if (!kEdge || s < frames) {
            in0 = in[2 * s];
            in1 = in[2 * s + 1];
        }
        V x[kRegisters];
        if constexpr (kPerRegister == 1) {
            x[0] = V{in0, in1};
            for (std::uint32_t r = 1; r < kRegisters; ++r)
                x[r] = y[r - 1];
        } else {
            // Lanes move up by one band (two lanes) across the registers; band 0 takes the new frame
            // (__builtin_shufflevector: a GCC/Clang builtin).
            const V frame = {in0, in1, in0, in1};
            x[0] = __builtin_shufflevector(frame, y[0], 0, 1, 4, 5);
            for (std::uint32_t r = 1; r < kRegisters; ++r)
                x[r] = __builtin_shufflevector(y[r - 1], y[r], 2, 3, 4, 5);
        }
        for (std::uint32_t r = 0; r < kRegisters; ++r) {
            const V out = b0[r] * x[r] + z1[r];
            const V n1 = k1[r] * x[r] + (z2[r] - a1[r] * z1[r]);
            const V n2 = k2[r] * x[r] - a2[r] * z1[r];
            if constexpr (kEdge) {
                const long long step = static_cast<long long>(s);
                const M live = (band[r] <= step) & (band[r] > step - static_cast<long long>(frames));
                // Vector casts and comparisons giving lane masks: the vector extension again.
                z1[r] = (V)(((M)n1 & live) | ((M)z1[r] & ~live));
                z2[r] = (V)(((M)n2 & live) | ((M)z2[r] & ~live));
            } else {
                z1[r] = n1;
                z2[r] = n2;
            }
            y[r] = out;
        }
    }

    void run(const double* in, double* out, std::size_t frames) {
        constexpr std::size_t lag = K - 1;
        const std::size_t steps = frames + lag, fullTo = std::max(frames, lag);
        std::size_t s = 0;
        for (; s < lag; ++s)
            step<true>(in, s, frames);
        for (; s < fullTo; ++s) {
            step<false>(in, s, frames);
            emit(out, s - lag);
        }
        for (; s < steps; ++s) {
            step<true>(in, s, frames);
            emit(out, s - lag);
        }
    }

    void emit(double* out, std::size_t frame) const {
        out[2 * frame] = y[kLastRegister][kLastLane];
        out[2 * frame + 1] = y[kLastRegister][kLastLane + 1];
    }
};

template <class V, class M> struct Kernel {
    // Gain and ducking of the tap's signal, a mono tap feeding both sides.
    static void master(Job& job, std::size_t offset, std::size_t frames, float* x0, float* x1) {
        const float* a = job.in0.data + offset * job.in0.stride;
        const float* b = job.in1.data + offset * job.in1.stride;
        const std::size_t sa = job.in0.stride, sb = job.in1.stride;
        if (job.gain.settled() && job.ducking.settled()) {
            const float g = job.gain.value * job.ducking.value;
            for (std::size_t i = 0; i < frames; ++i) {
                x0[i] = finiteOrZero(a[i * sa]) * g;
                x1[i] = finiteOrZero(b[i * sb]) * g;
            }
            return;
        }
        for (std::size_t i = 0; i < frames; ++i) {
            const float g = job.gain.advance() * job.ducking.advance();
            x0[i] = finiteOrZero(a[i * sa]) * g;
            x1[i] = finiteOrZero(b[i * sb]) * g;
        }
    }

    // Gain, boost, soft limiter (both channels together) and clip. With kRamped the gain and boost come
    // per sample from the arrays, else they are the constants and the limiter runs when kLimit says.
    template <bool kRamped, bool kLimit>
    static void shape(const float* y0, const float* y1, const float* gains, const float* boosts, float gain,
                      float boost, float* l, float* r, std::size_t frames) {
        for (std::size_t i = 0; i < frames; ++i) {
            const float g = kRamped ? gains[i] : gain, b = kRamped ? boosts[i] : boost;
            float lv = (y0[i] * g) * b, rv = (y1[i] * g) * b;
            if (kLimit) {
                // Soft knee above 0.85; approaches 1.0 but never reaches it. Computed whole and then
                // chosen, so that the loop vectorises.
                const float peak = std::max(std::fabs(lv), std::fabs(rv));
                const float e = peak - 0.85f;
                const float knee = (0.85f + 0.15f * e / (e + 0.15f)) / peak - 1.0f;
                const float ratio = peak > 0.85f ? knee : 0.0f;
                const float mix = std::min((b - 1.0f) * 10.0f, 1.0f);
                const float factor = !kRamped || b > kLimiterFrom ? 1.0f + mix * ratio : 1.0f;
                lv *= factor;
                rv *= factor;
            }
            l[i] = clipUnit(lv);
            r[i] = clipUnit(rv);
        }
    }

    template <std::uint32_t K>
    static void cascade(Cascade& c, const double* in, double* out, std::size_t frames) {
        SkewedCascade<V, M, K> skewed(c);
        skewed.run(in, out, frames);
        skewed.storeTo(c);
    }

    static void route(RouteRun& run, const float* x0, const float* x1, std::size_t frames,
                      std::size_t offset) {
        float preamps[kBlockFrames], gains[kBlockFrames], boosts[kBlockFrames];
        const bool settled = run.preamp.settled() && run.gain.settled() && run.boost.settled();
        if (!settled) {
            // The three ramps advance whether or not the equaliser is on.
            for (std::size_t i = 0; i < frames; ++i) {
                preamps[i] = run.preamp.advance();
                gains[i] = run.gain.advance();
                boosts[i] = run.boost.advance();
            }
        }

        float y0[kBlockFrames], y1[kBlockFrames];
        const float* f0 = x0;
        const float* f1 = x1;
        if (run.filters) {
            double in[2 * kBlockFrames], out[2 * kBlockFrames];
            const float c = run.compensation;
            for (std::size_t i = 0; i < frames; ++i) {
                const float p = settled ? run.preamp.value : preamps[i];
                in[2 * i] = double(x0[i] * c * p);
                in[2 * i + 1] = double(x1[i] * c * p);
            }
            if (run.cascade.slots == 10) {
                cascade<10>(run.cascade, in, out, frames);
            } else {
                cascade<5>(run.cascade, in, out, frames);
            }
            for (std::size_t i = 0; i < frames; ++i) {
                y0[i] = narrow(out[2 * i]);
                y1[i] = narrow(out[2 * i + 1]);
            }
            f0 = y0;
            f1 = y1;
        }

        float l[kBlockFrames], r[kBlockFrames];
        if (!settled) {
            shape<true, true>(f0, f1, gains, boosts, 0, 0, l, r, frames);
        } else if (run.boost.value > kLimiterFrom) {
            shape<false, true>(f0, f1, nullptr, nullptr, run.gain.value, run.boost.value, l, r, frames);
        } else {
            shape<false, false>(f0, f1, nullptr, nullptr, run.gain.value, run.boost.value, l, r, frames);
        }
        write(run, l, r, frames, offset);
    }

    // Ear mode and store; the outputs were zeroed, so a silent side needs no store.
    static void write(const RouteRun& run, const float* l, const float* r, std::size_t frames,
                      std::size_t offset) {
        float* const left = run.left.data != nullptr ? run.left.data + offset * run.left.stride : nullptr;
        float* const right = run.right.data != nullptr ? run.right.data + offset * run.right.stride : nullptr;
        const std::size_t ls = run.left.stride, rs = run.right.stride;
        switch (run.write) {
        case Write::stereo:
            if (left != nullptr)
                for (std::size_t i = 0; i < frames; ++i)
                    left[i * ls] = l[i];
            if (right != nullptr)
                for (std::size_t i = 0; i < frames; ++i)
                    right[i * rs] = r[i];
            break;
        case Write::leftEar:
        case Write::mono:
            if (left != nullptr)
                for (std::size_t i = 0; i < frames; ++i)
                    left[i * ls] = (l[i] + r[i]) / 2.0f;
            break;
        case Write::rightEar:
            if (right != nullptr)
                for (std::size_t i = 0; i < frames; ++i)
                    right[i * rs] = (l[i] + r[i]) / 2.0f;
            break;
        case Write::monoSilent:
            break;
        }
    }

    // Routes share nothing but the master signal, so each block runs the master stage once and then each
    // route over the whole block; the result is the same as interleaving them per frame.
    static void render(Job& job) {
        float x0[kBlockFrames], x1[kBlockFrames];
        for (std::size_t offset = 0; offset < job.frames; offset += kBlockFrames) {
            const std::size_t frames = std::min(kBlockFrames, job.frames - offset);
            master(job, offset, frames, x0, x1);
            for (std::uint32_t r = 0; r < job.routeCount; ++r)
                route(job.runs[r], x0, x1, frames, offset);
        }
    }
};

// ---------------------------------------------------------------------------------------------------------
// One kernel per instruction set. `flatten` (a GCC/Clang extension) inlines the whole kernel into each
// entry, and the `target` attribute (same) compiles the AVX2/FMA entry with those instructions while the
// rest of the program stays at the x86-64 baseline, so the binary runs on any x86-64 processor.

using Lanes2 = double __attribute__((vector_size(16)));   // vector extension: two doubles
using Mask2 = long long __attribute__((vector_size(16))); // and their lane mask
using Lanes4 = double __attribute__((vector_size(32)));   // four doubles
using Mask4 = long long __attribute__((vector_size(32)));

[[gnu::flatten]] void renderPortable(Job& job) noexcept {
    Kernel<Lanes2, Mask2>::render(job);
}

#if defined(__x86_64__)
[[gnu::target("avx2,fma"), gnu::flatten]] void renderAvx2(Job& job) noexcept {
    Kernel<Lanes4, Mask4>::render(job);
}

// __builtin_cpu_init and __builtin_cpu_supports are GCC/Clang builtins reading the processor's features.
bool hasAvx2Fma() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
#endif

bool always() noexcept {
    return true;
}

struct Variant {
    const char* name;
    bool (*runsHere)() noexcept;
    void (*render)(Job&) noexcept;
};

constexpr Variant kVariants[] = {
#if defined(__x86_64__)
    {"x86-64", always, renderPortable},
    {"avx2-fma", hasAvx2Fma, renderAvx2},
#else
    {"portable", always, renderPortable},
#endif
};

const Variant* bestVariant() noexcept {
    const Variant* best = &kVariants[0];
    for (const Variant& v : kVariants)
        if (v.runsHere()) best = &v;
    return best;
}

// Chosen once when the program starts (before any render can run), so a callback only loads a pointer.
std::atomic<const Variant*> activeVariant{bestVariant()};

} // namespace

namespace ov {

std::vector<std::string> runnableRenderVariants() {
    std::vector<std::string> names;
    for (const Variant& v : kVariants)
        if (v.runsHere()) names.emplace_back(v.name);
    return names;
}

std::string_view renderVariant() noexcept {
    return activeVariant.load(relaxed)->name;
}

bool useRenderVariant(std::string_view name) noexcept {
    for (const Variant& v : kVariants) {
        if (name == v.name && v.runsHere()) {
            activeVariant.store(&v, relaxed);
            return true;
        }
    }
    return false;
}

} // namespace ov

extern "C" void OVRender(OVState* state, const AudioBufferList* input, AudioBufferList* output) noexcept {
    if (state == nullptr || output == nullptr) return;
    state->callbackCount.fetch_add(1, relaxed);
    for (std::uint32_t b = 0; b < output->mNumberBuffers; ++b) {
        AudioBuffer& buffer = output->mBuffers[b];
        if (buffer.mData != nullptr) std::memset(buffer.mData, 0, buffer.mDataByteSize);
    }
    [[maybe_unused]] const DenormalGuard denormals; // a no-op without SSE

    Layout layout;
    Placement placement;
    Verdict verdict = readTap(*state, input, layout);
    if (verdict == Verdict::render) verdict = readOutputs(*output, layout);
    if (verdict == Verdict::render) verdict = placeRoutes(*state, layout.outCount, placement);
    if (verdict == Verdict::fault) state->faultCount.fetch_add(1, relaxed);
    if (verdict != Verdict::render) return;

    const std::uint32_t playbackChannel = state->playbackChannel.load(relaxed);
    const float gainStep = state->gainStep;
    RouteRun runs[kOVMaxRoutes];
    for (std::uint32_t r = 0; r < placement.routeCount; ++r) {
        prepareEqualizer(state->routes[r], state->sampleRate);
        loadRun(state->routes[r], placement.first[r], placement.count[r], layout, playbackChannel, gainStep,
                runs[r]);
    }

    // The ducking ramp keeps its direction for the whole callback: it never passes its target.
    const float duckingTarget = state->targetDucking.load(relaxed);
    const double duckingSeconds = state->currentDucking > duckingTarget ? 0.3 : 0.8;
    Job job{
        layout.in[0],
        layout.inCount == 2 ? layout.in[1] : layout.in[0], // a mono tap feeds both sides
        layout.frames,
        {state->currentGain, state->targetGain.load(relaxed), gainStep},
        {state->currentDucking, duckingTarget, 1.0f / static_cast<float>(state->sampleRate * duckingSeconds)},
        placement.routeCount,
        runs};
    activeVariant.load(relaxed)->render(job);

    state->currentGain = job.gain.value;
    state->currentDucking = job.ducking.value;
    for (std::uint32_t r = 0; r < placement.routeCount; ++r)
        storeRun(runs[r], state->routes[r]);
}
