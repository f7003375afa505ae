#include "engine/peaking_filter.h"
#include "settings/device_eq.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

bool validRate(double sampleRate) {
    return std::isfinite(sampleRate) && sampleRate > 0;
}

} // namespace

std::vector<double> DeviceEQ::centres() const {
    if (isTenBand()) return {tenBandCentres.begin(), tenBandCentres.end()};
    return {fiveBandCentres.begin(), fiveBandCentres.end()};
}

std::vector<float> DeviceEQ::normalizedBands() const {
    const std::size_t count = isTenBand() ? tenBandCentres.size() : fiveBandCentres.size();
    std::vector<float> result(count, 0.0f);
    for (std::size_t i = 0; i < count && i < bands.size(); ++i)
        if (std::isfinite(bands[i])) result[i] = std::clamp(bands[i], -bandLimitDB, bandLimitDB);
    return result;
}

float DeviceEQ::normalizedPreamp() const {
    return preamp && std::isfinite(*preamp) ? std::clamp(*preamp, preampMinDB, preampMaxDB) : 0.0f;
}

double DeviceEQ::responseDB(double frequency, double sampleRate) const {
    // A rate of 0, negative or not finite has no meaningful curve; 0 dB instead of NaN.
    if (!validRate(sampleRate)) return 0;
    const auto gains = normalizedBands();
    const auto centreList = centres();
    if (gains.empty()) return 0;
    // The same filter the render engine runs, so the curve is what is heard.
    double total = 0;
    for (std::size_t i = 0; i < gains.size(); ++i)
        total += ov::peakingResponseDB(ov::peakingCoefficients(sampleRate, centreList[i], q, gains[i]),
                                       frequency, sampleRate);
    return total;
}

namespace {

// The summed band filters of one setting at one rate, for reading many points of the curve: each band's
// coefficients are computed once, and each point's trigonometry once for all bands. Gives what
// responseDB gives, point by point, within rounding.
class BandCurve {
  public:
    BandCurve(const DeviceEQ& eq, double sampleRate) : sampleRate_(sampleRate) {
        const auto gains = eq.normalizedBands();
        const auto centreList = eq.centres();
        for (std::size_t i = 0; i < gains.size(); ++i)
            // A 0 dB band has equal numerator and denominator to the last bit: it adds exactly 0 dB.
            if (gains[i] != 0)
                bands_[count_++] = ov::peakingCoefficients(sampleRate, centreList[i], DeviceEQ::q, gains[i]);
    }

    double responseDB(double frequency) const {
        const double w = 2.0 * std::numbers::pi * std::min(frequency, 0.499 * sampleRate_) / sampleRate_;
        const double cw = std::cos(w), sw = std::sin(w), c2w = std::cos(2.0 * w), s2w = std::sin(2.0 * w);
        // One logarithm of the product of the bands' power ratios: each ratio stays within about 1e±23
        // (numerator and denominator are floored at 1e-20 and bounded by the coefficients), so ten of them
        // cannot leave the range of a double.
        double ratio = 1;
        for (std::size_t i = 0; i < count_; ++i) {
            const ov::PeakingCoefficients& c = bands_[i];
            const double nRe = c.b0 + c.b1 * cw + c.b2 * c2w, nIm = c.b1 * sw + c.b2 * s2w;
            const double dRe = 1.0 + c.a1 * cw + c.a2 * c2w, dIm = c.a1 * sw + c.a2 * s2w;
            ratio *= std::max(nRe * nRe + nIm * nIm, 1e-20) / std::max(dRe * dRe + dIm * dIm, 1e-20);
        }
        return 10.0 * std::log10(ratio);
    }

  private:
    double sampleRate_;
    std::array<ov::PeakingCoefficients, DeviceEQ::tenBandCentres.size()> bands_{};
    std::size_t count_ = 0;
};

} // namespace

std::vector<double> DeviceEQ::responseDB(std::span<const double> frequencies, double sampleRate) const {
    std::vector<double> result(frequencies.size(), 0.0);
    if (!validRate(sampleRate)) return result;
    const BandCurve curve(*this, sampleRate);
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        result[i] = curve.responseDB(frequencies[i]);
    return result;
}

float DeviceEQ::compensationDB(double sampleRate) const {
    if (!isTenBand() || automaticHeadroom == false) return 0;
    if (!validRate(sampleRate)) return 0;
    const BandCurve curve(*this, sampleRate);
    const double top = std::min(0.49 * sampleRate, 20000.0);
    double loudest = curve.responseDB(20);
    for (int i = 1; i <= 256; ++i) {
        const double f = i == 256 ? top : 20 * std::pow(top / 20, i / 256.0);
        loudest = std::max(loudest, curve.responseDB(f));
    }
    return static_cast<float>(std::max(loudest + double(normalizedPreamp()), 0.0));
}

bool DeviceEQ::effective() const {
    if (!enabled) return false;
    for (float gain : normalizedBands())
        if (std::fabs(gain) > noChangeDB) return true;
    return isTenBand() && std::fabs(normalizedPreamp()) > noChangeDB;
}

void DeviceEQ::convertToTenBand() {
    if (isTenBand()) return;
    const auto legacy = normalizedBands();
    std::vector<float> converted;
    converted.reserve(tenBandCentres.size());
    for (double c : tenBandCentres) {
        if (c <= fiveBandCentres.front()) {
            converted.push_back(legacy.front());
        } else if (c >= fiveBandCentres.back()) {
            converted.push_back(legacy.back());
        } else {
            std::size_t k = 0;
            while (!(fiveBandCentres[k] < c && c <= fiveBandCentres[k + 1]))
                ++k;
            // Interpolated on a logarithmic frequency axis; the ratio in double, applied in single precision.
            const auto ratio = static_cast<float>(std::log(c / fiveBandCentres[k]) /
                                                  std::log(fiveBandCentres[k + 1] / fiveBandCentres[k]));
            converted.push_back(legacy[k] + (legacy[k + 1] - legacy[k]) * ratio);
        }
    }
    legacyBands = legacy;
    bands = std::move(converted);
    tenBand = true;
    preamp = 0.0f;
    automaticHeadroom = true;
}

const std::vector<EqualizerPreset>& EqualizerPreset::builtIn() {
    static const std::vector<EqualizerPreset> presets = [] {
        auto make = [](const char* presetID, const char* presetName, std::vector<float> gains) {
            DeviceEQ values;
            values.enabled = true;
            values.bands = std::move(gains);
            values.tenBand = true;
            values.preamp = 0.0f;
            values.automaticHeadroom = true;
            return EqualizerPreset{presetID, presetName, std::move(values)};
        };
        return std::vector<EqualizerPreset>{
            make("flat", "平直", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
            make("music", "音乐", {2, 2, 1, 0, -1, 0, 1, 2, 1, 0}),
            make("movie", "电影", {3, 3, 2, 0, -1, 1, 2, 1, 0, 0}),
            make("voice", "人声清晰", {-3, -2, -1, -1, 0, 2, 3, 2, 0, -1}),
            make("bass", "低音增强", {4, 5, 4, 2, 0, 0, 0, 0, 0, 0}),
            make("soft", "柔和", {1, 1, 0, 0, 0, -1, -1, -2, -3, -4}),
        };
    }();
    return presets;
}
