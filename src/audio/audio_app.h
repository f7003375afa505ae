// One application that owns Core Audio process objects, as last enumerated.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core_audio_types.h"
#include "platform/image.h"

struct AudioApp {
    std::string id;
    std::string name;
    std::optional<std::string> path; // application bundle the processes resolved to
    std::vector<AudioObjectID> processes; // ascending
    bool audible = false;
    std::optional<platform::Image> icon;
    bool isSystemService = false;

    bool operator==(const AudioApp&) const = default;
};
