// The six global shortcut actions. Their raw values are the keys of Preferences::shortcuts; the case order
// is also the order of registration and of the hot-key identifiers 1 to 6.
#pragma once

#include <array>
#include <optional>
#include <string_view>

enum class HotkeyAction { panel, mute, inputMute, quieter, louder, nextOutput };

inline constexpr std::array<HotkeyAction, 6> allHotkeyActions{
    HotkeyAction::panel,   HotkeyAction::mute,   HotkeyAction::inputMute,
    HotkeyAction::quieter, HotkeyAction::louder, HotkeyAction::nextOutput};

constexpr std::string_view rawValue(HotkeyAction action) {
    switch (action) {
    case HotkeyAction::panel:
        return "panel";
    case HotkeyAction::mute:
        return "mute";
    case HotkeyAction::inputMute:
        return "inputMute";
    case HotkeyAction::quieter:
        return "quieter";
    case HotkeyAction::louder:
        return "louder";
    case HotkeyAction::nextOutput:
        return "nextOutput";
    }
    return "panel";
}

// The action's title, as the shortcuts page and the registration errors show it.
constexpr std::string_view title(HotkeyAction action) {
    switch (action) {
    case HotkeyAction::panel:
        return "打开 / 关闭面板";
    case HotkeyAction::mute:
        return "系统静音 / 恢复";
    case HotkeyAction::inputMute:
        return "麦克风静音 / 恢复";
    case HotkeyAction::quieter:
        return "降低系统音量";
    case HotkeyAction::louder:
        return "提高系统音量";
    case HotkeyAction::nextOutput:
        return "切换下一个输出设备";
    }
    return "";
}

// Hot-key identifier 1...6.
constexpr unsigned hotkeyID(HotkeyAction action) {
    return static_cast<unsigned>(action) + 1;
}

// Exact raw text only; anything else is no action.
constexpr std::optional<HotkeyAction> hotkeyAction(std::string_view raw) {
    for (auto action : allHotkeyActions)
        if (rawValue(action) == raw) return action;
    return std::nullopt;
}
