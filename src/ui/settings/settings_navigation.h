// Which page the settings window shows: a section, the devices page's tab and the open scene. One object
// per settings window, kept for the window's whole life; each step that changes something reports what
// changed through onChange, once. Main thread.
#pragma once

#include "ui/settings/settings_destination.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// What one step changed.
struct NavigationChange {
    bool section = false;
    bool deviceTab = false;
    bool sceneID = false;

    bool any() const { return section || deviceTab || sceneID; }
    // The page area is rebuilt, and starts at its top, for another section or another open scene.
    bool rebuildsPage() const { return section || sceneID; }
    bool operator==(const NavigationChange&) const = default;
};

class SettingsNavigation {
  public:
    SettingsSection section() const { return section_; }
    DeviceSettingsTab deviceTab() const { return deviceTab_; }
    // The scene whose detail page is open; meaningful on the scenes section only.
    const std::optional<std::string>& sceneID() const { return sceneID_; }
    // The scenes section with a scene open.
    bool showsScene() const { return section_ == SettingsSection::scenes && sceneID_.has_value(); }

    // The window opens at a section and tab, never on a scene.
    void open(SettingsSection section, DeviceSettingsTab tab);
    // A sidebar button: its section, the scene closed (even for the section shown), the tab kept.
    void selectSection(SettingsSection section);
    // The devices page's tab bar.
    void selectDeviceTab(DeviceSettingsTab tab);
    // The general page's "管理耳机".
    void openProtectionSettings();
    // The scene list's name button and "复制".
    void openScene(std::string id);
    // The header's back button and Esc on the detail page.
    void closeScene();

    // After every step that changed something.
    std::function<void(const NavigationChange&)> onChange;

  private:
    void go(SettingsSection section, DeviceSettingsTab tab, std::optional<std::string> sceneID);

    SettingsSection section_ = SettingsSection::general;
    DeviceSettingsTab deviceTab_ = DeviceSettingsTab::favorites;
    std::optional<std::string> sceneID_;
};

// A change that brings the devices section on screen asks for one Bluetooth scan; tabs never do.
inline bool startsBluetoothScan(const NavigationChange& change, SettingsSection now) {
    return change.section && now == SettingsSection::devices;
}

// The page header: "场景详情" with the back button "场景" on an open scene, else the section's title.
struct SettingsHeader {
    std::string_view title;
    bool backButton = false;
    bool operator==(const SettingsHeader&) const = default;
};
SettingsHeader settingsHeader(const SettingsNavigation& navigation);

} // namespace ui
