// Call ducking's runtime state (never saved) and the changes the settings page makes to its record.
#pragma once

#include "settings/advanced_preferences.h"

#include <optional>
#include <string>

struct CallDuckingState {
    bool active = false;             // a call is in progress, or ended less than 1.5 s ago
    bool paused = false;             // the user paused ducking for this call
    std::optional<double> lastInput; // system uptime of the last detection, s
    bool operator==(const CallDuckingState&) const = default;
};

// One change of the call-ducking settings.
struct CallDuckingChange {
    enum class Kind { addCallApp, removeCallApp, enabled, remainingVolume };
    Kind kind = Kind::enabled;
    std::string appID; // addCallApp, removeCallApp
    bool on = false;   // enabled
    float value = 0;   // remainingVolume

    static CallDuckingChange addCallApp(std::string id) {
        return {Kind::addCallApp, std::move(id), false, 0};
    }
    static CallDuckingChange removeCallApp(std::string id) {
        return {Kind::removeCallApp, std::move(id), false, 0};
    }
    static CallDuckingChange enabled(bool on) { return {Kind::enabled, {}, on, 0}; }
    static CallDuckingChange remainingVolume(float value) {
        return {Kind::remainingVolume, {}, false, value};
    }

    // Applies the change to the record.
    void apply(CallDucking& record) const;
};
