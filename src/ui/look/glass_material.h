// The glass surface's look as a pure function: the tint's colour and alpha and the glass layer's opacity
// and visibility, from the glass density, the theme, light or dark, and the accessibility options. No Qt;
// any thread.
#pragma once

#include "settings/interface_settings.h"

#include <cstdint>
#include <optional>

struct GlassMaterial {
    std::uint32_t tintColor = 0; // the theme's background of that brightness, 0xRRGGBB
    double tintAlpha = 0;
    double glassAlpha = 0;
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

// A stored or previewed density as the surface uses it: clamped to 0...1; absent or not finite is 0.35.
double glassDensity(std::optional<double> density);
