// What the frequency-response graph and the band curve draw, as plain values: the graph's 241 levels from
// 20 Hz to 20 kHz with the preamp and the compensation the engine applies (so the curve is what is heard),
// its grid and scale, and the monotone cubic through the knob centres of the band sliders. Plain C++
// without Qt; any thread.
#pragma once

#include "settings/device_eq.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct EqualizerResponse {
    static constexpr std::size_t sampleCount = 241;
    static constexpr double rangeDB = 24; // the plot spans -24...+24 dB
    // The grid lines at +12, 0 and -12 dB, as fractions of the plot's height from the top.
    static constexpr std::array<double, 3> gridFractions{0.25, 0.5, 0.75};

    // The level offsets: ten-band, the clamped preamp and the automatic headroom; five-band, no preamp and
    // the largest band gain (at least 0).
    double pre = 0;
    double comp = 0;
    // DeviceEQ::compensationDB at the rate: what the compensation text shows (0 in five-band mode).
    float headroomDB = 0;
    bool enabled = false;
    // dB, each limited to ±24; all 0 while the equaliser is off.
    std::vector<double> values;

    static EqualizerResponse make(const DeviceEQ& eq, double sampleRate);
    // f(i) = 20 × 1000^(i / 240) Hz.
    static double frequency(std::size_t i);
    static const std::array<double, sampleCount>& frequencies();

    // A level's distance from the plot's top edge: +24 dB at 0, 0 dB in the middle, -24 dB at the bottom.
    static double y(double valueDB, double height);
    // Sample i's distance from the plot's left edge.
    static double x(std::size_t i, double width);

    struct ScaleLabel {
        std::string text; // "-12", "0", "+12"
        double value;     // dB
    };
    // From the bottom: -12, 0, +12.
    static const std::array<ScaleLabel, 3>& scaleLabels();
};

struct CurvePoint {
    double x = 0, y = 0;
    bool operator==(const CurvePoint&) const = default;
};

// The band curve: a monotone cubic (Fritsch–Butland tangents) through the knob centres, as Bézier segments.
struct BandCurvePath {
    struct Segment {
        CurvePoint control1, control2, to;
        bool operator==(const Segment&) const = default;
    };
    std::optional<CurvePoint> start; // none: empty path
    std::vector<Segment> segments;

    static BandCurvePath make(const std::vector<CurvePoint>& points);
    // The knob centre of a slider showing `gain` whose bounds are (x, y, width, height) in the curve's
    // coordinates.
    static CurvePoint knobCentre(double gain, double x, double y, double width, double height);
};

} // namespace ui
