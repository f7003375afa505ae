/*
 * Maps band values to knob positions and back; valueAt undoes knobY, up to the rounding to a step.
 */
#include "ui/equaliser/band_slider_geometry.h"

#include <algorithm>
#include <cmath>

namespace ui::BandSliderGeometry {

double snap(double value) {
    if (std::isnan(value)) return 0;
    // std::round takes halves away from zero.
    return std::clamp(std::round(value / step) * step, -limit, limit);
}

// The floor of 1 keeps valueAt from dividing by zero at heights of 12 or less.
double span(double height) {
    return std::max(height - 2 * inset, 1.0);
}

double knobY(double value, double height) {
    double t = 0;
    if (value >= limit)
        t = 1;
    else if (value >= -limit)
        t = (value + limit) / (2 * limit); // NaN fails both tests: t stays 0
    return span(height) * (1 - t) + inset;
}

// At height 132 the span is 120, so y = 36 gives f = 0.25 and +6 dB.
double valueAt(double y, double height) {
    double f = (y - inset) / span(height);
    f = (std::isnan(f) || f < 0) ? 0 : std::min(f, 1.0);
    return snap(2 * limit * (1 - f) - limit);
}

} // namespace ui::BandSliderGeometry
