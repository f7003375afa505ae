// The product's front end to the software-update framework: its user-interface driver and delegate. Every
// callback becomes one screen of the single update window (drawn through a window port, so the driver needs
// no Qt) and published state that the window, the settings row and the panel badge read. It owns the one
// framework updater, its start, the automatic-check switch and the check-now operation. Observers hear one
// call after each change. Main thread, except the switch observer the framework may call from any thread.
#pragma once

#include "platform/software_update.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct UpdateAction {
    int id = 0;
    std::string title;
    bool operator==(const UpdateAction&) const = default;
};

// The update window as the driver moves it.
class UpdateWindowPort {
  public:
    virtual ~UpdateWindowPort() = default;
    virtual bool exists() const = 0;
    // Once: the titled window of that content size, centred.
    virtual void create(double width, double height) = 0;
    virtual void setContentSize(double width, double height) = 0;
    // Builds the window's content when it has none.
    virtual void ensureContent(double width, double height) = 0;
    virtual void setCloseEnabled(bool enabled) = 0;
    // Key, in front, the application active.
    virtual void show() = 0;
    // Ordered out; its content goes (on a later turn).
    virtual void close() = 0;
};

// The byte count as a file size: decimal units, "字节" below 1 KB.
std::string formatByteCount(std::uint64_t bytes);
// The found screen's message from the item's description.
std::string releaseNotesMessage(const std::optional<std::string>& description);
// The update window's content height for a message.
double updateContentHeight(std::string_view message, bool progressVisible);

class AppUpdater final : public platform::update::UserDriver, public platform::update::UpdaterDelegate {
  public:
    static constexpr double kWidth = 460;
    using Handler = std::function<void()>;

    static AppUpdater& shared();
    explicit AppUpdater(bool presentsWindows = true,
                        std::optional<std::string> installedVersion = std::nullopt);
    ~AppUpdater() override;
    AppUpdater(const AppUpdater&) = delete;
    AppUpdater& operator=(const AppUpdater&) = delete;

    // ---- Published ----
    bool automaticChecks() const { return automaticChecks_; }
    const std::optional<std::string>& availableUpdateVersion() const { return availableUpdateVersion_; }
    const std::string& status() const { return status_; }
    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::string& downloadDetail() const { return downloadDetail_; }
    const std::optional<double>& progress() const { return progress_; }
    bool showsProgress() const { return showsProgress_; }
    const std::vector<UpdateAction>& actions() const { return actions_; }
    const std::string& installedVersion() const { return installedVersion_; }

    // ---- Not published ----
    bool pendingInstall() const { return pendingInstall_; }
    bool hasEngine() const { return engine_ != nullptr; }
    platform::update::Updater* engine() const { return engine_.get(); }
    const std::optional<platform::update::UpdateError>& startupError() const { return startupError_; }
    bool hasCloseAction() const { return static_cast<bool>(closeAction_); }
    bool presentsWindows() const { return presentsWindows_; }
    const std::string& version() const { return version_; }

    // ---- Operations ----
    void start(const std::string& bundleIdentifier);
    void checkForUpdates();
    // The settings row's switch: the framework's first (when it exists), then the published value.
    void setAutomaticChecks(bool on);
    void performAction(int id);
    bool windowShouldClose();
    // Where screens are drawn; none draws nothing.
    void setWindowPort(UpdateWindowPort* port) { port_ = port; }
    UpdateWindowPort* windowPort() const { return port_; }

    using ObserverID = std::uint64_t;
    ObserverID addObserver(std::function<void()> changed);
    // Expires when the driver is destroyed (not on reset): readers that may outlive it check it first.
    std::weak_ptr<const void> lifetime() const { return life_; }
    void removeObserver(ObserverID id);

    // Tests: back to the state of a fresh process (a fresh framework updater too).
    void reset();

    // ---- The framework's callbacks ----
    void show(const platform::update::PermissionRequest& request,
              platform::update::PermissionReply reply) override;
    void showUserInitiatedUpdateCheck(platform::update::Cancellation cancellation) override;
    void showUpdateFound(const platform::update::FoundItem& item, platform::update::UpdateState state,
                         platform::update::ChoiceReply reply) override;
    void showUpdateReleaseNotes(const std::string&) override {}
    void showUpdateReleaseNotesFailedToDownload(const platform::update::UpdateError&) override {}
    void updaterDidNotFindUpdate() override;
    void showUpdateNotFound(const platform::update::UpdateError& error,
                            platform::update::Acknowledgement acknowledgement) override;
    void showUpdaterError(const platform::update::UpdateError& error,
                          platform::update::Acknowledgement acknowledgement) override;
    void showDownloadInitiated(platform::update::Cancellation cancellation) override;
    void showDownloadDidReceiveExpectedContentLength(std::uint64_t length) override;
    void showDownloadDidReceiveData(std::uint64_t length) override;
    void showDownloadDidStartExtractingUpdate() override;
    void showExtractionReceivedProgress(double progress) override;
    void showReadyToInstallAndRelaunch(platform::update::ChoiceReply reply) override;
    void showInstallingUpdate(bool applicationTerminated, platform::update::Once<> retry) override;
    void showUpdateInstalledAndRelaunched(bool relaunched,
                                          platform::update::Acknowledgement acknowledgement) override;
    void dismissUpdateInstallation() override;
    void showUpdateInFocus() override;

  private:
    struct Button {
        std::string title;
        Handler handler;
    };
    void present(std::string title, std::string message, bool progressVisible, std::vector<Button> buttons,
                 Handler onClose);
    void showAvailable(const std::string& version, const std::optional<std::string>& notes,
                       platform::update::ChoiceReply reply);
    void showError(const platform::update::UpdateError& error,
                   platform::update::Acknowledgement acknowledgement);
    void updateProgress();
    void closeWindow();
    void publish();
    // Handlers hold the driver through this token weakly.
    std::weak_ptr<AppUpdater*> weakSelf() const { return alive_; }

    bool automaticChecks_ = true;
    std::optional<std::string> availableUpdateVersion_;
    std::string status_;
    std::string title_ = "软件更新";
    std::string message_;
    std::string downloadDetail_;
    std::optional<double> progress_;
    bool showsProgress_ = false;
    std::vector<UpdateAction> actions_;
    std::unique_ptr<platform::update::Updater> engine_;
    std::optional<platform::update::UpdateError> startupError_;
    std::uint64_t expectedBytes_ = 0;
    std::uint64_t receivedBytes_ = 0;
    std::string version_;
    Handler closeAction_;
    std::vector<Handler> actionHandlers_;
    std::unique_ptr<platform::update::Observation> automaticObservation_;
    bool pendingInstall_ = false;
    std::string installedVersion_;
    bool presentsWindows_;
    UpdateWindowPort* port_ = nullptr;
    std::shared_ptr<AppUpdater*> alive_;
    std::shared_ptr<const void> life_ = std::make_shared<int>(0);
    std::vector<std::pair<ObserverID, std::function<void()>>> observers_;
    ObserverID nextObserver_ = 0;
};

} // namespace ui
