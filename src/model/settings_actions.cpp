// Interface and appearance options, shortcuts, hot-key actions, launch at login and the privacy page.
// (refreshShortcuts lives in app_model.cpp with the model's start-up.)
#include "model/app_model.h"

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

void AppModel::refreshLogin() {}

void AppModel::configureLoginOnLaunch() {}

void AppModel::setLogin(bool) {}

void AppModel::openAudioPermission() {}
