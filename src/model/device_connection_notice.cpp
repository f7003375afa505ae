/*
 * Turns the notice's kind, direction and Bluetooth flag into the Chinese texts shown to the user,
 * computed afresh on each call.
 */
#include "model/device_connection_notice.h"

#include "settings/text_limits.h"

std::string DeviceConnectionNotice::title() const {
    if (kind == Kind::selectionFailed) return "未能切换到 " + deviceName;
    // A failed connection with Bluetooth already up falls through to the last line, so it reads as
    // audio not ready, just like audioUnavailable.
    if (kind == Kind::connectionFailed && !bluetoothConnected) return "未能连接 " + deviceName;
    return deviceName + " 的音频尚未就绪";
}

std::string DeviceConnectionNotice::message() const {
    const std::string direction = input ? "输入" : "输出";
    if (kind == Kind::selectionFailed)
        return "Mac 尚未将此设备设为当前音频" + direction +
               "，请重试切换。若耳机同时连接手机，请先暂停手机播放或结束通话。";
    // Kind is not tested again, so both remaining kinds share the two texts below.
    if (bluetoothConnected)
        return "蓝牙已连接，但 Mac 尚未提供可用的音频" + direction +
               "通道。若耳机同时连接手机，请先暂停手机播放或结束通话，再重试。";
    return "Mac 尚未获得可用的音频" + direction +
           "。请确认设备已开机并靠近 Mac，再重试连接；若仍不成功，可在蓝牙设置中检查配对状态。";
}

std::string DeviceConnectionNotice::retryTitle() const {
    return kind == Kind::selectionFailed ? "重试切换" : "重试连接";
}

std::optional<std::string> DeviceConnectionNotice::shownDetail() const {
    if (!detail) return std::nullopt;
    std::string shown = TextLimits::trimmed(*detail);
    if (shown.empty()) return std::nullopt;
    return shown;
}
