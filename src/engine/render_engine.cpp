// Creation, parameter setters and counters of the render state. Every setter is a constant-time store.
#include "engine/render_engine.h"

#include "engine/ov_state.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// A finite value limited to lo...hi; an infinite or NaN one replaced by `fallback`.
float clampOr(float value, float lo, float hi, float fallback) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

OVRoute* routeOf(OVState* state, std::uint32_t route) {
    return state != nullptr && route < kOVMaxRoutes ? &state->routes[route] : nullptr;
}

void storeBandGains(OVRoute& route, const float* gains, std::uint32_t count) {
    for (std::uint32_t b = 0; b < count; ++b)
        route.bandGains[b].store(clampOr(gains[b], -12, 12, 0), relaxed);
}

} // namespace

extern "C" {

OVState* OVCreateState(std::uint32_t tapBufferCount, float gain, double sampleRate) noexcept {
    auto* state = new (std::nothrow) OVState();
    if (state == nullptr) return nullptr;
    // An infinite rate (or one too large for the single-precision ramp lengths) would make every ramp step
    // zero, so a mute would never be heard: it is treated like an unknown rate.
    if (!std::isfinite(sampleRate) || sampleRate * 0.8 > double(FLT_MAX)) sampleRate = 8000;
    sampleRate = std::max(sampleRate, 8000.0);

    const float initialGain = clampOr(gain, 0, 1, 1);
    state->targetGain.store(initialGain, relaxed);
    state->currentGain = initialGain;
    state->targetDucking.store(1, relaxed);
    state->currentDucking = 1;
    state->sampleRate = sampleRate;
    state->gainStep = 1.0f / static_cast<float>(sampleRate * 0.005);
    state->tapBufferCount = tapBufferCount;
    state->routeCount.store(1, relaxed);
    return state;
}

void OVDestroyState(OVState* state) noexcept {
    delete state;
}

void OVSetPlaybackChannel(OVState* state, std::uint32_t channel) noexcept {
    if (state != nullptr && channel <= 2) state->playbackChannel.store(channel, relaxed);
}

void OVSetGain(OVState* state, float gain) noexcept {
    if (state != nullptr) state->targetGain.store(clampOr(gain, 0, 1, 1), relaxed);
}

void OVSetDucking(OVState* state, float ducking) noexcept {
    if (state != nullptr) state->targetDucking.store(clampOr(ducking, 0, 1, 1), relaxed);
}

std::int32_t OVConfigureRoute(OVState* state, std::uint32_t route, std::uint32_t firstChannel,
                              std::uint32_t channelCount) noexcept {
    OVRoute* r = routeOf(state, route);
    // Written as a subtraction so that a huge firstChannel cannot wrap the sum past the bound.
    if (r == nullptr || (channelCount != 1 && channelCount != 2) ||
        firstChannel > kOVMaxOutputChannels - channelCount)
        return 0;
    r->firstChannel.store(firstChannel, relaxed);
    r->channelCount.store(channelCount, relaxed);
    if (route >= state->routeCount.load(relaxed)) state->routeCount.store(route + 1, relaxed);
    return 1;
}

void OVSetRouteGain(OVState* state, std::uint32_t route, float gain) noexcept {
    if (OVRoute* r = routeOf(state, route)) r->targetGain.store(clampOr(gain, 0, 1, 1), relaxed);
}

void OVSetRouteBoost(OVState* state, std::uint32_t route, float boost) noexcept {
    if (OVRoute* r = routeOf(state, route)) r->targetBoost.store(clampOr(boost, 1, 2, 1), relaxed);
}

void OVSetRouteEQ(OVState* state, std::uint32_t route, std::uint32_t enabled, const float* gains) noexcept {
    OVRoute* r = routeOf(state, route);
    if (r == nullptr || gains == nullptr) return;
    storeBandGains(*r, gains, 5);
    r->bandCount.store(5, relaxed);
    r->preamp.store(1, relaxed);
    // Published last: the render acquires the flag before it reads the bands.
    r->eqEnabled.store(enabled, std::memory_order_release);
}

void OVSetRouteEQ10(OVState* state, std::uint32_t route, std::uint32_t enabled, const float* gains,
                    float preampDb) noexcept {
    OVRoute* r = routeOf(state, route);
    if (r == nullptr || gains == nullptr) return;
    storeBandGains(*r, gains, 10);
    const float preamp = std::isfinite(preampDb)
                             ? static_cast<float>(std::pow(10.0, std::clamp(preampDb, -120.0f, 12.0f) / 20.0))
                             : 1.0f;
    r->preamp.store(preamp, relaxed);
    r->bandCount.store(10, std::memory_order_release);
    r->eqEnabled.store(enabled, std::memory_order_release);
}

std::uint64_t OVCallbackCount(const OVState* state) noexcept {
    return state != nullptr ? state->callbackCount.load(relaxed) : 0;
}

std::uint64_t OVFaultCount(const OVState* state) noexcept {
    return state != nullptr ? state->faultCount.load(relaxed) : 0;
}

OSStatus OVIOProc(AudioObjectID, const AudioTimeStamp*, const AudioBufferList* inputData,
                  const AudioTimeStamp*, AudioBufferList* outputData, const AudioTimeStamp*,
                  void* clientData) noexcept {
    OVRender(static_cast<OVState*>(clientData), inputData, outputData);
    return kAudioHardwareNoError;
}

} // extern "C"
