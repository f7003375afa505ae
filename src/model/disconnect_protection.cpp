// Disconnect protection: arming, trigger and restore timing, the protected output's mute and its resume,
// and the protection settings.
#include "audio/audio_route_policy.h"
#include "audio/fixed_property_read.h"
#include "audio/hal.h"
#include "model/app_model.h"

#include <algorithm>

namespace {

constexpr double kDisarmDelay = 0.5;   // s the armed output stays armed after the default moved away
constexpr double kTriggerWindow = 3.0; // s after protected playback in which a disconnect latches
constexpr double kRestoreHold = 1.0;   // s the latched device must be the default again before resuming

constexpr AudioObjectPropertyAddress kOutputMute{fourcc("mute"), kAudioObjectPropertyScopeOutput,
                                                 kAudioObjectPropertyElementMain};

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The output mute as read; none when the read fails.
std::optional<UInt32> readOutputMute(AudioObjectID device) {
    return HAL::read32<UInt32>(device, kOutputMute.mSelector, kOutputMute.mScope, kOutputMute.mElement);
}

// Both callers run this inside a try block that turns a failure into errorMessage.
void writeOutputMute(AudioObjectID device, bool muted) {
    const UInt32 value = muted ? 1 : 0;
    HAL::check(AudioObjectSetPropertyData(device, &kOutputMute, 0, nullptr, sizeof(value), &value),
               "设置音频属性", false);
}

// Stores the record into the advanced settings (a fresh record when there are none).
void storeProtection(AppModel& model, const DisconnectProtection& protection) {
    // Edits the preferences in place without saving, so each caller follows up with save or flush.
    // The user's own changes go through commitProtection instead.
    Preferences& edited = model.preferences.edit();
    if (!edited.advanced) edited.advanced.emplace();
    edited.advanced->protection = protection;
}

// Commits a changed record through the advanced-settings chain. A device the user stops protecting is
// disarmed at once, also while a disarm is pending: the trigger only looks at what was armed.
void commitProtection(AppModel& model, const DisconnectProtection& protection) {
    if (model.armedProtectionID && !contains(protection.deviceIDs, *model.armedProtectionID)) {
        model.setArmedProtectionID(std::nullopt);
        model.armedProtectionJack.reset();
        model.protectionDisarmAt.reset();
    }
    // Starts from the effective settings so that the other advanced settings survive the commit;
    // only the protection record is replaced.
    AdvancedPreferences advanced = model.preferences->effectiveAdvanced();
    advanced.protection = protection;
    model.updateAdvanced(advanced);
}

} // namespace

// Advances protection by one step at uptime now: trigger first, then silencing and resuming while
// latched, otherwise arming. The trigger has to come before arming, since arming could replace the
// id of the device that has just gone with that of the new default.
void AppModel::updateDisconnectProtection(double now) {
    // Runs before the copy is taken, as it may change the stored record.
    synchronizeProtectionDefaults();
    DisconnectProtection protection = protectionSettings();

    if (!protection.enabled) {
        if (protectionActive()) resumeProtectedAudio();
        setArmedProtectionID(std::nullopt);
        armedProtectionJack.reset();
        lastProtectedPlaybackAt.reset();
        protectionDisarmAt.reset();
        protectionRestoreReadyAt.reset();
        return;
    }

    // The armed id was protected when it was armed, and that is what counts here: a device whose kind
    // changes as it is unplugged (a jack shared with the speakers) has already left the protected list
    // through the catalog update of this refresh. The user's own unprotecting disarms at once instead.
    if (armedProtectionID && !protectionActive()) {
        const auto& catalog = catalogEntries();
        auto bookmark = std::find_if(catalog.begin(), catalog.end(),
                                     [&](const DeviceBookmark& b) { return b.id == *armedProtectionID; });
        std::optional<AudioDevice> device;
        if (bookmark != catalog.end()) device = BluetoothAudio::resolve(*bookmark, false, devices);
        // Gone means that no device resolves any more, or that a jack seen plugged when armed now
        // reads unplugged. An unknown jack state on either side does not count as a disconnect.
        const bool disconnected =
            !device || (armedProtectionJack == true && jackConnected(*device) == std::optional<bool>(false));
        // With playback last seen at 100 s, a disconnect noticed at 102.5 latches and one noticed
        // at 103.5 does not.
        if (disconnected && lastProtectedPlaybackAt && now - *lastProtectedPlaybackAt <= kTriggerWindow) {
            protection.latchedDeviceID = *armedProtectionID;
            // Starts empty so that enforceProtectedOutput, called below in this same pass, records
            // the present state of the output before silencing it.
            protection.savedOutputs = std::map<std::string, ProtectedOutputVolume>{};
            storeProtection(*this, protection);
            // Written at once: a latch lost to a crash would let the speakers play at the next launch.
            if (saveTask) saveTask->cancel();
            flush();
        }
    }

    if (protectionActive()) {
        // Repeated on each pass while latched, because the default may move to a further output
        // that must be silenced too.
        enforceProtectedOutput();
        // Read again, since enforceProtectedOutput may have stored a new saved output that the
        // local copy lacks.
        protection = protectionSettings();
        bool back = false;
        if (protection.restoreOnReconnect && protection.latchedDeviceID) {
            const std::optional<DeviceBookmark> current = selectedBookmark(false);
            const std::optional<AudioDevice> out = output();
            // An unknown jack state passes as back; only one that reads unplugged holds the resume
            // off.
            back = current && current->id == *protection.latchedDeviceID && out &&
                   jackConnected(*out) != std::optional<bool>(false);
        }
        // The device must stay back without a break. Back at 10.0 and gone at 10.6 clears the
        // timer; back again at 11.0, it resumes on the first pass from 12.0 on.
        if (!back)
            protectionRestoreReadyAt.reset();
        else if (!protectionRestoreReadyAt)
            protectionRestoreReadyAt = now;
        else if (now - *protectionRestoreReadyAt >= kRestoreHold)
            resumeProtectedAudio();
        return;
    }

    const std::optional<DeviceBookmark> current = selectedBookmark(false);
    // The default can move away before the device itself is seen to be gone, so the id stays armed
    // for a moment and the trigger above can still catch the disconnect. A move noticed at 20.0
    // sets the deadline to 20.5; passes before that return here, and the first one after it arms
    // or disarms by the new default.
    if (armedProtectionID && (!current || current->id != *armedProtectionID)) {
        if (!protectionDisarmAt) {
            protectionDisarmAt = now + kDisarmDelay;
            return;
        }
        if (now < *protectionDisarmAt) return;
    }
    protectionDisarmAt.reset();
    setArmedProtectionID(current && contains(protection.deviceIDs, current->id)
                             ? std::optional<std::string>(current->id)
                             : std::nullopt);
    const std::optional<AudioDevice> out = output();
    // Taken after the trigger test, so the next pass compares the jack with its state at the end
    // of this one.
    armedProtectionJack = out ? jackConnected(*out) : std::nullopt;
}

// Stamps the time that opens the trigger window, provided an audible app really reaches the armed
// device. A pending disarm blocks it, because the default has already moved away from that device.
void AppModel::observeProtectedPlayback(double now) {
    if (!armedProtectionID || protectionActive() || armedProtectionJack == false || protectionDisarmAt)
        return;
    const auto counts = [](const AudioApp& app) { return app.audible && !app.isSystemService; };
    // Spares resolving the bookmarks and computing the levels when nothing counts as playing.
    if (std::none_of(apps->begin(), apps->end(), counts)) return;

    const std::string& armed = *armedProtectionID;
    std::set<std::string> available;
    for (const DeviceBookmark& bookmark : outputBookmarks())
        if (BluetoothAudio::resolve(bookmark, false, devices)) available.insert(bookmark.id);
    const std::map<std::string, AppLevel> levels = effectiveAppLevels();
    const MultiOutputSettings multi = effectiveAdvanced().multiOutput;
    // Solo is passed to the plan only while processing is enabled.
    const std::optional<std::string> solo =
        preferences->processingEnabled ? soloAppID.get() : std::optional<std::string>{};
    auto silentInMulti = multi.levels.find(armed);
    const bool armedSilentInMulti = silentInMulti != multi.levels.end() && silentInMulti->second == 0;

    for (const AudioApp& app : apps.get()) {
        if (!counts(app)) continue;
        auto stored = levels.find(app.id);
        const AppLevel level = stored != levels.end() ? stored->second : AppLevel{};
        const AudioRoutePlan plan = AudioRoutePolicy::plan(app.id, level, solo, armed, available, multi);
        // Being audible is not enough: an app with zero gain, or one routed to other devices,
        // would not be heard on the speakers after a disconnect of the armed one.
        if (plan.gain <= 0 || !contains(plan.deviceKeys, armed)) continue;
        // An app without an output device of its own is subject to the multi-output levels, where
        // a level of 0 silences it on the armed device.
        if (multi.enabled && !level.outputDeviceID && armedSilentInMulti) continue;
        // One such app is enough, so the rest are not examined.
        lastProtectedPlaybackAt = now;
        return;
    }
}

// Applies the headphone defaults to the current catalog. It runs on every protection pass, so the
// comparison keeps an unchanged record from being saved each time.
void AppModel::synchronizeProtectionDefaults() {
    const DisconnectProtection stored = protectionSettings();
    DisconnectProtection updated = stored;
    updated.applyHeadphoneDefaults(catalogEntries());
    if (updated == stored) return;
    storeProtection(*this, updated);
    save();
}

// The latched id in the preferences is itself the active state, so a saved latch is in force again
// after a relaunch.
bool AppModel::protectionActive() const {
    const auto& advanced = preferences->advanced;
    return advanced && advanced->protection && advanced->protection->latchedDeviceID.has_value();
}

// Records the output's state before silencing it; the other way round, the silence would be saved
// as the state to go back to.
void AppModel::enforceProtectedOutput() {
    if (!protectionActive()) return;
    const std::optional<AudioDevice> out = output();
    if (!out) return;

    DisconnectProtection protection = protectionSettings();
    auto saved = protection.savedOutputs.value_or(std::map<std::string, ProtectedOutputVolume>{});
    // Recorded once per UID and latch. A second recording would replace the user's volume with the
    // 0 or the mute set here.
    if (!saved.count(out->uid)) {
        // An unreadable mute is stored as not muted. An unreadable volume is stored as none, and
        // resumeProtectedAudio then leaves the volume alone.
        saved[out->uid] = {HAL::volume(out->id, false), readOutputMute(out->id).value_or(0) != 0};
        protection.savedOutputs = std::move(saved);
        storeProtection(*this, protection);
        save();
    }

    try {
        // The device's mute is preferred because it leaves the volume untouched; volume 0 stands
        // in where no mute can be set. Both are written only when the output is not yet silent, so
        // repeated passes write nothing more.
        if (hasSettableMute(out->id, false)) {
            const std::optional<UInt32> muted = readOutputMute(out->id);
            if (!muted || *muted == 0) writeOutputMute(out->id, true);
        } else {
            const std::optional<Float32> volume = HAL::volume(out->id, false);
            if (!volume)
                errorMessage = std::string("此输出不支持系统静音；断连保护仅能静音已接管的应用。");
            else if (*volume > 0)
                HAL::setVolume(out->id, 0, false);
        }
    } catch (const std::exception& error) {
        errorMessage = std::string("断连保护未能设置系统静音：") + error.what();
        return;
    }
    systemMuted = true;
}

// Gives the saved outputs their state back and only then clears the latch. The record is a copy,
// so nothing stored changes until storeProtection.
void AppModel::resumeProtectedAudio() {
    if (!protectionActive()) return;
    DisconnectProtection protection = protectionSettings();

    try {
        for (const auto& entry :
             protection.savedOutputs.value_or(std::map<std::string, ProtectedOutputVolume>{})) {
            // Named copies: clang 14 cannot capture a structured binding in a lambda.
            const std::string& uid = entry.first;
            const ProtectedOutputVolume& saved = entry.second;
            auto device = std::find_if(devices->begin(), devices->end(),
                                       [&](const AudioDevice& d) { return d.uid == uid; });
            if (device == devices->end()) continue;
            if (hasSettableMute(device->id, false)) {
                // A device someone unmuted meanwhile is left as it is, volume included.
                const std::optional<UInt32> muted = readOutputMute(device->id);
                // Writes the saved state, not plain off: an output the user had muted before the
                // latch stays muted.
                if (muted && *muted != 0) writeOutputMute(device->id, saved.muted);
            } else {
                // Only the volume we set to 0 is given back; one someone changed stays.
                const std::optional<Float32> volume = HAL::volume(device->id, false);
                // With 0.45 saved, a reading of 0 is set to 0.45, while a reading of 0.2 is left
                // alone.
                if (volume && *volume == 0 && saved.volume) HAL::setVolume(device->id, *saved.volume, false);
            }
        }
    } catch (const std::exception& error) {
        errorMessage = std::string("恢复音量失败：") + error.what();
        // The latch and the saved outputs stay, so a later call can try again. Outputs already
        // given back are then no longer silent, or were muted to begin with, and keep their state.
        return;
    }

    protection.latchedDeviceID.reset();
    protection.savedOutputs.reset();
    storeProtection(*this, protection);
    // Disarmed here; a later pass of updateDisconnectProtection arms again if the default output
    // is a protected device.
    setArmedProtectionID(std::nullopt);
    armedProtectionJack.reset();
    protectionRestoreReadyAt.reset();
    protectionDisarmAt.reset();
    const std::optional<AudioDevice> out = output();
    // Read from the present default, which need not be one of the outputs just restored. No output
    // or a failed read counts as not muted.
    systemMuted = out && readOutputMute(out->id).value_or(0) != 0;
    save();
    // Comes last so that it works on the record without the latch.
    reconcile();
}

// Returns a copy, or a default record when none is stored. Changes to it take effect only through
// storeProtection or commitProtection.
DisconnectProtection AppModel::protectionSettings() const {
    const auto& advanced = preferences->advanced;
    return advanced && advanced->protection ? *advanced->protection : DisconnectProtection{};
}

// Together with protectionOtherOutputs this splits the output bookmarks in two: each bookmark
// lands in exactly one list, in the original order.
std::vector<DeviceBookmark> AppModel::protectionHeadphones() const {
    const DisconnectProtection protection = protectionSettings();
    std::vector<DeviceBookmark> result;
    for (const DeviceBookmark& bookmark : outputBookmarks())
        if (protection.kind(bookmark) == AudioOutputKind::headphones) result.push_back(bookmark);
    return result;
}

std::vector<DeviceBookmark> AppModel::protectionOtherOutputs() const {
    const DisconnectProtection protection = protectionSettings();
    std::vector<DeviceBookmark> result;
    for (const DeviceBookmark& bookmark : outputBookmarks())
        if (protection.kind(bookmark) != AudioOutputKind::headphones) result.push_back(bookmark);
    return result;
}

// Switching off does not give a latched output back here; the disabled branch of
// updateDisconnectProtection does that.
void AppModel::setProtectionEnabled(bool enabled) {
    DisconnectProtection protection = protectionSettings();
    protection.enabled = enabled;
    protection.applyHeadphoneDefaults(catalogEntries());
    commitProtection(*this, protection);
}

void AppModel::setProtectedDevice(const std::string& id, bool included) {
    DisconnectProtection protection = protectionSettings();
    protection.setDevice(id, included);
    // Applied after the change, so the defaults work on the record as the user has just edited it.
    protection.applyHeadphoneDefaults(catalogEntries());
    commitProtection(*this, protection);
}

// Three states: true and false are stored as explicit choices, while none removes the entry and
// leaves the device without an override.
void AppModel::setProtectionHeadphoneOverride(const std::string& id, std::optional<bool> headphones) {
    DisconnectProtection protection = protectionSettings();
    std::map<std::string, bool> overrides =
        protection.headphoneOverrides.value_or(std::map<std::string, bool>{});
    if (headphones)
        overrides[id] = *headphones;
    else
        overrides.erase(id);
    protection.headphoneOverrides = std::move(overrides);
    protection.applyHeadphoneDefaults(catalogEntries());
    commitProtection(*this, protection);
}

void AppModel::setRestoreOnReconnect(bool restore) {
    DisconnectProtection protection = protectionSettings();
    protection.restoreOnReconnect = restore;
    commitProtection(*this, protection);
}
