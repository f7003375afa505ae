// OVRender: the whole real-time path of one application's processing. It runs on the I/O thread of the
// application's aggregate device and never allocates, locks, logs or calls anything that can block; all
// scratch space is fixed-size and on the stack.
#include "engine/ov_state.h"
#include "engine/peaking_filter.h"
#include "engine/render_engine.h"

#include <algorithm>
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
constexpr std::uint32_t kBlockFrames = 256;
constexpr float kBandGlideDB = 0.5f;
// Filter state below this (about -360 dB) is flushed to zero at the end of a callback, long before it
// could decay into denormals.
constexpr double kStateFloor = 1e-18;

// Channel 0 and channel 1 of a band filter side by side, so both run in one vector register.
using Pair = double __attribute__((vector_size(16)));

struct InChannel {
    const float* data;
    std::size_t stride;
};

struct OutChannel {
    float* data;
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

// x moves towards target by at most step (single precision).
inline float ramp(float x, float target, float step) {
    return x + std::clamp(target - x, -step, step);
}

inline float finiteOrZero(float v) {
    return std::isfinite(v) ? v : 0.0f;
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

enum class Verdict { render, silent, fault };

struct Layout {
    InChannel in[kMaxTapChannels];
    std::uint32_t inCount = 0;
    OutChannel out[kOVMaxOutputChannels];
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

// Brings the route's band filters up to date for this callback: layout changes restart every band from
// 0 dB with cleared state, and each band glides at most 0.5 dB per callback towards its requested gain.
void prepareEqualizer(OVRoute& route, double sampleRate) {
    const std::uint32_t bandCount = route.bandCount.load(acquire);
    if (bandCount != route.appliedBandCount) {
        route.filtersReady = 0;
        route.appliedBandCount = bandCount;
    }
    const double* centres = bandCount == 10 ? ov::kTenBandCentresHz.data() : ov::kFiveBandCentresHz.data();
    const std::uint32_t centreCount = bandCount == 10 ? 10 : 5;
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
    const std::uint32_t bands = std::min(route.appliedBandCount, centreCount);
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

enum class Write { stereo, leftEar, rightEar, mono, monoSilent };

struct Band {
    Pair b0, b1, b2, a1, a2, z1, z2;
};

// One route's parameters and state for the duration of a callback.
struct RouteRun {
    float preampTarget, gainTarget, boostTarget;
    float preamp, gain, boost;
    float compensation;
    bool filters;
    std::uint32_t bands;
    Band band[kOVMaxBands];
    OutChannel left, right;
    Write write;
};

// Renders `frames` samples of the master signal (x0, x1) through one route into its output channels at
// frame `offset`. The route's values are held in locals so that output stores cannot alias them.
template <bool kFilters, Write kWrite>
void renderRoute(RouteRun& run, const float* x0, const float* x1, std::size_t frames, std::size_t offset,
                 float gainStep, float slowStep) {
    float preamp = run.preamp, gain = run.gain, boost = run.boost;
    const float preampTarget = run.preampTarget, gainTarget = run.gainTarget, boostTarget = run.boostTarget;
    const float compensation = run.compensation;
    const std::uint32_t bandCount = run.bands;
    Band band[kOVMaxBands];
    if constexpr (kFilters) std::copy(run.band, run.band + bandCount, band);
    float* const left = run.left.data + offset * run.left.stride;
    float* const right = run.right.data + offset * run.right.stride;
    const std::size_t leftStride = run.left.stride, rightStride = run.right.stride;

    for (std::size_t i = 0; i < frames; ++i) {
        preamp = ramp(preamp, preampTarget, slowStep);
        gain = ramp(gain, gainTarget, gainStep);
        boost = ramp(boost, boostTarget, slowStep);

        float y0 = x0[i], y1 = x1[i];
        if constexpr (kFilters) {
            Pair x = {double(x0[i] * compensation * preamp), double(x1[i] * compensation * preamp)};
            for (std::uint32_t b = 0; b < bandCount; ++b) {
                Band& f = band[b];
                const Pair y = f.b0 * x + f.z1;
                f.z1 = f.b1 * x - f.a1 * y + f.z2;
                f.z2 = f.b2 * x - f.a2 * y;
                x = y;
            }
            y0 = narrow(x[0]);
            y1 = narrow(x[1]);
        }

        float l = (y0 * gain) * boost;
        float r = (y1 * gain) * boost;
        if (boost > 1.00001f) {
            // Soft knee above 0.85, both channels together; approaches 1.0 but never reaches it.
            const float peak = std::max(std::fabs(l), std::fabs(r));
            float ratio = 0;
            if (peak > 0.85f) {
                const float e = peak - 0.85f;
                ratio = (0.85f + 0.15f * e / (e + 0.15f)) / peak - 1.0f;
            }
            const float mix = std::min((boost - 1.0f) * 10.0f, 1.0f);
            const float factor = 1.0f + mix * ratio;
            l *= factor;
            r *= factor;
        }
        l = clipUnit(l);
        r = clipUnit(r);

        // The outputs were zeroed, so a silent side needs no store.
        if constexpr (kWrite == Write::stereo) {
            left[i * leftStride] = l;
            right[i * rightStride] = r;
        } else if constexpr (kWrite == Write::leftEar) {
            left[i * leftStride] = (l + r) / 2.0f;
        } else if constexpr (kWrite == Write::rightEar) {
            right[i * rightStride] = (l + r) / 2.0f;
        } else if constexpr (kWrite == Write::mono) {
            left[i * leftStride] = (l + r) / 2.0f;
        }
    }

    run.preamp = preamp;
    run.gain = gain;
    run.boost = boost;
    if constexpr (kFilters) std::copy(band, band + bandCount, run.band);
}

template <bool kFilters>
void renderRouteAs(RouteRun& run, const float* x0, const float* x1, std::size_t frames, std::size_t offset,
                   float gainStep, float slowStep) {
    switch (run.write) {
    case Write::stereo:
        renderRoute<kFilters, Write::stereo>(run, x0, x1, frames, offset, gainStep, slowStep);
        break;
    case Write::leftEar:
        renderRoute<kFilters, Write::leftEar>(run, x0, x1, frames, offset, gainStep, slowStep);
        break;
    case Write::rightEar:
        renderRoute<kFilters, Write::rightEar>(run, x0, x1, frames, offset, gainStep, slowStep);
        break;
    case Write::mono:
        renderRoute<kFilters, Write::mono>(run, x0, x1, frames, offset, gainStep, slowStep);
        break;
    case Write::monoSilent:
        renderRoute<kFilters, Write::monoSilent>(run, x0, x1, frames, offset, gainStep, slowStep);
        break;
    }
}

Write writeFor(std::uint32_t channelCount, std::uint32_t playbackChannel) {
    if (channelCount == 1) return playbackChannel == 0 ? Write::mono : Write::monoSilent;
    if (playbackChannel == 1) return Write::leftEar;
    if (playbackChannel == 2) return Write::rightEar;
    return Write::stereo;
}

void loadRun(const OVRoute& route, std::uint32_t first, std::uint32_t count, const Layout& layout,
             std::uint32_t playbackChannel, float* sink, RouteRun& run) {
    run.gainTarget = route.targetGain.load(relaxed);
    run.boostTarget = route.targetBoost.load(relaxed);
    run.preampTarget = route.preamp.load(relaxed);
    run.preamp = route.currentPreamp;
    run.gain = route.currentGain;
    run.boost = route.currentBoost;
    run.compensation = route.compensation;
    run.filters = route.filtersReady != 0;
    run.bands = std::min(route.appliedBandCount, route.appliedBandCount == 10 ? 10u : 5u);
    if (run.filters) {
        for (std::uint32_t b = 0; b < run.bands; ++b) {
            const OVBandFilter& f = route.filters[b];
            run.band[b] = {Pair{f.b0, f.b0}, Pair{f.b1, f.b1},       Pair{f.b2, f.b2},      Pair{f.a1, f.a1},
                           Pair{f.a2, f.a2}, Pair{f.z1[0], f.z1[1]}, Pair{f.z2[0], f.z2[1]}};
        }
    }
    // A channel without data still runs; its samples go to a scratch sink that is never read.
    auto channel = [&](std::uint32_t index) {
        const OutChannel& c = layout.out[index];
        return c.data != nullptr ? c : OutChannel{sink, 0};
    };
    run.left = channel(first);
    run.right = count == 2 ? channel(first + 1) : OutChannel{sink, 0};
    run.write = writeFor(count, playbackChannel);
}

void storeRun(const RouteRun& run, OVRoute& route) {
    route.currentPreamp = run.preamp;
    route.currentGain = run.gain;
    route.currentBoost = run.boost;
    if (!run.filters) return;
    for (std::uint32_t b = 0; b < run.bands; ++b) {
        OVBandFilter& f = route.filters[b];
        double state[4] = {run.band[b].z1[0], run.band[b].z1[1], run.band[b].z2[0], run.band[b].z2[1]};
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

} // namespace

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

    const std::uint32_t routeCount = placement.routeCount;
    const float masterTarget = state->targetGain.load(relaxed);
    const float duckingTarget = state->targetDucking.load(relaxed);
    const std::uint32_t playbackChannel = state->playbackChannel.load(relaxed);
    const float gainStep = state->gainStep;
    const float slowStep = 0.1f * gainStep;
    const float duckDownStep = 1.0f / static_cast<float>(state->sampleRate * 0.3);
    const float duckUpStep = 1.0f / static_cast<float>(state->sampleRate * 0.8);

    float sink = 0;
    RouteRun runs[kOVMaxRoutes];
    for (std::uint32_t r = 0; r < routeCount; ++r) {
        prepareEqualizer(state->routes[r], state->sampleRate);
        loadRun(state->routes[r], placement.first[r], placement.count[r], layout, playbackChannel, &sink,
                runs[r]);
    }

    // A mono tap feeds the same channel to both sides.
    const InChannel in0 = layout.in[0];
    const InChannel in1 = layout.inCount == 2 ? layout.in[1] : layout.in[0];
    float gain = state->currentGain, ducking = state->currentDucking;
    float x0[kBlockFrames], x1[kBlockFrames];
    // Routes share nothing but the master signal, so each block runs the master stage once and then each
    // route over the whole block; the result is the same as interleaving them per frame.
    for (std::size_t offset = 0; offset < layout.frames; offset += kBlockFrames) {
        const std::size_t frames = std::min<std::size_t>(kBlockFrames, layout.frames - offset);
        for (std::size_t i = 0; i < frames; ++i) {
            gain = ramp(gain, masterTarget, gainStep);
            const float a = finiteOrZero(in0.data[(offset + i) * in0.stride]);
            const float b = finiteOrZero(in1.data[(offset + i) * in1.stride]);
            ducking = ramp(ducking, duckingTarget, ducking > duckingTarget ? duckDownStep : duckUpStep);
            const float g = gain * ducking;
            x0[i] = a * g;
            x1[i] = b * g;
        }
        for (std::uint32_t r = 0; r < routeCount; ++r) {
            if (runs[r].filters) {
                renderRouteAs<true>(runs[r], x0, x1, frames, offset, gainStep, slowStep);
            } else {
                renderRouteAs<false>(runs[r], x0, x1, frames, offset, gainStep, slowStep);
            }
        }
    }
    state->currentGain = gain;
    state->currentDucking = ducking;
    for (std::uint32_t r = 0; r < routeCount; ++r)
        storeRun(runs[r], state->routes[r]);
}
