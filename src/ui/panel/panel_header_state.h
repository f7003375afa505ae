// What the panel's header shows for the page that is open, and whether the output-effects page warns that
// its device is offline. Plain values read from the model; main thread.
#pragma once

#include "ui/panel/panel_navigation.h"

#include <optional>
#include <string>

class AppModel;

namespace ui {

struct PanelHeaderState {
    bool onMixer = true;
    // A page's title: the application's name, else its id; the output's remembered name, else "输出音效".
    // Empty on the mixer.
    std::string title;
    bool compact = false;
    // The mixer's header holds the scene menu while scenes are saved or one is being applied.
    bool showsSceneMenu = false;

    static PanelHeaderState make(const AppModel& model, const std::optional<PanelDestination>& destination);

    std::string compactSymbol() const {
        return compact ? "rectangle.expand.vertical" : "rectangle.compress.vertical";
    }
    std::string compactHelp() const { return compact ? "切换为标准模式" : "切换为紧凑模式"; }
    static std::string compactAccessibleName() { return "紧凑模式"; }
    std::string compactAccessibleValue() const { return compact ? "已开启" : "已关闭"; }

    bool operator==(const PanelHeaderState&) const = default;
};

// The effects page of a device id warns while no output bookmark has that id or it resolves to no live
// device.
bool outputEffectsOffline(const AppModel& model, const std::string& deviceID);

} // namespace ui
