// What the mixer page shows around its rows, derived afresh from the model on each of its turns: per
// direction the current device's card or a placeholder and the other shown devices, whether the input
// section is there, the end-solo button and the hint shown while no application is listed. Plain values;
// main thread (they read the model).
#pragma once

#include "settings/device_bookmark.h"

#include <optional>
#include <string>
#include <vector>

class AppModel;

namespace ui {

struct DeviceSectionState {
    bool input = false;
    // The remembered device that resolves to the direction's default device; none shows the placeholder.
    std::optional<DeviceBookmark> current;
    // The direction's shown devices in catalog order, the current one left out.
    std::vector<DeviceBookmark> others;

    static DeviceSectionState make(const AppModel& model, bool input);

    std::string placeholder() const { return input ? "无可用输入设备" : "无可用输出设备"; }

    bool operator==(const DeviceSectionState&) const = default;
};

struct MixerPageState {
    bool compact = false;
    DeviceSectionState output;
    // Only while the interface shows inputs.
    std::optional<DeviceSectionState> input;
    std::optional<std::string> soloAppID;
    bool processingEnabled = true;
    // The listed applications, in the model's order.
    std::vector<std::string> appIDs;

    static MixerPageState make(const AppModel& model);

    bool showsEndSolo() const { return soloAppID.has_value(); }
    // The hint in place of the rows, while none is listed.
    bool showsHint() const { return appIDs.empty(); }
    std::string hintSymbol() const { return processingEnabled ? "waveform" : "pause.circle"; }
    std::string hintText() const {
        return processingEnabled ? "播放声音后，应用会出现在这里" : "独立应用音量已关闭";
    }
    // "开启" is offered while processing is off.
    bool offersEnable() const { return !processingEnabled; }
    static std::string enableHelp() { return "开启独立控制应用音量，恢复已保存的配置"; }

    bool operator==(const MixerPageState&) const = default;
};

} // namespace ui
