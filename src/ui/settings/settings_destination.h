// Where the settings window opens: a page of its sidebar and a tab of the devices page. The raw value of
// each case is the title shown for it. The panel names these, so they sit below the shell.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace ui {

// In sidebar order.
enum class SettingsSection { general, appearance, devices, scenes, shortcuts, calls };

// In the devices page's tab order.
enum class DeviceSettingsTab { favorites, automatic, multi, protection };

inline constexpr std::array<SettingsSection, 6> kSettingsSections{
    SettingsSection::general, SettingsSection::appearance, SettingsSection::devices,
    SettingsSection::scenes,  SettingsSection::shortcuts,  SettingsSection::calls};

inline constexpr std::array<DeviceSettingsTab, 4> kDeviceSettingsTabs{
    DeviceSettingsTab::favorites, DeviceSettingsTab::automatic, DeviceSettingsTab::multi,
    DeviceSettingsTab::protection};

constexpr std::string_view rawValue(SettingsSection section) {
    switch (section) {
    case SettingsSection::general:
        return "通用";
    case SettingsSection::appearance:
        return "外观";
    case SettingsSection::devices:
        return "设备";
    case SettingsSection::scenes:
        return "场景";
    case SettingsSection::shortcuts:
        return "快捷键";
    case SettingsSection::calls:
        return "通话降音";
    }
    return "通用";
}

constexpr std::string_view rawValue(DeviceSettingsTab tab) {
    switch (tab) {
    case DeviceSettingsTab::favorites:
        return "显示的设备";
    case DeviceSettingsTab::automatic:
        return "自动切换";
    case DeviceSettingsTab::multi:
        return "多输出";
    case DeviceSettingsTab::protection:
        return "断连保护";
    }
    return "显示的设备";
}

// Only a title exactly as listed names a case; any other text names none.
constexpr std::optional<SettingsSection> settingsSection(std::string_view raw) {
    for (auto section : kSettingsSections)
        if (rawValue(section) == raw) return section;
    return std::nullopt;
}

constexpr std::optional<DeviceSettingsTab> deviceSettingsTab(std::string_view raw) {
    for (auto tab : kDeviceSettingsTabs)
        if (rawValue(tab) == raw) return tab;
    return std::nullopt;
}

} // namespace ui
