#include "ui/kit/kit_text.h"

#include <algorithm>
#include <cmath>

namespace ui {

long long wholePercent(double level) {
    if (!std::isfinite(level)) return 0;
    // Far beyond any level; keeps the conversion defined for absurd inputs.
    const double percent = std::clamp(std::round(level * 100), -1e15, 1e15);
    return static_cast<long long>(percent);
}

std::string percentText(double level) {
    return std::to_string(wholePercent(level)) + "%";
}

std::string faderValueText(double level, bool muted) {
    return (muted ? "已静音，" : "") + percentText(level);
}

std::string faderToolTip(const std::string& valueText) {
    return valueText + " · 方向键调节 1%，按住 Shift 调节 5%";
}

} // namespace ui
