// What the multi-output page shows: the counts, the switch, one card per remembered output with its tick,
// offline mark and level, and one card per picked id that no remembered output has. Read from the model on
// each of its turns. Main thread.
#pragma once

#include "settings/device_bookmark.h"

#include <string>
#include <vector>

class AppModel;

namespace ui {

struct MultiOutputCardState {
    DeviceBookmark bookmark;
    std::string name;
    bool picked = false;
    bool offline = false;
    float level = 1; // 1 when none is stored

    // name + " 多输出音量".
    std::string faderAccessibleName() const { return name + " 多输出音量"; }
    bool operator==(const MultiOutputCardState&) const = default;
};

struct MultiOutputPageState {
    bool enabled = false;
    std::vector<MultiOutputCardState> cards; // catalog order
    // Picked ids without a remembered output, each once: "未知输出 · 离线" with "移除".
    std::vector<std::string> orphans;
    std::size_t picked = 0; // distinct picked ids
    std::size_t online = 0; // picked remembered outputs that are live

    std::size_t offline() const { return picked - online; }
    // "已选 N 个 · 在线 M 个 · 离线 K 个".
    std::string summary() const;

    static MultiOutputPageState of(const AppModel& model);
    bool operator==(const MultiOutputPageState&) const = default;
};

} // namespace ui
