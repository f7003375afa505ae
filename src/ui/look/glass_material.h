// The glass surface's look as a pure function: the tint's colour and alpha and the glass layer's opacity
// and visibility, from the glass density, the theme, light or dark, and the accessibility options; and
// the one colour the surface paints from them. No Qt; any thread.
#pragma once

#include "settings/interface_settings.h"

#include <cstdint>
#include <optional>

// Nothing here can blur what lies behind a window, and a translucent fill without a blur lets any backdrop
// (stripes, text, a yellow wallpaper) through the panel's text. So the glass layer is an opaque frost that
// stands where the blurred backdrop would be: near white in light, a smoke lighter than the themes'
// backgrounds in dark, both chosen so every theme's text colours keep their contrast at any density.
inline constexpr std::uint32_t kGlassFrostLight = 0xfdfdfb;
inline constexpr std::uint32_t kGlassFrostDark = 0x2c302e;

struct GlassMaterial {
    std::uint32_t tintColor = 0;  // the theme's background of that brightness, 0xRRGGBB
    std::uint32_t glassColor = 0; // the frost of that brightness, 0xRRGGBB
    double tintAlpha = 0;
    double glassAlpha = 0;    // the opacity the system's glass view would have (ours is always opaque)
    bool glassHidden = false; // solid: only the opaque tint shows

    bool operator==(const GlassMaterial&) const = default;
};

struct GlassMaterialInput {
    double density = 0.35; // 0...1 (higher is more opaque)
    AppearanceTheme theme = AppearanceTheme::classic;
    bool dark = false;
    bool reduceTransparency = false;
    bool increaseContrast = false;
};

GlassMaterial updateMaterial(const GlassMaterialInput& input);

// What the surface paints, opaque whatever lies behind it: the tint at its alpha over the frost, or the
// tint alone when solid. 0xRRGGBB.
std::uint32_t paintedColor(const GlassMaterial& material);

// A stored or previewed density as the surface uses it: clamped to 0...1; absent or not finite is 0.35.
double glassDensity(std::optional<double> density);
