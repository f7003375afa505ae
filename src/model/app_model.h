// The one application model: the live state every view shows (devices, applications, volumes, statuses,
// notices), the whole settings document, and every user operation. It owns the audio engine, the hot-key
// manager, the activity monitor, the refresh timer, the Bluetooth queue and the equaliser window. Used on
// the main thread only; every callback and delayed task holds it weakly and does nothing once it is gone.
//
// Where the operations live (one file per area):
//   app_model.cpp                 construction, sleep, wake, shutdown, status filter, shortcut registration
//   refresh_cycle.cpp             refresh, output, catalogEntries, outputBookmarks, selectedBookmark
//   reconcile_save.cpp            reconcile, engine request, save, flush, notices, processing switch
//   mixer_operations.cpp          per-application mixer operations and queries
//   default_device_volume.cpp     default-device volume and mute, volume display, jack
//   device_volume_memory.cpp      volume identity, device reading, remembered volumes, DeviceVolumeState
//   settings_actions.cpp          interface, appearance, shortcuts, hot-key actions, login item
//   device_catalog_operations.cpp catalog update, rename/move/visibility, device selection, migration
//   bluetooth_selection.cpp       Bluetooth scanning and pending selections
//   automatic_switching.cpp       automatic switching by priority
//   advanced_commit.cpp           advanced-settings commit and multi-output
//   scenes.cpp                    scene catalogue and scene application
//   disconnect_protection.cpp     disconnect protection and protected-output mute
//   call_ducking.cpp              call ducking
#pragma once

#include "audio/app_audio_status.h"
#include "audio/audio_activity_monitor.h"
#include "audio/audio_app.h"
#include "audio/audio_device.h"
#include "audio/audio_engine.h"
#include "audio/bluetooth_audio.h"
#include "model/app_audio_presentation.h"
#include "model/call_ducking_state.h"
#include "model/device_connection_notice.h"
#include "model/device_volume_state.h"
#include "model/equalizer_window.h"
#include "model/hotkey_manager.h"
#include "model/pending_scene.h"
#include "model/pending_selection.h"
#include "model/published.h"
#include "platform/dispatch.h"
#include "platform/workspace_events.h"
#include "settings/device_kinds.h"
#include "settings/preferences.h"
#include "settings/preferences_store.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AppModel {
  public:
    static constexpr const char* bluetoothQueueLabel = "com.local.Olvent.bluetooth";
    static constexpr double refreshInterval = 1.5; // s
    static constexpr double saveDelay = 0.35;      // s
    static constexpr double noticeDuration = 3;    // s
    // Wall-clock seconds of the platform's distant past (year 1).
    static constexpr double distantPast = -62135596800.0;

    // Builds the model around the settings store (not null; throws std::invalid_argument). With
    // `startServices` false the model keeps its initial values and is inert (no load, no callbacks, no
    // timer, no observers). Sessions are built by `sessionFactory`. Main thread.
    AppModel(bool startServices, std::shared_ptr<PreferencesStore> store,
             AudioEngine::SessionFactory sessionFactory = AudioEngine::tapSessionFactory());
    // Stops what construction started; a pending save is written first.
    ~AppModel();
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

  private:
    // Declared first: every published field reports to it.
    ModelChanges changes_;
    std::shared_ptr<AppModel*> alive_;

  public:
    // ---- Stored state, in declaration order ----
    Published<std::optional<std::string>> transientNotice{changes_, ModelField::transientNotice};
    Published<CallDuckingState> callState{changes_, ModelField::callState};
    std::unique_ptr<EqualizerWindowController> equalizerController;
    std::unique_ptr<AudioActivityMonitor> automationMonitor;
    // Assign through setArmedProtectionID, which keeps its rule.
    std::optional<std::string> armedProtectionID;
    std::optional<double> lastProtectedPlaybackAt;
    std::optional<double> protectionDisarmAt;
    std::optional<bool> armedProtectionJack;
    std::optional<double> protectionRestoreReadyAt;
    std::string transientNoticeToken;
    Published<std::vector<AudioDevice>> devices{changes_, ModelField::devices};
    Published<std::vector<AudioApp>> apps{changes_, ModelField::apps};
    Published<AudioObjectID> outputID{changes_, ModelField::outputID, 0};
    Published<AudioObjectID> inputID{changes_, ModelField::inputID, 0};
    Published<float> systemVolume{changes_, ModelField::systemVolume, 1.0f};
    Published<bool> volumeSupported{changes_, ModelField::volumeSupported, false};
    Published<bool> systemMuted{changes_, ModelField::systemMuted, false};
    Published<bool> muteSupported{changes_, ModelField::muteSupported, false};
    Published<Preferences> preferences{changes_, ModelField::preferences};
    Published<AppAudioStatusTable> statuses{changes_, ModelField::statuses};
    Published<std::optional<std::string>> errorMessage{changes_, ModelField::errorMessage};
    Published<std::optional<DeviceConnectionNotice>> deviceConnectionNotice{
        changes_, ModelField::deviceConnectionNotice};
    Published<std::set<std::string>> connectedBluetoothAddresses{changes_,
                                                                 ModelField::connectedBluetoothAddresses};
    Published<std::vector<std::string>> shortcutErrors{changes_, ModelField::shortcutErrors};
    Published<bool> loginEnabled{changes_, ModelField::loginEnabled, false};
    Published<bool> loginNeedsApproval{changes_, ModelField::loginNeedsApproval, false};
    Published<std::optional<float>> inputVolume{changes_, ModelField::inputVolume};
    Published<bool> inputMuted{changes_, ModelField::inputMuted, false};
    Published<bool> inputMuteSupported{changes_, ModelField::inputMuteSupported, false};
    // Keyed "true" (input) or "false" (output), ":" and the bookmark id.
    Published<std::map<std::string, std::string>> connectionLabels{changes_, ModelField::connectionLabels};
    Published<bool> scanningBluetooth{changes_, ModelField::scanningBluetooth, false};
    Published<std::optional<std::string>> soloAppID{changes_, ModelField::soloAppID};
    Published<std::optional<std::string>> applyingSceneID{changes_, ModelField::applyingSceneID};
    Published<std::optional<std::string>> activeSceneID{changes_, ModelField::activeSceneID};
    Published<std::optional<AudioScene>> activeSceneReference{changes_, ModelField::activeSceneReference};
    std::function<void(const std::string&, float, bool, AudioDirection)> onVolumeHUD;
    std::function<void()> onInterfaceChanged;
    std::optional<PendingScene> sceneToApply;
    bool sceneRoutingSetup = false;
    std::optional<std::string> acceptedRuleTopology;
    std::optional<std::string> candidateRuleTopology;
    double ruleStableSince = 0; // wall clock, s since 1970
    std::function<void()> togglePanel;
    const std::shared_ptr<PreferencesStore> store;
    const std::unique_ptr<AudioEngine> engine;
    const std::unique_ptr<HotkeyManager> hotkeys;
    AudioApp::PresentationCache appPresentationCache;
    platform::CancelHandle timer;
    platform::CancelHandle saveTask;
    DeviceVolumeState deviceVolumeState;
    std::optional<RunningOutputVolumeRestore> outputVolumeRestore;
    bool sleeping = false;
    std::vector<PairedAudioDevice> pairedDevices;
    double lastBluetoothScan = distantPast; // wall clock
    const std::shared_ptr<platform::DispatchQueue> bluetoothQueue;
    std::map<bool, PendingSelection> pending; // true = input

    // ---- Observing ----
    // `observer` is called once per main-queue turn with the published fields that changed, in declaration
    // order. Returns an id for removeObserver.
    std::uint64_t addObserver(ModelChanges::Observer observer) {
        return changes_.addObserver(std::move(observer));
    }
    void removeObserver(std::uint64_t id) { changes_.removeObserver(id); }
    // Ends the current turn at once (normally a main-queue task does it). Returns the changed fields.
    std::vector<ModelField> flushChanges() { return changes_.flush(); }
    std::size_t changeNotificationCount() const { return changes_.notificationCount(); }
    // Sees every engine request reconcile sends, before it is sent (diagnostics and tests).
    std::function<void(const AudioEngine::Request&)> onEngineRequest;

    // ---- Life cycle (app_model.cpp) ----
    // Cancels pending selections, drops the monitor and the timer, writes the settings at once, stops every
    // session (waiting) and removes the workspace observers. Once.
    void shutdown();
    void willSleep();
    void didWake();

    // ---- Refresh (refresh_cycle.cpp) ----
    void refresh(bool evaluateAutomaticRules);

    // ---- Reconcile, save and notices (reconcile_save.cpp) ----
    // Sends the engine request built from the settings and the live state; returns at once.
    void reconcile();
    // The request reconcile sends now.
    AudioEngine::Request engineRequest() const;
    // Schedules one write of the settings 0.35 s after the last call.
    void save();
    void showTransientNotice(const std::string& text);
    void setProcessing(bool enabled);
    AdvancedPreferences effectiveAdvanced() const;
    std::map<std::string, AppLevel> effectiveAppLevels() const;
    bool audioProcessingEnabled() const;

    // ---- Per-application mixer (mixer_operations.cpp) ----
    AppLevel level(const std::string& appID) const;
    AppLevel effectiveLevel(const std::string& appID) const;
    std::vector<AudioApp> visibleApps() const;
    AppAudioPresentation appPresentation(const std::string& appID) const;
    AppRoutePresentation appRoutePresentation(const std::string& appID) const;
    std::vector<DeviceBookmark> routeChoices(const std::string& appID) const;
    bool boostEnabled(const std::string& deviceKey) const;
    void setAppVolume(const std::string& appID, float volume);
    void toggleAppMute(const std::string& appID);
    void toggleSolo(const std::string& appID);
    void setPlaybackChannel(PlaybackChannel channel, const std::string& appID);
    void setAppOutput(const std::string& appID, const std::optional<std::string>& deviceID);
    void setAppFallback(const std::string& appID, bool followSystem);
    void toggleBoost(const std::string& deviceKey);
    void setEQ(const std::string& deviceKey, const DeviceEQ& value);
    void openEqualizer(const std::string& deviceID);

    // ---- Default-device volume and mute (default_device_volume.cpp; output in refresh_cycle.cpp) ----
    void setSystemVolume(float value);
    void toggleSystemMute();
    void setInputVolume(float value);
    void toggleInputMute();
    void showHUD(bool input);
    // The live default output: the first device whose id is outputID.
    std::optional<AudioDevice> output() const;
    // The output jack state; none without a jack property.
    std::optional<bool> jackConnected(const AudioDevice& device) const;

    // ---- Settings actions (settings_actions.cpp; refreshShortcuts in app_model.cpp) ----
    // What the quieter and louder hot keys move the output volume by.
    static constexpr float volumeStep = 0.05f;
    void updateInterface(const std::function<void(InterfaceSettings&)>& change);
    void setCompact(bool compact);
    void setScrollVolume(bool enabled);
    void setPanelGlassDensity(double density);
    void setAppearanceMode(AppearanceMode mode);
    void setAppearanceTheme(AppearanceTheme theme);
    // Registers every global shortcut again and publishes the failures.
    void refreshShortcuts();
    std::optional<std::string> shortcutConflict(const Shortcut& shortcut,
                                                const std::optional<std::string>& excludingAction,
                                                const std::optional<std::string>& excludingScene) const;
    void setShortcut(HotkeyAction action, const std::optional<Shortcut>& shortcut);
    void setSceneShortcut(const std::string& sceneID, const std::optional<Shortcut>& shortcut);
    void perform(HotkeyAction action);
    void refreshLogin();
    void configureLoginOnLaunch();
    void setLogin(bool enabled);
    void openAudioPermission();

    // ---- Device volume memory (device_volume_memory.cpp) ----
    std::string volumeIdentity(const AudioDevice& device, bool input) const;
    DeviceVolumeReading refreshDeviceVolume(const AudioDevice& device, bool input);
    void rememberOutputVolume(float volume, const AudioDevice& device);

    // ---- Device catalog and selection (device_catalog_operations.cpp; the reads in refresh_cycle.cpp) ----
    // Whether the catalog (or the automatic lists) changed and was written. The protection defaults that
    // follow the catalog are left to the caller: the refresh brings them up to date right after.
    bool updateDeviceCatalog(bool checkPairs);
    // Every catalog entry, in catalog order; none without a catalog.
    const std::vector<DeviceBookmark>& catalogEntries() const;
    // Catalog entries that support output, in catalog order, shown or not.
    std::vector<DeviceBookmark> outputBookmarks() const;
    std::vector<DeviceBookmark> shownDevices(bool input) const;
    // The first catalog entry that resolves to the current default device of that direction.
    std::optional<DeviceBookmark> selectedBookmark(bool input) const;
    void renameDevice(const std::string& groupID, const std::string& name);
    void moveDevice(const std::string& groupID, std::int64_t offset);
    void setDeviceVisible(const DeviceBookmark& bookmark, bool input, bool visible);
    void setRememberDevices(bool remember);
    void selectBookmark(const DeviceBookmark& bookmark, bool input);
    void selectDevice(AudioObjectID device, bool input);
    void migrateTransientDeviceReferences(const std::map<std::string, std::string>& replacements,
                                          const std::vector<DeviceBookmark>& catalog);

    // ---- Bluetooth (bluetooth_selection.cpp) ----
    void scanBluetooth();
    void beginBluetoothSelection(const DeviceBookmark& bookmark, bool input);
    void cancelConnection(bool input);
    void retryDeviceConnectionNotice();
    void openBluetoothSettings();

    // ---- Automatic switching (automatic_switching.cpp) ----
    std::string currentRuleTopology() const;
    void applyAutomaticRules(bool force, std::optional<bool> onlyInput);
    std::vector<DeviceBookmark> automaticDevices(bool input) const;
    void setAutomatic(bool input, bool enabled);
    void setAutomaticDevice(const std::string& id, bool input, bool included);
    void moveAutomaticDevice(const std::string& id, bool input, std::int64_t offset);

    // ---- Advanced commit and multi-output (advanced_commit.cpp) ----
    void updateAdvanced(const AdvancedPreferences& advanced);
    void setMultiEnabled(bool enabled);
    void setMultiDevice(const std::string& id, bool included);
    void setMultiVolume(const std::string& id, float value);

    // ---- Scenes (scenes.cpp) ----
    AudioScene currentSceneSnapshot(const std::string& name) const;
    void saveScene(const std::string& name, const std::optional<std::string>& replacing);
    void renameScene(const std::string& id, const std::string& name);
    std::optional<AudioScene> duplicateScene(const std::string& id);
    void moveScene(const std::string& id, std::int64_t offset);
    void deleteScene(const std::string& id);
    bool activeSceneModified() const;
    std::optional<std::string> sceneState(const AudioScene& scene) const;
    void applyScene(const AudioScene& scene);
    void finishSceneIfReady();
    void stopSceneApplication();

    // ---- Disconnect protection (disconnect_protection.cpp) ----
    void updateDisconnectProtection(double now);
    void observeProtectedPlayback(double now);
    void synchronizeProtectionDefaults();
    // A latch is stored.
    bool protectionActive() const;
    void enforceProtectedOutput();
    void resumeProtectedAudio();
    DisconnectProtection protectionSettings() const;
    std::vector<DeviceBookmark> protectionHeadphones() const;
    std::vector<DeviceBookmark> protectionOtherOutputs() const;
    void setProtectionEnabled(bool enabled);
    void setProtectedDevice(const std::string& id, bool included);
    void setProtectionHeadphoneOverride(const std::string& id, std::optional<bool> headphones);
    void setRestoreOnReconnect(bool restore);

    // ---- Call ducking (call_ducking.cpp) ----
    void updateCallDucking();
    std::map<std::string, float> duckingLevels() const;
    void setCallDucking(const CallDuckingChange& change);
    void toggleCallDuckingPause();

    // Assigns armedProtectionID; a different value (absent counts as one) clears lastProtectedPlaybackAt.
    void setArmedProtectionID(std::optional<std::string> id);

  private:
    // ---- Helpers the operations share ----
    // Writes the settings now (debounced save and shutdown).
    void flush();
    // The handler of the engine's status changes: kept whole in engineStatuses_, published while
    // processing, protection or ducking is on.
    void receiveStatuses(const AudioEngine::StatusChanges& changes);
    // Stores one application's level as a part of the settings document.
    void storeLevel(const std::string& appID, const AppLevel& level);
    // The debounced save for a change that stored only finite numbers (the rest of the document is kept
    // finite by every save), without looking through the whole document.
    void scheduleSave();
    // Hands the engine one application's changed level, or one route's changed equaliser, when nothing
    // else changed since the last reconcile; else reconciles.
    void reconcileLevel(const std::string& appID);
    void reconcileEqualizer(const std::string& routeKey);
    // Sends `patch` (false when the engine has no update to apply it to: then the whole request goes).
    void patchOrReconcile(const std::function<bool()>& patch);
    // Runs `body` for a main-queue task of the model, catching what it throws into errorMessage.
    void guarded(const std::function<void()>& body);
    // A task for the main queue that holds the model weakly and runs `body` guarded.
    platform::Task weakTask(std::function<void(AppModel&)> body);
    // Reads the system's default device of one direction ('dIn ' / 'dOut'); 0 when the read fails.
    static AudioObjectID systemDefaultDevice(bool input);
    // Writes the system's default device of one direction; the call's status (device_catalog_operations.cpp).
    static OSStatus writeSystemDefaultDevice(AudioObjectID device, bool input);
    // Whether the device has a settable mute in that direction.
    static bool hasSettableMute(AudioObjectID device, bool input);

    // Bluetooth (bluetooth_selection.cpp).
    void resolvePendingSelections();
    void clearConnectionNotice(const std::string& deviceID, bool input);
    // The outcome of a selection's connection, back on the main queue; ignored for a superseded selection.
    void finishConnection(const std::string& token, bool input, const std::optional<std::string>& failure);
    void finishBluetoothScan(const std::vector<PairedAudioDevice>& found);
    // Automatic switching (automatic_switching.cpp): writes the device as the default, publishing its id.
    void makeDefaultDirectly(const AudioDevice& device, bool input);

    void removeWorkspaceObservers();
    // The next-output hot key (settings_actions.cpp): the shown live output after the current one.
    void selectNextOutput();

    std::optional<platform::workspace::ObserverID> sleepObserver_;
    std::optional<platform::workspace::ObserverID> wakeObserver_;
    bool servicesStarted_ = false;
    bool shutDown_ = false;
    bool savePending_ = false; // a debounced write is scheduled and has not run
    // The engine's table as its changes built it, and whether `statuses` shows it.
    AppAudioStatusTable engineStatuses_;
    bool statusesShown_ = true;
};
