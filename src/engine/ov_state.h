// The render state shared by one tap session (which creates it and sets its parameters on the engine queue)
// and its aggregate device's I/O thread (which reads it in every render callback). Fields the engine queue
// writes and the I/O thread reads are atomics; fields marked "render thread" are touched only by OVRender.
#pragma once

#include "engine/peaking_filter.h"

#include <atomic>
#include <cstdint>

inline constexpr std::uint32_t kOVMaxRoutes = 4;
inline constexpr std::uint32_t kOVMaxBands = 10;
inline constexpr std::uint32_t kOVMaxOutputChannels = 8;

// One peaking band: its coefficients (identity until set), then the transposed direct form II state per
// channel.
struct OVBandFilter : ov::PeakingCoefficients {
    double z1[2] = {0, 0};
    double z2[2] = {0, 0};
};

struct OVRoute {
    std::atomic<std::uint32_t> firstChannel{0};  // first flattened output channel
    std::atomic<std::uint32_t> channelCount{0};  // 1 or 2; 0 = not configured (the render may set route 0)
    std::atomic<float> targetGain{1};            // 0...1
    std::atomic<float> targetBoost{1};           // 1...2
    std::atomic<float> bandGains[kOVMaxBands]{}; // dB, -12...12
    std::atomic<std::uint32_t> eqEnabled{0};     // release store / acquire load
    std::atomic<std::uint32_t> bandCount{5};     // 5 or 10; release store (ten-band) / acquire load
    std::atomic<float> preamp{1};                // linear; 1 in five-band mode

    // Render thread.
    std::uint32_t appliedBandCount = 5;
    float currentPreamp = 1;
    float currentGain = 1;
    float currentBoost = 1;
    float currentBandGains[kOVMaxBands] = {};
    float compensation = 1;
    std::uint32_t filtersReady = 0;
    OVBandFilter filters[kOVMaxBands];
};

struct OVState {
    std::atomic<float> targetGain{1};              // master gain, 0...1
    std::atomic<float> targetDucking{1};           // 0...1
    std::atomic<std::uint32_t> playbackChannel{0}; // 0 stereo, 1 left only, 2 right only
    float currentDucking = 1;                      // render thread
    std::atomic<std::uint64_t> callbackCount{0};
    std::atomic<std::uint64_t> faultCount{0};
    float currentGain = 1;                    // render thread
    float gainStep = 0;                       // largest change of a 5 ms ramp per sample
    double sampleRate = 8000;                 // frames per second, at least 8000
    std::uint32_t tapBufferCount = 0;         // how many of the last input buffers belong to the tap
    std::atomic<std::uint32_t> routeCount{1}; // 1...4
    OVRoute routes[kOVMaxRoutes];
};

static_assert(std::atomic<float>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free &&
                  std::atomic<std::uint64_t>::is_always_lock_free,
              "the render path must never take a lock");
