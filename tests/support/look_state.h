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

namespace support {

inline void resetLook() {
    PanelTheme::setSelected(AppearanceTheme::classic);
    platform::qt::SystemAppearance::shared().reset();
    platform::qt::AccessibilityOptions::shared().reset();
    platform::application::setAppearance(std::nullopt);
    ui::LookEnvironment::shared().refreshApplicationAppearance();
}

} // namespace support
