// The notice about a device whose connection or selection failed; the panel and the settings window build
// its title and message from these fields.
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

    bool operator==(const DeviceConnectionNotice&) const = default;
};
