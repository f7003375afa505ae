// One live Core Audio device as last enumerated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "audio/device_kinds.h"
#include "platform/core_audio_types.h"

struct AudioDevice {
    AudioObjectID id = 0;
    std::string uid;
    std::string name;
    int inputs = 0;
    int outputs = 0;
    std::uint32_t transport = 0; // 'blue', 'blea', ...; 0 when unreadable
    std::optional<AudioOutputKind> outputKind;

    bool operator==(const AudioDevice&) const = default;
};
