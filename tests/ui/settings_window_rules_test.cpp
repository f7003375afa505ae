// The settings window's placement beside the panel and its level rule, in y-down global coordinates.
#include "ui/settings/settings_window_rules.h"

#include <gtest/gtest.h>

namespace {

using ui::ScreenRect;

// A 1440 × 900 screen whose visible frame starts under a 25-point menu bar, and a second one to its right.
constexpr ScreenRect kVisible{0, 25, 1440, 875};
constexpr ScreenRect kSecondVisible{1440, 0, 1920, 1080};
constexpr double kW = 770;
constexpr double kH = 650;

// Three places are tried in turn: left of the panel, right of it, then the visible left edge. Both
// sides keep 16 points between window and panel: 1030 - 16 - 770 = 244 on the left, 100 + 400 + 16
// = 516 on the right.
TEST(SettingsPlacement, BesideThePanelLeftThenRightThenTheVisibleLeftEdge) {
    struct Case {
        const char* name;
        ScreenRect frame;
        ScreenRect panel;
        ScreenRect visible;
        ScreenRect expected;
    };
    // A side still fits when the window ends exactly on the visible edge: a panel at 786 gives x =
    // 786 - 16 - 770 = 0, while 785 gives -1 and falls through. Vertically the bottom limit is 25
    // + 875 = 900, so a 650-high window at 400 moves up to 250. For a 950-high one the bottom
    // limit wins over the top, giving 900 - 950 = -50.
    const Case cases[] = {
        {"left fits", {800, 100, kW, kH}, {1030, 30, 400, 600}, kVisible, {244, 100, kW, kH}},
        {"left exactly at the visible left edge",
         {500, 100, kW, kH},
         {786, 30, 400, 600},
         kVisible,
         {0, 100, kW, kH}},
        {"left exactly at the visible left edge, with room on the right too",
         {500, 100, kW, kH},
         {786, 30, 100, 600},
         {0, 25, 2000, 875},
         {0, 100, kW, kH}},
        {"one point short on the left, no room right",
         {500, 100, kW, kH},
         {785, 30, 400, 600},
         kVisible,
         {0, 100, kW, kH}},
        {"right", {0, 100, kW, kH}, {100, 30, 400, 600}, kVisible, {516, 100, kW, kH}},
        {"right exactly at the visible right edge",
         {0, 100, kW, kH},
         {254, 30, 400, 600},
         kVisible,
         {670, 100, kW, kH}},
        {"neither: the visible left edge, over the panel",
         {0, 100, kW, kH},
         {300, 30, 400, 600},
         {0, 25, 1000, 875},
         {0, 100, kW, kH}},
        {"on a second screen",
         {1800, 200, kW, kH},
         {2000, 30, 400, 600},
         kSecondVisible,
         {2416, 200, kW, kH}},
        {"top above the visible frame comes down",
         {800, 0, kW, kH},
         {1030, 30, 400, 600},
         kVisible,
         {244, 25, kW, kH}},
        {"bottom below the visible frame comes up",
         {800, 400, kW, kH},
         {1030, 30, 400, 600},
         kVisible,
         {244, 250, kW, kH}},
        {"taller than the visible frame: its bottom on the visible bottom",
         {800, 100, kW, 950},
         {1030, 30, 400, 600},
         kVisible,
         {244, -50, kW, 950}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::placeBesidePanel(c.frame, c.panel, c.visible), c.expected);
    }
}

// nullopt means the window stays where it is. The frame covers x 0 to 770 and y 100 to 750, so
// panels at x = 770 or y = 750 share only an edge with it, which does not count as overlap.
TEST(SettingsPlacement, KeepsItsPositionWithoutPanelScreenOrOverlap) {
    const ScreenRect frame{0, 100, kW, kH};
    EXPECT_EQ(ui::placeBesidePanel(frame, std::nullopt, kVisible), std::nullopt) << "no panel frame";
    EXPECT_EQ(ui::placeBesidePanel(frame, ScreenRect{300, 30, 400, 600}, std::nullopt), std::nullopt)
        << "on no screen";
    EXPECT_EQ(ui::placeBesidePanel(frame, ScreenRect{1030, 30, 400, 600}, kVisible), std::nullopt) << "apart";
    EXPECT_EQ(ui::placeBesidePanel(frame, ScreenRect{770, 30, 400, 600}, kVisible), std::nullopt)
        << "edges touching";
    EXPECT_EQ(ui::placeBesidePanel(ScreenRect{700, 100, kW, kH}, ScreenRect{300, 30, 400, 600}, kVisible),
              std::nullopt)
        << "edges touching, the panel on the left";
    EXPECT_EQ(ui::placeBesidePanel(frame, ScreenRect{300, 750, 400, 600}, kVisible), std::nullopt)
        << "touching below";
    // This panel lies at x = 300, inside the window's span, so only its zero width keeps it from
    // counting as overlap.
    EXPECT_EQ(ui::placeBesidePanel(frame, ScreenRect{300, 200, 0, 600}, kVisible), std::nullopt)
        << "a panel frame without area";
}

// The raised level is the visible panel's level plus one, 25 to 26 and 3 to 4; nullopt stands for
// the normal level.
TEST(SettingsLevel, OneAboveThePanelOnlyWhileShownKeyActiveAndThePanelShown) {
    const ui::SettingsLevelInputs raised{true, true, true, 25};
    EXPECT_EQ(ui::raisedLevel(raised), 26);
    ui::SettingsLevelInputs other = raised;
    other.visiblePanelLevel = 3;
    EXPECT_EQ(ui::raisedLevel(other), 4) << "follows the panel's own level";

    struct Case {
        const char* name;
        ui::SettingsLevelInputs inputs;
    };
    // Each of the first four rows takes away one condition of the raised case, so a row that still
    // gets a level points at the condition being ignored.
    const Case normal[] = {
        {"hidden", {false, true, true, 25}},
        {"application inactive", {true, false, true, 25}},
        {"another window key", {true, true, false, 25}},
        {"panel hidden or gone", {true, true, true, std::nullopt}},
        {"nothing", {}},
    };
    for (const Case& c : normal)
        EXPECT_EQ(ui::raisedLevel(c.inputs), std::nullopt) << c.name;
}

} // namespace
