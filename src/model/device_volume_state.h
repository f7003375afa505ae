// The model's memory of the default devices' volumes: which device was last seen in each direction, the
// volume a device had before the model muted it by writing volume 0, mutes not yet seen applied, and the
// watch that re-writes a remembered output volume while a device settles. Never saved. Main thread.
#pragma once

#include "platform/core_audio_types.h"

#include <map>
#include <optional>
#include <set>
#include <string>

struct DeviceVolumeState {
    // The default device last observed in one direction.
    struct Connection {
        std::string identity; // volume identity: a bookmark id, else "audio:" + UID
        AudioObjectID objectID = 0;
        bool operator==(const Connection&) const = default;
    };

    // Re-writes a remembered output volume while the device settles; gives up once someone else moves it.
    struct OutputVolumeRestore {
        enum class Action { keepWaiting, writeAgain, finished };

        float target = 0;
        std::optional<float> originalVolume; // the reading when the restore began; none for a user change
        bool acknowledged = false;
        bool waitForReconnect = false;
        double started = 0;   // system uptime, s
        double lastWrite = 0; // system uptime, s
        std::optional<float> unconfirmed;

        static constexpr float tolerance = 0.032f;      // a reading this close matches the target
        static constexpr double settleWindow = 5;       // s in which a reverting device is written again
        static constexpr double rewriteInterval = 1;    // s between two such writes
        static constexpr float revertedVolume = 0.999f; // a reading at or above it is the device reverting

        // One reading `volume` at uptime `now`; changes the restore in place.
        Action sample(float volume, double now);

        bool operator==(const OutputVolumeRestore&) const = default;
    };

    std::map<bool, Connection> selected;                       // true = input
    std::map<bool, std::map<std::string, float>> mutedVolumes; // volume before mute by identity
    std::map<bool, std::set<std::string>> pendingMutes;        // emulated mutes not yet seen at 0

    void observe(const std::string& identity, AudioObjectID objectID, bool input,
                 std::optional<float> volume);
    // Records a mute the model made by writing volume 0 to a device at `volume` (clamped to 0...1).
    void didMute(const std::string& identity, bool input, float volume);
    // Forgets an emulated mute: its volume before mute and whether it is pending.
    void endMute(const std::string& identity, bool input);
    std::optional<float> volumeBeforeMute(const std::string& identity, bool input) const;
    // Forgets the device last seen in that direction.
    void disconnected(bool input);
    // Old bookmark id -> new, for every remembered identity.
    void remapIdentities(const std::map<std::string, std::string>& replacements);

    bool operator==(const DeviceVolumeState&) const = default;
};

// The running output-volume restore of the model: always for the default output.
struct RunningOutputVolumeRestore {
    AudioObjectID id = 0;
    std::string identity;
    DeviceVolumeState::OutputVolumeRestore state;
    bool operator==(const RunningOutputVolumeRestore&) const = default;
};

// One reading of a default device by the refresh.
struct DeviceVolumeReading {
    std::optional<float> volume;
    bool muted = false;
    bool canRememberVolume = false;
    bool operator==(const DeviceVolumeReading&) const = default;
};
