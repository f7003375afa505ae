// The two looks the running panel's pictures come in, classic light and iris dark, applied to the look and
// to the model's stored theme.
#pragma once

#include "model/app_model.h"
#include "support/look_state.h"

#include <gtest/gtest.h>
#include <string>

namespace shelltest {

struct PanelLook {
    AppearanceTheme theme;
    bool dark;
    std::string name() const { return std::string(rawValue(theme)) + (dark ? "-dark" : "-light"); }
    void apply(AppModel& model) const {
        support::LookVariant{theme, dark}.apply();
        model.updateInterface(
            [this](InterfaceSettings& interface) { interface.themeID = std::string(rawValue(theme)); });
    }
};

inline auto panelLooks() {
    return ::testing::Values(PanelLook{AppearanceTheme::classic, false},
                             PanelLook{AppearanceTheme::iris, true});
}

} // namespace shelltest
