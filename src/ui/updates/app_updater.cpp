#include "ui/updates/app_updater.h"

#include "platform/bundle_info.h"
#include "platform/dispatch.h"
#include "platform/files.h"
#include "platform/workspace_events.h"
#include "settings/preferences_store.h"
#include "settings/text_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ui {

namespace u = platform::update;

namespace {

constexpr std::size_t kNotesLimit = 2000;
constexpr const char* kDownloadPageKey = "BrevalyDownloadPage";

std::string withoutTags(std::string text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string::npos && close > i + 1) {
                i = close + 1;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

std::string installedFromBundle(const std::optional<std::string>& given) {
    if (given) return *given;
    return platform::BundleInfo::string("CFBundleShortVersionString").value_or("—");
}

struct NotFoundText {
    const char* title;
    std::string message;
};

NotFoundText notFoundText(const u::UpdateError& error, const std::string& installed) {
    int reason = 0;
    if (auto it = error.userInfo.find(u::kNoUpdateFoundReasonKey); it != error.userInfo.end()) {
        if (const double* value = std::get_if<double>(&it->second);
            value && std::isfinite(*value) && std::abs(*value) < 1e9)
            reason = static_cast<int>(*value);
    }
    switch (reason) {
    case 1:
        return {"已是最新版本", "你正在使用 Brevaly " + installed + "，暂无新版本可更新。"};
    case 2:
        return {"当前版本较新", "你正在使用 Brevaly " + installed + "，版本高于当前公开版，无需更新。"};
    case 3:
        return {"暂无兼容的更新", "新版本需要更新的 macOS，当前版本仍可继续使用。"};
    case 4:
        return {"暂无兼容的更新", "新版本暂不支持当前 macOS，当前版本仍可继续使用。"};
    case 5:
        return {"暂无兼容的更新", "新版本不支持此 Mac 的处理器，当前版本仍可继续使用。"};
    default:
        return {"暂无可安装的更新", "暂未找到可安装的新版本。"};
    }
}

} // namespace

std::string formatByteCount(std::uint64_t bytes) {
    bytes =
        std::min<std::uint64_t>(bytes, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
    if (bytes < 1000) return std::to_string(bytes) + " 字节";
    static constexpr const char* units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1000.0;
    int unit = 0;
    // KB shows whole numbers, MB one decimal, larger units two, as file sizes usually do.
    const auto decimals = [](int u) { return u == 0 ? 0 : u == 1 ? 1 : 2; };
    while (unit < 5) {
        const double scale = std::pow(10.0, decimals(unit));
        if (std::round(value * scale) / scale < 1000.0) break;
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals(unit), value);
    std::string number = text;
    if (number.find('.') != std::string::npos) {
        while (number.back() == '0')
            number.pop_back();
        if (number.back() == '.') number.pop_back();
    }
    return number + " " + units[unit];
}

std::string releaseNotesMessage(const std::optional<std::string>& description) {
    std::string text = withoutTags(TextLimits::truncateGraphemes(description.value_or(""), kNotesLimit));
    return text.empty() ? "有新的 Brevaly 版本可用。" : text;
}

double updateContentHeight(std::string_view message, bool progressVisible) {
    const double n = static_cast<double>(TextLimits::graphemeCount(message));
    const double lines = std::clamp(19.0 * std::ceil(n / 27.0), 48.0, 160.0);
    return 240.0 + lines + (progressVisible ? 46.0 : 0.0);
}

AppUpdater& AppUpdater::shared() {
    static AppUpdater updater(true, std::nullopt);
    return updater;
}

AppUpdater::AppUpdater(bool presentsWindows, std::optional<std::string> installedVersion)
    : installedVersion_(installedFromBundle(installedVersion)), presentsWindows_(presentsWindows),
      alive_(std::make_shared<AppUpdater*>(this)) {}

AppUpdater::~AppUpdater() {
    life_.reset();
    alive_.reset();
    automaticObservation_.reset();
    engine_.reset();
}

void AppUpdater::reset() {
    alive_ = std::make_shared<AppUpdater*>(this);
    automaticObservation_.reset();
    engine_.reset();
    automaticChecks_ = true;
    availableUpdateVersion_.reset();
    status_.clear();
    title_ = "软件更新";
    message_.clear();
    downloadDetail_.clear();
    progress_.reset();
    showsProgress_ = false;
    actions_.clear();
    startupError_.reset();
    expectedBytes_ = receivedBytes_ = 0;
    version_.clear();
    closeAction_ = nullptr;
    actionHandlers_.clear();
    pendingInstall_ = false;
    installedVersion_ = installedFromBundle(std::nullopt);
    port_ = nullptr;
    publish();
}

AppUpdater::ObserverID AppUpdater::addObserver(std::function<void()> changed) {
    observers_.emplace_back(++nextObserver_, std::move(changed));
    return nextObserver_;
}

void AppUpdater::removeObserver(ObserverID id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void AppUpdater::publish() {
    const auto observers = observers_;
    for (const auto& entry : observers)
        entry.second();
}

void AppUpdater::start(const std::string& bundleIdentifier) {
    if (engine_) return;
    u::HostBundle host{bundleIdentifier, {}};
    std::optional<u::UpdateError> failure;
    try {
        host.dataFolder = PreferencesStore::defaultURL().parent_path();
    } catch (const platform::FileError& error) {
        failure = u::UpdateError{error.what(), {}};
    }
    engine_ = u::makeUpdater(host, *this, *this);
    if (!failure) failure = engine_->start();
    if (failure) {
        startupError_ = failure;
        status_ = "更新检查暂不可用";
        publish();
        return;
    }
    automaticChecks_ = engine_->automaticallyChecksForUpdates();
    std::weak_ptr<AppUpdater*> weak = weakSelf();
    automaticObservation_ = engine_->observeAutomaticChecks([weak](std::optional<bool> value) {
        platform::dispatcher().main().async([weak, value] {
            if (auto self = weak.lock()) {
                (*self)->automaticChecks_ = value.value_or(false);
                (*self)->publish();
            }
        });
    });
    publish();
    if (automaticChecks_) engine_->checkForUpdatesInBackground();
}

void AppUpdater::checkForUpdates() {
    if (!engine_) start(platform::BundleInfo::bundleIdentifier());
    if (startupError_) {
        showError(*startupError_, u::Acknowledgement([] {}));
        return;
    }
    engine_->checkForUpdates();
}

void AppUpdater::setAutomaticChecks(bool on) {
    if (engine_ && !startupError_) engine_->setAutomaticallyChecksForUpdates(on);
    automaticChecks_ = on;
    publish();
}

void AppUpdater::present(std::string title, std::string message, bool progressVisible,
                         std::vector<Button> buttons, Handler onClose) {
    title_ = std::move(title);
    message_ = std::move(message);
    showsProgress_ = progressVisible;
    progress_.reset();
    downloadDetail_.clear();
    actions_.clear();
    actionHandlers_.clear();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        actions_.push_back(UpdateAction{static_cast<int>(i), buttons[i].title});
        actionHandlers_.push_back(std::move(buttons[i].handler));
    }
    closeAction_ = std::move(onClose);
    publish();
    if (!presentsWindows_ || !port_) return;
    const double height = updateContentHeight(message_, progressVisible);
    if (!port_->exists()) port_->create(kWidth, height);
    port_->setContentSize(kWidth, height);
    port_->ensureContent(kWidth, height);
    port_->setCloseEnabled(static_cast<bool>(closeAction_));
    port_->show();
}

void AppUpdater::performAction(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= actionHandlers_.size()) return;
    Handler handler = std::move(actionHandlers_[static_cast<std::size_t>(id)]);
    actionHandlers_.clear();
    actions_.clear();
    closeAction_ = nullptr;
    if (presentsWindows_ && port_ && port_->exists()) port_->setCloseEnabled(false);
    publish();
    if (handler) handler();
}

bool AppUpdater::windowShouldClose() {
    if (!closeAction_) return false;
    actionHandlers_.clear();
    actions_.clear();
    Handler action = std::move(closeAction_);
    closeAction_ = nullptr;
    publish();
    action();
    return true;
}

void AppUpdater::closeWindow() {
    if (presentsWindows_ && port_ && port_->exists()) port_->close();
}

namespace {
// A handler that reaches the driver through its token: once the driver is gone (or reset) it still answers
// the framework but skips the window and the state.
template <class Body> auto withSelf(std::weak_ptr<AppUpdater*> weak, Body body) {
    return [weak = std::move(weak), body = std::move(body)] {
        auto alive = weak.lock();
        body(alive ? *alive : nullptr);
    };
}
} // namespace

void AppUpdater::show(const u::PermissionRequest&, u::PermissionReply reply) {
    const auto answer = [weak = weakSelf(), reply](bool on) {
        if (auto alive = weak.lock()) (*alive)->closeWindow();
        reply(u::PermissionResponse{on, false, false});
    };
    present("自动检查更新", "启动时和每天检查新版本，点击更新后才会下载。", false,
            {{"开启", [answer] { answer(true); }}, {"暂不开启", [answer] { answer(false); }}},
            [answer] { answer(false); });
}

void AppUpdater::showUserInitiatedUpdateCheck(u::Cancellation cancellation) {
    status_ = "正在检查更新…";
    present("正在检查更新", "正在连接 Brevaly 官网…", true, {{"取消", [cancellation] { cancellation(); }}},
            [cancellation] { cancellation(); });
}

void AppUpdater::showUpdateFound(const u::FoundItem& item, u::UpdateState state, u::ChoiceReply reply) {
    const std::string& version = item.displayVersion;
    if (!item.informationOnly && state.stage != u::kStageInstalling) {
        showAvailable(version, item.itemDescription, std::move(reply));
        return;
    }
    version_ = version;
    availableUpdateVersion_ = version;
    if (!item.informationOnly) {
        showReadyToInstallAndRelaunch(std::move(reply));
        return;
    }
    const auto later = withSelf(weakSelf(), [reply](AppUpdater* self) {
        if (self) self->closeWindow();
        reply(u::UserChoice::dismiss);
    });
    const auto openPage = [later] {
        const auto page = platform::BundleInfo::string(kDownloadPageKey);
        if (page && !page->empty()) platform::workspace::openURL(*page);
        later();
    };
    present("发现新版本 " + version, "请从官网下载此版本。", false,
            {{"前往官网", openPage}, {"稍后提醒", later}}, later);
}

void AppUpdater::showAvailable(const std::string& version, const std::optional<std::string>& notes,
                               u::ChoiceReply reply) {
    version_ = version;
    availableUpdateVersion_ = version;
    status_ = "发现新版本 " + version;
    const auto install = [reply] { reply(u::UserChoice::install); };
    const auto later = withSelf(weakSelf(), [reply](AppUpdater* self) {
        if (self) self->closeWindow();
        reply(u::UserChoice::dismiss);
    });
    const auto skip = [weak = weakSelf(), reply, version] {
        if (auto alive = weak.lock()) {
            AppUpdater* self = *alive;
            self->closeWindow();
            self->availableUpdateVersion_.reset();
            self->status_ = "已跳过 " + version;
            self->publish();
        }
        reply(u::UserChoice::skip);
    };
    present("发现新版本 " + version, releaseNotesMessage(notes), false,
            {{"下载更新", install}, {"稍后提醒", later}, {"跳过此版本", skip}}, later);
}

void AppUpdater::updaterDidNotFindUpdate() {
    availableUpdateVersion_.reset();
    publish();
}

void AppUpdater::showUpdateNotFound(const u::UpdateError& error, u::Acknowledgement acknowledgement) {
    status_ = "检查完成";
    const NotFoundText texts = notFoundText(error, installedVersion_);
    const auto ok = [weak = weakSelf(), acknowledgement] {
        if (auto alive = weak.lock()) (*alive)->closeWindow();
        acknowledgement();
    };
    present(texts.title, texts.message, false, {{"好", ok}}, ok);
}

void AppUpdater::showError(const u::UpdateError& error, u::Acknowledgement acknowledgement) {
    status_ = "更新未完成";
    const auto ok = [weak = weakSelf(), acknowledgement] {
        if (auto alive = weak.lock()) (*alive)->closeWindow();
        acknowledgement();
    };
    present("更新未完成", "当前版本仍可继续使用。请稍后重试。\n\n" + error.localizedDescription, false,
            {{"好", ok}}, ok);
}

void AppUpdater::showUpdaterError(const u::UpdateError& error, u::Acknowledgement acknowledgement) {
    pendingInstall_ = false;
    showError(error, std::move(acknowledgement));
}

void AppUpdater::showDownloadInitiated(u::Cancellation cancellation) {
    expectedBytes_ = 0;
    receivedBytes_ = 0;
    pendingInstall_ = false;
    status_ = "正在下载 " + version_ + "…";
    present("正在下载更新", "下载完成后，你可以选择安装并重启或稍后安装。", true,
            {{"取消下载", [cancellation] { cancellation(); }}}, [cancellation] { cancellation(); });
}

void AppUpdater::showDownloadDidReceiveExpectedContentLength(std::uint64_t length) {
    expectedBytes_ = length;
    updateProgress();
}

void AppUpdater::showDownloadDidReceiveData(std::uint64_t length) {
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - receivedBytes_;
    receivedBytes_ += std::min(length, room);
    updateProgress();
}

void AppUpdater::updateProgress() {
    if (expectedBytes_ == 0) {
        progress_.reset();
        downloadDetail_ = "已下载 " + formatByteCount(receivedBytes_);
    } else {
        progress_ = std::min(static_cast<double>(receivedBytes_) / static_cast<double>(expectedBytes_), 1.0);
        downloadDetail_ = formatByteCount(receivedBytes_) + " / " + formatByteCount(expectedBytes_);
    }
    publish();
}

void AppUpdater::showDownloadDidStartExtractingUpdate() {
    status_ = "正在准备更新…";
    present("正在准备更新", "正在校验并解压安装包，请稍候…", true, {}, nullptr);
}

void AppUpdater::showExtractionReceivedProgress(double progress) {
    progress_ = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    publish();
}

void AppUpdater::showReadyToInstallAndRelaunch(u::ChoiceReply reply) {
    pendingInstall_ = true;
    status_ = "更新已下载，等待安装";
    const auto install = [reply] { reply(u::UserChoice::install); };
    const auto later = withSelf(weakSelf(), [reply](AppUpdater* self) {
        if (self) self->closeWindow();
        reply(u::UserChoice::dismiss);
    });
    present("更新已下载",
            "现在安装会退出并重新打开 Brevaly。选择稍后安装，可继续使用，更新将在退出软件时安装。", false,
            {{"安装并重启", install}, {"稍后安装", later}}, later);
}

void AppUpdater::showInstallingUpdate(bool applicationTerminated, u::Once<> retry) {
    status_ = "正在安装更新…";
    std::vector<Button> buttons;
    if (!applicationTerminated) buttons.push_back({"重试重启", [retry] { retry(); }});
    present("正在安装更新", "Brevaly 将自动重新打开。", true, std::move(buttons), nullptr);
}

void AppUpdater::showUpdateInstalledAndRelaunched(bool, u::Acknowledgement acknowledgement) {
    availableUpdateVersion_.reset();
    pendingInstall_ = false;
    closeWindow();
    publish();
    acknowledgement();
}

void AppUpdater::dismissUpdateInstallation() {
    closeWindow();
    actions_.clear();
    actionHandlers_.clear();
    closeAction_ = nullptr;
    showsProgress_ = false;
    if (!pendingInstall_) status_.clear();
    publish();
}

void AppUpdater::showUpdateInFocus() {
    if (presentsWindows_ && port_ && port_->exists()) port_->show();
}

} // namespace ui
