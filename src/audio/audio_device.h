// One live Core Audio device as last enumerated.
#pragma once

#include "platform/core_audio_types.h"
#include "settings/device_kinds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AudioDevice {
    AudioObjectID id = 0;
    std::string uid;
    std::string name;
    int inputs = 0;
    int outputs = 0;
    std::uint32_t transport = 0; // 'blue', 'blea', ...; 0 when unreadable
    std::optional<AudioOutputKind> outputKind;

    bool operator==(const AudioDevice&) const = default;

    // The live Core Audio devices, without this application's own aggregate devices and without devices
    // that are not alive, sorted by name (localized standard order; stable). Never fails: an unreadable list
    // is empty. Main thread (or any thread but an I/O thread).
    static std::vector<AudioDevice> all();

    // True for the Bluetooth transports ('blue' classic, 'blea' low energy). Any thread; header-only, so the
    // settings code may use it too.
    static bool isBluetoothTransport(std::uint32_t transport) {
        return transport == fourcc("blue") || transport == fourcc("blea");
    }
};
