// The look's process-wide state put back as the environment gives it: the classic theme, the system's
// appearance and accessibility options, the application following the system. Tests that change any of it
// call this before and after.
#pragma once

#include "model/panel_theme.h"
#include "platform/app_appearance.h"
#include "platform/qt/accessibility_options.h"
#include "platform/qt/system_appearance.h"
#include "ui/look/look_environment.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

inline void resetLook() {
    PanelTheme::setSelected(AppearanceTheme::classic);
    platform::qt::SystemAppearance::shared().reset();
    platform::qt::AccessibilityOptions::shared().reset();
    platform::application::setAppearance(std::nullopt);
    ui::LookEnvironment::shared().refreshApplicationAppearance();
}

// One way the look can be seen: a theme, light or dark, and the accessibility option that changes colours
// (none, increase contrast, reduce transparency). The screenshots go through all of them.
struct LookVariant {
    AppearanceTheme theme = AppearanceTheme::classic;
    bool dark = false;
    bool increaseContrast = false;
    bool reduceTransparency = false;

    // "<theme>-light", "<theme>-dark-contrast", "<theme>-light-solid", ...
    std::string name() const {
        return std::string(rawValue(theme)) + (dark ? "-dark" : "-light") +
               (increaseContrast ? "-contrast" : "") + (reduceTransparency ? "-solid" : "");
    }
    // Selects the theme, sets the system's appearance and the options.
    void apply() const {
        PanelTheme::setSelected(theme);
        platform::qt::SystemAppearance::shared().setDark(dark);
        platform::qt::AccessibilityOptions::shared().setIncreaseContrast(increaseContrast);
        platform::qt::AccessibilityOptions::shared().setReduceTransparency(reduceTransparency);
    }
};

// Every theme, light and dark, each plain, with increase contrast and with reduce transparency.
inline std::vector<LookVariant> everyLook() {
    std::vector<LookVariant> out;
    for (AppearanceTheme theme : {AppearanceTheme::classic, AppearanceTheme::emerald, AppearanceTheme::ocean,
                                  AppearanceTheme::iris, AppearanceTheme::amber})
        for (bool dark : {false, true})
            for (auto [contrast, solid] :
                 {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}})
                out.push_back({theme, dark, contrast, solid});
    return out;
}

} // namespace support
