// The software-update framework as the product calls it: an updater made for the host bundle with a
// user-interface driver and a delegate of the product's own, started once, asked to check in the background
// or on demand, with an observable automatic-check switch. The framework shows nothing itself: everything it
// has to say arrives as callbacks on the driver, on the main queue. The simulated framework
// (platform/sim/sim_software_update.h) answers from a scripted feed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace platform::update {

// A closure the framework hands out: it runs at most once, and later calls are ignored. Copies share the
// once.
template <class... Args> class Once {
  public:
    Once() = default;
    explicit Once(std::function<void(Args...)> body) : state_(std::make_shared<State>()) {
        state_->body = std::move(body);
    }
    void operator()(Args... args) const {
        if (!state_) return;
        std::function<void(Args...)> body;
        {
            std::lock_guard lock(state_->mutex);
            body = std::move(state_->body);
            state_->body = nullptr;
        }
        if (body) body(args...);
    }
    bool used() const {
        if (!state_) return true;
        std::lock_guard lock(state_->mutex);
        return !state_->body;
    }

  private:
    struct State {
        std::function<void(Args...)> body;
        std::mutex mutex;
    };
    std::shared_ptr<State> state_;
};

// The found item of the feed.
struct FoundItem {
    std::string displayVersion;
    std::optional<std::string> itemDescription; // may hold markup
    bool informationOnly = false;               // a notice without download
};

// Stage 2: the update is already being installed.
struct UpdateState {
    int stage = 0;
};
inline constexpr int kStageInstalling = 2;

// The answer to a found or ready update.
enum class UserChoice { skip = 0, install = 1, dismiss = 2 };

struct PermissionRequest {};
struct PermissionResponse {
    bool automaticUpdateChecks = false;
    std::optional<bool> automaticUpdateDownloading;
    bool sendSystemProfile = false;
};

// An error the framework reports. The no-update-found error keeps its reason under kNoUpdateFoundReasonKey.
struct UpdateError {
    using InfoValue = std::variant<double, std::string>;
    std::string localizedDescription;
    std::map<std::string, InfoValue> userInfo;
};
inline constexpr const char* kNoUpdateFoundReasonKey = "noUpdateFoundReason";
// The reasons a check found nothing to install.
enum class NoUpdateReason {
    onLatestVersion = 1,
    onNewerThanLatestVersion = 2,
    systemIsTooOld = 3,
    systemIsTooNew = 4,
    hardwareDoesNotSupportArchitecture = 5,
};

using Cancellation = Once<>;
using Acknowledgement = Once<>;
using ChoiceReply = Once<UserChoice>;
using PermissionReply = Once<PermissionResponse>;

// What the framework shows through the product. Every call comes on the main queue.
class UserDriver {
  public:
    virtual ~UserDriver() = default;
    virtual void show(const PermissionRequest& request, PermissionReply reply) = 0;
    virtual void showUserInitiatedUpdateCheck(Cancellation cancellation) = 0;
    virtual void showUpdateFound(const FoundItem& item, UpdateState state, ChoiceReply reply) = 0;
    virtual void showUpdateReleaseNotes(const std::string& data) = 0;
    virtual void showUpdateReleaseNotesFailedToDownload(const UpdateError& error) = 0;
    virtual void showUpdateNotFound(const UpdateError& error, Acknowledgement acknowledgement) = 0;
    virtual void showUpdaterError(const UpdateError& error, Acknowledgement acknowledgement) = 0;
    virtual void showDownloadInitiated(Cancellation cancellation) = 0;
    virtual void showDownloadDidReceiveExpectedContentLength(std::uint64_t length) = 0;
    virtual void showDownloadDidReceiveData(std::uint64_t length) = 0;
    virtual void showDownloadDidStartExtractingUpdate() = 0;
    virtual void showExtractionReceivedProgress(double progress) = 0;
    virtual void showReadyToInstallAndRelaunch(ChoiceReply reply) = 0;
    virtual void showInstallingUpdate(bool applicationTerminated, Once<> retryTerminatingApplication) = 0;
    virtual void showUpdateInstalledAndRelaunched(bool relaunched, Acknowledgement acknowledgement) = 0;
    virtual void dismissUpdateInstallation() = 0;
    virtual void showUpdateInFocus() = 0;
};

class UpdaterDelegate {
  public:
    virtual ~UpdaterDelegate() = default;
    virtual void updaterDidNotFindUpdate() = 0;
};

// Ends an observation when dropped.
class Observation {
  public:
    virtual ~Observation() = default;
};

// The host the updater is made for: the bundle's identifier and the folder where the framework keeps its
// own state (the settings file's folder).
struct HostBundle {
    std::string identifier;
    std::filesystem::path dataFolder;
};

class Updater {
  public:
    virtual ~Updater() = default;
    // Starts the updater; an error when it cannot run. Start once.
    virtual std::optional<UpdateError> start() = 0;
    virtual void checkForUpdatesInBackground() = 0;
    virtual void checkForUpdates() = 0;
    // The automatic-check switch. Any thread.
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    // New values only (no initial call), on whichever thread changed the switch; none when the change
    // carries no value.
    virtual std::unique_ptr<Observation>
    observeAutomaticChecks(std::function<void(std::optional<bool>)> change) = 0;
};

// The framework's updater for the host. Driver and delegate must outlive it.
std::unique_ptr<Updater> makeUpdater(const HostBundle& host, UserDriver& driver, UpdaterDelegate& delegate);

// How the framework ends the running copy for an install: the program installs the one termination path.
// Without one, terminating fails (the framework offers its retry).
void setApplicationTerminator(std::function<void()> terminate);
// Whether a relaunch was asked for since the last take (the program then starts itself again once it has let
// go of everything). Main thread.
bool takeRelaunchRequest();

} // namespace platform::update
