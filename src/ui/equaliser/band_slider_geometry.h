// The band slider's geometry and step, shared by the slider, its drawing and the band curve: values from
// -12 to +12 dB in 0.5 dB steps, laid out top-down over the slider's height less a 6-point inset at either
// end. Pure functions; any thread.
#pragma once

namespace ui::BandSliderGeometry {

inline constexpr double inset = 6;      // points from either edge to the ±12 dB knob centres
inline constexpr double limit = 12;     // dB
inline constexpr double step = 0.5;     // dB
inline constexpr double trackWidth = 2; // points
inline constexpr double knobSize = 10;  // points

// The multiple of 0.5 nearest to the value (halves away from zero), limited to -12...+12. A value that is
// not a number gives 0.
double snap(double value);

// The distance over which -12...+12 dB is laid out: max(height - 12, 1).
double span(double height);

// The knob centre's distance from the top edge for a value: +12 dB (and above) at 6, -12 dB (and below, or
// not a number) at 6 + span.
double knobY(double value, double height);

// The snapped value under a point `y` from the top edge; above the top inset +12, below the bottom -12.
double valueAt(double y, double height);

} // namespace ui::BandSliderGeometry
