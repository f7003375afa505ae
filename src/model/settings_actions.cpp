// Interface and appearance options, shortcuts, hot-key actions, launch at login and the privacy page.
// (refreshShortcuts lives in app_model.cpp with the model's start-up.)
#include "model/app_model.h"
#include "platform/bundle_info.h"
#include "platform/login_item.h"
#include "platform/user_defaults.h"
#include "platform/workspace_events.h"

#include <exception>

namespace {

// Set once launch at login was switched on by default (or found on) at a launch.
constexpr const char* kLoginDefaultKey = "loginDefaultEnabledV1";
// An internal build leaves the login item as the developer set it.
constexpr const char* kInternalBetaKey = "BrevalyInternalBeta";

} // namespace

void AppModel::updateInterface(const std::function<void(InterfaceSettings&)>&) {}

void AppModel::setCompact(bool) {}

void AppModel::setScrollVolume(bool) {}

void AppModel::setPanelGlassDensity(double) {}

void AppModel::setAppearanceMode(AppearanceMode) {}

void AppModel::setAppearanceTheme(AppearanceTheme) {}

std::optional<std::string> AppModel::shortcutConflict(const Shortcut&, const std::optional<std::string>&,
                                                      const std::optional<std::string>&) const {
    return std::nullopt;
}

void AppModel::setShortcut(HotkeyAction, const std::optional<Shortcut>&) {}

void AppModel::setSceneShortcut(const std::string&, const std::optional<Shortcut>&) {}

void AppModel::perform(HotkeyAction) {}

void AppModel::refreshLogin() {
    using platform::LoginItemStatus;
    const LoginItemStatus status = platform::MainAppService::status();
    loginEnabled = status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval;
    loginNeedsApproval = status == LoginItemStatus::requiresApproval;
}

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
    if (!done && status != LoginItemStatus::enabled && status != LoginItemStatus::requiresApproval) {
        // An item the system cannot find is left for the next launch to try again.
        if (status != LoginItemStatus::notRegistered) {
            refreshLogin();
            return;
        }
        try {
            platform::MainAppService::registerService();
        } catch (const std::exception& error) {
            errorMessage = std::string("默认开启开机启动失败：") + error.what() + "。可在通用设置中重试。";
            refreshLogin();
            return;
        }
    }
    // From here on a user who switches it off is never switched on again.
    defaults.setBool(true, kLoginDefaultKey);
    refreshLogin();
}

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
    platform::workspace::openURL(
        "x-apple.systempreferences:com.apple.preference.security?Privacy_AudioCapture");
}
