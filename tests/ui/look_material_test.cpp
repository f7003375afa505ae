// The glass surface's material as a pure function: tint alpha light and dark, glass opacity, the solid
// options, and how stored densities (out of range, not finite, absent) reach it.
#include "ui/look/appearance_palette.h"
#include "ui/look/glass_material.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One row per stored density. The tint has a column for light and one for dark because its values
// differ there, while the single glass column is checked against both appearances.
struct MaterialCase {
    std::optional<double> stored;
    double tintLight;
    double tintDark;
    double glass;
};

TEST(GlassMaterial, TintAndGlassOpacityFollowTheDensity) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The tint column and glass column from the ramp, base and boost of the material; 0.2 is the ramp's
    // slope, 0.5 the start of the boost, 1.5 clamps to 1, NaN and an absent value act as 0.35.
    const MaterialCase cases[] = {
        {0.0, 0.04, 0.08, 0.32},
        {0.2, 0.2069, 0.2606, 0.7086},
        {0.35, 0.446, 0.498, 1},
        {0.5, 0.56, 0.60, 1},
        {0.75, 0.875, 0.885, 1},
        {1.0, 1, 1, 1},
        {1.5, 1, 1, 1},
        {-0.5, 0.04, 0.08, 0.32},
        {nan, 0.446, 0.498, 1},
        {std::numeric_limits<double>::infinity(), 0.446, 0.498, 1},
        {std::nullopt, 0.446, 0.498, 1},
    };
    for (const MaterialCase& c : cases) {
        const std::string label = c.stored ? std::to_string(*c.stored) : "absent";
        for (bool dark : {false, true}) {
            GlassMaterialInput in;
            // The raw value goes through glassDensity first, so the rows for 1.5, -0.5, NaN and
            // infinity check the two functions chained together.
            in.density = glassDensity(c.stored);
            in.theme = AppearanceTheme::ocean;
            in.dark = dark;
            const GlassMaterial m = updateMaterial(in);
            EXPECT_NEAR(m.tintAlpha, dark ? c.tintDark : c.tintLight, 1e-4)
                << label << (dark ? " dark" : " light");
            EXPECT_NEAR(m.glassAlpha, c.glass, 1e-4) << label;
            EXPECT_FALSE(m.glassHidden) << label;
            EXPECT_EQ(m.tintColor, dark ? 0x151c28u : 0xf3f7fcu) << "the ocean background of that appearance";
        }
    }
}

TEST(GlassMaterial, EitherSolidOptionGivesTheOpaqueBackgroundWithoutGlass) {
    for (AppearanceTheme theme : kAllThemes)
        for (double density : {0.0, 0.35, 1.0})
            for (bool dark : {false, true})
                for (auto [reduce, contrast] :
                     {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
                    // The aggregate is filled by position: density, theme, dark, then the two
                    // solid options. The pair with both options off is left out of the loop
                    // because glass is then still drawn.
                    GlassMaterialInput in{density, theme, dark, reduce, contrast};
                    const GlassMaterial m = updateMaterial(in);
                    EXPECT_DOUBLE_EQ(m.tintAlpha, 1.0);
                    EXPECT_TRUE(m.glassHidden);
                    const AppearancePalette p = AppearancePalette::of(theme);
                    EXPECT_EQ(m.tintColor, dark ? p.backgroundDark : p.backgroundLight);
                }
}

TEST(GlassMaterial, ThePaintedColourRunsFromTheFrostToTheThemesBackground) {
    for (AppearanceTheme theme : kAllThemes)
        for (bool dark : {false, true}) {
            const AppearancePalette p = AppearancePalette::of(theme);
            const std::uint32_t background = dark ? p.backgroundDark : p.backgroundLight;
            GlassMaterialInput in{1.0, theme, dark, false, false};
            EXPECT_EQ(paintedColor(updateMaterial(in)), background) << "dense glass is the background";
            in.density = 0;
            const GlassMaterial thin = updateMaterial(in);
            EXPECT_EQ(thin.glassColor, dark ? kGlassFrostDark : kGlassFrostLight);
            // 4 % (8 % in dark) of the background over the frost, channel by channel.
            const std::uint32_t painted = paintedColor(thin);
            for (int shift : {16, 8, 0}) {
                // The channels are held as doubles because tint minus frost can be negative, which
                // would wrap around in unsigned arithmetic.
                const double frost = (thin.glassColor >> shift) & 0xff, tint = (background >> shift) & 0xff;
                // Half a step of tolerance accepts rounding to the nearest integer. With a frost
                // channel of 200, a tint of 243 and alpha 0.04 the blend is 201.72, so 202 passes
                // and 201 fails.
                EXPECT_NEAR((painted >> shift) & 0xff, frost + (tint - frost) * thin.tintAlpha, 0.5);
            }
            // The density is still 0 here, so the solid colour can only come from the option.
            in.reduceTransparency = true;
            EXPECT_EQ(paintedColor(updateMaterial(in)), background) << "solid";
        }
}

TEST(GlassMaterial, StoredDensityIsClampedAndNonFiniteIsTheDefault) {
    EXPECT_DOUBLE_EQ(glassDensity(1.5), 1.0);
    EXPECT_DOUBLE_EQ(glassDensity(-2), 0.0);
    EXPECT_DOUBLE_EQ(glassDensity(0.6), 0.6);
    EXPECT_DOUBLE_EQ(glassDensity(std::nullopt), 0.35);
    EXPECT_DOUBLE_EQ(glassDensity(std::numeric_limits<double>::quiet_NaN()), 0.35);
    // Negative infinity gives 0.35 and not 0, so the test for finite values has to come before the
    // clamp.
    EXPECT_DOUBLE_EQ(glassDensity(-std::numeric_limits<double>::infinity()), 0.35);
}

} // namespace
