// The world's applications: the file tree with its bundles, the running applications and this process.
#include "platform/sim/sim_applications.h"

#include <atomic>
#include <filesystem>

namespace platform {

namespace {

// Gives "/" for a path directly under the root and for one with no slash, so climbing from parent
// to parent ends at "/": "/Users/user" gives "/Users", which gives "/".
std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// ---- SimApplications ----

std::uint64_t SimApplications::nextGeneration() {
    // One counter serves the whole process, so no two objects share a generation; the first gets
    // 1, as the increment comes before the read.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

SimApplications::SimApplications(const DesktopSpec& spec, std::string assetFolder)
    : assets_(std::make_shared<const std::string>(std::move(assetFolder))),
      home_(standardizedPath(spec.home)), ownPID_(spec.ownPID) {
    for (const std::string& folder : spec.folders)
        extraFolders_.push_back(standardizedPath(folder));
    for (const BundleSpec& b : spec.bundles) {
        // The path has to be standardised before it becomes the key, because lookups compare it as
        // plain text. Of two bundles with the same path, the later one in the spec stays.
        auto copy = std::make_shared<BundleSpec>(b);
        copy->path = standardizedPath(b.path);
        // std::move is only a cast here: the pointer is emptied inside the assignment, after
        // copy->path has been read for the key.
        bundles_[copy->path] = std::move(copy);
    }
    for (const RunningApplicationSpec& a : spec.applications)
        running_[a.pid] = std::make_shared<const RunningApplicationSpec>(a);
    // Needs no lock, since no other thread can know the object during construction.
    indexLocked();
}

// Takes no lock because indexLocked and workspaceIcon call it with mutex_ held, and locking that
// mutex twice on one thread is not allowed. With the asset folder "/data", "icon.png" becomes
// "/data/icon.png", while "/tmp/icon.png" stays as it is.
std::string SimApplications::assetPath(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return name;
    if (assets_->empty()) return name;
    return (std::filesystem::path(*assets_) / name).string();
}

// Rebuilds the folder tree from the bundles, their resource files and the extra folders.
void SimApplications::indexLocked() {
    // Starts from nothing, so a removed bundle leaves no folder, file or identifier behind.
    folders_.clear();
    files_.clear();
    children_.clear();
    registered_.clear();
    bundleAt_.clear();
    auto addFolder = [&](std::string path) {
        // Climbs until it meets a folder that is already there, whose ancestors were linked when
        // it was added. For "/Users/user" it links "user" under "/Users" and "Users" under "/",
        // then stops at "/".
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
        bundleAt_.emplace(path, bundle);
        // The workspace finds the first registered bundle (in path order) of an identifier.
        if (auto it = bundle->info.find("CFBundleIdentifier"); bundle->registered && it != bundle->info.end())
            if (const auto* id = std::get_if<std::string>(&it->second)) registered_.emplace(*id, path);
        // Without resources the bundle brings no Contents/Resources folder into the tree.
        if (bundle->resources.empty()) continue;
        std::string resources = path + "/Contents/Resources";
        addFolder(resources);
        for (const auto& [name, image] : bundle->resources) {
            files_[resources + "/" + name] = assetPath(image);
            // Files are entered in children_ but not in folders_, so they show up in listings
            // while isFolder denies them.
            children_[resources].insert(name);
        }
    }
}

void SimApplications::addBundle(BundleSpec bundle) {
    std::lock_guard lock(mutex_);
    bundle.path = standardizedPath(bundle.path);
    // Taken before the move below, which may empty bundle.path.
    std::string path = bundle.path;
    // Replaces a bundle at the same path; whoever holds the old record keeps it unchanged through
    // its shared pointer.
    bundles_[path] = std::make_shared<const BundleSpec>(std::move(bundle));
    indexLocked();
}

bool SimApplications::removeBundle(std::string_view path) {
    std::lock_guard lock(mutex_);
    bool removed = bundles_.erase(standardizedPath(path)) > 0;
    // Folders that only this bundle brought disappear, while those shared with other bundles, the
    // home or the extra folders come back.
    indexLocked();
    return removed;
}

void SimApplications::addRunningApplication(RunningApplicationSpec application) {
    std::lock_guard lock(mutex_);
    // Read first, because the record is moved away before the map is indexed.
    SInt32 pid = application.pid;
    running_[pid] = std::make_shared<const RunningApplicationSpec>(std::move(application));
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

std::shared_ptr<const RunningApplicationSpec> SimApplications::runningApplication(SInt32 pid) const {
    std::lock_guard lock(mutex_);
    auto it = running_.find(pid);
    if (it == running_.end()) return nullptr;
    return it->second;
}

// Expects a path that is already standardised; it is compared as given and not cleaned up here.
std::shared_ptr<const BundleSpec> SimApplications::bundle(std::string_view standardPath) const {
    std::lock_guard lock(mutex_);
    auto it = bundleAt_.find(standardPath);
    if (it == bundleAt_.end()) return nullptr;
    return it->second;
}

std::optional<std::string> SimApplications::registeredBundle(std::string_view identifier) const {
    std::lock_guard lock(mutex_);
    auto it = registered_.find(identifier);
    if (it == registered_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> SimApplications::workspaceIcon(const std::string& standardPath) const {
    std::lock_guard lock(mutex_);
    auto it = bundleAt_.find(standardPath);
    // An unknown path and a bundle without an icon of its own give the same answer.
    if (it == bundleAt_.end() || !it->second->workspaceIcon) return std::nullopt;
    return assetPath(*it->second->workspaceIcon);
}

std::optional<std::vector<std::string>> SimApplications::list(const std::string& standardPath,
                                                              bool skipHidden) {
    std::lock_guard lock(mutex_);
    // Counts each request, also one for a folder that does not exist.
    ++listings_;
    // No value means that there is no such folder; an existing folder without entries gives an
    // empty list.
    if (!folders_.count(standardPath)) return std::nullopt;
    std::vector<std::string> out;
    auto it = children_.find(standardPath);
    if (it == children_.end()) return out;
    for (const std::string& name : it->second) {
        if (skipHidden && !name.empty() && name.front() == '.') continue;
        // The root already ends in a slash, so "Users" becomes "/Users" and not "//Users". Entries
        // come sorted by name, as the set keeps them.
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

} // namespace platform
