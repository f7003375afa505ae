// The sound a simulated process makes while it runs output: a tone, noise or silence at a level.
#pragma once

#include <cstdint>

namespace platform {

enum class SignalKind { silence, tone, noise };

struct Signal {
    SignalKind kind = SignalKind::silence;
    double frequency = 440.0; // Hz, tone only
    float level = 0.0f;       // peak amplitude, linear (1 = full scale)
    std::uint32_t seed = 1;   // noise only: the same seed gives the same noise
    bool operator==(const Signal&) const = default;
};

// Renders frames [startFrame, startFrame + frames) of the signal at `sampleRate` into `out` as interleaved
// stereo floats (2 × frames values). A pure function of its arguments, so chunks rendered one after another
// join without a seam. A rate that is not positive and finite gives silence. Allocates nothing and takes no
// lock: safe on an I/O thread.
void renderSignal(const Signal& signal, std::uint64_t startFrame, std::uint32_t frames, double sampleRate,
                  float* out) noexcept;

} // namespace platform
