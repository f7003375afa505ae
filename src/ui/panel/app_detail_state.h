// What an application's detail page shows, over the application's row state: the status at the top, which
// groups are there, the output options with their live state and the offline behaviour. A plain value,
// rebuilt on every evaluation. Main thread (it reads the model).
#pragma once

#include "model/app_model.h"
#include "ui/panel/app_panel_state.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// One choice of the output list: the follow option (no device) or a remembered output.
struct AppDetailOption {
    std::optional<DeviceBookmark> device;
    std::string title; // also its tooltip
    bool offline = false;
    bool selected = false;
    std::string accessibleName; // the title, with "，离线" while offline
    bool operator==(const AppDetailOption&) const = default;
};

struct AppDetailState {
    static constexpr const char* earSectionTitle = "播放声道";
    static constexpr const char* outputSectionTitle = "输出设备";
    static constexpr const char* manageDevicesTitle = "管理设备";
    static constexpr const char* manageMultiTitle = "管理多输出";
    static constexpr const char* fallbackTitle = "指定输出离线时跟随系统";
    static constexpr const char* reconnectionText = "设备重新连接后，将自动恢复指定输出。";
    static constexpr const char* bluetoothSettingsTitle = "打开蓝牙设置";

    AppPanelState panel;

    std::optional<std::string> unavailableNote; // while the application is not running
    bool showsError = false;                    // the processing-error view on the danger surface
    std::optional<std::string> statusWarning;   // the phase's sentence while paused or being set up
    bool showsControls = false;                 // running, or with saved settings
    std::optional<std::string> earHint;         // with one ear
    std::vector<AppDetailOption> options;       // the follow option first
    bool showsManageMulti = false;              // no own output while multi-output is on
    bool showsFallback = false;                 // with an own output
    bool fallbackOn = false;
    bool offline = false; // the own output is offline: the caption and the reconnection text
    bool showsBluetoothSettings = false;

    static AppDetailState make(const AppModel& model, AppPanelState panel);

    bool operator==(const AppDetailState&) const = default;
};

} // namespace ui
