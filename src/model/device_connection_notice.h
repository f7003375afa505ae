// The notice about a device whose connection or selection failed, with the title and message the panel and
// the settings window show for it.
#pragma once

#include <optional>
#include <string>

struct DeviceConnectionNotice {
    enum class Kind { connectionFailed, audioUnavailable, selectionFailed };

    std::string deviceID;   // bookmark id
    std::string deviceName; // the bookmark's name
    bool input = false;
    Kind kind = Kind::connectionFailed;
    std::optional<std::string> detail; // the connect error, or the last failed default-device write
    bool bluetoothConnected = false;   // the device's address is among those seen connected

    // "未能切换到 …", "未能连接 …" or "… 的音频尚未就绪".
    std::string title() const;
    // What the user can do, for the input or the output side.
    std::string message() const;

    bool operator==(const DeviceConnectionNotice&) const = default;
};
