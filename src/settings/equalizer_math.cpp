/*
 * Computes peaking-filter coefficients and evaluates a biquad's power response from them; both
 * functions are pure and agree that a1 and a2 are added in the denominator.
 */
#include "settings/equalizer_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace settings {

BiquadCoefficients peaking(double sampleRate, double centreHz, double q, double gainDB) noexcept {
    // Dividing by 40 makes the centre amplitude a squared: 6 dB gives a = 1.41 and an amplitude of
    // about 2.
    const double a = std::pow(10.0, gainDB / 40.0);
    const double w0 = 2.0 * std::numbers::pi * std::min(centreHz, 0.45 * sampleRate) / sampleRate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha / a;
    const double b1 = -2.0 * std::cos(w0) / a0;
    return {(1.0 + alpha * a) / a0, b1, (1.0 - alpha * a) / a0, b1, (1.0 - alpha / a) / a0};
}

BiquadPower biquadPower(const BiquadCoefficients& c, double w) noexcept {
    const double c1 = std::cos(w), c2 = std::cos(2 * w), s1 = std::sin(w), s2 = std::sin(2 * w);
    const double nr = c.b0 + c.b1 * c1 + c.b2 * c2, ni = c.b1 * s1 + c.b2 * s2;
    const double dr = 1.0 + c.a1 * c1 + c.a2 * c2, di = c.a1 * s1 + c.a2 * s2;
    return {std::max(nr * nr + ni * ni, 1e-20), std::max(dr * dr + di * di, 1e-20)};
}

} // namespace settings
