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
#include <unicode/unistr.h>
#include <unordered_map>

namespace {

constexpr std::uint32_t kPathBufferSize = 4096;

// UTF-8 text of the bytes, each ill-formed sequence replaced by U+FFFD.
std::string decodeUTF8(const char* bytes, std::size_t length) {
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
    std::unordered_map<std::string, AudioApp> table;
    PresentationCache pass;
    const SInt32 ownPID = platform::currentProcessID();
    const std::optional<std::string> ownIdentifier = platform::BundleInfo::string("CFBundleIdentifier");

    for (AudioObjectID object : HAL::objects(kAudioObjectSystemObject, fourcc("prs#"))) {
        SInt32 pid = HAL::read32<SInt32>(object, fourcc("ppid")).value_or(0);
        if (pid <= 0 || pid == ownPID) continue;
        std::string coreAudioID = HAL::string(object, fourcc("pbid"));
        std::string executable = executablePath(pid);
        auto running = platform::RunningApplication::withProcessIdentifier(pid);
        std::optional<std::string> runningURL = running ? running->bundleURL : std::nullopt;
        std::string lookupID = !coreAudioID.empty()                   ? coreAudioID
                               : running && running->bundleIdentifier ? *running->bundleIdentifier
                                                                      : std::string();

        std::optional<std::string> bundleURL = ApplicationIdentity::resolve(executable, runningURL, lookupID);
        std::optional<platform::Bundle> bundle = bundleURL ? platform::Bundle::at(*bundleURL) : std::nullopt;
        std::optional<std::string> bundleID = bundle ? bundle->bundleIdentifier() : std::nullopt;

        std::string id = bundleID               ? *bundleID
                         : !coreAudioID.empty() ? coreAudioID
                         : !executable.empty()  ? "process:" + executable
                                                : "process:" + std::to_string(pid);
        if (ownIdentifier && *ownIdentifier == id) continue;

        std::optional<BundlePresentation> presentation;
        if (bundleURL) {
            if (auto it = pass.find(*bundleURL); it != pass.end()) {
                presentation = it->second;
            } else if (auto cached = presentationCache.find(*bundleURL); cached != presentationCache.end()) {
                presentation = cached->second;
            } else {
                BundlePresentation built;
                if (bundle) {
                    built.name = bundle->infoString("CFBundleDisplayName");
                    if (!built.name) built.name = bundle->infoString("CFBundleName");
                }
                built.icon = ApplicationIdentity::icon(*bundleURL);
                presentation = built;
            }
            pass[*bundleURL] = *presentation;
        }

        std::string name;
        if (presentation && presentation->name)
            name = *presentation->name;
        else if (running && running->localizedName)
            name = *running->localizedName;
        else if (!coreAudioID.empty())
            name = coreAudioID;
        else if (!executable.empty())
            name = lastPathComponent(executable);
        else
            name = id; // nothing else names it; never the current folder's name

        bool outputRunning = HAL::read32<UInt32>(object, fourcc("piro")).value_or(0) != 0;
        std::optional<platform::Image> icon = presentation && presentation->icon ? presentation->icon
                                              : running                          ? running->icon()
                                                                                 : std::nullopt;
        std::string serviceID = bundleID                               ? *bundleID
                                : running && running->bundleIdentifier ? *running->bundleIdentifier
                                                                       : coreAudioID;
        std::optional<std::string> bundlePath = bundle ? std::optional(bundle->bundlePath()) : std::nullopt;
        bool isService = ApplicationIdentity::isSystemService(executable, bundlePath, serviceID);

        if (auto it = table.find(id); it != table.end()) {
            AudioApp& app = it->second;
            app.processes.push_back(object);
            app.audible = app.audible || outputRunning;
            if (!app.path) app.path = bundleURL;
            if (!app.icon) app.icon = icon;
            app.isSystemService = app.isSystemService || isService;
        } else {
            table.emplace(id, AudioApp{id, name, bundleURL, {object}, outputRunning, icon, isService});
        }
    }

    presentationCache = std::move(pass);
    // Each name made into a sort key once: many applications would otherwise compare their names through
    // the collator again and again.
    std::vector<std::pair<std::string, AudioApp>> keyed;
    keyed.reserve(table.size());
    for (auto& [id, app] : table) {
        std::sort(app.processes.begin(), app.processes.end());
        std::string key = localizedSortKey(app.name);
        keyed.emplace_back(std::move(key), std::move(app));
    }
    // Equal names keep the order of their identifiers.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (int order = a.first.compare(b.first)) return order < 0;
        return a.second.id < b.second.id;
    });
    std::vector<AudioApp> apps;
    apps.reserve(keyed.size());
    for (auto& entry : keyed)
        apps.push_back(std::move(entry.second));
    return apps;
}
