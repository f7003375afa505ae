// Interface and appearance options, shortcuts, hot-key actions, launch at login and the privacy page.
// (refreshShortcuts lives in app_model.cpp with the model's start-up.)
#include "model/app_model.h"
#include "model/panel_theme.h"
#include "platform/bundle_info.h"
#include "platform/login_item.h"
#include "platform/user_defaults.h"
#include "platform/workspace_events.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>

namespace {

// Set once launch at login was switched on by default (or found on) at a launch.
constexpr const char* kLoginDefaultKey = "loginDefaultEnabledV1";
// An internal build leaves the login item as the developer set it.
constexpr const char* kInternalBetaKey = "BrevalyInternalBeta";

// The interface record to change, creating the advanced record with fresh values when there is none.
InterfaceSettings& storedInterface(Preferences& preferences) {
    if (!preferences.advanced) preferences.advanced.emplace();
    // Points into the settings being edited, so use it at once and do not keep it.
    return preferences.advanced->interface;
}

} // namespace

// Runs `change` on a copy and compares before touching the settings. Without an advanced record
// the comparison is against default values, so choosing a default does not create the record.
void AppModel::updateInterface(const std::function<void(InterfaceSettings&)>& change) {
    static const InterfaceSettings fresh;
    const InterfaceSettings& current = preferences->advanced ? preferences->advanced->interface : fresh;
    InterfaceSettings changed = current;
    change(changed);
    // A switch set to its current state stores, saves and announces nothing.
    if (changed == current) return;
    storedInterface(preferences.edit()) = std::move(changed);
    save();
    // Called after the new value is stored, so a listener that reads the settings sees it.
    if (onInterfaceChanged) onInterfaceChanged();
}

void AppModel::setCompact(bool compact) {
    updateInterface([compact](InterfaceSettings& interface) { interface.compact = compact; });
}

void AppModel::setScrollVolume(bool enabled) {
    updateInterface([enabled](InterfaceSettings& interface) { interface.scrollVolume = enabled; });
}

// Clamps to 0 to 1, so 1.4 is stored as 1. NaN and infinities are caught first and become 0.35,
// because std::clamp would pass NaN through. Unlike updateInterface, this saves even an unchanged
// value and does not call onInterfaceChanged.
void AppModel::setPanelGlassDensity(double density) {
    storedInterface(preferences.edit()).panelGlassDensity =
        std::isfinite(density) ? std::clamp(density, 0.0, 1.0) : 0.35;
    save();
}

// Applies the mode to the running interface, then stores its raw value as text. The setter does
// not go through updateInterface, so onInterfaceChanged is not called.
void AppModel::setAppearanceMode(AppearanceMode mode) {
    PanelTheme::applyAppearanceMode(mode);
    storedInterface(preferences.edit()).appearanceMode = std::string(rawValue(mode));
    save();
}

void AppModel::setAppearanceTheme(AppearanceTheme theme) {
    PanelTheme::setSelected(theme);
    storedInterface(preferences.edit()).themeID = std::string(rawValue(theme));
    save();
}

// Returns the display name of the first user of the combination, hot-key actions before scenes, or
// nothing when it is free. The two exclusions let an action or scene be given its own current
// combination again without conflicting with itself.
std::optional<std::string>
AppModel::shortcutConflict(const Shortcut& shortcut, const std::optional<std::string>& excludingAction,
                           const std::optional<std::string>& excludingScene) const {
    const auto& shortcuts = preferences->shortcuts;
    for (HotkeyAction action : allHotkeyActions) {
        const std::string raw(rawValue(action));
        // An empty optional never equals a string, so without an exclusion no action is skipped.
        if (excludingAction == raw) continue;
        auto stored = shortcuts.find(raw);
        if (stored != shortcuts.end() && stored->second.sameCombination(shortcut))
            return std::string(title(action));
    }
    const auto& advanced = preferences->advanced;
    if (!advanced || !advanced->sceneShortcuts) return std::nullopt;
    // Walks the scenes rather than the shortcut map, so an entry whose scene no longer exists
    // cannot block a combination.
    for (const AudioScene& scene : advanced->scenes) {
        if (excludingScene == scene.id) continue;
        auto stored = advanced->sceneShortcuts->find(scene.id);
        if (stored != advanced->sceneShortcuts->end() && stored->second.sameCombination(shortcut))
            return scene.name;
    }
    return std::nullopt;
}

// Stores the shortcut, or removes it when none is given. On a conflict it only reports who uses
// the combination; the previous shortcut stays stored and registered shortcuts are not refreshed.
void AppModel::setShortcut(HotkeyAction action, const std::optional<Shortcut>& shortcut) {
    const std::string raw(rawValue(action));
    if (shortcut) {
        if (auto used = shortcutConflict(*shortcut, raw, std::nullopt)) {
            errorMessage = "此快捷键已用于“" + *used + "”。";
            return;
        }
        preferences.edit().shortcuts[raw] = *shortcut;
    } else {
        preferences.edit().shortcuts.erase(raw);
    }
    // Comes after the edit so that the refresh works from the new settings.
    refreshShortcuts();
    save();
}

// Works as setShortcut does, for a scene. An unknown scene is ignored without a message, and that
// early return also guarantees that the advanced record exists when it is dereferenced below.
void AppModel::setSceneShortcut(const std::string& sceneID, const std::optional<Shortcut>& shortcut) {
    const auto& stored = preferences->advanced;
    if (!stored || std::none_of(stored->scenes.begin(), stored->scenes.end(),
                                [&](const AudioScene& scene) { return scene.id == sceneID; }))
        return;
    if (shortcut) {
        // Passes the scene's own id as the exclusion and no action, so every hot-key action is
        // checked.
        if (auto used = shortcutConflict(*shortcut, std::nullopt, sceneID)) {
            errorMessage = "此快捷键已用于“" + *used + "”。";
            return;
        }
    }
    auto& sceneShortcuts = preferences.edit().advanced->sceneShortcuts;
    // The map is created on first use, even for a removal, where erasing from the empty map does
    // nothing.
    if (!sceneShortcuts) sceneShortcuts.emplace();
    if (shortcut)
        (*sceneShortcuts)[sceneID] = *shortcut;
    else
        sceneShortcuts->erase(sceneID);
    refreshShortcuts();
    save();
}

// Carries out a hot-key action through the same operations the model offers elsewhere, so their
// own checks and refreshes apply.
void AppModel::perform(HotkeyAction action) {
    switch (action) {
    case HotkeyAction::panel:
        if (togglePanel) togglePanel();
        return;
    case HotkeyAction::mute:
        toggleSystemMute();
        return;
    case HotkeyAction::inputMute:
        // Id 0 is Core Audio's unknown object, meaning no input device. The shortcut then reports
        // an error instead of silently doing nothing.
        if (inputID.get() != 0 && inputMuteSupported)
            toggleInputMute();
        else
            errorMessage = std::string("当前麦克风不可用或不支持静音。");
        return;
    case HotkeyAction::quieter:
    case HotkeyAction::louder: {
        const float step = action == HotkeyAction::louder ? volumeStep : -volumeStep;
        // The clamp lets the last step be a short one: if volumeStep were 0.1, going louder from
        // 0.95 would give 1.0, not 1.05.
        setSystemVolume(std::clamp(systemVolume.get() + step, 0.0f, 1.0f));
        return;
    }
    case HotkeyAction::nextOutput:
        selectNextOutput();
        return;
    }
}

// Cycles in catalog order through the outputs that are marked visible and currently present. With
// A, B and C shown, B leads to C and C back to A; if the current output is hidden or not in the
// catalog, the cycle starts at A.
void AppModel::selectNextOutput() {
    std::vector<AudioDevice> shown;
    if (const auto& list = preferences->deviceList)
        for (const DeviceBookmark& bookmark : list->devices)
            if (bookmark.supportsOutput && bookmark.showOutput)
                if (auto device = BluetoothAudio::resolve(bookmark, false, devices)) shown.push_back(*device);
    // Also protects the front() call below, which needs at least one element.
    if (shown.empty()) return;
    auto current = std::find_if(shown.begin(), shown.end(),
                                [&](const AudioDevice& device) { return device.id == outputID.get(); });
    // Refers into the local `shown` list, so it stays valid whatever the selection does to the
    // model's own lists.
    const AudioDevice& next =
        current == shown.end() || std::next(current) == shown.end() ? shown.front() : *std::next(current);
    selectDevice(next.id, false);
}

// An item waiting for the user's approval counts as enabled, so the switch shows on while
// loginNeedsApproval explains why it is not yet in effect.
void AppModel::refreshLogin() {
    using platform::LoginItemStatus;
    const LoginItemStatus status = platform::MainAppService::status();
    loginEnabled = status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval;
    loginNeedsApproval = status == LoginItemStatus::requiresApproval;
}

// Switches launch at login on by default, once. The stored flag is set only after a successful
// registration or when the item was already on, so a failed attempt is repeated at the next
// launch. Every path ends in refreshLogin, so the published state matches the system.
void AppModel::configureLoginOnLaunch() {
    using platform::LoginItemStatus;
    // The shell already calls only refreshLogin for an internal build; checking here too keeps a caller
    // that forgets from registering a developer's copy.
    if (platform::BundleInfo::boolean(kInternalBetaKey).value_or(false)) {
        refreshLogin();
        return;
    }
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const bool done = defaults.boolForKey(kLoginDefaultKey);
    const LoginItemStatus status = platform::MainAppService::status();
    // An item already enabled or awaiting approval skips registration and goes straight to setting
    // the flag, so a later switch-off by the user is respected.
    if (!done && status != LoginItemStatus::enabled && status != LoginItemStatus::requiresApproval) {
        // An item the system cannot find is left for the next launch to try again.
        if (status != LoginItemStatus::notRegistered) {
            refreshLogin();
            return;
        }
        try {
            platform::MainAppService::registerService();
        } catch (const std::exception& error) {
            // Returning here leaves the flag unset; the exception becomes a message and does not
            // stop the launch.
            errorMessage = std::string("默认开启开机启动失败：") + error.what() + "。可在通用设置中重试。";
            refreshLogin();
            return;
        }
    }
    // From here on a user who switches it off is never switched on again.
    defaults.setBool(true, kLoginDefaultKey);
    refreshLogin();
}

// A failed change is reported as a message rather than thrown to the caller. Both outcomes reach
// the refresh, so after a failure the switch falls back to the real state.
void AppModel::setLogin(bool enabled) {
    try {
        if (enabled)
            platform::MainAppService::registerService();
        else
            platform::MainAppService::unregisterService();
    } catch (const std::exception& error) {
        errorMessage = std::string("修改开机启动失败：") + error.what();
    }
    // The published state always shows what the system reports.
    refreshLogin();
}

void AppModel::openAudioPermission() {
    // Opens the audio capture page of the macOS privacy settings, where the user grants the
    // permission; nothing in the model changes here.
    platform::workspace::openURL(
        "x-apple.systempreferences:com.apple.preference.security?Privacy_AudioCapture");
}
