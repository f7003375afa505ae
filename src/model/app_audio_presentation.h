// How the mixer shows one application's processing, made from the engine's status.
#pragma once

#include "audio/app_audio_status.h"

#include <optional>
#include <string>

struct AppAudioPresentation {
    enum class Phase { paused, idle, pending, active, error };

    Phase phase = Phase::idle;
    std::string message;
    std::optional<std::string> error;
    std::optional<std::string> routeWarning;

    // The first rule that applies: processing off, no status, an error, pending, active, otherwise idle.
    // Any thread.
    static AppAudioPresentation make(bool enabled, const std::optional<AppAudioStatus>& status);

    bool operator==(const AppAudioPresentation&) const = default;
};

// Where one application plays, for the mixer row, the route menu and the detail page.
struct AppRoutePresentation {
    std::string label;
    std::optional<std::string> offlineNotice; // only while the application's own output is offline
    bool operator==(const AppRoutePresentation&) const = default;
};
