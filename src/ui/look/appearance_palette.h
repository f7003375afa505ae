// The interface's colours as plain values: the twelve theme tables (AppearancePalette), the ten fixed
// colours and the themed members of PanelTheme, each resolved for a theme, a light or dark appearance and
// the increase-contrast option. Every colour is an opaque sRGB 0xRRGGBB value. No Qt; any thread.
#pragma once

#include "settings/interface_settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The five themes in table order (the column index of every theme table).
inline constexpr std::array<AppearanceTheme, 5> kAllThemes{AppearanceTheme::classic, AppearanceTheme::emerald,
                                                           AppearanceTheme::ocean, AppearanceTheme::iris,
                                                           AppearanceTheme::amber};

// A linear gradient of two opaque colours, always from the top-leading to the bottom-trailing corner.
struct LinearGradient {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    bool operator==(const LinearGradient&) const = default;
};

// One theme's column of the twelve theme tables.
struct AppearancePalette {
    std::uint32_t accentLight = 0;
    std::uint32_t accentDark = 0;
    std::uint32_t accentHighLight = 0;
    std::uint32_t accentSurfaceLight = 0;
    std::uint32_t accentSurfaceDark = 0;
    std::uint32_t backgroundLight = 0;
    std::uint32_t backgroundDark = 0;
    std::uint32_t gradientStart = 0;
    std::uint32_t gradientEnd = 0;
    std::uint32_t outputText = 0;
    std::uint32_t accentHighDark = 0;
    std::uint32_t outputBorder = 0;

    static AppearancePalette of(AppearanceTheme theme);
    // gradientStart to gradientEnd.
    LinearGradient gradient() const { return {gradientStart, gradientEnd}; }
    bool operator==(const AppearancePalette&) const = default;
};

// A colour with a light and a dark value and optional increased-contrast variants.
struct AdaptiveColor {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;
    std::optional<std::uint32_t> highLight;
    std::optional<std::uint32_t> highDark;

    // With increased contrast the high variant of that brightness, falling back to the normal one.
    std::uint32_t resolve(bool dark, bool increaseContrast) const;
};

// Every colour member of PanelTheme: the ten fixed ones, then the seven themed colours.
enum class ThemeColor {
    card,
    subdued,
    border,
    textPrimary,
    textSecondary,
    mixerSecondary,
    warning,
    warningSurface,
    danger,
    dangerSurface,
    background,
    accent,
    accentSurface,
    outputText,
    outputSecondary,
    outputSurface,
    outputBorder,
};
inline constexpr int kThemeColorCount = 17;
std::string_view name(ThemeColor color);
// The member by its name; none for any other text.
std::optional<ThemeColor> themeColorNamed(std::string_view name);

// The four system colours the equaliser's band slider and the settings pages use, as our own values (the
// platform's named colours are not here): a light, a dark and increased-contrast variants of each.
enum class SystemColor { separator, secondaryLabel, tertiaryLabel, controlBackground };
inline constexpr int kSystemColorCount = 4;
std::string_view name(SystemColor color);
std::optional<SystemColor> systemColorNamed(std::string_view name);
AdaptiveColor adaptive(SystemColor color);
// The colour's value for that appearance and contrast.
std::uint32_t systemColor(SystemColor color, bool dark, bool increaseContrast);

namespace PanelTheme {
// The member as a dynamic colour of `theme` (fixed members ignore the theme; the output colours other
// than the border are the same in every appearance).
AdaptiveColor adaptive(ThemeColor color, AppearanceTheme theme);
// The member's value for that theme, appearance and contrast.
std::uint32_t color(ThemeColor color, AppearanceTheme theme, bool dark, bool increaseContrast);
// The opacity of the current output card: 0.88 for classic, 0.98 otherwise.
double outputOpacity(AppearanceTheme theme);
// The current output card's gradient: classic has its own stops, the others their palette's gradient.
LinearGradient mixerOutputGradient(AppearanceTheme theme);
} // namespace PanelTheme
