/*
 * Reads the model into the protection page's snapshot and words its texts. ProtectionPageState::of
 * takes the settings once and passes them to rows for both device lists; rows asks statusWord and
 * protectionKindLabel for the two halves of each status line. The totals and titles are worked out
 * from the finished rows on request, so they cannot drift from what is listed.
 */
#include "ui/devices/protection_page_state.h"

#include "audio/bluetooth_audio.h"
#include "model/app_model.h"

#include <algorithm>

namespace ui {

namespace {

// The first match wins: current output, available, Bluetooth connected, not connected. If entries
// A and B both resolve to the current output, A is met first and gets "当前输出"; for B the loop
// breaks at A and B goes on to "可用".
std::string_view statusWord(const DeviceBookmark& device, const AppModel& model) {
    const std::vector<AudioDevice>& devices = model.devices.get();
    // Only the first catalog entry that stands for the current output reads "当前输出".
    for (const DeviceBookmark& entry : model.catalogEntries()) {
        const auto live = BluetoothAudio::resolve(entry, false, devices);
        if (!live || live->id != model.outputID.get()) continue;
        if (entry.id == device.id) return "当前输出";
        break;
    }
    if (BluetoothAudio::resolve(device, false, devices)) return "可用";
    // Reached only when the device resolves to no live audio device, so this means a Bluetooth
    // link without a usable output. The address is normalized first because the set is searched
    // for an exact match.
    if (device.bluetoothAddress && model.connectedBluetoothAddresses->count(
                                       BluetoothAudio::normalizedAddress(*device.bluetoothAddress)) > 0)
        return "蓝牙已连接";
    return "未连接";
}

std::vector<ProtectionRowState> rows(const std::vector<DeviceBookmark>& devices,
                                     const DisconnectProtection& settings, const AppModel& model) {
    std::vector<ProtectionRowState> out;
    for (const DeviceBookmark& device : devices) {
        ProtectionRowState row;
        row.device = device;
        row.kind = settings.kind(device);
        row.name = device.displayName();
        // The flag says that an address is remembered, not that a link is up: headphones with an
        // address stay "蓝牙耳机" while disconnected.
        row.kindLabel = protectionKindLabel(row.kind, device.bluetoothAddress.has_value());
        row.statusWord = statusWord(device, model);
        row.protectedDevice = std::find(settings.deviceIDs.begin(), settings.deviceIDs.end(), device.id) !=
                              settings.deviceIDs.end();
        out.push_back(std::move(row));
    }
    return out;
}

} // namespace

// The views point to string literals, so rows can be copied and kept without owning the text. The
// return after the switch covers a value outside the listed kinds.
std::string_view protectionKindLabel(AudioOutputKind kind, bool bluetooth) {
    switch (kind) {
    case AudioOutputKind::headphones:
        return bluetooth ? "蓝牙耳机" : "耳机";
    case AudioOutputKind::speaker:
        return "音箱 / 扬声器";
    case AudioOutputKind::display:
        return "显示器音频";
    case AudioOutputKind::virtual_:
        return "虚拟 / 多输出设备";
    case AudioOutputKind::unknown:
        return "其他音频设备";
    }
    return "其他音频设备";
}

std::string ProtectionRowState::statusLine() const {
    return std::string(kindLabel) + " · " + std::string(statusWord);
}

std::size_t ProtectionPageState::protectedHeadphones() const {
    return static_cast<std::size_t>(std::count_if(
        headphones.begin(), headphones.end(), [](const ProtectionRowState& r) { return r.protectedDevice; }));
}

// With protection on and no headphone protected the text counts 0; the hint is only for protection
// being off.
std::string ProtectionPageState::summaryStatus() const {
    if (!enabled) return "开启后默认保护耳机，可单独关闭不需要的设备。";
    return "已保护 " + std::to_string(protectedHeadphones()) + " 台耳机 · 可单独关闭";
}

std::string ProtectionPageState::otherOutputsTitle() const {
    return "其他输出设备（" + std::to_string(otherOutputs.size()) + "）";
}

ProtectionPageState ProtectionPageState::of(const AppModel& model) {
    const DisconnectProtection settings = model.protectionSettings();
    ProtectionPageState state;
    state.enabled = settings.enabled;
    state.restoreOnReconnect = settings.restoreOnReconnect;
    state.active = model.protectionActive();
    // The model decides which list a device belongs to; rows does not sort by kind, it only fills
    // in the fields and keeps the given order.
    state.headphones = rows(model.protectionHeadphones(), settings, model);
    state.otherOutputs = rows(model.protectionOtherOutputs(), settings, model);
    state.iconStyle = model.effectiveAdvanced().interface.iconStyle();
    return state;
}

} // namespace ui
