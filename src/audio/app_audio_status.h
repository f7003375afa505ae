// What the audio engine reports for one application after an update.
#pragma once

#include <map>
#include <optional>
#include <string>

struct AppAudioStatus {
    bool active = false;                     // processing runs and the render has been called
    std::string message;                     // short status label
    std::optional<std::string> error;        // failure text when setting up processing failed
    bool pending = false;                    // the session exists but its render has not been called yet
    std::optional<std::string> routeWarning; // the route plan's warning while processing is active

    bool operator==(const AppAudioStatus&) const = default;
};

// Statuses by application id: the complete table of one update.
using AppAudioStatusTable = std::map<std::string, AppAudioStatus>;
