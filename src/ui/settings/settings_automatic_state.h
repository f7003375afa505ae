// What the automatic-switching page shows: per direction, its switch, the priority list with its numbers,
// the catalog devices that can still join it, and which of them are offline; and whether "立即按优先级切换"
// can run. Read from the model on each of its turns. Main thread.
#pragma once

#include "settings/device_bookmark.h"
#include "settings/interface_settings.h"

#include <string>
#include <string_view>
#include <vector>

class AppModel;

namespace ui {

// One device line, in the priority list or among the candidates.
struct AutomaticDeviceLine {
    DeviceBookmark bookmark; // for the icon
    std::string name;        // the display name, also its tooltip
    bool included = false;   // the check box
    bool offline = false;    // no live device of this direction stands for it
    // "将 " + name + " 加入自动" + word + "候选".
    std::string accessibleName;

    bool operator==(const AutomaticDeviceLine&) const = default;
};

struct AutomaticDirectionState {
    bool input = false;
    bool enabled = false;
    std::vector<AutomaticDeviceLine> rows;       // the priority list, in its order
    std::vector<AutomaticDeviceLine> candidates; // in catalog order

    // "输入" or "输出".
    std::string_view word() const { return input ? "输入" : "输出"; }
    // "自动选择" + word + "设备".
    std::string switchTitle() const;
    // word + "优先级".
    std::string heading() const;
    // "尚未加入候选设备" shows for an empty list.
    bool showsEmptyNote() const { return rows.empty(); }
    // The priority list's ids, in order: the identity a drag belongs to.
    std::vector<std::string> ids() const;
    // A row's number: its index + 1.
    static std::string number(std::size_t index) { return std::to_string(index + 1); }

    bool operator==(const AutomaticDirectionState&) const = default;
};

struct AutomaticRulesState {
    AutomaticDirectionState output;
    AutomaticDirectionState input;
    DeviceIconStyle iconStyle = DeviceIconStyle::brevaly;

    // "立即按优先级切换" runs while either direction's switch is on, even with an empty list.
    bool applyEnabled() const { return output.enabled || input.enabled; }

    static AutomaticRulesState of(const AppModel& model);
    bool operator==(const AutomaticRulesState&) const = default;
};

} // namespace ui
