#include "ui/settings/settings_window_rules.h"

#include <algorithm>

namespace ui {

bool ScreenRect::intersects(const ScreenRect& other) const {
    if (width <= 0 || height <= 0 || other.width <= 0 || other.height <= 0) return false;
    return left < other.right() && other.left < right() && top < other.bottom() && other.top < bottom();
}

std::optional<ScreenRect> placeBesidePanel(const ScreenRect& frame, const std::optional<ScreenRect>& panel,
                                           const std::optional<ScreenRect>& visibleFrame) {
    if (!panel || !visibleFrame || !frame.intersects(*panel)) return std::nullopt;
    const ScreenRect& v = *visibleFrame;
    double x = panel->left - kPanelGap - frame.width;
    if (x < v.left) {
        x = panel->right() + kPanelGap;
        if (x + frame.width > v.right()) x = v.left;
    }
    // min(max(...)) rather than std::clamp: the bounds cross for a window taller than the visible frame.
    const double top = std::min(std::max(frame.top, v.top), v.bottom() - frame.height);
    return ScreenRect{x, top, frame.width, frame.height};
}

std::optional<int> raisedLevel(const SettingsLevelInputs& inputs) {
    if (!inputs.windowVisible || !inputs.applicationActive || !inputs.windowKey || !inputs.visiblePanelLevel)
        return std::nullopt;
    return *inputs.visiblePanelLevel + 1;
}

} // namespace ui
