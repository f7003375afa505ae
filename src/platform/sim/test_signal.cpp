#include "platform/sim/test_signal.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

// splitmix64: a cheap, well-mixed hash of (seed, frame, channel), so noise needs no state.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Uniform in [-1, 1).
float noiseSample(std::uint32_t seed, std::uint64_t frame, std::uint64_t channel) {
    std::uint64_t h = mix(mix((std::uint64_t(seed) << 1 | channel) ^ mix(frame)));
    return float(double(h >> 11) * 0x1.0p-52 - 1.0);
}

} // namespace

void renderSignal(const Signal& signal, std::uint64_t startFrame, std::uint32_t frames, double sampleRate,
                  float* out) noexcept {
    bool usable = std::isfinite(sampleRate) && sampleRate > 0 && std::isfinite(signal.level);
    if (signal.kind == SignalKind::tone) usable = usable && std::isfinite(signal.frequency);
    for (std::uint32_t i = 0; i < frames; ++i) {
        std::uint64_t n = startFrame + i;
        float left = 0, right = 0;
        if (usable && signal.kind == SignalKind::tone) {
            // The phase from the absolute frame number, reduced to one cycle before the sine.
            double cycles = double(n) * signal.frequency / sampleRate;
            cycles -= std::floor(cycles);
            left = right = signal.level * float(std::sin(2.0 * std::numbers::pi * cycles));
        } else if (usable && signal.kind == SignalKind::noise) {
            left = signal.level * noiseSample(signal.seed, n, 0);
            right = signal.level * noiseSample(signal.seed, n, 1);
        }
        out[2 * i] = left;
        out[2 * i + 1] = right;
    }
}

} // namespace platform
