// The peaking band filter that the equaliser's response curve and the render engine share.
#pragma once

namespace settings {

// Biquad coefficients normalised by a0 (a0 = 1 is implied).
struct BiquadCoefficients {
    double b0, b1, b2, a1, a2;
};

// RBJ peaking filter at `centreHz` (limited to 0.45 x sampleRate), quality `q`, gain `gainDB`, for
// `sampleRate` Hz. The caller passes a positive finite sample rate. Pure; any thread, allocation free.
BiquadCoefficients peaking(double sampleRate, double centreHz, double q, double gainDB) noexcept;

// Power response |H(e^jw)|^2 of a biquad at w radians per sample, as numerator and denominator each
// floored at 1e-20.
struct BiquadPower {
    double numerator, denominator;
};
BiquadPower biquadPower(const BiquadCoefficients& c, double w) noexcept;

} // namespace settings
