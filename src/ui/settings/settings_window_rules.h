// The settings window's two rules, as plain functions of what the window sees: where it goes so that it does
// not cover the menu-bar panel, and its level (one above the panel while the user works in it). Rectangles
// are in global coordinates with y growing downwards. Pure; main thread.
#pragma once

#include <optional>

namespace ui {

struct ScreenRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    // Overlapping areas; rectangles that only touch, or have no area, do not intersect.
    bool intersects(const ScreenRect& other) const;
    bool operator==(const ScreenRect&) const = default;
};

// The window's content size when it is made, and the smallest one it allows.
inline constexpr double kSettingsContentWidth = 770;
inline constexpr double kSettingsContentHeight = 650;
inline constexpr double kSettingsMinimumWidth = 730;
inline constexpr double kSettingsMinimumHeight = 520;
// The gap kept between the window and the panel.
inline constexpr double kPanelGap = 16;

// The frame that keeps the window beside the panel, or none when it keeps its position: no panel frame
// given, no visible frame (the window is on no screen), or the window does not cover the panel. The left of
// the panel wins when it fits (exactly at the visible frame's left edge included), then the right; else the
// window goes to the visible frame's left edge. The top is clamped into the visible frame, the bottom edge
// winning for a window taller than it.
std::optional<ScreenRect> placeBesidePanel(const ScreenRect& frame, const std::optional<ScreenRect>& panel,
                                           const std::optional<ScreenRect>& visibleFrame);

struct SettingsLevelInputs {
    bool windowVisible = false;
    bool applicationActive = false;
    // The window is key; a sheet or alert of it is a popup inside it, so it counts too.
    bool windowKey = false;
    // The panel's level while the panel exists and is shown; none otherwise.
    std::optional<int> visiblePanelLevel;
};

// One level above the panel while the window is shown, key and in the active application and the panel is
// shown; none (the normal level) in every other case.
std::optional<int> raisedLevel(const SettingsLevelInputs& inputs);

} // namespace ui
