// The simulated software-update framework: a scripted feed instead of a network, played on the main queue
// with a step delay, and the framework's own state in a small file in the host's data folder. A downloaded
// archive is installed only when its Ed25519 signature verifies against the public key configured in the
// bundle ("BrevalyUpdatePublicKey", base64 of the 32 key bytes); the key is never built in.
#pragma once

#include "platform/software_update.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SimUpdateFeedError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the feed offers and how the simulated framework behaves. JSON members in brackets.
struct SimUpdateFeed {
    struct Item {
        std::string version;                      // "version"
        std::optional<std::string> notes;         // "notes"
        bool informationOnly = false;             // "informationOnly"
        std::uint64_t size = 0;                   // "size": the archive's length
        bool announcesSize = true;                // "announcesSize": false = no expected length
        int chunks = 1;                           // "chunks": data callbacks the download takes
        std::string signature;                    // "signature": base64 Ed25519 over the archive
        std::optional<std::string> minimumSystem; // "minimumSystem"
        std::optional<std::string> maximumSystem; // "maximumSystem"
        std::vector<std::string> architectures;   // "architectures": empty = any
        bool corruptsArchive = false;             // "corruptsArchive": the download arrives altered
    };
    struct Failures {
        std::optional<std::string> start, check, download, extraction; // the error's description
        int relaunch = 0; // terminations that fail before one succeeds
    };
    std::optional<Item> item;           // "item": none offers nothing
    std::string system = "14.2";        // "system": the running system's version
    std::string architecture = "arm64"; // "architecture"
    bool asksPermission = false;        // "asksPermission": on the first start
    Failures failures;                  // "failures"
    double stepDelay = 0.3;             // "stepDelay", seconds between steps

    static constexpr std::uint64_t kMaxSize = 64ull << 20;

    // Throws SimUpdateFeedError naming the file (or `name`) and the member.
    static SimUpdateFeed parse(std::string_view text, const std::string& name = "更新源");
    static SimUpdateFeed read(const std::filesystem::path& file);
    // The bytes the item's archive holds (a repeated text of its version, `size` long).
    static std::string archive(const Item& item);

    // The feed updaters made from now on read: the installed one (tests), else the file $BREVALY_UPDATE_FEED
    // names, else resources/update_feed.json. An unreadable file makes start fail with its message.
    static void install(std::optional<SimUpdateFeed> feed);
    static SimUpdateFeed current();
};

// The framework's state file in the data folder.
struct SimUpdateState {
    std::optional<bool> automaticChecks;
    std::optional<std::string> skippedVersion;
    std::optional<std::string> pendingInstall; // downloaded, installed at quit
    std::optional<std::string> installedVersion;
    std::optional<std::string> relaunchedVersion; // installed by a relaunch the next copy reports
    static constexpr const char* kFileName = "software-update.json";
    static SimUpdateState load(const std::filesystem::path& folder); // throws SimUpdateFeedError
    void save(const std::filesystem::path& folder) const;            // throws platform::FileError
};

// -1, 0 or 1 as dotted version texts compare part by part (missing parts count as 0).
int compareVersions(std::string_view a, std::string_view b);

// True when `signature` (base64) is a valid Ed25519 signature of `data` under `publicKey` (base64 of the 32
// raw bytes). Malformed input verifies nothing.
bool verifyUpdateSignature(std::string_view data, std::string_view signature, std::string_view publicKey);

std::unique_ptr<update::Updater> makeSimUpdater(const update::HostBundle& host, update::UserDriver& driver,
                                                update::UpdaterDelegate& delegate);

} // namespace platform
