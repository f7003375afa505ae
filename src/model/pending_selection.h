// A pending selection of a Bluetooth device as a default device: at most one per direction.
#pragma once

#include "settings/device_bookmark.h"

#include <optional>
#include <string>

struct DeviceSelectionProgress {
    double startedAt = 0;                // system uptime, s
    int attempts = 0;                    // default-device writes so far
    std::optional<double> lastAttemptAt; // system uptime of the last write
    bool operator==(const DeviceSelectionProgress&) const = default;
};

struct PendingSelection {
    std::string token; // fixed at creation; identifies the selection in work coming back from other queues
    DeviceBookmark bookmark;
    DeviceSelectionProgress progress;
    bool waitingForAudio = false;
    std::optional<std::string> lastError;
    bool operator==(const PendingSelection&) const = default;
};
