// Construction, the three life-cycle events, the engine's status filter and the registration of the
// global shortcuts.
#include "model/app_model.h"

#include "audio/fixed_property_read.h"
#include "audio/hal.h"
#include "model/panel_theme.h"
#include "platform/app_appearance.h"
#include "platform/files.h"

#include <exception>
#include <stdexcept>

namespace {

// Runs inside the constructor's initialiser list: store is declared before engine and hotkeys, so
// a null store throws before either of them is built.
std::shared_ptr<PreferencesStore> requireStore(std::shared_ptr<PreferencesStore> store) {
    if (!store) throw std::invalid_argument("AppModel needs a settings store");
    return store;
}

// The application appearance an appearance mode asks for: none follows the system.
std::optional<platform::application::AppearanceName> appearanceFor(AppearanceMode mode) {
    using platform::application::AppearanceName;
    switch (mode) {
    case AppearanceMode::light:
        return platform::application::appearanceNamed(AppearanceName::aqua);
    case AppearanceMode::dark:
        return platform::application::appearanceNamed(AppearanceName::darkAqua);
    case AppearanceMode::system:
        break;
    }
    return std::nullopt;
}

} // namespace

AppModel::AppModel(bool startServices, std::shared_ptr<PreferencesStore> settingsStore,
                   AudioEngine::SessionFactory sessionFactory)
    : alive_(std::make_shared<AppModel*>(this)), transientNoticeToken(platform::randomUUID()),
      ruleStableSince(platform::dispatcher().wallClock()), store(requireStore(std::move(settingsStore))),
      engine(std::make_unique<AudioEngine>(std::move(sessionFactory))),
      hotkeys(std::make_unique<HotkeyManager>()),
      bluetoothQueue(platform::dispatcher().makeSerialQueue(bluetoothQueueLabel,
                                                            platform::QueueQuality::userInitiated)) {
    if (!startServices) return;
    servicesStarted_ = true;

    // A load that throws does not end construction: preferences keeps its default value and the
    // message says so. A load that succeeds can still leave a recovery message to show.
    try {
        preferences = store->load();
        errorMessage = store->lastRecoveryMessage();
    } catch (const std::exception& error) {
        errorMessage = std::string("读取设置失败：") + error.what() + "。本次使用默认设置。";
    }

    // Read after the load attempt, so the stored theme and mode apply before the first refresh;
    // after a failed load they come from the defaults.
    const InterfaceSettings interface = effectiveAdvanced().interface;
    PanelTheme::setSelected(interface.theme());
    platform::application::setAppearance(appearanceFor(interface.mode()));

    // The callbacks below capture this weak pointer instead of the model. Each one locks it when
    // it runs, so a call arriving after the destructor has reset alive_ finds nothing and returns.
    std::weak_ptr<AppModel*> weak = alive_;
    engine->onStatusChanges = [weak](const AudioEngine::StatusChanges& changes) {
        if (auto alive = weak.lock()) (*alive)->guarded([&] { (*alive)->receiveStatuses(changes); });
    };
    hotkeys->onScene = [weak](const std::string& sceneID) {
        auto alive = weak.lock();
        if (!alive) return;
        AppModel& model = **alive;
        model.guarded([&] {
            if (!model.preferences->advanced) return;
            for (const AudioScene& scene : model.preferences->advanced->scenes)
                if (scene.id == sceneID) {
                    AudioScene chosen = scene; // applying may change the scene list
                    model.applyScene(chosen);
                    return;
                }
        });
    };
    hotkeys->onAction = [weak](HotkeyAction action) {
        if (auto alive = weak.lock()) (*alive)->guarded([&] { (*alive)->perform(action); });
    };
    // Registration waits until both hot-key handlers are set, so a shortcut pressed right after it
    // already has a handler to reach.
    refreshShortcuts();

    automationMonitor =
        std::make_unique<AudioActivityMonitor>(weakTask([](AppModel& model) { model.refresh(true); }));
    // Fills the live state at once; otherwise it would keep its initial values until the monitor
    // reports or the timer first fires, 1.5 s later.
    refresh(true);
    timer = platform::dispatcher().main().repeating(refreshInterval,
                                                    weakTask([](AppModel& model) { model.refresh(true); }));
    sleepObserver_ = platform::workspace::addObserver(platform::workspace::Notification::willSleep,
                                                      weakTask([](AppModel& model) { model.willSleep(); }));
    wakeObserver_ = platform::workspace::addObserver(platform::workspace::Notification::didWake,
                                                     weakTask([](AppModel& model) { model.didWake(); }));
}

AppModel::~AppModel() {
    // Nothing queued for this model may run from here on.
    alive_.reset();
    if (timer) timer->cancel();
    // The delayed write is cancelled first, so the flush below takes its place instead of being
    // followed by a second write.
    if (saveTask) saveTask->cancel();
    // A change made since the last write is not lost when the owner forgot shutdown().
    if (savePending_) flush();
    automationMonitor.reset();
    removeWorkspaceObservers();
    engine->onStatusChanges = nullptr;
    hotkeys->onScene = nullptr;
    hotkeys->onAction = nullptr;
}

// The flag makes a second call do nothing. The monitor and timer go before the final write and the
// engine stop, so neither can start another refresh afterwards. Unlike the destructor, this writes
// the settings even when no save is pending.
void AppModel::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    cancelConnection(true);
    cancelConnection(false);
    automationMonitor.reset();
    if (timer) timer->cancel();
    timer.reset();
    if (saveTask) saveTask->cancel();
    flush();
    engine->stopAll(true);
    removeWorkspaceObservers();
}

// Drops whatever was waiting to finish (connections in both directions, a volume restore, a scene
// being applied), so that none of it resumes after wake against devices that may have changed.
void AppModel::willSleep() {
    lastProtectedPlaybackAt.reset();
    outputVolumeRestore.reset();
    sleeping = true;
    cancelConnection(true);
    cancelConnection(false);
    sceneToApply.reset();
    applyingSceneID = std::nullopt;
    deviceVolumeState.disconnected(true);
    deviceVolumeState.disconnected(false);
    engine->stopAll(true);
}

// The flag is cleared first, so the retry and the refresh already see the model as awake.
void AppModel::didWake() {
    sleeping = false;
    engine->retry();
    refresh(true);
}

void AppModel::receiveStatuses(const AudioEngine::StatusChanges& changes) {
    // Applied even while the statuses are hidden, because engineStatuses_ must be current when
    // they are shown again: later changes carry only differences.
    changes.applyTo(engineStatuses_);
    if (!(audioProcessingEnabled() || protectionActive() || !duckingLevels().empty())) {
        statuses = AppAudioStatusTable{};
        statusesShown_ = false;
        return;
    }
    // Shown again, or most entries changed: the whole table, compared whole.
    if (!statusesShown_ || 2 * (changes.changed.size() + changes.removed.size()) > engineStatuses_.size()) {
        // With 10 entries, 6 changed or removed ones give 12 > 10 and the table is copied whole; 5
        // give 10, which is not greater, and only those entries are set below.
        statuses = engineStatuses_;
        statusesShown_ = true;
        return;
    }
    // Only the changed entries are compared at the end of the turn.
    auto table = [](auto& t) { return &t; };
    for (const auto& [id, status] : changes.changed)
        statuses.setEntry("", table, id, std::optional(status));
    // An empty status marks the entry as removed.
    for (const std::string& id : changes.removed)
        statuses.setEntry("", table, id, std::optional<AppAudioStatus>());
}

// The empty locals stand in when no advanced settings or scene shortcuts are stored. Being named
// const objects, they let each conditional yield a reference rather than a copied container.
void AppModel::refreshShortcuts() {
    const auto& advanced = preferences->advanced;
    const std::vector<AudioScene> noScenes;
    const std::map<std::string, Shortcut> noShortcuts;
    shortcutErrors =
        hotkeys->apply(preferences->shortcuts, advanced ? advanced->scenes : noScenes,
                       advanced && advanced->sceneShortcuts ? *advanced->sceneShortcuts : noShortcuts);
}

// The comparison has to come before the move, which leaves id without a dependable value.
void AppModel::setArmedProtectionID(std::optional<std::string> id) {
    if (id != armedProtectionID) lastProtectedPlaybackAt.reset();
    armedProtectionID = std::move(id);
}

// Callbacks and queued tasks run their work through here, so an exception ends as errorMessage
// instead of leaving the callback. What the body changed before throwing stays changed.
void AppModel::guarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        errorMessage = std::string("操作失败：") + error.what();
    } catch (...) {
        errorMessage = std::string("操作失败。");
    }
}

// The shared pointer owns only a pointer to the model, so locking it does not keep the model
// itself alive. That is enough because the task and the destructor both run on the main thread and
// cannot overlap.
platform::Task AppModel::weakTask(std::function<void(AppModel&)> body) {
    std::weak_ptr<AppModel*> weak = alive_;
    return [weak, body = std::move(body)] {
        auto alive = weak.lock();
        if (!alive) return;
        AppModel& model = **alive;
        model.guarded([&] { body(model); });
    };
}

AudioObjectID AppModel::systemDefaultDevice(bool input) {
    return HAL::read32<AudioObjectID>(kAudioObjectSystemObject, input ? fourcc("dIn ") : fourcc("dOut"))
        .value_or(0);
}

// Asks about the main element only, so a mute offered just on single channels does not count.
bool AppModel::hasSettableMute(AudioObjectID device, bool input) {
    return HAL::isSettable(device, {fourcc("mute"),
                                    input ? kAudioObjectPropertyScopeInput : kAudioObjectPropertyScopeOutput,
                                    kAudioObjectPropertyElementMain});
}

// The exchange empties each id before its observer is removed, so the destructor finds nothing to
// remove after shutdown() has run.
void AppModel::removeWorkspaceObservers() {
    if (sleepObserver_) platform::workspace::removeObserver(*std::exchange(sleepObserver_, std::nullopt));
    if (wakeObserver_) platform::workspace::removeObserver(*std::exchange(wakeObserver_, std::nullopt));
}
