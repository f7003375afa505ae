/*
 * Builds the page's snapshot from the model and turns stored values into what is displayed.
 * CallDuckingPageState::of() gathers everything in one pass, using callAppName() for the names and
 * callDuckingLevel() for the slider, and percent() later derives its number from that cleaned
 * level.
 */
#include "ui/devices/call_ducking_page_state.h"

#include "model/app_model.h"
#include "platform/applications.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace ui {

// The finite test comes first because clamp would hand a NaN back unchanged. 1.4 becomes 1, while
// infinity becomes 0.25 and not 1.
float callDuckingLevel(float stored) {
    if (!std::isfinite(stored)) return 0.25f;
    return std::clamp(stored, 0.0f, 1.0f);
}

int CallDuckingPageState::percent() const {
    // Single precision on purpose: 0.35f × 100 is 35 in float, 34.99… in double.
    const float product = level * 100.0f;
    return static_cast<int>(product);
}

std::string callAppName(const std::string& id, const std::vector<AudioApp>& apps,
                        const std::function<std::optional<std::string>(std::string_view)>& bundlePath) {
    const auto app = std::find_if(apps.begin(), apps.end(), [&](const AudioApp& a) { return a.id == id; });
    if (app != apps.end()) return app->name;
    if (bundlePath) {
        if (const auto path = bundlePath(id)) {
            std::filesystem::path p(*path);
            // A path ending in a slash has no file name: "/Applications/Foo.app/" first becomes
            // "/Applications/Foo.app", whose stem is "Foo".
            if (!p.has_filename()) p = p.parent_path();
            const std::string stem = p.stem().string();
            if (!stem.empty()) return stem;
        }
    }
    return id;
}

CallDuckingPageState CallDuckingPageState::of(const AppModel& model) {
    // Without stored call-ducking settings the defaults of CallDucking are shown.
    const CallDucking config = model.effectiveAdvanced().callDucking.value_or(CallDucking{});
    const std::vector<AudioApp>& apps = model.apps.get();
    CallDuckingPageState state;
    state.enabled = config.enabled;
    for (const std::string& id : config.triggerAppIDs)
        state.callApps.push_back({id, callAppName(id, apps, platform::workspace::urlForApplication)});
    // Applications already among the call applications are not filtered out, so they appear in
    // both lists.
    for (const AudioApp& app : apps)
        if (!app.isSystemService) state.addMenu.push_back({app.id, app.name});
    // A stored level that is not a number shows as the default, percent included.
    state.level = callDuckingLevel(config.remainingVolume);
    state.showsProcessingWarning = !model.preferences->processingEnabled;
    state.callActive = model.callState->active;
    state.callPaused = model.callState->paused;
    return state;
}

} // namespace ui
