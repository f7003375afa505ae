/*
 * Computes the plain numbers behind two drawings: the response graph's levels and the smooth curve
 * through the slider knobs. EqualizerResponse::make() evaluates the setting at a fixed logarithmic
 * frequency table, then applies preamp, compensation and plot limits; x() and y() map samples and
 * levels to plot coordinates. BandCurvePath turns knob centres into cubic Bézier segments.
 */
#include "ui/equaliser/equalizer_response.h"

#include "ui/equaliser/band_slider_geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

// Equal index steps are equal frequency ratios: i = 0 gives 20 Hz, 120 about 632 Hz and 240 gives
// 20 kHz.
double EqualizerResponse::frequency(std::size_t i) {
    return 20 * std::pow(1000.0, static_cast<double>(i) / double(sampleCount - 1));
}

const std::array<double, EqualizerResponse::sampleCount>& EqualizerResponse::frequencies() {
    static const auto table = [] {
        std::array<double, sampleCount> f{};
        for (std::size_t i = 0; i < sampleCount; ++i)
            f[i] = frequency(i);
        return f;
    }();
    return table;
}

EqualizerResponse EqualizerResponse::make(const DeviceEQ& eq, double sampleRate) {
    EqualizerResponse r;
    r.enabled = eq.enabled;
    if (eq.isTenBand()) {
        r.pre = eq.normalizedPreamp();
        r.headroomDB = eq.compensationDB(sampleRate);
        r.comp = r.headroomDB;
    } else {
        const auto gains = eq.normalizedBands();
        // The floor of 0 keeps an all-negative setting from being raised. Gains of -2, -1, 3, 2, 0
        // give 3.
        r.comp = gains.empty() ? 0.0 : std::max(double(*std::max_element(gains.begin(), gains.end())), 0.0);
    }
    // Comes after the offsets are set, so headroomDB is filled in even while the equaliser is off
    // and the line is flat.
    if (!r.enabled) {
        r.values.assign(sampleCount, 0.0);
        return r;
    }
    r.values = eq.responseDB(frequencies(), sampleRate);
    for (double& v : r.values)
        v = std::clamp(r.pre + v - r.comp, -rangeDB, rangeDB);
    return r;
}

// At height 200, +12 dB gives 200 × 12 / 48 = 50, the first grid fraction of 0.25.
double EqualizerResponse::y(double valueDB, double height) {
    return height * (rangeDB - valueDB) / (2 * rangeDB);
}

double EqualizerResponse::x(std::size_t i, double width) {
    return width * static_cast<double>(i) / double(sampleCount - 1);
}

const std::array<EqualizerResponse::ScaleLabel, 3>& EqualizerResponse::scaleLabels() {
    static const std::array<ScaleLabel, 3> labels = [] {
        std::array<ScaleLabel, 3> out;
        const long long marks[] = {-12, 0, 12};
        for (std::size_t i = 0; i < 3; ++i)
            out[i] = {(marks[i] >= 1 ? "+" : "") + std::to_string(marks[i]), double(marks[i])};
        return out;
    }();
    return labels;
}

// The points must come in ascending x. No points give an empty path, one gives a start without
// segments, and two give a straight line.
BandCurvePath BandCurvePath::make(const std::vector<CurvePoint>& p) {
    BandCurvePath path;
    const std::size_t n = p.size();
    if (n == 0) return path;
    path.start = p[0];
    if (n == 1) return path;
    std::vector<double> h(n - 1), d(n - 1), m(n);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // Two knobs at the same x would divide by zero.
        h[k] = std::max(p[k + 1].x - p[k].x, 0.001);
        d[k] = (p[k + 1].y - p[k].y) / h[k];
    }
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    // A weighted harmonic mean of the neighbouring slopes, which leans to the flatter one: equal
    // spacing with slopes 1 and 3 gives 1.5. Requiring a positive product keeps the curve from
    // overshooting a knob and also rules out a division by zero.
    for (std::size_t k = 1; k + 1 < n; ++k)
        m[k] = d[k - 1] * d[k] > 0
                   ? 3 * (h[k - 1] + h[k]) / ((2 * h[k] + h[k - 1]) / d[k - 1] + (h[k] + 2 * h[k - 1]) / d[k])
                   : 0; // a local extreme or a flat neighbour
    // Control points lie a third of the interval along each end's tangent, the Bézier form of a
    // cubic with those end slopes.
    for (std::size_t k = 0; k + 1 < n; ++k)
        path.segments.push_back({{p[k].x + h[k] / 3, p[k].y + m[k] * h[k] / 3},
                                 {p[k + 1].x - h[k] / 3, p[k + 1].y - m[k + 1] * h[k] / 3},
                                 p[k + 1]});
    return path;
}

CurvePoint BandCurvePath::knobCentre(double gain, double x, double y, double width, double height) {
    return {x + width / 2, y + BandSliderGeometry::knobY(gain, height)};
}

} // namespace ui
