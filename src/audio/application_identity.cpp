/*
 * Finds the application bundle behind a process by looking for the first ".app" component on a
 * path, and derives the icon and the system-service verdict from that bundle. resolveBundle tries
 * its sources in turn and passes each path to openOuter, so a helper nested in an application
 * resolves to the application around it. Identifiers become paths through the caller's lookup or
 * installedApplication, which turns to an index of scanned folders when the workspace has no
 * answer. That index is the state shared between calls: it is built under a mutex and handed out
 * as a shared pointer to a constant map.
 */
#include "audio/application_identity.h"

#include "platform/applications.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

char lowerASCII(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string lowerASCII(std::string text) {
    for (char& c : text)
        c = lowerASCII(c);
    return text;
}

// ".app" in any case at `at`.
bool appSuffixAt(std::string_view text, std::size_t at) {
    // `at` must not lie past the end of the text, because the unsigned subtraction would wrap. The
    // length test comes first so that the reads after the dot stay in bounds.
    return text.size() - at >= 4 && text[at] == '.' && lowerASCII(text[at + 1]) == 'a' &&
           lowerASCII(text[at + 2]) == 'p' && lowerASCII(text[at + 3]) == 'p';
}

// The last component's extension is "app" in any case, as std::filesystem::path::extension finds it: a name
// whose only dot is its first character (".app") has none, nor has a path ending in "/".
bool hasAppExtension(std::string_view path) {
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole text is the name.
    std::string_view name = path.substr(path.rfind('/') + 1);
    std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && dot != 0 && dot + 4 == name.size() && appSuffixAt(name, dot);
}

// Whether ".app" appears anywhere (any case): without it no component of the path can be a bundle's.
bool mentionsApp(std::string_view text) {
    // A hit may be the start of a longer word, as in "com.apple", so true only means the
    // components are worth reading.
    for (std::size_t dot = text.find('.'); dot != std::string_view::npos; dot = text.find('.', dot + 1))
        if (appSuffixAt(text, dot)) return true;
    return false;
}

// A property-list flag: a number (a Boolean is one) that is not zero, or the text 1, yes or true in any case.
bool infoFlag(const platform::Bundle& bundle, std::string_view key) {
    auto value = bundle.infoValue(key);
    if (!value) return false;
    if (const auto* b = std::get_if<bool>(&*value)) return *b;
    if (const auto* d = std::get_if<double>(&*value)) return *d != 0;
    std::string text = lowerASCII(std::get<std::string>(*value));
    return text == "1" || text == "yes" || text == "true";
}

// The bundle at the outer application of the path, when one is there and opens.
std::optional<platform::Bundle> openOuter(std::string_view path) {
    auto outer = ApplicationIdentity::outerApplication(path);
    return outer ? platform::Bundle::at(*outer) : std::nullopt;
}

struct Index {
    std::mutex mutex;
    std::uint64_t generation = 0;
    // Replaced, never changed, when rebuilt: a caller keeps the one it took without holding the lock.
    std::shared_ptr<const std::map<std::string, std::string>> applications;
};

Index& index() {
    static Index instance;
    return instance;
}

void addEntries(const std::string& folder, bool descend, std::map<std::string, std::string>& out) {
    auto entries = platform::contentsOfDirectory(folder, true);
    if (!entries) return; // an unreadable folder contributes nothing
    for (const std::string& entry : *entries) {
        // A folder named like a bundle is not descended into, even when it fails to open, so
        // applications nested inside one stay out of the index.
        if (hasAppExtension(entry)) {
            auto bundle = platform::Bundle::at(entry);
            if (!bundle) continue;
            if (auto id = bundle->bundleIdentifier())
                out.emplace(*id, bundle->bundlePath()); // first one wins
        } else if (descend && platform::isDirectory(entry)) {
            // Passing false ends the descent one level down: /Applications/Tools/X.app is found,
            // /Applications/Tools/More/X.app is not.
            addEntries(entry, false, out);
        }
    }
}

// The caller must hold the mutex and copy the pointer before releasing it, since the reference is
// to the shared member itself.
const ApplicationIdentity::InstalledIndex& builtIndex(Index& i) {
    // Once per machine: a newly installed simulated world is a new machine.
    std::uint64_t generation = platform::fileTreeGeneration();
    // The null test covers the first call, when the initial generation of 0 could equal the
    // current one.
    if (!i.applications || i.generation != generation) {
        auto applications = std::make_shared<std::map<std::string, std::string>>();
        for (const std::string& root : {platform::homeDirectory() + "/Applications",
                                        std::string("/Applications"), std::string("/System/Applications")})
            addEntries(root, true, *applications);
        i.applications = std::move(applications);
        // This is the number read before the scan, so if it changes while the folders are being
        // read, the next call rebuilds.
        i.generation = generation;
    }
    return i.applications;
}

} // namespace

std::optional<std::string> ApplicationIdentity::outerApplication(std::string_view url) {
    if (!mentionsApp(url)) return std::nullopt;
    // Components of a standard path are all non-empty; most paths are standard already and are read as they
    // are, others standardized first. The first bundle's prefix is the answer.
    std::string standardized;
    // This may come to view `standardized`, which therefore has to live as long as the loop below.
    std::string_view path = url;
    if (!platform::isStandardized(url)) path = standardized = platform::standardizedPath(url);
    // Starts at 1 to pass the leading slash. For "/Applications/Foo.app/Contents/Bar.app" the
    // second component spans 14 to 21, and the first 21 characters, "/Applications/Foo.app", are
    // returned before Bar.app is looked at.
    for (std::size_t start = 1; start < path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        if (hasAppExtension(path.substr(start, end - start))) return std::string(path.substr(0, end));
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> ApplicationIdentity::resolve(std::string_view executable,
                                                        const std::optional<std::string>& runningBundleURL,
                                                        std::string_view bundleIdentifier,
                                                        const Lookup& lookup) {
    auto bundle = resolveBundle(executable, runningBundleURL, bundleIdentifier, lookup);
    if (!bundle) return std::nullopt;
    return bundle->bundlePath();
}

std::optional<platform::Bundle>
ApplicationIdentity::resolveBundle(std::string_view executable,
                                   const std::optional<std::string>& runningBundleURL,
                                   std::string_view bundleIdentifier, const Lookup& lookup) {
    if (!executable.empty())
        if (auto bundle = openOuter(executable)) return bundle;
    if (runningBundleURL)
        if (auto bundle = openOuter(*runningBundleURL)) return bundle;
    std::string candidate(bundleIdentifier);
    while (true) {
        // Counts the non-empty parts only, so "a..b" has two and "a." has one. An empty identifier
        // has none and ends the search before any lookup.
        std::size_t pieces = 0;
        std::size_t start = 0;
        while (start <= candidate.size()) {
            std::size_t dot = candidate.find('.', start);
            if (dot == std::string::npos) dot = candidate.size();
            if (dot > start) ++pieces;
            start = dot + 1;
        }
        if (pieces < 2) break;
        auto url = lookup ? lookup(candidate) : installedApplication(candidate);
        // A path that holds no bundle, or one that does not open, does not end the search; the
        // next shorter prefix is tried.
        if (url)
            if (auto bundle = openOuter(*url)) return bundle;
        std::size_t last = candidate.rfind('.');
        if (last == std::string::npos) break;
        candidate.erase(last);
    }
    return std::nullopt;
}

std::optional<std::string> ApplicationIdentity::installedApplication(const std::string& bundleIdentifier) {
    InstalledIndex index;
    return installedApplication(bundleIdentifier, index);
}

std::optional<std::string> ApplicationIdentity::installedApplication(const std::string& bundleIdentifier,
                                                                     InstalledIndex& index) {
    // The workspace is asked first, so the folders are not scanned while it knows the identifiers.
    if (auto url = platform::workspace::urlForApplication(bundleIdentifier)) return url;
    // Once filled, the caller's pointer is kept as it is, so a run of lookups sees one unchanging
    // map even if the shared index is replaced meanwhile.
    if (!index) index = installedIndex();
    auto it = index->find(bundleIdentifier);
    if (it == index->end()) return std::nullopt;
    return it->second;
}

ApplicationIdentity::InstalledIndex ApplicationIdentity::installedIndex() {
    Index& i = index();
    std::lock_guard lock(i.mutex);
    // The returned copy is made before the lock is released, which is what lets callers read the
    // map without it.
    return builtIndex(i);
}

std::map<std::string, std::string> ApplicationIdentity::installedApplications() {
    return *installedIndex();
}

std::optional<platform::Image> ApplicationIdentity::icon(std::string_view bundleURL) {
    if (auto bundle = platform::Bundle::at(bundleURL)) {
        if (auto file = bundle->infoString("CFBundleIconFile")) {
            std::string path = bundle->resourcePath() + "/" + *file;
            // "AppIcon" becomes "AppIcon.icns", while "AppIcon.png" is used as it stands.
            if (std::filesystem::path(*file).extension().empty()) path += ".icns";
            if (auto image = platform::loadImage(path)) return image;
        }
        if (auto name = bundle->infoString("CFBundleIconName"))
            if (auto image = bundle->image(*name)) return image;
    }
    // Reached also when the bundle does not open or its named images do not load.
    return platform::workspace::icon(platform::standardizedPath(bundleURL));
}

bool ApplicationIdentity::isSystemService(std::string_view executable,
                                          const std::optional<std::string>& application,
                                          std::string_view identifier) {
    // An application path that does not open counts as no bundle, so the executable's location
    // decides instead.
    auto bundle = application ? platform::Bundle::at(*application) : std::nullopt;
    return isSystemService(executable, bundle ? &*bundle : nullptr, identifier);
}

bool ApplicationIdentity::isSystemService(std::string_view executable, const platform::Bundle* application,
                                          std::string_view identifier) {
    if (identifier == "com.apple.PowerChime") return true;
    if (application) {
        const std::string& path = application->bundlePath();
        // With a bundle, the executable's path plays no part. The closing slashes keep a sibling
        // such as "/System/Library2/" from matching.
        if (!path.starts_with("/System/Library/") && !path.starts_with("/System/Applications/")) return false;
        return infoFlag(*application, "LSUIElement") || infoFlag(*application, "LSBackgroundOnly");
    }
    return executable.starts_with("/System/Library/") || executable.starts_with("/usr/libexec/") ||
           executable.starts_with("/usr/sbin/");
}
