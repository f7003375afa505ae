// What the disconnect-protection page shows: the summary, the headphones and the other outputs with each
// row's kind, status and switch, the restore switch and the banner while protection holds the sound.
// Read from the model on each of its turns. Main thread.
#pragma once

#include "settings/device_bookmark.h"
#include "settings/interface_settings.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class AppModel;

namespace ui {

struct ProtectionRowState {
    DeviceBookmark device;
    AudioOutputKind kind = AudioOutputKind::unknown; // as protection sees it, the user's correction applied
    std::string name;
    std::string_view kindLabel;  // "蓝牙耳机", "耳机", "音箱 / 扬声器", …
    std::string_view statusWord; // "当前输出", "可用", "蓝牙已连接" or "未连接"
    bool protectedDevice = false;

    // Headphones take the accent colours.
    bool headphones() const { return kind == AudioOutputKind::headphones; }
    // kind label + " · " + status word.
    std::string statusLine() const;
    std::string menuAccessibleName() const { return name + " 设备类型"; }
    std::string switchTitle() const { return "保护 " + name; }
    bool operator==(const ProtectionRowState&) const = default;
};

struct ProtectionPageState {
    bool enabled = false;
    bool restoreOnReconnect = false;
    // A latch holds the sound muted: the banner with "恢复声音".
    bool active = false;
    std::vector<ProtectionRowState> headphones;
    std::vector<ProtectionRowState> otherOutputs;
    DeviceIconStyle iconStyle = DeviceIconStyle::brevaly;

    // Protected headphones only; a protected speaker does not count.
    std::size_t protectedHeadphones() const;
    // "已保护 N 台耳机 · 可单独关闭" while on, else the hint.
    std::string summaryStatus() const;
    // "暂未识别到耳机。…" shows without headphones.
    bool showsNoHeadphonesHint() const { return headphones.empty(); }
    // The other-outputs section, button included, shows only when there are any.
    bool showsOtherOutputs() const { return !otherOutputs.empty(); }
    // "其他输出设备（" + n + "）".
    std::string otherOutputsTitle() const;
    // The section button's spoken value.
    static std::string_view expandedValue(bool expanded) { return expanded ? "已展开" : "已收起"; }

    static ProtectionPageState of(const AppModel& model);
    bool operator==(const ProtectionPageState&) const = default;
};

// The label of a protection kind; headphones with a Bluetooth address are "蓝牙耳机".
std::string_view protectionKindLabel(AudioOutputKind kind, bool bluetooth);

} // namespace ui
