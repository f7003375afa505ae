// Reconcile (the one engine request), the debounced save, transient notices and the processing switch.
#include "model/app_model.h"
#include "model/finite_settings.h"
#include "platform/files.h"

// Returns a copy, so callers can edit it freely; nothing is stored until they write it back into
// `preferences`, as renameScene and moveScene do.
AdvancedPreferences AppModel::effectiveAdvanced() const {
    return preferences->effectiveAdvanced();
}

// With processing off the engine gets an empty map while the stored levels stay in
// `preferences->apps`, so switching processing on again brings them back.
std::map<std::string, AppLevel> AppModel::effectiveAppLevels() const {
    return preferences->processingEnabled ? preferences->apps : std::map<std::string, AppLevel>{};
}

// Tells whether the settings alone need the engine. The main switch is enough, but with it off,
// multi-output, one effective equalizer or one boosted output still counts. A boostedOutputs entry
// set to false does not, so a map holding only false entries enables nothing.
bool AppModel::audioProcessingEnabled() const {
    if (preferences->processingEnabled) return true;
    const auto& advanced = preferences->advanced;
    if (!advanced) return false; // a fresh record enables nothing
    if (advanced->multiOutput.enabled) return true;
    for (const auto& [key, eq] : advanced->equalizers)
        if (eq.effective()) return true;
    if (advanced->boostedOutputs)
        for (const auto& [key, on] : *advanced->boostedOutputs)
            if (on) return true;
    return false;
}

// Builds the whole request from the current model state without changing the model. Bookmarks that
// resolve to no present output are left out of routeDevices.
AudioEngine::Request AppModel::engineRequest() const {
    AudioEngine::Request request;
    request.apps = apps;
    const std::vector<DeviceBookmark> noCatalog;
    const auto& catalog = preferences->deviceList ? preferences->deviceList->devices : noCatalog;
    for (const DeviceBookmark& bookmark : catalog)
        if (auto device = BluetoothAudio::resolve(bookmark, false, devices))
            request.routeDevices[bookmark.id] = *device;
    if (std::optional<AudioDevice> out = output()) {
        // The default output goes under its bookmark's id when the catalog has one, otherwise
        // under a key made from its uid: "abc" becomes "system:abc". With no default output,
        // defaultKey stays empty.
        for (const DeviceBookmark& bookmark : catalog) {
            auto device = BluetoothAudio::resolve(bookmark, false, devices);
            if (device && device->id == out->id) {
                request.defaultKey = bookmark.id;
                break;
            }
        }
        if (!request.defaultKey) request.defaultKey = "system:" + out->uid;
        request.routeDevices[*request.defaultKey] = *out;
    }
    const std::map<std::string, float> ducking = duckingLevels();
    const bool protection = protectionActive();
    // Protection and ducking need the engine even when the user's processing is off; sleep
    // overrides them all.
    request.enabled = (audioProcessingEnabled() || protection || !ducking.empty()) && !sleeping;
    request.levels = effectiveAppLevels();
    request.advanced = effectiveAdvanced();
    request.solo = preferences->processingEnabled ? soloAppID.get() : std::nullopt;
    request.ducking = ducking;
    request.protectionActive = protection;
    return request;
}

void AppModel::reconcile() {
    AudioEngine::Request request = engineRequest();
    // Must come before the update, which moves the request away.
    if (onEngineRequest) onEngineRequest(request);
    engine->update(std::move(request));
}

// Sends one application's level. An empty value means no stored level, or processing switched off,
// matching what effectiveAppLevels would give for that application.
void AppModel::reconcileLevel(const std::string& appID) {
    std::optional<AppLevel> sent;
    if (preferences->processingEnabled)
        if (auto it = preferences->apps.find(appID); it != preferences->apps.end()) sent = it->second;
    patchOrReconcile([&] { return engine->updateLevel(appID, std::move(sent)); });
}

// The advanced record must already exist, since it is dereferenced unchecked. A route without a
// stored equalizer is sent a default DeviceEQ.
void AppModel::reconcileEqualizer(const std::string& routeKey) {
    const AdvancedPreferences& advanced = *preferences->advanced;
    auto it = advanced.equalizers.find(routeKey);
    patchOrReconcile([&] {
        return engine->updateEqualizer(routeKey, it != advanced.equalizers.end() ? it->second : DeviceEQ{});
    });
}

// Tries the small update first and falls back to a full request when `patch` returns false.
// `patch` runs exactly once on either path, which matters because reconcileLevel's closure moves
// its value out.
void AppModel::patchOrReconcile(const std::function<bool()>& patch) {
    if (!onEngineRequest) {
        if (!patch()) reconcile();
        return;
    }
    // Observers see the request the engine then works from, before it is sent.
    AudioEngine::Request request = engineRequest();
    onEngineRequest(request);
    if (!patch()) engine->update(std::move(request));
}

// Schedules the write rather than doing it. The check comes before edit() because edit() copies
// the whole settings value to compare at the end of the turn.
void AppModel::save() {
    // A value the file cannot hold would make this and every later write fail.
    if (model::hasNonFiniteValue(preferences)) model::replaceNonFiniteValues(preferences.edit());
    scheduleSave();
}

// Each call cancels the waiting task and starts the delay anew, so a burst of slider changes ends
// in one write, saveDelay after the last change.
void AppModel::scheduleSave() {
    if (saveTask) saveTask->cancel();
    savePending_ = true;
    saveTask =
        platform::dispatcher().main().asyncAfter(saveDelay, weakTask([](AppModel& model) { model.flush(); }));
}

void AppModel::flush() {
    savePending_ = false;
    // Checked again because the settings can change between scheduling and writing.
    if (model::hasNonFiniteValue(preferences)) model::replaceNonFiniteValues(preferences.edit());
    try {
        store->save(preferences);
    } catch (const std::exception& error) {
        errorMessage = std::string("保存设置失败：") + error.what();
    }
}

void AppModel::showTransientNotice(const std::string& text) {
    // The token ties each timer to its own notice. If A is shown and then B before A's timer
    // fires, that timer finds B's token and leaves B up for its full duration, even when both
    // texts are equal.
    std::string token = platform::randomUUID();
    transientNoticeToken = token;
    transientNotice = text;
    platform::dispatcher().main().asyncAfter(noticeDuration, weakTask([token](AppModel& model) {
                                                 if (model.transientNoticeToken == token)
                                                     model.transientNotice = std::nullopt;
                                             }));
}

void AppModel::setProcessing(bool enabled) {
    preferences.edit().processingEnabled = enabled;
    // The new switch value is stored before this point and solo is cleared after it, both ahead of
    // reconcile, because the request reads them.
    updateCallDucking();
    if (!enabled) soloAppID = std::nullopt;
    engine->retry();
    save();
    reconcile();
}
