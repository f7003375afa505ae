// Per-application mixer operations and queries. Every change edits the settings document, schedules a save
// and reconciles; changes of routing, ear, solo or boost first let the engine retry failed sessions, so a
// session that failed may be rebuilt at once with the new settings.
#include "model/app_model.h"
#include "settings/stored_levels.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A gain the settings file can hold: a value that is not finite becomes 0 dB.
float finiteGain(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

// Takes the curve by value, so the caller's copy stays as it was. An absent preamp or legacy list
// stays absent, while a preamp that is not finite becomes 0 dB rather than none.
DeviceEQ finiteEQ(DeviceEQ eq) {
    for (float& band : eq.bands)
        band = finiteGain(band);
    if (eq.preamp) eq.preamp = finiteGain(*eq.preamp);
    if (eq.legacyBands)
        for (float& band : *eq.legacyBands)
            band = finiteGain(band);
    return eq;
}

} // namespace

// An unknown application reads as the defaults and gets no entry. That matters because visibleApps
// treats a stored entry as a reason to list an application.
AppLevel AppModel::level(const std::string& appID) const {
    auto it = preferences->apps.find(appID);
    return it == preferences->apps.end() ? AppLevel{} : it->second;
}

AppLevel AppModel::effectiveLevel(const std::string& appID) const {
    return level(appID);
}

std::vector<AudioApp> AppModel::visibleApps() const {
    std::vector<AudioApp> result;
    if (!preferences->processingEnabled) return result;
    for (const AudioApp& app : apps.get()) {
        // Comes before the other tests, so a system service stays hidden even with a stored entry
        // or an error.
        if (app.isSystemService) continue;
        // A silent application remains listed while it has a stored entry. The engine's status is
        // consulted only when neither reason holds, and then an active or pending session or an
        // error is enough.
        bool keep = app.audible || preferences->apps.count(app.id) > 0;
        if (!keep) {
            auto status = statuses->find(app.id);
            keep = status != statuses->end() &&
                   (status->second.active || status->second.pending || status->second.error.has_value());
        }
        if (keep) result.push_back(app);
    }
    return result;
}

AppAudioPresentation AppModel::appPresentation(const std::string& appID) const {
    auto status = statuses->find(appID);
    return AppAudioPresentation::make(
        preferences->processingEnabled,
        status == statuses->end() ? std::nullopt : std::optional<AppAudioStatus>(status->second));
}

AppRoutePresentation AppModel::appRoutePresentation(const std::string& appID) const {
    const AppLevel current = effectiveLevel(appID);
    if (current.outputDeviceID) {
        std::optional<std::string> name;
        std::optional<AudioDevice> device;
        // Only the first bookmark with the id counts. Its name is kept even when no device
        // resolves, so an offline output shows its own name with the notice; without a bookmark,
        // the generic name appears with the notice.
        for (const DeviceBookmark& bookmark : outputBookmarks()) {
            if (bookmark.id != *current.outputDeviceID) continue;
            name = bookmark.displayName();
            device = BluetoothAudio::resolve(bookmark, false, devices);
            break;
        }
        AppRoutePresentation result{name.value_or("指定输出"), std::nullopt};
        // A bookmark that left the catalog counts as offline too.
        if (!device)
            result.offlineNotice = current.followSystemWhenOffline.value_or(false)
                                       ? "指定输出离线 · 跟随系统"
                                       : "指定输出离线 · 暂时静音";
        return result;
    }
    const AdvancedPreferences advanced = effectiveAdvanced();
    if (advanced.multiOutput.enabled) {
        // The set removes duplicates: devices a, b and a are shown as 2.
        const std::set<std::string> distinct(advanced.multiOutput.devices.begin(),
                                             advanced.multiOutput.devices.end());
        return {"多输出 · " + std::to_string(distinct.size()), std::nullopt};
    }
    return {"跟随系统", std::nullopt};
}

// Offers the outputs marked as shown, and also a hidden one if the application is routed to it or
// it is the current system output. Without that, the choice in effect could be absent from the
// list.
std::vector<DeviceBookmark> AppModel::routeChoices(const std::string& appID) const {
    const std::optional<std::string> selected = effectiveLevel(appID).outputDeviceID;
    std::optional<std::string> current;
    if (preferences->deviceList)
        for (const DeviceBookmark& bookmark : preferences->deviceList->devices) {
            auto device = BluetoothAudio::resolve(bookmark, false, devices);
            if (device && device->id == outputID.get()) {
                current = bookmark.id;
                break;
            }
        }
    std::vector<DeviceBookmark> result;
    // Comparing an id with an empty optional is false, so having no selection or no current output
    // adds nothing. The order of the bookmarks is kept.
    for (const DeviceBookmark& bookmark : outputBookmarks())
        if (bookmark.showOutput || bookmark.id == selected || bookmark.id == current)
            result.push_back(bookmark);
    return result;
}

// Missing advanced settings, a missing map and a missing key all read as off.
bool AppModel::boostEnabled(const std::string& deviceKey) const {
    const auto& advanced = preferences->advanced;
    if (!advanced || !advanced->boostedOutputs) return false;
    auto it = advanced->boostedOutputs->find(deviceKey);
    return it != advanced->boostedOutputs->end() && it->second;
}

// Replaces the whole entry, so callers start from level() and change single fields; a fresh
// AppLevel would lose the others. Saving and reconciling are left to the caller.
void AppModel::storeLevel(const std::string& appID, const AppLevel& level) {
    preferences.setEntry(
        "apps", [](auto& p) { return &p.apps; }, appID, std::optional(level));
}

void AppModel::setAppVolume(const std::string& appID, float volume) {
    AppLevel changed = level(appID);
    changed.volume = settings::storedLevel(volume);
    // Moving the volume also unmutes the application.
    changed.muted = false;
    storeLevel(appID, changed);
    scheduleSave();
    reconcileLevel(appID);
}

void AppModel::toggleAppMute(const std::string& appID) {
    AppLevel changed = level(appID);
    changed.muted = !changed.muted;
    storeLevel(appID, changed);
    scheduleSave();
    reconcileLevel(appID);
}

void AppModel::toggleSolo(const std::string& appID) {
    // At most one application is solo. With A solo, toggling B moves the solo straight to B, and
    // toggling B again clears it.
    if (soloAppID.get() == appID)
        soloAppID = std::nullopt;
    else
        soloAppID = appID;
    save();
    engine->retry();
    reconcile();
}

void AppModel::setPlaybackChannel(PlaybackChannel channel, const std::string& appID) {
    AppLevel changed = level(appID);
    // Stereo is stored as the absence of a single ear.
    changed.singleEar = channel == PlaybackChannel::stereo ? std::nullopt : std::optional(channel);
    storeLevel(appID, changed);
    save();
    engine->retry();
    reconcile();
}

void AppModel::setAppOutput(const std::string& appID, const std::optional<std::string>& deviceID) {
    AppLevel changed = level(appID);
    // No device clears the route, after which appRoutePresentation reports multi-output if
    // enabled, else the system output.
    changed.outputDeviceID = deviceID;
    storeLevel(appID, changed);
    save();
    engine->retry();
    reconcile();
}

void AppModel::setAppFallback(const std::string& appID, bool followSystem) {
    AppLevel changed = level(appID);
    changed.followSystemWhenOffline = followSystem;
    storeLevel(appID, changed);
    save();
    engine->retry();
    reconcile();
}

void AppModel::toggleBoost(const std::string& deviceKey) {
    const bool enabled = !boostEnabled(deviceKey);
    preferences.edit().setBoost(deviceKey, enabled);
    save();
    engine->retry();
    reconcile();
}

void AppModel::setEQ(const std::string& deviceKey, const DeviceEQ& value) {
    // A number the file cannot hold would make every later save fail.
    const DeviceEQ eq = finiteEQ(value);
    // The first equaliser change has no advanced settings to edit, and the accessor below would
    // yield null. So the effective settings are stored with the new curve in one step, followed by
    // a full reconcile. Later changes touch one entry and reconcile only that equaliser.
    if (!preferences->advanced) {
        AdvancedPreferences advanced = effectiveAdvanced();
        advanced.equalizers[deviceKey] = eq;
        preferences.edit().advanced = std::move(advanced);
        save();
        reconcile();
        return;
    }
    preferences.setEntry(
        "equalizers", [](auto& p) { return p.advanced ? &p.advanced->equalizers : nullptr; }, deviceKey,
        std::optional(eq));
    scheduleSave();
    reconcileEqualizer(deviceKey);
}

void AppModel::openEqualizer(const std::string& deviceID) {
    // The controller is kept for later requests, so a factory installed after the first one is not
    // consulted here.
    if (!equalizerController) equalizerController = EqualizerWindowController::make();
    equalizerController->open(*this, deviceID);
}
