// Call ducking: detecting calls, the ducking table and its settings.
#include "audio/fixed_property_read.h"
#include "model/app_model.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds of uptime a call stays active after the microphone was last seen in use, so a short gap in the
// call's capture does not bring the others back up.
constexpr double kCallHold = 1.5;
constexpr float kDefaultRemaining = 0.25f;

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Whether one of the trigger applications' processes is running input ('piri'); a failed read is no call.
bool callDetected(const std::vector<AudioApp>& apps, const std::vector<std::string>& triggers) {
    for (const AudioApp& app : apps) {
        if (!contains(triggers, app.id)) continue;
        for (AudioObjectID process : app.processes)
            if (HAL::read32<UInt32>(process, fourcc("piri")).value_or(0) != 0) return true;
    }
    return false;
}

} // namespace

void AppModel::updateCallDucking() {
    const auto& advanced = preferences->advanced;
    const bool detecting =
        preferences->processingEnabled && advanced && advanced->callDucking && advanced->callDucking->enabled;
    CallDuckingState next = callState;
    const double now = platform::dispatcher().uptime();
    if (detecting && callDetected(apps, advanced->callDucking->triggerAppIDs)) {
        next.active = true;
        next.lastInput = now;
    } else if (detecting && next.lastInput && now - *next.lastInput < kCallHold) {
        next.active = true;
    } else {
        next = CallDuckingState{};
    }
    callState = next;
}

std::map<std::string, float> AppModel::duckingLevels() const {
    std::map<std::string, float> levels;
    const auto& advanced = preferences->advanced;
    if (!preferences->processingEnabled || !callState->active || callState->paused || !advanced ||
        !advanced->callDucking || !advanced->callDucking->enabled)
        return levels;
    const CallDucking& settings = *advanced->callDucking;
    const float remaining = std::isfinite(settings.remainingVolume)
                                ? std::clamp(settings.remainingVolume, 0.0f, 1.0f)
                                : kDefaultRemaining;
    for (const AudioApp& app : apps.get())
        if (app.audible && !app.isSystemService && !contains(settings.triggerAppIDs, app.id))
            levels[app.id] = remaining;
    return levels;
}

void AppModel::setCallDucking(const CallDuckingChange& change) {
    AdvancedPreferences advanced = effectiveAdvanced();
    CallDucking record = advanced.callDucking.value_or(CallDucking{});
    change.apply(record);
    advanced.callDucking = std::move(record);
    updateAdvanced(advanced);
}

void AppModel::toggleCallDuckingPause() {
    if (!callState->active) return;
    CallDuckingState next = callState;
    next.paused = !next.paused;
    callState = next;
    reconcile();
}

void CallDuckingChange::apply(CallDucking& record) const {
    switch (kind) {
    case Kind::addCallApp:
        std::erase(record.triggerAppIDs, appID);
        record.triggerAppIDs.push_back(appID);
        break;
    case Kind::removeCallApp:
        std::erase(record.triggerAppIDs, appID);
        break;
    case Kind::enabled:
        record.enabled = on;
        break;
    case Kind::remainingVolume:
        // A value that is not finite is ignored rather than stored: the settings file cannot hold it.
        if (!std::isfinite(value)) break;
        // To the slider's steps of 0.05, halves away from zero, then within 0...1.
        record.remainingVolume = std::clamp(float(std::round(double(value) * 20) / 20), 0.0f, 1.0f);
        break;
    }
}
