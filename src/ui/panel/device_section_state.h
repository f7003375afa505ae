// What the mixer's device sections show, derived afresh from the model on each of its turns: the hardware
// controls of the current default device of one direction, the card around them, and the rows of the other
// remembered devices. Plain values; the bridges hand them to QML, which only lays them out. Main thread
// (they read the model).
#pragma once

#include "audio/audio_device.h"
#include "settings/device_bookmark.h"
#include "settings/interface_settings.h"

#include <optional>
#include <string>

class AppModel;

namespace ui {

// The interface settings in effect: the stored ones, else the defaults of a fresh record.
const InterfaceSettings& effectiveInterface(const AppModel& model);

// The default device's hardware controls, one direction: mute button, fader, or a note saying why there is
// no fader.
struct DeviceControlsState {
    bool input = false;
    // The listed device whose object id is the direction's default; none when no listed device has it.
    std::optional<AudioDevice> device;
    // None without a device; the input's volume as read, the output's only while it is readable.
    std::optional<float> volume;
    bool canMute = false;
    bool muted = false;
    // Disconnect protection holds the output (the input is never held).
    bool held = false;
    // The remembered name of the device, else its live name; empty without a device.
    std::string deviceName;

    static DeviceControlsState make(const AppModel& model, bool input);

    bool hasFader() const { return device && volume; }
    std::string faderLabel() const { return input ? "输入音量" : "系统输出音量"; }
    bool faderEnabled() const { return !held; }
    // Shown in place of the fader: "音量由设备控制" with a device, "设备不可用" without one.
    std::string note() const { return device ? "音量由设备控制" : "设备不可用"; }
    std::string muteSymbol() const;
    bool muteEnabled() const { return !held; }
    std::string muteHelp() const { return (muted ? "取消静音 · " : "静音 · ") + deviceName; }
    std::string muteAccessibleName() const {
        return std::string(input ? "输入" : "输出") + (muted ? "取消静音" : "静音");
    }
    std::string muteAccessibleValue() const { return muted ? "已静音" : "未静音"; }

    // The level a fader shown for the device (shownID, shownUID) may write now, read against the model as
    // it is: none when the direction has no device, it is another device (object id or UID), or the output
    // is held by disconnect protection, or the value is not a finite number; else the value held to 0...1.
    static std::optional<float> volumeToWrite(const AppModel& model, bool input, AudioObjectID shownID,
                                              const std::string& shownUID, double value);

    bool operator==(const DeviceControlsState&) const = default;
};

// The card of the current default device of one direction: a remembered device resolves to it.
struct CurrentDeviceCardState {
    DeviceBookmark bookmark;
    bool input = false;
    bool compact = false;
    DeviceControlsState controls;
    bool boosted = false;    // output only
    bool protection = false; // output only: disconnect protection holds the output

    // None when no remembered device resolves to the direction's default device.
    static std::optional<CurrentDeviceCardState> make(const AppModel& model, bool input);

    std::string name() const { return bookmark.displayName(); }
    // "输出已静音" / "系统输出", "输入已静音" / "输入"; none in compact mode while not muted.
    std::optional<std::string> caption() const;
    // The input's muted caption is drawn in the danger colour.
    bool captionIsDanger() const { return input && controls.muted; }
    // The whole percentage of the volume clamped to 0...1 (not a number shows 0); none without a volume.
    std::optional<long long> level() const;
    std::string deviceHelp() const { return name() + " · 管理设备"; }
    std::string deviceAccessibleName() const;
    // "蓝牙输出，打开设备管理", "有线输入，打开设备管理", else "打开设备管理".
    std::string deviceAccessibleHint() const;
    std::string boostHelp() const { return boosted ? "关闭音量增强" : "开启音量增强（约 +6 dB）"; }
    std::string boostAccessibleName() const { return name() + " 音量增强"; }
    std::string boostAccessibleValue() const { return boosted ? "已开启" : "已关闭"; }
    std::string effectsHelp() const { return "音效设置"; }
    std::string effectsAccessibleName() const { return name() + " 音效"; }
    bool showsProtectionRow() const { return !input && protection; }

    bool operator==(const CurrentDeviceCardState&) const = default;
};

// One remembered device of a direction below the card.
struct DeviceRowState {
    enum class Kind { connecting, current, live, bluetoothConnected, bluetoothNotConnected, offline };

    DeviceBookmark bookmark;
    bool input = false;
    std::optional<AudioDevice> live;     // the live device the bookmark stands for in this direction
    bool current = false;                // it is the direction's default device
    std::optional<std::string> progress; // a pending selection's text for this bookmark and direction
    bool bluetoothConnected = false;     // its address was seen connected
    Kind kind = Kind::offline;

    static DeviceRowState make(const AppModel& model, const DeviceBookmark& bookmark, bool input);
    // The key of the model's progress text for a bookmark and direction: "true" or "false", ":", the id.
    static std::string labelKey(bool input, const std::string& bookmarkID) {
        return std::string(input ? "true" : "false") + ":" + bookmarkID;
    }

    std::string name() const { return bookmark.displayName(); }
    // The progress text, "等待音频", "连接蓝牙" or "离线"; none for a live device.
    std::optional<std::string> status() const;
    std::string help() const;
    bool enabled() const { return kind != Kind::connecting && kind != Kind::offline; }
    bool iconAccent() const { return live || bookmark.bluetoothAddress; }
    bool busy() const { return progress.has_value(); }
    std::string cancelAccessibleName() const { return "取消连接 " + name(); }

    bool operator==(const DeviceRowState&) const = default;
};

} // namespace ui
