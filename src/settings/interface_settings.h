// Interface options, and the small enumerations stored in them as free text.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

enum class AppearanceTheme { classic, emerald, ocean, iris, amber };
enum class AppearanceMode { system, light, dark };
enum class DeviceIconStyle { brevaly, classic };

constexpr std::string_view rawValue(AppearanceTheme theme) {
    switch (theme) {
    case AppearanceTheme::classic:
        return "classic";
    case AppearanceTheme::emerald:
        return "emerald";
    case AppearanceTheme::ocean:
        return "ocean";
    case AppearanceTheme::iris:
        return "iris";
    case AppearanceTheme::amber:
        return "amber";
    }
    return "classic";
}

constexpr std::string_view rawValue(AppearanceMode mode) {
    switch (mode) {
    case AppearanceMode::system:
        return "system";
    case AppearanceMode::light:
        return "light";
    case AppearanceMode::dark:
        return "dark";
    }
    return "system";
}

constexpr std::string_view rawValue(DeviceIconStyle style) {
    return style == DeviceIconStyle::classic ? "classic" : "brevaly";
}

// Exact raw text only (no case folding); anything else is no value.
constexpr std::optional<AppearanceTheme> appearanceTheme(std::string_view raw) {
    for (auto t : {AppearanceTheme::classic, AppearanceTheme::emerald, AppearanceTheme::ocean,
                   AppearanceTheme::iris, AppearanceTheme::amber})
        if (rawValue(t) == raw) return t;
    return std::nullopt;
}

constexpr std::optional<AppearanceMode> appearanceMode(std::string_view raw) {
    for (auto m : {AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark})
        if (rawValue(m) == raw) return m;
    return std::nullopt;
}

constexpr std::optional<DeviceIconStyle> deviceIconStyle(std::string_view raw) {
    for (auto s : {DeviceIconStyle::brevaly, DeviceIconStyle::classic})
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}

struct InterfaceSettings {
    std::optional<std::string> themeID;           // AppearanceTheme raw text
    std::optional<std::string> appearanceMode;    // AppearanceMode raw text
    std::optional<std::string> deviceIconStyleID; // DeviceIconStyle raw text
    std::optional<double> panelGlassDensity;
    bool compact = false;
    bool showInput = true;
    bool showAppIcons = true;
    bool showStatus = true;
    bool scrollVolume = true;
    bool hudEnabled = true;
    std::string hudPosition = "bottom"; // "top", "center"; anything else acts as "bottom"
    std::string hudStyle = "glass";     // "dark"; anything else acts as "glass"

    // The theme in effect: unknown or absent text is classic.
    AppearanceTheme theme() const {
        return themeID ? appearanceTheme(*themeID).value_or(AppearanceTheme::classic)
                       : AppearanceTheme::classic;
    }
    // The appearance in effect: only "light" and "dark" force one.
    AppearanceMode mode() const {
        return appearanceMode ? ::appearanceMode(*appearanceMode).value_or(AppearanceMode::system)
                              : AppearanceMode::system;
    }
    // Only the exact text "classic" selects the classic icons.
    DeviceIconStyle iconStyle() const {
        return deviceIconStyleID && *deviceIconStyleID == "classic" ? DeviceIconStyle::classic
                                                                    : DeviceIconStyle::brevaly;
    }
    // The glass density in effect: absent or not finite is 0.35, else clamped to 0...1.
    double glassDensity() const {
        if (!panelGlassDensity || !std::isfinite(*panelGlassDensity)) return 0.35;
        return std::clamp(*panelGlassDensity, 0.0, 1.0);
    }

    bool operator==(const InterfaceSettings&) const = default;
};
