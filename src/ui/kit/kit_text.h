// The texts the controls show, as plain functions (no Qt): the whole-percent text of a level and the
// fader's spoken value. Pure; any thread.
#pragma once

#include <string>

namespace ui {

// The level × 100 rounded to the nearest whole number (halves away from zero). A value that is not finite
// counts as 0, so no NaN or infinity is ever converted to an integer.
long long wholePercent(double level);
// wholePercent followed by "%".
std::string percentText(double level);
// The fader's value text: percentText, with "已静音，" in front when muted.
std::string faderValueText(double level, bool muted);
// The fader's tooltip: the value text and how the keys move it.
std::string faderToolTip(const std::string& valueText);

} // namespace ui
