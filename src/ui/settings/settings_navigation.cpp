/*
 * Every step funnels into one function that compares the requested place with the current one,
 * stores it and calls onChange once if something differs. The public steps differ only in what
 * they carry over: the tab or the scene is passed on unchanged, replaced or cleared.
 */
#include "ui/settings/settings_navigation.h"

#include <utility>

namespace ui {

void SettingsNavigation::go(SettingsSection section, DeviceSettingsTab tab,
                            std::optional<std::string> sceneID) {
    NavigationChange change;
    change.section = section != section_;
    change.deviceTab = tab != deviceTab_;
    change.sceneID = sceneID != sceneID_;
    if (!change.any()) return;
    // Stored before the handler runs, so the handler reads the new place and may itself navigate.
    section_ = section;
    deviceTab_ = tab;
    sceneID_ = std::move(sceneID);
    // A copy: the handler may replace onChange.
    if (auto handler = onChange) handler(change);
}

void SettingsNavigation::open(SettingsSection section, DeviceSettingsTab tab) {
    go(section, tab, std::nullopt);
}

void SettingsNavigation::selectSection(SettingsSection section) {
    go(section, deviceTab_, std::nullopt);
}

void SettingsNavigation::selectDeviceTab(DeviceSettingsTab tab) {
    go(section_, tab, sceneID_);
}

void SettingsNavigation::openProtectionSettings() {
    go(SettingsSection::devices, DeviceSettingsTab::protection, std::nullopt);
}

// The section stays as it is, so showsScene() turns true only if the scenes section is already
// selected.
void SettingsNavigation::openScene(std::string id) {
    go(section_, deviceTab_, std::move(id));
}

void SettingsNavigation::closeScene() {
    go(section_, deviceTab_, std::nullopt);
}

SettingsHeader settingsHeader(const SettingsNavigation& navigation) {
    if (navigation.showsScene()) return {"场景详情", true};
    return {rawValue(navigation.section()), false};
}

} // namespace ui
