// One application that owns Core Audio process objects, as last enumerated.
#pragma once

#include "platform/core_audio_types.h"
#include "platform/image.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct AudioApp {
    std::string id;
    std::string name;
    std::optional<std::string> path;      // application bundle the processes resolved to
    std::vector<AudioObjectID> processes; // ascending
    bool audible = false;
    std::optional<platform::Image> icon;
    bool isSystemService = false;

    bool operator==(const AudioApp&) const = default;

    // Display name and icon of one bundle, read once while its application keeps producing sound.
    struct BundlePresentation {
        std::optional<std::string> name; // "CFBundleDisplayName", else "CFBundleName"
        std::optional<platform::Image> icon;
        bool operator==(const BundlePresentation&) const = default;
    };
    // Bundle URL (path) -> its presentation; owned by the caller and kept between calls.
    using PresentationCache = std::map<std::string, BundlePresentation>;

    // The applications that own Core Audio process objects, one per application identity (processes of
    // one application merged), without this application itself, sorted by name (localized standard order;
    // stable). Presentations come from `presentationCache` when known; afterwards it holds exactly the
    // bundles of this pass. Never fails. Main thread.
    static std::vector<AudioApp> all(PresentationCache& presentationCache);
};
