/*
 * Resolves a colour in two steps: adaptive() gathers its light, dark and optional high-contrast
 * values, and AdaptiveColor::resolve() picks one of them. Themed members get their values from
 * AppearancePalette::of(), which reads one column out of the tables below; the other members are
 * literals. Tables, names and enumerators are matched by position alone, so reordering an enum or
 * the palette's fields means reordering the lists here too.
 */
#include "ui/look/appearance_palette.h"

#include <cstddef>

namespace {

using Column = std::array<std::uint32_t, 5>;

// The theme tables, one column per theme in kAllThemes order.
constexpr Column kAccentLight{0x286b60, 0x007b66, 0x175ccd, 0x7043c8, 0xa94e0d};
constexpr Column kAccentDark{0x91caba, 0x4ce3b2, 0x77b8ff, 0xc3a0ff, 0xffbe70};
// Replaces kAccentLight when contrast is increased, with a darker value: classic goes from
// 0x286b60 to 0x145448.
constexpr Column kAccentHighLight{0x145448, 0x005845, 0x124497, 0x522b9d, 0x793804};
// The two surface tables have no high-contrast partner, so accentSurface stays the same when
// contrast is increased.
constexpr Column kAccentSurfaceLight{0xe5f0e9, 0xd6f8e9, 0xe0eeff, 0xeee5ff, 0xfff0d9};
constexpr Column kAccentSurfaceDark{0x30483e, 0x134c3c, 0x193b60, 0x3d2b5e, 0x55361c};
constexpr Column kBackgroundLight{0xf2f3ef, 0xf3f8f5, 0xf3f7fc, 0xf8f5fc, 0xfcf7f0};
constexpr Column kBackgroundDark{0x181e1d, 0x141f1b, 0x151c28, 0x1d1827, 0x241c16};
// mixerOutputGradient() does not use the classic column of this table, but
// AppearancePalette::gradient() still returns it.
constexpr Column kGradientStart{0x254c42, 0x00806b, 0x2463d5, 0x8050cd, 0xae570c};
// Also the outputSurface colour, for classic as well.
constexpr Column kGradientEnd{0x142d28, 0x006866, 0x174699, 0x533093, 0x824017};
constexpr Column kOutputText{0xf3f8f5, 0xf5fff9, 0xf5faff, 0xfcf8ff, 0xfffaf2};
// Serves three members: the accent in dark with increased contrast, outputSecondary in every
// appearance, and outputBorder with increased contrast. A change here shows in all of them.
constexpr Column kAccentHighDark{0xb5dfc9, 0xd9fff0, 0xd5eaff, 0xede0ff, 0xffe7c4};
constexpr Column kOutputBorder{0x466659, 0x2ab794, 0x6099f0, 0xae83ec, 0xe89b44};

// The classic output card's own stops (not the classic palette's gradient).
constexpr LinearGradient kClassicOutputGradient{0x243b35, 0x182925};

std::size_t column(AppearanceTheme theme) {
    // The enumerator's own value is the index, so AppearanceTheme has to number its themes 0 to 4
    // in the order of kAllThemes.
    return static_cast<std::size_t>(theme);
}

AdaptiveColor fixed(std::uint32_t value) {
    // With the high variants left empty, resolve() falls back to the same value whatever the
    // appearance and contrast.
    return {value, value, std::nullopt, std::nullopt};
}

// Must follow the order of ThemeColor: "border" is at index 2, as ThemeColor::border is. A name
// too few still compiles and leaves an empty string at the end.
constexpr std::array<std::string_view, kThemeColorCount> kNames{
    "card",          "subdued",        "border",          "textPrimary",   "textSecondary", "mixerSecondary",
    "warning",       "warningSurface", "danger",          "dangerSurface", "background",    "accent",
    "accentSurface", "outputText",     "outputSecondary", "outputSurface", "outputBorder"};

constexpr std::array<std::string_view, kSystemColorCount> kSystemNames{"separator", "secondaryLabel",
                                                                       "tertiaryLabel", "controlBackground"};

// The enumerator whose name (in enumeration order) is `text`.
template <class Color, std::size_t N>
std::optional<Color> named(const std::array<std::string_view, N>& names, std::string_view text) {
    // The match is exact and case-sensitive. The index is cast straight to the enum, which needs
    // enumerators that count from 0 without gaps: "accent" is found at 11, the value of
    // ThemeColor::accent.
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text) return static_cast<Color>(i);
    return std::nullopt;
}

} // namespace

AppearancePalette AppearancePalette::of(AppearanceTheme theme) {
    const std::size_t c = column(theme);
    // The values fill the fields in declaration order. They all have the same type, so two swapped
    // entries would compile and exchange two colours.
    return {kAccentLight[c],       kAccentDark[c],      kAccentHighLight[c], kAccentSurfaceLight[c],
            kAccentSurfaceDark[c], kBackgroundLight[c], kBackgroundDark[c],  kGradientStart[c],
            kGradientEnd[c],       kOutputText[c],      kAccentHighDark[c],  kOutputBorder[c]};
}

std::uint32_t AdaptiveColor::resolve(bool isDark, bool increaseContrast) const {
    // The fallback is made separately for each brightness. In dark with increased contrast, border
    // gives its own 0x91a69a, while card has no high variant and stays 0x232b29.
    if (increaseContrast) return isDark ? highDark.value_or(dark) : highLight.value_or(light);
    return isDark ? dark : light;
}

std::string_view name(ThemeColor color) {
    return kNames[static_cast<std::size_t>(color)];
}

std::optional<ThemeColor> themeColorNamed(std::string_view text) {
    return named<ThemeColor>(kNames, text);
}

std::string_view name(SystemColor color) {
    return kSystemNames[static_cast<std::size_t>(color)];
}

std::optional<SystemColor> systemColorNamed(std::string_view text) {
    return named<SystemColor>(kSystemNames, text);
}

AdaptiveColor adaptive(SystemColor color) {
    switch (color) {
    case SystemColor::separator:
        // The order is light, dark, high light, high dark, here and in the theme's switch below.
        return {0xd8dcd9, 0x3a413d, 0x7d8581, 0x8d9590};
    case SystemColor::secondaryLabel:
        return {0x5b615d, 0xa5aca7, 0x3e4440, 0xcdd3cf};
    case SystemColor::tertiaryLabel:
        // The high-contrast pair is the normal pair of secondaryLabel, so increased contrast moves
        // this label up one step.
        return {0x8b918d, 0x747a76, 0x5b615d, 0xa5aca7};
    case SystemColor::controlBackground:
        return {0xffffff, 0x1f2322, std::nullopt, std::nullopt};
    }
    // Reached only by a value outside the enum, which gives black. Without a default case the
    // compiler can warn when a new enumerator is not handled.
    return fixed(0);
}

std::uint32_t systemColor(SystemColor color, bool dark, bool increaseContrast) {
    return adaptive(color).resolve(dark, increaseContrast);
}

namespace PanelTheme {

AdaptiveColor adaptive(ThemeColor color, AppearanceTheme theme) {
    const AppearancePalette p = AppearancePalette::of(theme);
    switch (color) {
    case ThemeColor::card:
        return {0xffffff, 0x232b29, std::nullopt, std::nullopt};
    case ThemeColor::subdued:
        return {0xe6ebe6, 0x303b36, std::nullopt, std::nullopt};
    case ThemeColor::border:
        return {0xdae1db, 0x39483f, 0x687a70, 0x91a69a};
    case ThemeColor::textPrimary:
        return {0x24322d, 0xf0f5f1, std::nullopt, std::nullopt};
    case ThemeColor::textSecondary:
        return {0x53655e, 0xa8b9ad, 0x43584b, 0xd5e2d8};
    case ThemeColor::mixerSecondary:
        // Differs from textSecondary only in the normal light value.
        return {0x637269, 0xa8b9ad, 0x43584b, 0xd5e2d8};
    case ThemeColor::warning:
        return {0x8a4b0b, 0xf2ba6b, std::nullopt, std::nullopt};
    case ThemeColor::warningSurface:
        return {0xfff3df, 0x3e3326, std::nullopt, std::nullopt};
    case ThemeColor::danger:
        return {0xb32635, 0xff9c9f, std::nullopt, std::nullopt};
    case ThemeColor::dangerSurface:
        return {0xfcedee, 0x462d34, std::nullopt, std::nullopt};
    case ThemeColor::background:
        return {p.backgroundLight, p.backgroundDark, std::nullopt, std::nullopt};
    case ThemeColor::accent:
        return {p.accentLight, p.accentDark, p.accentHighLight, p.accentHighDark};
    case ThemeColor::accentSurface:
        return {p.accentSurfaceLight, p.accentSurfaceDark, std::nullopt, std::nullopt};
    case ThemeColor::outputText:
        return fixed(p.outputText);
    case ThemeColor::outputSecondary:
        return fixed(p.accentHighDark);
    case ThemeColor::outputSurface:
        return fixed(p.gradientEnd);
    case ThemeColor::outputBorder:
        // Light and dark share a value, so only the contrast option changes this border.
        return {p.outputBorder, p.outputBorder, p.accentHighDark, p.accentHighDark};
    }
    return fixed(0);
}

std::uint32_t color(ThemeColor member, AppearanceTheme theme, bool dark, bool increaseContrast) {
    // For example, accent in ocean, light, with increased contrast reads column 2 of
    // kAccentHighLight and gives 0x124497.
    return adaptive(member, theme).resolve(dark, increaseContrast);
}

double outputOpacity(AppearanceTheme theme) {
    return theme == AppearanceTheme::classic ? 0.88 : 0.98;
}

LinearGradient mixerOutputGradient(AppearanceTheme theme) {
    // Classic's outputSurface still comes from the palette, so it is not the end stop of this
    // gradient.
    if (theme == AppearanceTheme::classic) return kClassicOutputGradient;
    return AppearancePalette::of(theme).gradient();
}

} // namespace PanelTheme
