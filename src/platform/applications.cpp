// The platform's application services, answered by the installed world's applications and file tree.
#include "platform/applications.h"

#include "platform/sim/sim_world.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

// Each caller holds its own shared reference, so the world stays alive until the call ends even if
// another is installed meanwhile.
std::shared_ptr<World> world() {
    return World::current();
}

// A missing file or one in another format gives none here, so callers need no check of their own.
// Only the file's first bytes are read.
std::optional<Image> imageAt(const std::string& hostPath) {
    if (!isPNGFile(hostPath)) return std::nullopt;
    return Image{hostPath, ""};
}

} // namespace

bool isStandardized(std::string_view path) {
    if (path == "/") return true;
    // A relative path is refused because standardizedPath would put "/" in front of it.
    if (path.empty() || path.front() != '/' || path.back() == '/') return false;
    // Every component non-empty and neither "." nor "..".
    for (std::size_t start = 1; start <= path.size();) {
        // After the last separator find gives npos, which min turns into the path's length. "/a/b"
        // yields "a" (1 to 2), then "b" (3 to 4); start becomes 5 and the loop ends. "/a//b"
        // yields an empty part and is refused.
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string standardizedPath(std::string_view path) {
    // Built in place: a ".." cuts the text back to its last separator, so no list of components is made.
    std::string out;
    // The extra byte is for the leading "/" that a relative path gains: "a" becomes "/a".
    out.reserve(path.size() + 1);
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t end = path.find('/', i);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(i, end - i);
        if (part == "..") {
            // The text is either empty or starts with "/", so rfind finds a separator whenever it
            // is called. "/a/b/../c" goes from "/a/b" back to "/a", then to "/a/c"; a ".." at the
            // root stays at the root.
            out.resize(out.empty() ? 0 : out.rfind('/'));
        } else if (!part.empty() && part != ".") {
            out += '/';
            out += part;
        }
        i = end + 1;
    }
    // Nothing is left for "", "/" or "/a/..", and all three mean the root.
    if (out.empty()) out = "/";
    return out;
}

bool isPNGFile(const std::string& hostPath) {
    // The signature and the first chunk's type: enough to tell an image from anything else.
    static constexpr std::array<unsigned char, 16> head{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return false;
    std::array<char, 16> bytes{};
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // A file shorter than 16 bytes fails the count, so the comparison never judges bytes that were
    // not read.
    return in.gcount() == std::streamsize(bytes.size()) &&
           std::memcmp(bytes.data(), head.data(), head.size()) == 0;
}

// ---- The platform calls ----

std::optional<RunningApplication> RunningApplication::withProcessIdentifier(SInt32 pid) {
    auto w = world();
    if (!w) return std::nullopt;
    SimApplications& apps = w->applications();
    auto spec = apps.runningApplication(pid);
    if (!spec) return std::nullopt;
    RunningApplication app;
    app.processIdentifier = pid;
    // Standardized like the paths the other calls look up, so the result can be handed to
    // Bundle::at unchanged.
    if (spec->bundle) app.bundleURL = standardizedPath(*spec->bundle);
    app.bundleIdentifier = spec->bundleIdentifier;
    app.localizedName = spec->name;
    // Only the host path is worked out here; icon() opens and checks the file each time it is
    // asked.
    if (spec->icon) app.iconFile_ = apps.assetPath(*spec->icon);
    return app;
}

std::optional<Image> RunningApplication::icon() const {
    return iconFile_ ? imageAt(*iconFile_) : std::nullopt;
}

std::optional<Bundle> Bundle::at(std::string_view path) {
    auto w = world();
    if (!w) return std::nullopt;
    SimApplications& apps = w->applications();
    // Most paths asked for are standard already (they come from the file tree): looked up as they are.
    auto spec = isStandardized(path) ? apps.bundle(path) : apps.bundle(standardizedPath(path));
    if (!spec) return std::nullopt;
    // The bundle shares ownership of its description and the asset folder, so it stays readable
    // after the world is replaced.
    return Bundle(std::move(spec), apps.sharedAssetFolder());
}

const std::string& Bundle::bundlePath() const {
    return spec_->path;
}

std::string Bundle::resourcePath() const {
    return spec_->path + "/Contents/Resources";
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    return infoString("CFBundleIdentifier");
}

std::optional<InfoValue> Bundle::infoValue(std::string_view key) const {
    auto it = spec_->info.find(key);
    if (it == spec_->info.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> Bundle::infoString(std::string_view key) const {
    if (const std::string* text = infoText(key)) return *text;
    return std::nullopt;
}

// An absent key and a number or Boolean both give null; infoValue is the call that tells them
// apart.
const std::string* Bundle::infoText(std::string_view key) const {
    auto it = spec_->info.find(key);
    return it == spec_->info.end() ? nullptr : std::get_if<std::string>(&it->second);
}

std::optional<Image> Bundle::image(std::string_view name) const {
    std::string key(name);
    auto asset = [&](const std::string& file) {
        // An absolute path is taken as it is; a relative one is joined to the asset folder, or
        // left relative when that folder is empty.
        if (!file.empty() && file.front() == '/') return file;
        return assets_->empty() ? file : (std::filesystem::path(*assets_) / file).string();
    };
    // The first match decides: a named image wins over resource files, which are tried as the bare
    // name, then ".png", then ".icns". A match whose file is not a PNG gives none and the search
    // does not go on.
    if (auto it = spec_->images.find(key); it != spec_->images.end()) return imageAt(asset(it->second));
    // A plain image file of that name in the resources counts too, as the platform finds one.
    for (const std::string& file : {key, key + ".png", key + ".icns"})
        if (auto it = spec_->resources.find(file); it != spec_->resources.end())
            return imageAt(asset(it->second));
    return std::nullopt;
}

namespace workspace {

std::optional<std::string> urlForApplication(std::string_view bundleIdentifier) {
    auto w = world();
    if (!w) return std::nullopt;
    return w->applications().registeredBundle(bundleIdentifier);
}

Image icon(std::string_view path) {
    if (auto w = world()) {
        // An icon file that is unknown or fails the PNG check falls through to the generic symbol.
        if (auto file = w->applications().workspaceIcon(standardizedPath(path)))
            if (auto image = imageAt(*file)) return *image;
    }
    return Image{"", "app"};
}

} // namespace workspace

std::optional<std::vector<std::string>> contentsOfDirectory(std::string_view path, bool skipHidden) {
    auto w = world();
    if (!w) return std::nullopt;
    return w->applications().list(standardizedPath(path), skipHidden);
}

bool isDirectory(std::string_view path) {
    auto w = world();
    return w && w->applications().isFolder(standardizedPath(path));
}

std::optional<Image> loadImage(std::string_view path) {
    auto w = world();
    if (!w) return std::nullopt;
    // The path names a place in the world's tree; hostFile turns it into the real file to open.
    auto file = w->applications().hostFile(standardizedPath(path));
    if (!file) return std::nullopt;
    return imageAt(*file);
}

std::string homeDirectory() {
    auto w = world();
    return w ? w->applications().home() : std::string("/Users/user");
}

std::uint64_t fileTreeGeneration() {
    auto w = world();
    return w ? w->applications().generation() : 0;
}

SInt32 currentProcessID() {
    auto w = world();
    // Zero covers both a missing world and a world that names no pid.
    return w ? w->applications().ownPID().value_or(0) : 0;
}

} // namespace platform
