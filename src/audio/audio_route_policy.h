// Which output routes an application plays to and at which gain (own output, then multi-output, then the
// default output), and which directions automatic switching acts on. Stateless and pure: any thread.
#pragma once

#include "settings/advanced_preferences.h"
#include "settings/app_level.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

struct AudioRoutePlan {
    std::vector<std::string> deviceKeys; // route keys in playing order; may be empty
    std::optional<std::string> message;  // short route warning for the status
    float gain = 1;                      // 0...1 after mute, solo and offline rules

    bool operator==(const AudioRoutePlan&) const = default;
};

namespace AudioRoutePolicy {

// The routes of application `appID`: its own output when that is in `available`, else multi-output when
// on, else the default output (`defaultID`, none when absent). `available` holds the route keys of the
// output devices present now. A volume that is not a number counts as full volume, as the render does.
AudioRoutePlan plan(const std::string& appID, const AppLevel& level, const std::optional<std::string>& solo,
                    const std::optional<std::string>& defaultID, const std::set<std::string>& available,
                    const MultiOutputSettings& multi);

} // namespace AudioRoutePolicy

namespace DeviceRulePolicy {

// The directions (false = output, true = input) automatic switching acts on: output then input, or only
// `onlyInput` when given, each kept only while its switch (autoOutput, autoInput) is on.
std::vector<bool> enabledDirections(const AdvancedPreferences& settings,
                                    std::optional<bool> onlyInput = std::nullopt);

} // namespace DeviceRulePolicy
