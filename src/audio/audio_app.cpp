#include "audio/audio_app.h"

#include "audio/application_identity.h"
#include "audio/fixed_property_read.h"
#include "audio/hal.h"
#include "audio/localized_compare.h"
#include "engine/render_engine.h"
#include "platform/applications.h"
#include "platform/bundle_info.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string_view>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <unordered_map>

namespace {

constexpr std::uint32_t kPathBufferSize = 4096;

// True when the bytes are well-formed UTF-8: no stray or missing trail bytes, overlong forms, surrogates or
// values past U+10FFFF.
bool isWellFormedUTF8(const char* bytes, std::size_t length) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes);
    const auto n = std::int32_t(length);
    std::int32_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time: paths are nearly all ASCII.
        if (std::uint64_t word = 0; n - i >= 8) {
            std::memcpy(&word, s + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

// UTF-8 text of the bytes, each ill-formed sequence replaced by U+FFFD.
std::string decodeUTF8(const char* bytes, std::size_t length) {
    // Well-formed text (nearly every path) decodes to itself.
    if (isWellFormedUTF8(bytes, length)) return std::string(bytes, length);
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(bytes, int32_t(length))).toUTF8String(out);
    return out;
}

// The executable path of a process. Reads at most what the call reports and the buffer holds, and stops at
// the first zero byte: a path that fills the buffer without one is never read past its end.
std::string executablePath(SInt32 pid) {
    std::array<char, kPathBufferSize> buffer{};
    std::int32_t written = OVProcessPath(pid, buffer.data(), kPathBufferSize);
    if (written < 1) return {};
    std::size_t limit = std::min<std::size_t>(std::size_t(written), buffer.size());
    const char* end = static_cast<const char*>(std::memchr(buffer.data(), 0, limit));
    return decodeUTF8(buffer.data(), end ? std::size_t(end - buffer.data()) : limit);
}

std::string lastPathComponent(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    auto slash = path.rfind('/');
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

} // namespace

std::vector<AudioApp> AudioApp::all(PresentationCache& presentationCache) {
    const SInt32 ownPID = platform::currentProcessID();
    const std::optional<std::string> ownIdentifier = platform::BundleInfo::string("CFBundleIdentifier");
    const std::vector<AudioObjectID> objects = HAL::objects(kAudioObjectSystemObject, fourcc("prs#"));
    static const std::optional<std::string> noURL;

    // Applications in the order first seen, room made for one per object so that the ids the index views
    // never move.
    std::vector<AudioApp> apps;
    apps.reserve(objects.size());
    std::unordered_map<std::string_view, std::size_t> byID;
    byID.reserve(objects.size());
    PresentationCache pass;
    // The installed-application index is taken once for the whole pass, when some process first needs it.
    ApplicationIdentity::InstalledIndex installed;
    const ApplicationIdentity::Lookup lookup = [&installed](const std::string& identifier) {
        return ApplicationIdentity::installedApplication(identifier, installed);
    };

    for (AudioObjectID object : objects) {
        SInt32 pid = HAL::read32<SInt32>(object, fourcc("ppid")).value_or(0);
        if (pid <= 0 || pid == ownPID) continue;
        std::string coreAudioID = HAL::string(object, fourcc("pbid"));
        std::string executable = executablePath(pid);
        auto running = platform::RunningApplication::withProcessIdentifier(pid);
        const std::string* runningID =
            running && running->bundleIdentifier ? &*running->bundleIdentifier : nullptr;
        std::string_view lookupID = !coreAudioID.empty() ? std::string_view(coreAudioID)
                                    : runningID          ? std::string_view(*runningID)
                                                         : std::string_view();

        std::optional<platform::Bundle> bundle = ApplicationIdentity::resolveBundle(
            executable, running ? running->bundleURL : noURL, lookupID, lookup);
        const std::string* bundleURL = bundle ? &bundle->bundlePath() : nullptr;
        const std::string* bundleID = bundle ? bundle->infoText("CFBundleIdentifier") : nullptr;

        std::string madeID;
        std::string_view id;
        if (bundleID) {
            id = *bundleID;
        } else if (!coreAudioID.empty()) {
            id = coreAudioID;
        } else {
            madeID = !executable.empty() ? "process:" + executable : "process:" + std::to_string(pid);
            id = madeID;
        }
        if (ownIdentifier && *ownIdentifier == id) continue;

        // Each bundle's presentation is taken over from the last pass (moved, not copied) or read once.
        const BundlePresentation* presentation = nullptr;
        if (bundleURL) {
            auto it = pass.find(*bundleURL);
            if (it == pass.end()) {
                if (auto cached = presentationCache.find(*bundleURL); cached != presentationCache.end()) {
                    it = pass.insert(presentationCache.extract(cached)).position;
                } else {
                    BundlePresentation built;
                    built.name = bundle->infoString("CFBundleDisplayName");
                    if (!built.name) built.name = bundle->infoString("CFBundleName");
                    built.icon = ApplicationIdentity::icon(*bundleURL);
                    it = pass.emplace(*bundleURL, std::move(built)).first;
                }
            }
            presentation = &it->second;
        }

        bool outputRunning = HAL::read32<UInt32>(object, fourcc("piro")).value_or(0) != 0;
        auto icon = [&]() -> std::optional<platform::Image> {
            if (presentation && presentation->icon) return presentation->icon;
            return running ? running->icon() : std::nullopt;
        };
        auto isService = [&] {
            std::string_view serviceID = bundleID    ? std::string_view(*bundleID)
                                         : runningID ? std::string_view(*runningID)
                                                     : std::string_view(coreAudioID);
            return ApplicationIdentity::isSystemService(executable, bundle ? &*bundle : nullptr, serviceID);
        };

        if (auto found = byID.find(id); found != byID.end()) {
            AudioApp& app = apps[found->second];
            app.processes.push_back(object);
            app.audible = app.audible || outputRunning;
            if (!app.path && bundleURL) app.path = *bundleURL;
            if (!app.icon) app.icon = icon();
            if (!app.isSystemService) app.isSystemService = isService();
            continue;
        }

        AudioApp app;
        app.processes.push_back(object);
        app.audible = outputRunning;
        if (bundleURL) app.path = *bundleURL;
        app.icon = icon();
        app.isSystemService = isService();
        app.id = madeID.empty() ? std::string(id) : std::move(madeID);
        if (presentation && presentation->name)
            app.name = *presentation->name;
        else if (running && running->localizedName)
            app.name = std::move(*running->localizedName);
        else if (!coreAudioID.empty())
            app.name = std::move(coreAudioID);
        else if (!executable.empty())
            app.name = lastPathComponent(std::move(executable));
        else
            app.name = app.id; // nothing else names it; never the current folder's name
        apps.push_back(std::move(app));
        byID.emplace(apps.back().id, apps.size() - 1);
    }

    presentationCache = std::move(pass);
    std::vector<std::string_view> names;
    names.reserve(apps.size());
    for (AudioApp& app : apps) {
        std::sort(app.processes.begin(), app.processes.end());
        names.push_back(app.name);
    }
    // Each name made into a sort key once: many applications would otherwise compare their names through
    // the collator again and again. Equal names keep the order of their identifiers.
    const std::vector<const std::string*> keys = localizedSortKeys(names);
    std::vector<std::size_t> order(apps.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (int c = keys[a]->compare(*keys[b])) return c < 0;
        return apps[a].id < apps[b].id;
    });
    std::vector<AudioApp> sorted;
    sorted.reserve(apps.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(apps[i]));
    return sorted;
}
