/*
 * Turns a density and appearance flags into tint and frost values, then blends the two into one
 * RGB number. The functions keep no state. glassDensity normalises a raw density for
 * updateMaterial, which does not clamp density itself, and paintedColor takes updateMaterial's
 * result.
 */
#include "ui/look/glass_material.h"

#include "ui/look/appearance_palette.h"

#include <algorithm>
#include <cmath>

GlassMaterial updateMaterial(const GlassMaterialInput& in) {
    const bool solid = in.reduceTransparency || in.increaseContrast;
    const AppearancePalette palette = AppearancePalette::of(in.theme);
    const double d = in.density;
    const double ramp = std::min(d / 0.35, 1.0);
    const double base = in.dark ? 0.08 : 0.04;
    const double target = (in.dark ? 0.26 : 0.18) + (in.dark ? 0.68 : 0.76) * d;
    const double a = base + (target - base) * ramp;
    // Above density 0.5 the boost closes the remaining gap to full opacity. Light at 0.75: target
    // 0.18 + 0.57 = 0.75, ramp 1, boost 0.5, so tintAlpha is 0.75 + 0.5 * 0.25 = 0.875.
    const double boost = std::max((d - 0.5) * 2, 0.0);
    GlassMaterial m;
    m.tintColor = in.dark ? palette.backgroundDark : palette.backgroundLight;
    m.glassColor = in.dark ? kGlassFrostDark : kGlassFrostLight;
    m.tintAlpha = solid ? 1.0 : a + boost * (1 - a);
    m.glassAlpha = ramp * 0.68 + 0.32;
    m.glassHidden = solid;
    return m;
}

std::uint32_t paintedColor(const GlassMaterial& m) {
    const double a = m.glassHidden ? 1.0 : std::clamp(m.tintAlpha, 0.0, 1.0);
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double tint = (m.tintColor >> shift) & 0xff;
        const double glass = (m.glassColor >> shift) & 0xff;
        out |= static_cast<std::uint32_t>(std::lround(glass + (tint - glass) * a)) << shift;
    }
    return out;
}

double glassDensity(std::optional<double> density) {
    // NaN has no order for clamp to use, so it is caught first; infinity also becomes 0.35, not 1.
    if (!density || !std::isfinite(*density)) return 0.35;
    return std::clamp(*density, 0.0, 1.0);
}
