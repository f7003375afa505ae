// The world's side of the application services: the file tree with its bundles, the running applications
// and this process, built from a scenario's desktop part. The calls in platform/applications.h read it;
// tests change it through the levers.
#pragma once

#include "platform/applications.h"
#include "platform/sim/desktop_scenario.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class SimApplications {
  public:
    SimApplications() = default;
    SimApplications(const DesktopSpec& spec, std::string assetFolder);

    // ---- Levers (any thread) ----
    void addBundle(BundleSpec bundle);
    bool removeBundle(std::string_view path);
    void addRunningApplication(RunningApplicationSpec application);
    bool removeRunningApplication(SInt32 pid);
    void setOwnPID(std::optional<SInt32> pid);
    // How many folder listings were asked so far.
    std::size_t directoryListings() const;

    // ---- What the platform calls above read ----
    // The running application with that pid, shared rather than copied (a record never changes once added).
    std::shared_ptr<const RunningApplicationSpec> runningApplication(SInt32 pid) const;
    // The bundle at that path, shared rather than copied (a bundle's record never changes once added).
    std::shared_ptr<const BundleSpec> bundle(std::string_view standardPath) const;
    std::optional<std::string> registeredBundle(std::string_view identifier) const;
    std::optional<std::string> workspaceIcon(const std::string& standardPath) const;
    std::optional<std::vector<std::string>> list(const std::string& standardPath, bool skipHidden);
    bool isFolder(const std::string& standardPath) const;
    // The host file behind a file of the tree; none when there is none.
    std::optional<std::string> hostFile(const std::string& standardPath) const;
    std::string home() const;
    std::optional<SInt32> ownPID() const;
    const std::string& assetFolder() const { return *assets_; }
    const std::shared_ptr<const std::string>& sharedAssetFolder() const { return assets_; }
    std::uint64_t generation() const { return generation_; }
    // The host path of an image file named in the scenario.
    std::string assetPath(const std::string& name) const;

  private:
    // Hashes text of any string type: lookups by a view make no string.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    template <class Value> using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

    void indexLocked();

    mutable std::mutex mutex_;
    std::uint64_t generation_ = nextGeneration();
    static std::uint64_t nextGeneration();
    std::shared_ptr<const std::string> assets_ = std::make_shared<const std::string>();
    std::string home_ = "/Users/user";
    std::optional<SInt32> ownPID_;
    std::vector<std::string> extraFolders_;
    std::map<std::string, std::shared_ptr<const BundleSpec>> bundles_; // by standardised path
    // Lookups by path and by identifier, hashed: discovery asks them for every process.
    TextMap<std::shared_ptr<const BundleSpec>> bundleAt_;
    TextMap<std::string> registered_; // identifier -> first registered path
    std::map<SInt32, std::shared_ptr<const RunningApplicationSpec>> running_;
    std::set<std::string> folders_;                         // every folder of the tree
    std::map<std::string, std::string> files_;              // file path -> host file
    std::map<std::string, std::set<std::string>> children_; // folder -> entry names
    std::size_t listings_ = 0;
};

} // namespace platform
