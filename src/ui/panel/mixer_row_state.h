// What one application's mixer row shows as silenced, failed, its badge and its notice, from its level, its
// route, its processing presentation and the current solo. A plain value, rebuilt on every evaluation.
#pragma once

#include "model/app_audio_presentation.h"
#include "settings/app_level.h"

#include <optional>
#include <string>

namespace ui {

struct MixerRowState {
    AppLevel level;
    AppRoutePresentation route;
    bool quiet = false;  // drawn as silenced: muted fader look, badge in the danger colour
    bool failed = false; // drawn as failed: notice in the danger colour with the failure details
    std::optional<std::string> badge;
    std::optional<std::string> notice;

    // The default level following the system, shown as plainly as idle.
    MixerRowState() = default;
    MixerRowState(AppLevel level, AppRoutePresentation route, const AppAudioPresentation& status,
                  const std::optional<std::string>& solo, const std::string& appID);

    bool operator==(const MixerRowState&) const = default;
};

} // namespace ui
