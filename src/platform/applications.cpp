#include "platform/applications.h"

#include "platform/sim_world.h"

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

std::shared_ptr<World> world() {
    return World::current();
}

std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<Image> imageAt(const std::string& hostPath) {
    if (!isPNGFile(hostPath)) return std::nullopt;
    return Image{hostPath, ""};
}

} // namespace

std::string standardizedPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t end = path.find('/', i);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        i = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

bool isPNGFile(const std::string& hostPath) {
    // The signature and the first chunk's type: enough to tell an image from anything else.
    static constexpr std::array<unsigned char, 16> head{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return false;
    std::array<char, 16> bytes{};
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return in.gcount() == std::streamsize(bytes.size()) &&
           std::memcmp(bytes.data(), head.data(), head.size()) == 0;
}

// ---- SimApplications ----

std::uint64_t SimApplications::nextGeneration() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

SimApplications::SimApplications(const DesktopSpec& spec, std::string assetFolder)
    : assets_(std::move(assetFolder)), home_(standardizedPath(spec.home)), ownPID_(spec.ownPID) {
    for (const std::string& folder : spec.folders)
        extraFolders_.push_back(standardizedPath(folder));
    for (const BundleSpec& b : spec.bundles) {
        BundleSpec copy = b;
        copy.path = standardizedPath(b.path);
        bundles_[copy.path] = std::move(copy);
    }
    for (const RunningApplicationSpec& a : spec.applications)
        running_[a.pid] = a;
    indexLocked();
}

std::string SimApplications::assetPath(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return name;
    if (assets_.empty()) return name;
    return (std::filesystem::path(assets_) / name).string();
}

// Rebuilds the folder tree from the bundles, their resource files and the extra folders.
void SimApplications::indexLocked() {
    folders_.clear();
    files_.clear();
    children_.clear();
    auto addFolder = [&](std::string path) {
        while (folders_.insert(path).second && path != "/") {
            std::string parent = parentOf(path);
            children_[parent].insert(nameOf(path));
            path = parent;
        }
    };
    addFolder("/");
    addFolder(home_);
    for (const std::string& f : extraFolders_)
        addFolder(f);
    for (const auto& [path, bundle] : bundles_) {
        addFolder(path);
        if (bundle.resources.empty()) continue;
        std::string resources = path + "/Contents/Resources";
        addFolder(resources);
        for (const auto& [name, image] : bundle.resources) {
            files_[resources + "/" + name] = assetPath(image);
            children_[resources].insert(name);
        }
    }
}

void SimApplications::addBundle(BundleSpec bundle) {
    std::lock_guard lock(mutex_);
    bundle.path = standardizedPath(bundle.path);
    bundles_[bundle.path] = std::move(bundle);
    indexLocked();
}

bool SimApplications::removeBundle(std::string_view path) {
    std::lock_guard lock(mutex_);
    bool removed = bundles_.erase(standardizedPath(path)) > 0;
    indexLocked();
    return removed;
}

void SimApplications::addRunningApplication(RunningApplicationSpec application) {
    std::lock_guard lock(mutex_);
    running_[application.pid] = std::move(application);
}

bool SimApplications::removeRunningApplication(SInt32 pid) {
    std::lock_guard lock(mutex_);
    return running_.erase(pid) > 0;
}

void SimApplications::setOwnPID(std::optional<SInt32> pid) {
    std::lock_guard lock(mutex_);
    ownPID_ = pid;
}

std::size_t SimApplications::directoryListings() const {
    std::lock_guard lock(mutex_);
    return listings_;
}

std::optional<RunningApplicationSpec> SimApplications::runningApplication(SInt32 pid) const {
    std::lock_guard lock(mutex_);
    auto it = running_.find(pid);
    if (it == running_.end()) return std::nullopt;
    return it->second;
}

std::optional<BundleSpec> SimApplications::bundle(const std::string& standardPath) const {
    std::lock_guard lock(mutex_);
    auto it = bundles_.find(standardPath);
    if (it == bundles_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> SimApplications::registeredBundle(std::string_view identifier) const {
    std::lock_guard lock(mutex_);
    for (const auto& [path, bundle] : bundles_) {
        if (!bundle.registered) continue;
        auto it = bundle.info.find("CFBundleIdentifier");
        if (it == bundle.info.end()) continue;
        if (const auto* id = std::get_if<std::string>(&it->second); id && *id == identifier) return path;
    }
    return std::nullopt;
}

std::optional<std::string> SimApplications::workspaceIcon(const std::string& standardPath) const {
    std::lock_guard lock(mutex_);
    auto it = bundles_.find(standardPath);
    if (it == bundles_.end() || !it->second.workspaceIcon) return std::nullopt;
    return assetPath(*it->second.workspaceIcon);
}

std::optional<std::vector<std::string>> SimApplications::list(const std::string& standardPath,
                                                              bool skipHidden) {
    std::lock_guard lock(mutex_);
    ++listings_;
    if (!folders_.count(standardPath)) return std::nullopt;
    std::vector<std::string> out;
    auto it = children_.find(standardPath);
    if (it == children_.end()) return out;
    for (const std::string& name : it->second) {
        if (skipHidden && !name.empty() && name.front() == '.') continue;
        out.push_back(standardPath == "/" ? "/" + name : standardPath + "/" + name);
    }
    return out;
}

bool SimApplications::isFolder(const std::string& standardPath) const {
    std::lock_guard lock(mutex_);
    return folders_.count(standardPath) > 0;
}

std::optional<std::string> SimApplications::hostFile(const std::string& standardPath) const {
    std::lock_guard lock(mutex_);
    auto it = files_.find(standardPath);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::string SimApplications::home() const {
    std::lock_guard lock(mutex_);
    return home_;
}

std::optional<SInt32> SimApplications::ownPID() const {
    std::lock_guard lock(mutex_);
    return ownPID_;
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
    if (spec->bundle) app.bundleURL = standardizedPath(*spec->bundle);
    app.bundleIdentifier = spec->bundleIdentifier;
    app.localizedName = spec->name;
    if (spec->icon) app.icon = imageAt(apps.assetPath(*spec->icon));
    return app;
}

std::optional<Bundle> Bundle::at(std::string_view path) {
    auto w = world();
    if (!w) return std::nullopt;
    auto spec = w->applications().bundle(standardizedPath(path));
    if (!spec) return std::nullopt;
    return Bundle(std::move(*spec), w->applications().assetFolder());
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    return infoString("CFBundleIdentifier");
}

std::optional<InfoValue> Bundle::infoValue(std::string_view key) const {
    auto it = spec_.info.find(std::string(key));
    if (it == spec_.info.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> Bundle::infoString(std::string_view key) const {
    auto it = spec_.info.find(std::string(key));
    if (it == spec_.info.end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::nullopt;
}

std::optional<Image> Bundle::image(std::string_view name) const {
    std::string key(name);
    auto asset = [&](const std::string& file) {
        if (!file.empty() && file.front() == '/') return file;
        return assets_.empty() ? file : (std::filesystem::path(assets_) / file).string();
    };
    if (auto it = spec_.images.find(key); it != spec_.images.end()) return imageAt(asset(it->second));
    // A plain image file of that name in the resources counts too, as the platform finds one.
    for (const std::string& file : {key, key + ".png", key + ".icns"})
        if (auto it = spec_.resources.find(file); it != spec_.resources.end())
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
    return w ? w->applications().ownPID().value_or(0) : 0;
}

} // namespace platform
