// The colour tables as plain values, without QML: the palettes, the fixed and themed members resolved for
// (member, theme, dark, contrast), the output card's gradient and opacity.
#include "ui/look/appearance_palette.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace {

// One lookup and its expected colour, packed as 0xRRGGBB. Theme, appearance and contrast are all
// spelled out, so a row can also pin an input that must make no difference.
struct ColorCase {
    ThemeColor member;
    AppearanceTheme theme;
    bool dark;
    bool contrast;
    std::uint32_t expected;
};

TEST(AppearancePalette, ResolvesEachMemberForThemeAppearanceAndContrast) {
    using T = AppearanceTheme;
    using C = ThemeColor;
    // The rows are samples and not the full product of members, themes and flags. Members whose
    // colour does not depend on the theme appear under various themes, so a lookup that wrongly
    // went through a palette would show up. The tests below sweep every theme for the rules that
    // hold in all of them.
    const ColorCase cases[] = {
        // The border is the one fixed colour with contrast variants on both sides.
        {C::border, T::classic, false, false, 0xdae1db},
        {C::border, T::classic, true, false, 0x39483f},
        {C::border, T::ocean, false, true, 0x687a70},
        {C::border, T::ocean, true, true, 0x91a69a},
        // Fixed colours without contrast variants keep their value.
        {C::card, T::iris, false, true, 0xffffff},
        {C::card, T::iris, true, true, 0x232b29},
        {C::subdued, T::amber, true, true, 0x303b36},
        {C::warning, T::classic, false, true, 0x8a4b0b},
        {C::warningSurface, T::classic, true, true, 0x3e3326},
        {C::danger, T::emerald, true, true, 0xff9c9f},
        {C::dangerSurface, T::emerald, false, true, 0xfcedee},
        {C::textPrimary, T::classic, true, true, 0xf0f5f1},
        {C::textSecondary, T::classic, false, false, 0x53655e},
        {C::textSecondary, T::classic, false, true, 0x43584b},
        {C::textSecondary, T::classic, true, true, 0xd5e2d8},
        {C::mixerSecondary, T::classic, false, false, 0x637269},
        {C::mixerSecondary, T::classic, true, false, 0xa8b9ad},
        // Themed: accent with all four variants; classic dark with contrast equals outputSecondary.
        {C::accent, T::classic, false, false, 0x286b60},
        {C::accent, T::classic, true, false, 0x91caba},
        {C::accent, T::classic, false, true, 0x145448},
        {C::accent, T::classic, true, true, 0xb5dfc9},
        {C::accent, T::amber, true, true, 0xffe7c4},
        {C::accent, T::ocean, false, true, 0x124497},
        // background and accentSurface have no contrast variants in any theme.
        {C::background, T::iris, false, true, 0xf8f5fc},
        {C::background, T::iris, true, true, 0x1d1827},
        {C::accentSurface, T::emerald, false, true, 0xd6f8e9},
        {C::accentSurface, T::emerald, true, true, 0x134c3c},
        // The output colours are the same in both appearances; the border turns accentHighDark with contrast.
        {C::outputText, T::ocean, false, false, 0xf5faff},
        {C::outputText, T::ocean, true, true, 0xf5faff},
        {C::outputSecondary, T::classic, false, false, 0xb5dfc9},
        {C::outputSurface, T::amber, false, false, 0x824017},
        {C::outputBorder, T::iris, false, false, 0xae83ec},
        {C::outputBorder, T::iris, true, false, 0xae83ec},
        {C::outputBorder, T::iris, false, true, 0xede0ff},
        {C::outputBorder, T::iris, true, true, 0xede0ff},
    };
    // The message carries all four inputs, since many rows share a member and the hex value alone
    // would not tell which one failed.
    for (const ColorCase& c : cases)
        EXPECT_EQ(PanelTheme::color(c.member, c.theme, c.dark, c.contrast), c.expected)
            << name(c.member) << " " << rawValue(c.theme) << (c.dark ? " dark" : " light")
            << (c.contrast ? " contrast" : "");
}

// Each colour is compared with its own value without contrast, so the test holds when a palette is
// retuned and fails only if a contrast variant is introduced. The actual values are pinned in the
// table above.
TEST(AppearancePalette, ContrastLeavesBackgroundAndAccentSurfaceAloneInEveryTheme) {
    for (AppearanceTheme theme : kAllThemes)
        for (ThemeColor member : {ThemeColor::background, ThemeColor::accentSurface, ThemeColor::card,
                                  ThemeColor::subdued, ThemeColor::warning, ThemeColor::danger})
            for (bool dark : {false, true})
                EXPECT_EQ(PanelTheme::color(member, theme, dark, true),
                          PanelTheme::color(member, theme, dark, false))
                    << name(member) << " " << rawValue(theme);
}

// The loop covers every theme, not just classic. A palette has no separate field for the dark
// accent with contrast; it has to agree with outputSecondary, so changing one of them for a theme
// changes what the other must be. In classic both are 0xb5dfc9.
TEST(AppearancePalette, ClassicDarkContrastAccentIsOutputSecondaryInEveryTheme) {
    for (AppearanceTheme theme : kAllThemes)
        EXPECT_EQ(PanelTheme::color(ThemeColor::accent, theme, true, true),
                  PanelTheme::color(ThemeColor::outputSecondary, theme, false, false))
            << rawValue(theme);
}

// The palettes are built by position, so this pins the order of the twelve fields. The values
// within each of the two palettes are all different, which means that two swapped fields cannot go
// unnoticed. Inserting or reordering a field means updating these lists as well.
TEST(AppearancePalette, PalettesTakeTheirThemesColumnInFieldOrder) {
    const AppearancePalette ocean = AppearancePalette::of(AppearanceTheme::ocean);
    // The parentheses around the braced palette are needed, because the preprocessor would
    // otherwise split the macro's arguments at the commas inside the braces. The sixth and seventh
    // values are the light and dark backgrounds that the glass tests expect for ocean.
    EXPECT_EQ(ocean, (AppearancePalette{0x175ccd, 0x77b8ff, 0x124497, 0xe0eeff, 0x193b60, 0xf3f7fc, 0x151c28,
                                        0x2463d5, 0x174699, 0xf5faff, 0xd5eaff, 0x6099f0}));
    const AppearancePalette amber = AppearancePalette::of(AppearanceTheme::amber);
    EXPECT_EQ(amber, (AppearancePalette{0xa94e0d, 0xffbe70, 0x793804, 0xfff0d9, 0x55361c, 0xfcf7f0, 0x241c16,
                                        0xae570c, 0x824017, 0xfffaf2, 0xffe7c4, 0xe89b44}));
    // A set drops duplicates, so a theme that fell through to another theme's column would leave
    // fewer than five accents. A sixth theme with an accent of its own makes the count 6, and the
    // number below has to follow.
    std::set<std::uint32_t> accents;
    for (AppearanceTheme theme : kAllThemes)
        accents.insert(AppearancePalette::of(theme).accentLight);
    EXPECT_EQ(accents.size(), 5u) << "every theme has its own column";
}

TEST(AppearancePalette, OutputCardGradientAndOpacity) {
    // Classic is the exception: its mixer card has a gradient of its own, darker at the start than
    // the palette's. Both are pinned, so that neither gets replaced by the other.
    EXPECT_EQ(PanelTheme::mixerOutputGradient(AppearanceTheme::classic),
              (LinearGradient{0x243b35, 0x182925}));
    EXPECT_EQ(AppearancePalette::of(AppearanceTheme::classic).gradient(),
              (LinearGradient{0x254c42, 0x142d28}));
    EXPECT_EQ(PanelTheme::mixerOutputGradient(AppearanceTheme::ocean), (LinearGradient{0x2463d5, 0x174699}));
    // These themes take the palette's gradient unchanged. Ocean is checked by its literal colours
    // just above, which are also the eighth and ninth values of its palette.
    for (AppearanceTheme theme : {AppearanceTheme::emerald, AppearanceTheme::iris, AppearanceTheme::amber})
        EXPECT_EQ(PanelTheme::mixerOutputGradient(theme), AppearancePalette::of(theme).gradient())
            << rawValue(theme);
    // Classic differs here too, with 0.88 against 0.98 for the four other themes.
    EXPECT_DOUBLE_EQ(PanelTheme::outputOpacity(AppearanceTheme::classic), 0.88);
    for (AppearanceTheme theme :
         {AppearanceTheme::emerald, AppearanceTheme::ocean, AppearanceTheme::iris, AppearanceTheme::amber})
        EXPECT_DOUBLE_EQ(PanelTheme::outputOpacity(theme), 0.98) << rawValue(theme);
}

TEST(AppearancePalette, StoredThemeTextThatNamesNoThemeIsClassic) {
    // Matching is exact: neither capitals nor a space before or after the word are forgiven.
    // Unknown text falls back to classic instead of failing, so a damaged or foreign setting still
    // gives a usable theme.
    for (const char* text : {"Ocean", "OCEAN", "", " ocean", "ocean "}) {
        InterfaceSettings settings;
        settings.themeID = text;
        EXPECT_EQ(settings.theme(), AppearanceTheme::classic) << '"' << text << '"';
    }
    // Settings whose themeID was never assigned must resolve to the same theme as unknown text.
    InterfaceSettings none;
    EXPECT_EQ(none.theme(), AppearanceTheme::classic);
}

// The four system colours: each variant, the increased-contrast ones a step further from the background
// of their side, the control background the same with and without it.
TEST(AppearancePalette, SystemColoursForEachAppearanceAndContrast) {
    // A row holds all four variants of one colour, the two plain ones first and then the two with
    // contrast. The arguments of systemColor run dark, then contrast, so the checks below pair
    // them by hand.
    struct SystemCase {
        SystemColor color;
        std::uint32_t light, dark, lightContrast, darkContrast;
    };
    // Contrast moves tertiaryLabel up to the plain values of secondaryLabel, 0x5b615d in light and
    // 0xa5aca7 in dark. On the light side a step away from the background means darker, on the
    // dark side lighter: separator goes from 0xd8dcd9 to 0x7d8581 and from 0x3a413d to 0x8d9590.
    const SystemCase cases[] = {
        {SystemColor::separator, 0xd8dcd9, 0x3a413d, 0x7d8581, 0x8d9590},
        {SystemColor::secondaryLabel, 0x5b615d, 0xa5aca7, 0x3e4440, 0xcdd3cf},
        {SystemColor::tertiaryLabel, 0x8b918d, 0x747a76, 0x5b615d, 0xa5aca7},
        {SystemColor::controlBackground, 0xffffff, 0x1f2322, 0xffffff, 0x1f2322},
    };
    for (const SystemCase& c : cases) {
        EXPECT_EQ(systemColor(c.color, false, false), c.light) << name(c.color);
        EXPECT_EQ(systemColor(c.color, true, false), c.dark) << name(c.color);
        EXPECT_EQ(systemColor(c.color, false, true), c.lightContrast) << name(c.color);
        EXPECT_EQ(systemColor(c.color, true, true), c.darkContrast) << name(c.color);
    }
    // Casting the index relies on enumerators that run from 0 without gaps, and on the count being
    // kept in step with them. A colour without a name, or two that share one, would fail the round
    // trip.
    for (int i = 0; i < kSystemColorCount; ++i) {
        const auto color = static_cast<SystemColor>(i);
        EXPECT_EQ(systemColorNamed(name(color)), color) << name(color);
    }
    // The lookup is case sensitive and gives nullopt for a word it does not know. That is unlike
    // the stored theme, which falls back to a default.
    EXPECT_EQ(systemColorNamed("Separator"), std::nullopt);
    EXPECT_EQ(systemColorNamed("accent"), std::nullopt);
}

TEST(AppearancePalette, MemberNamesRoundTrip) {
    // The round trip has the same needs as the one for system colours: enumerators without gaps, a
    // correct count and a distinct name for each member.
    for (int i = 0; i < kThemeColorCount; ++i) {
        const auto member = static_cast<ThemeColor>(i);
        EXPECT_EQ(themeColorNamed(name(member)), member) << name(member);
    }
    EXPECT_EQ(themeColorNamed("Accent"), std::nullopt);
}

} // namespace
