// The scene catalogue (save, rename, duplicate, move, delete, state) and scene application.
//
// Applying a scene selects its devices first and completes only once both are the defaults; completion
// then restores everything else. The volume and mute operations completion calls refresh the model, which
// replaces the device, application and catalog lists and runs automatic switching, so completion works on
// copies only and marks the topology as handled before it touches a volume.
#include "model/app_model.h"
#include "platform/files.h"
#include "settings/stored_levels.h"
#include "settings/text_limits.h"

#include <algorithm>
#include <utility>

namespace {

constexpr double kSceneDeadline = 28; // wall-clock seconds from the request
constexpr const char* kEmptyName = "请为场景输入名称。";
constexpr const char* kDeviceGone = "场景中的设备已不在列表中，请重新保存场景。";
constexpr const char* kNotReady = "场景设备未全部就绪，未应用音量配置。已完成的设备切换会保留。";
constexpr const char* kAppliedPrefix = "已应用场景 · ";

std::string cleanSceneName(const std::string& name) {
    return TextLimits::truncateGraphemes(TextLimits::trimmed(name), TextLimits::sceneName);
}

// A copy: selecting a device refreshes the catalog, so no reference into it may be held across that.
std::optional<DeviceBookmark> catalogBookmark(const Preferences& preferences, const std::string& id) {
    if (!preferences.deviceList) return std::nullopt;
    for (const DeviceBookmark& bookmark : preferences.deviceList->devices)
        if (bookmark.id == id) return bookmark;
    return std::nullopt;
}

// Clears a flag when the scope ends, however it ends.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
};

} // namespace

// ---- Catalogue ----

AudioScene AppModel::currentSceneSnapshot(const std::string& name) const {
    AudioScene scene;
    scene.id = platform::randomUUID();
    scene.name = name;
    if (std::optional<DeviceBookmark> out = selectedBookmark(false)) scene.outputDeviceID = out->id;
    if (std::optional<DeviceBookmark> in = selectedBookmark(true)) scene.inputDeviceID = in->id;
    scene.systemVolume = systemVolume;
    scene.inputVolume = inputVolume;
    scene.systemMuted = systemMuted;
    scene.inputMuted = inputMuted;
    scene.apps = preferences->apps;
    scene.processingEnabled = preferences->processingEnabled;
    if (const auto& advanced = preferences->advanced) {
        scene.equalizers = advanced->equalizers;
        scene.multiOutput = advanced->multiOutput;
        scene.boostedOutputs = advanced->boostedOutputs;
    }
    return scene;
}

void AppModel::saveScene(const std::string& name, const std::optional<std::string>& replacing) {
    const std::string clean = cleanSceneName(name);
    if (clean.empty()) {
        errorMessage = std::string(kEmptyName);
        return;
    }
    AudioScene snapshot = currentSceneSnapshot(clean);
    if (replacing) snapshot.id = *replacing;

    AdvancedPreferences advanced = effectiveAdvanced();
    auto existing = std::find_if(advanced.scenes.begin(), advanced.scenes.end(),
                                 [&](const AudioScene& scene) { return scene.id == snapshot.id; });
    if (existing != advanced.scenes.end())
        *existing = snapshot;
    else
        advanced.scenes.push_back(snapshot);
    updateAdvanced(advanced);

    activeSceneID = snapshot.id;
    activeSceneReference = std::move(snapshot);
    refreshShortcuts();
}

void AppModel::renameScene(const std::string& id, const std::string& name) {
    const std::string clean = cleanSceneName(name);
    if (clean.empty()) {
        errorMessage = std::string(kEmptyName);
        return;
    }
    AdvancedPreferences advanced = effectiveAdvanced();
    if (!advanced.renameScene(id, clean)) return;
    preferences.edit().advanced = std::move(advanced);
    if (activeSceneReference.get() && activeSceneReference.get()->id == id)
        activeSceneReference.edit()->name = clean;
    if (sceneToApply && sceneToApply->scene.id == id) sceneToApply->scene.name = clean;
    save();
}

std::optional<AudioScene> AppModel::duplicateScene(const std::string& id) {
    AdvancedPreferences advanced = effectiveAdvanced();
    std::optional<AudioScene> copy = advanced.duplicateScene(id);
    if (!copy) return std::nullopt;
    preferences.edit().advanced = std::move(advanced);
    save();
    return copy;
}

void AppModel::moveScene(const std::string& id, std::int64_t offset) {
    AdvancedPreferences advanced = effectiveAdvanced();
    if (!advanced.moveScene(id, offset)) return;
    preferences.edit().advanced = std::move(advanced);
    save();
}

void AppModel::deleteScene(const std::string& id) {
    if (sceneToApply && sceneToApply->scene.id == id) {
        sceneToApply.reset();
        applyingSceneID = std::nullopt;
        cancelConnection(false);
        cancelConnection(true);
    }
    AdvancedPreferences advanced = effectiveAdvanced();
    std::erase_if(advanced.scenes, [&](const AudioScene& scene) { return scene.id == id; });
    if (advanced.sceneShortcuts) advanced.sceneShortcuts->erase(id);
    updateAdvanced(advanced);
    refreshShortcuts();
    if (activeSceneID.get() == id) {
        activeSceneID = std::nullopt;
        activeSceneReference = std::nullopt;
    }
}

bool AppModel::activeSceneModified() const {
    const std::optional<AudioScene>& reference = activeSceneReference.get();
    if (!reference) return false;
    if (soloAppID.get()) return true;
    return !reference->matchesConfiguration(currentSceneSnapshot(""), 0.001f);
}

std::optional<std::string> AppModel::sceneState(const AudioScene& scene) const {
    if (applyingSceneID.get() == scene.id) return std::string("切换中");
    if (activeSceneID.get() != scene.id) return std::nullopt;
    return std::string(activeSceneModified() ? "已调整" : "当前配置");
}

// ---- Application ----

void AppModel::applyScene(const AudioScene& requested) {
    // The caller's scene may live in the settings, which the selections below can rewrite.
    const AudioScene scene = requested;

    sceneToApply.reset();
    applyingSceneID = std::nullopt;
    cancelConnection(false);
    cancelConnection(true);

    for (const std::optional<std::string>& deviceID : {scene.outputDeviceID, scene.inputDeviceID})
        if (deviceID && !catalogBookmark(preferences, *deviceID)) {
            errorMessage = std::string(kDeviceGone);
            return;
        }

    sceneToApply = PendingScene{scene, platform::dispatcher().wallClock() + kSceneDeadline};
    applyingSceneID = scene.id;

    {
        FlagScope routing(sceneRoutingSetup);
        if (scene.outputDeviceID)
            if (std::optional<DeviceBookmark> bookmark = catalogBookmark(preferences, *scene.outputDeviceID))
                selectBookmark(*bookmark, false);
        // The output's refresh may have moved the catalog to new ids; the pending copy follows them.
        if (sceneToApply && sceneToApply->scene.inputDeviceID)
            if (std::optional<DeviceBookmark> bookmark =
                    catalogBookmark(preferences, *sceneToApply->scene.inputDeviceID))
                selectBookmark(*bookmark, true);
    }

    finishSceneIfReady();
}

void AppModel::finishSceneIfReady() {
    if (sceneRoutingSetup || !sceneToApply) return;

    if (platform::dispatcher().wallClock() > sceneToApply->deadline) {
        sceneToApply.reset();
        applyingSceneID = std::nullopt;
        cancelConnection(false);
        cancelConnection(true);
        errorMessage = std::string(kNotReady);
        return;
    }

    for (bool input : {false, true}) {
        const std::optional<std::string>& wanted =
            input ? sceneToApply->scene.inputDeviceID : sceneToApply->scene.outputDeviceID;
        if (!wanted) continue;
        const std::optional<DeviceBookmark> selected = selectedBookmark(input);
        if (!selected || selected->id != *wanted) return; // a later refresh tries again
    }

    // Owned here: the pending record goes now, and every refresh below replaces the live lists. Its levels
    // are held as the sliders hold them, whoever made the scene.
    AudioScene scene = std::move(sceneToApply->scene);
    settings::clampLevels(scene);
    sceneToApply.reset();
    applyingSceneID = std::nullopt;
    soloAppID = std::nullopt;

    {
        Preferences& stored = preferences.edit();
        stored.apps = scene.apps;
        stored.processingEnabled = scene.processingEnabled;
    }
    AdvancedPreferences advanced = effectiveAdvanced();
    advanced.equalizers = scene.equalizers;
    advanced.multiOutput = scene.multiOutput;
    advanced.boostedOutputs = scene.boostedOutputs;
    preferences.edit().advanced = std::move(advanced);

    // Handled before the volumes: each mute toggle refreshes with automatic rules, which would otherwise
    // move the output off the scene's device while the notice says the scene was applied.
    acceptedRuleTopology = currentRuleTopology();

    // The output stays silent while protection holds it.
    if (!protectionActive()) {
        if (volumeSupported.get()) setSystemVolume(scene.systemVolume);
        if (muteSupported.get() && systemMuted.get() != scene.systemMuted) toggleSystemMute();
    }
    if (inputVolume.get() && scene.inputVolume) setInputVolume(*scene.inputVolume);
    if (inputMuteSupported.get() && inputMuted.get() != scene.inputMuted) toggleInputMute();

    acceptedRuleTopology = currentRuleTopology();
    activeSceneID = scene.id;
    activeSceneReference = scene;
    showTransientNotice(kAppliedPrefix + scene.name);
    save();
    engine->retry();
    reconcile();
}

void AppModel::stopSceneApplication() {
    sceneToApply.reset();
    applyingSceneID = std::nullopt;
    cancelConnection(false);
    cancelConnection(true);
}
