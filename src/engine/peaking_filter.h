// The equaliser's peaking band filter, shared by the render engine (which runs it on the audio) and the
// settings code (which draws its response), so that both always agree. Header-only, pure, any thread.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace ov {

// Quality factor of every equaliser band.
inline constexpr double kPeakingQ = 0.9;
// A band's centre is moved down to this share of the sample rate so that it stays clear of Nyquist.
inline constexpr double kCentreLimitRatio = 0.45;

// Centre frequencies in Hz of the two band layouts (the band labels: 31 and 62, not 31.25 and 62.5).
inline constexpr std::array<double, 5> kFiveBandCentresHz{80, 250, 1000, 4000, 12000};
inline constexpr std::array<double, 10> kTenBandCentresHz{31,   62,   125,  250,  500,
                                                          1000, 2000, 4000, 8000, 16000};

// Biquad coefficients normalised by a0 (a0 = 1 is implied).
struct PeakingCoefficients {
    double b0 = 1;
    double b1 = 0;
    double b2 = 0;
    double a1 = 0;
    double a2 = 0;
};

// Peaking filter of `gainDB` at `centreHz` (limited to 0.45 × sampleRate) with quality `q`, at `sampleRate`
// Hz. A gain of 0 dB gives the identity. Any thread.
inline PeakingCoefficients peakingCoefficients(double sampleRate, double centreHz, double q,
                                               double gainDB) noexcept {
    const double a = std::pow(10.0, gainDB / 40.0);
    const double f0 = std::min(centreHz, kCentreLimitRatio * sampleRate);
    const double w0 = 2.0 * std::numbers::pi * f0 / sampleRate;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha / a;
    PeakingCoefficients c;
    c.b0 = (1.0 + alpha * a) / a0;
    c.b1 = -2.0 * std::cos(w0) / a0;
    c.b2 = (1.0 - alpha * a) / a0;
    c.a1 = c.b1;
    c.a2 = (1.0 - alpha / a) / a0;
    return c;
}

// Magnitude response in dB of one filter at `frequencyHz`; frequencies above 0.499 × sampleRate are
// evaluated there, as the equaliser curve is. Numerator and denominator power are floored at 1e-20 so that
// a null never yields an infinity. Any thread.
inline double peakingResponseDB(const PeakingCoefficients& c, double frequencyHz,
                                double sampleRate) noexcept {
    const double w = 2.0 * std::numbers::pi * std::min(frequencyHz, 0.499 * sampleRate) / sampleRate;
    const double cw = std::cos(w), sw = std::sin(w), c2w = std::cos(2.0 * w), s2w = std::sin(2.0 * w);
    const double nRe = c.b0 + c.b1 * cw + c.b2 * c2w, nIm = c.b1 * sw + c.b2 * s2w;
    const double dRe = 1.0 + c.a1 * cw + c.a2 * c2w, dIm = c.a1 * sw + c.a2 * s2w;
    const double n = std::max(nRe * nRe + nIm * nIm, 1e-20);
    const double d = std::max(dRe * dRe + dIm * dIm, 1e-20);
    return 10.0 * std::log10(n / d);
}

} // namespace ov
