/*
 * Takes a snapshot of the model for one direction, input or output, and settles in one place which
 * control, caption or row kind it leads to. The card builds on the controls: it makes them first,
 * then reads their volume, mute and held values for its own texts. A row is made separately from
 * one bookmark, and its kind then decides status() and help(). Nothing here writes to the model,
 * so a value taken from a snapshot can be stale, and volumeToWrite() asks the model again before a
 * level goes out.
 */
#include "ui/panel/device_section_state.h"

#include "audio/bluetooth_audio.h"
#include "model/app_model.h"
#include "ui/kit/kit_text.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

const char* directionWord(bool input) {
    return input ? "输入" : "输出";
}

// Matches by object id and returns a copy; an id that the device list does not hold gives none, so
// callers must handle a missing device.
std::optional<AudioDevice> defaultDevice(const AppModel& model, bool input) {
    const AudioObjectID id = input ? model.inputID.get() : model.outputID.get();
    for (const AudioDevice& device : model.devices.get())
        if (device.id == id) return device;
    return std::nullopt;
}

} // namespace

const InterfaceSettings& effectiveInterface(const AppModel& model) {
    // Static, because the function returns a reference that must outlive the call.
    static const InterfaceSettings defaults;
    const auto& advanced = model.preferences.get().advanced;
    return advanced ? advanced->interface : defaults;
}

// ---- Controls ----

DeviceControlsState DeviceControlsState::make(const AppModel& model, bool input) {
    DeviceControlsState s;
    s.input = input;
    s.device = defaultDevice(model, input);
    if (s.device) {
        // An output whose volume is unsupported leaves volume unset, which turns hasFader() off
        // although a device is there.
        if (input)
            s.volume = model.inputVolume.get();
        else if (model.volumeSupported.get())
            s.volume = model.systemVolume.get();
        s.canMute = input ? model.inputMuteSupported.get() : model.muteSupported.get();
        const std::optional<DeviceBookmark> bookmark = model.selectedBookmark(input);
        s.deviceName = bookmark ? bookmark->displayName() : s.device->name;
    }
    // Read outside the device branch: muted can be true with no device, while canMute then stays
    // false.
    s.muted = input ? model.inputMuted.get() : model.systemMuted.get();
    s.held = !input && model.protectionActive();
    return s;
}

std::string DeviceControlsState::muteSymbol() const {
    if (input) return muted ? "mic.slash.fill" : "mic.fill";
    return muted ? "speaker.slash.fill" : "speaker.wave.2.fill";
}

std::optional<float> DeviceControlsState::volumeToWrite(const AppModel& model, bool input,
                                                        AudioObjectID shownID, const std::string& shownUID,
                                                        double value) {
    // Looks the default up again instead of trusting the fader. If it was drawn for id 52 and the
    // default is now 60, a late drag yields none rather than setting the new device's volume.
    const std::optional<AudioDevice> device = defaultDevice(model, input);
    if (!device || device->id != shownID || device->uid != shownUID) return std::nullopt;
    if (!input && model.protectionActive()) return std::nullopt;
    // Held to 0...1 before it narrows: a double beyond any float has no float value.
    if (!std::isfinite(value)) return std::nullopt;
    // For example 1.7 becomes 1.0 and -0.2 becomes 0.0.
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

// ---- Card ----

std::optional<CurrentDeviceCardState> CurrentDeviceCardState::make(const AppModel& model, bool input) {
    std::optional<DeviceBookmark> bookmark = model.selectedBookmark(input);
    if (!bookmark) return std::nullopt;
    CurrentDeviceCardState s;
    // The local bookmark is moved from here, so the code below must use s.bookmark.
    s.bookmark = std::move(*bookmark);
    s.input = input;
    s.compact = effectiveInterface(model).compact;
    s.controls = DeviceControlsState::make(model, input);
    if (!input) {
        s.boosted = model.boostEnabled(s.bookmark.id);
        // Taken from the controls made above, so card and controls agree on the hold.
        s.protection = s.controls.held;
    }
    return s;
}

std::optional<std::string> CurrentDeviceCardState::caption() const {
    if (compact && !controls.muted) return std::nullopt;
    if (input) return controls.muted ? "输入已静音" : "输入";
    return controls.muted ? "输出已静音" : "系统输出";
}

std::optional<long long> CurrentDeviceCardState::level() const {
    // A volume of 0.5 gives 50, and 1.3 is clamped to 1.0 and gives 100.
    if (!controls.volume) return std::nullopt;
    // A NaN passes the clamp unchanged and wholePercent shows it as 0.
    return wholePercent(std::clamp(static_cast<double>(*controls.volume), 0.0, 1.0));
}

std::string CurrentDeviceCardState::deviceAccessibleName() const {
    return std::string(input ? "当前输入，" : "当前输出，") + name() + (controls.muted ? "，已静音" : "");
}

std::string CurrentDeviceCardState::deviceAccessibleHint() const {
    if (bookmark.isBluetoothRoute()) return std::string("蓝牙") + directionWord(input) + "，打开设备管理";
    if (bookmark.isWiredRoute()) return std::string("有线") + directionWord(input) + "，打开设备管理";
    return "打开设备管理";
}

// ---- Rows ----

DeviceRowState DeviceRowState::make(const AppModel& model, const DeviceBookmark& bookmark, bool input) {
    DeviceRowState s;
    s.bookmark = bookmark;
    s.input = input;
    s.live = BluetoothAudio::resolve(bookmark, input, model.devices.get());
    s.current = s.live && s.live->id == (input ? model.inputID.get() : model.outputID.get());
    const auto& labels = model.connectionLabels.get();
    // The direction is part of the key: output with id "abc" looks up "false:abc", so a pending
    // output choice does not mark the input row of the same bookmark.
    const auto label = labels.find(labelKey(input, bookmark.id));
    if (label != labels.end()) s.progress = label->second;
    // The address is normalized before the lookup, as the set is matched by exact text.
    s.bluetoothConnected =
        bookmark.bluetoothAddress && model.connectedBluetoothAddresses.get().count(
                                         BluetoothAudio::normalizedAddress(*bookmark.bluetoothAddress)) > 0;
    // The order is the precedence. Pending progress wins even over a live device, which disables
    // the row; a Bluetooth bookmark that is connected but has no live device becomes
    // bluetoothConnected, and offline is left for those without an address.
    if (s.progress)
        s.kind = Kind::connecting;
    else if (s.live)
        s.kind = s.current ? Kind::current : Kind::live;
    else if (bookmark.bluetoothAddress)
        s.kind = s.bluetoothConnected ? Kind::bluetoothConnected : Kind::bluetoothNotConnected;
    else
        s.kind = Kind::offline;
    return s;
}

std::optional<std::string> DeviceRowState::status() const {
    switch (kind) {
    case Kind::connecting:
        return progress;
    case Kind::bluetoothConnected:
        return "等待音频";
    case Kind::bluetoothNotConnected:
        return "连接蓝牙";
    case Kind::offline:
        return "离线";
    case Kind::current:
    case Kind::live:
        break;
    }
    return std::nullopt;
}

std::string DeviceRowState::help() const {
    if (kind == Kind::current) return std::string("当前") + directionWord(input) + " · " + name();
    if (kind == Kind::live) return std::string("将") + directionWord(input) + "切换到" + name();
    // The kinds that reach this line have a status text, since current and live returned above.
    return name() + " · " + status().value_or(std::string());
}

} // namespace ui
