/*
 * Picks an application's output keys and base gain: its own output decides first, then
 * multi-output, then the default. Temporary silence is a gain of 0 with the fallback route kept. A
 * second policy lists the enabled device directions.
 */
#include "audio/audio_route_policy.h"

#include <algorithm>
#include <cmath>

namespace AudioRoutePolicy {

AudioRoutePlan plan(const std::string& appID, const AppLevel& level, const std::optional<std::string>& solo,
                    const std::optional<std::string>& defaultID, const std::set<std::string>& available,
                    const MultiOutputSettings& multi) {
    // NaN is tested first because clamp would let it through; it becomes full volume.
    float base = std::isnan(level.volume) ? 1.0f : std::clamp(level.volume, 0.0f, 1.0f);
    if (level.muted || (solo && *solo != appID)) base = 0;

    std::vector<std::string> fallback;
    // Without a default output the fallback plans carry no keys.
    if (defaultID) fallback.push_back(*defaultID);

    if (level.outputDeviceID) {
        if (available.count(*level.outputDeviceID)) return {{*level.outputDeviceID}, std::nullopt, base};
        // An unset choice counts as false, so the gain drops to 0.
        if (level.followSystemWhenOffline.value_or(false))
            return {std::move(fallback), "指定输出离线 · 跟随系统", base};
        return {std::move(fallback), "指定输出离线 · 暂时静音", 0};
    }
    if (!multi.enabled) return {std::move(fallback), std::nullopt, base};

    std::vector<std::string> present;
    for (const std::string& id : multi.devices)
        if (available.count(id)) present.push_back(id);
    if (present.empty()) return {std::move(fallback), "多输出设备均离线 · 暂时静音", 0};

    std::optional<std::string> message;
    // Compared before duplicates are dropped: A listed twice and present counts 2 of 2, giving one
    // key and no message.
    if (present.size() < multi.devices.size()) message = "部分多输出设备离线";
    std::vector<std::string> keys;
    for (std::string& id : present)
        if (std::find(keys.begin(), keys.end(), id) == keys.end()) keys.push_back(std::move(id));
    return {std::move(keys), std::move(message), base};
}

} // namespace AudioRoutePolicy

namespace DeviceRulePolicy {

std::vector<bool> enabledDirections(const AdvancedPreferences& settings, std::optional<bool> onlyInput) {
    // False means output, so output comes first when both are considered.
    std::vector<bool> candidates = onlyInput ? std::vector<bool>{*onlyInput} : std::vector<bool>{false, true};
    std::vector<bool> result;
    for (bool input : candidates)
        if (input ? settings.autoInput : settings.autoOutput) result.push_back(input);
    return result;
}

} // namespace DeviceRulePolicy
