// The appearance section's state from the interface settings: the menus' lenient reads, the switches, the
// swatches and icon styles, and the glass density's percent.
#include "ui/settings/settings_interface_state.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

using ui::AppearanceOptionsState;
using ui::InterfaceOptionsState;
using ui::MenuChoice;

// The checked index and the shown title can disagree by design: with an unknown value nothing is
// checked, yet the title falls back to the first option. "Top" differs from "top" only in case, so
// it gives nullopt and "屏幕底部".
TEST(SettingsInterfaceState, MenuChoiceChecksOnlyAnExactMatchAndShowsTheFirstOptionOtherwise) {
    struct Case {
        std::span<const ui::MenuOption> options;
        std::string value;
        std::optional<std::size_t> checked;
        std::string_view title;
    };
    // Values are matched by their stored key and not by their title, which is why "屏幕顶部" itself
    // counts as unknown. Spaces are not trimmed either, as "dark " shows.
    const Case cases[] = {
        {ui::kHudPositionOptions, "bottom", 0, "屏幕底部"},
        {ui::kHudPositionOptions, "top", 1, "屏幕顶部"},
        {ui::kHudPositionOptions, "center", 2, "屏幕中央"},
        {ui::kHudPositionOptions, "Top", std::nullopt, "屏幕底部"},
        {ui::kHudPositionOptions, "middle", std::nullopt, "屏幕底部"},
        {ui::kHudPositionOptions, "", std::nullopt, "屏幕底部"},
        {ui::kHudPositionOptions, "屏幕顶部", std::nullopt, "屏幕底部"},
        {ui::kHudStyleOptions, "glass", 0, "毛玻璃"},
        {ui::kHudStyleOptions, "dark", 1, "深色"},
        {ui::kHudStyleOptions, "dark ", std::nullopt, "毛玻璃"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const MenuChoice choice(c.options, c.value);
        EXPECT_EQ(choice.checkedIndex(), c.checked);
        EXPECT_EQ(choice.currentTitle(), c.title);
    }
    // Without options there is no first entry to fall back on, so the title must be empty and
    // nothing may be read from the span.
    EXPECT_EQ(MenuChoice({}, "bottom").currentTitle(), "") << "no options";
}

TEST(SettingsInterfaceState, InterfaceOptionsFollowTheSettingsAndTheMenusShowOnlyWithTheDisplayOn) {
    const InterfaceOptionsState defaults = InterfaceOptionsState::of(InterfaceSettings());
    EXPECT_FALSE(defaults.compact);
    EXPECT_TRUE(defaults.showInput);
    EXPECT_TRUE(defaults.showAppIcons);
    // The two menus depend on hudEnabled, which is on by default and switched off in the second
    // half.
    EXPECT_TRUE(defaults.showsHUDOptions());
    EXPECT_EQ(defaults.hudPosition.currentTitle(), "屏幕底部");
    EXPECT_EQ(defaults.hudStyle.currentTitle(), "毛玻璃");

    InterfaceSettings settings;
    settings.compact = true;
    settings.showInput = false;
    settings.showAppIcons = false;
    settings.hudEnabled = false;
    // An unknown position checks that reading the state does not normalise it: no option is
    // checked, but value() still returns the stored text.
    settings.hudPosition = "somewhere";
    settings.hudStyle = "dark";
    const InterfaceOptionsState state = InterfaceOptionsState::of(settings);
    EXPECT_TRUE(state.compact);
    EXPECT_FALSE(state.showInput);
    EXPECT_FALSE(state.showAppIcons);
    EXPECT_FALSE(state.showsHUDOptions());
    EXPECT_EQ(state.hudPosition.checkedIndex(), std::nullopt);
    EXPECT_EQ(state.hudPosition.value(), "somewhere") << "kept as stored until chosen again";
    EXPECT_EQ(state.hudStyle.checkedIndex(), 1u);
    // Equality covers the state's values, and reading the same settings twice gives equal states.
    EXPECT_NE(state, defaults);
    EXPECT_EQ(state, InterfaceOptionsState::of(settings));
}

// density is the usable fraction and densityPercent() its rounded display. 0.125 gives 12.5 and so
// 13, where rounding halves to even would give 12.
TEST(SettingsInterfaceState, DensityPercentRoundsHalvesAwayFromZeroAndDefaultsTo35) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::optional<double> stored;
        double density;
        int percent;
    };
    // Finite values are clamped to 0 through 1, so 1.7 becomes 1.0 and -0.2 becomes 0.0. Values
    // that are not finite count as absent instead: infinity gives 0.35, not 1.0. Rounding affects
    // the percent alone, so 0.999 keeps its density and shows 100.
    const Case cases[] = {
        {std::nullopt, 0.35, 35}, {0.125, 0.125, 13}, {0.004, 0.004, 0},   {0.005, 0.005, 1},
        {1.7, 1.0, 100},          {-0.2, 0.0, 0},     {nan, 0.35, 35},     {inf, 0.35, 35},
        {-inf, 0.35, 35},         {0.35, 0.35, 35},   {0.999, 0.999, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        InterfaceSettings settings;
        settings.panelGlassDensity = c.stored;
        const AppearanceOptionsState state = AppearanceOptionsState::of(settings);
        // Exact comparison works because the density is the stored value, a bound or the default,
        // with no arithmetic in between.
        EXPECT_EQ(state.density, c.density);
        EXPECT_EQ(state.densityPercent(), c.percent);
        EXPECT_EQ(state.densityAccessibleValue(), std::to_string(c.percent) + "%");
    }
}

// Covers three independent settings that share one rule: an unknown or absent value reads as the
// default, and the others are not affected by it.
TEST(SettingsInterfaceState, ModeThemeAndIconStyleReadLenientlyWithTheirSpokenTexts) {
    const AppearanceOptionsState defaults = AppearanceOptionsState::of(InterfaceSettings());
    EXPECT_EQ(defaults.mode, AppearanceMode::system);
    // Listed in swatch order, since the loop looks names up by swatch index. A further swatch
    // needs its name added here.
    const std::string names[] = {"经典灰绿", "翡翠绿", "海洋蓝", "鸢尾紫", "暖琥珀"};
    for (std::size_t i = 0; i < defaults.swatches.size(); ++i) {
        EXPECT_EQ(defaults.swatches[i].name, names[i]);
        EXPECT_EQ(defaults.swatches[i].accessibleName(), names[i] + "主题");
        // Without a stored theme the first swatch counts as selected, so the page never starts
        // without a selection.
        EXPECT_EQ(defaults.swatches[i].selected, i == 0);
        EXPECT_EQ(defaults.swatches[i].accessibleValue(), i == 0 ? "已选择" : "未选择");
    }
    EXPECT_EQ(defaults.iconStyles[0].accessibleName(), "设备图标，新版");
    EXPECT_EQ(defaults.iconStyles[0].help, "按设备类型和连接方式显示图标");
    EXPECT_EQ(defaults.iconStyles[1].accessibleName(), "设备图标，经典");
    EXPECT_EQ(defaults.iconStyles[1].help, "使用 1.7 的系统图标");

    struct Case {
        std::optional<std::string> mode, theme, icons;
        AppearanceMode expectedMode;
        std::size_t selectedSwatch;
        std::size_t selectedStyle;
    };
    // The numbers are positions in the swatch and style lists: "iris" is swatch 3 and "classic" is
    // style 1. In the third row the capitals alone make all three values unknown, giving system, 0
    // and 0. The last row has a theme without the other two settings.
    const Case cases[] = {
        {"dark", "iris", "classic", AppearanceMode::dark, 3, 1},
        {"light", "amber", "brevaly", AppearanceMode::light, 4, 0},
        {"Dark", "Ocean", "Classic", AppearanceMode::system, 0, 0},
        {"dim", "", "classic ", AppearanceMode::system, 0, 0},
        {std::nullopt, "emerald", std::nullopt, AppearanceMode::system, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme.value_or("none"));
        InterfaceSettings settings;
        settings.appearanceMode = c.mode;
        settings.themeID = c.theme;
        settings.deviceIconStyleID = c.icons;
        const AppearanceOptionsState state = AppearanceOptionsState::of(settings);
        EXPECT_EQ(state.mode, c.expectedMode);
        for (std::size_t i = 0; i < state.swatches.size(); ++i)
            EXPECT_EQ(state.swatches[i].selected, i == c.selectedSwatch) << i;
        for (std::size_t i = 0; i < state.iconStyles.size(); ++i) {
            EXPECT_EQ(state.iconStyles[i].selected, i == c.selectedStyle) << i;
            // Pressing the style already selected must not write. That also holds when it is
            // selected by fallback, as with "Classic", where style 0 shows as selected and its
            // press leaves the unknown text stored.
            EXPECT_EQ(state.iconStyles[i].pressWrites(), i != c.selectedStyle) << i;
        }
    }
}

TEST(SettingsInterfaceState, ModeSegmentsInOrder) {
    // Stops the test before the indexed reads below if the list has another length.
    ASSERT_EQ(ui::kAppearanceModes.size(), 3u);
    EXPECT_EQ(ui::kAppearanceModes[0].title, "跟随系统");
    EXPECT_EQ(ui::kAppearanceModes[1].title, "浅色");
    EXPECT_EQ(ui::kAppearanceModes[2].title, "深色");
    EXPECT_EQ(ui::kAppearanceModes[2].mode, AppearanceMode::dark);
}

} // namespace
