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
    // "重试切换" after a failed selection, "重试连接" otherwise.
    std::string retryTitle() const;
    // The detail without white space and line breaks at either end; none when nothing is left.
    std::optional<std::string> shownDetail() const;

    bool operator==(const DeviceConnectionNotice&) const = default;
};
