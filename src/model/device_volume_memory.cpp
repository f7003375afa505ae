// The default devices' volume memory: volume identities, the refresh's reading of a default device,
// remembered output volumes, emulated mutes and the output-volume restore. All times are system uptime.
#include "audio/fixed_property_read.h"
#include "audio/hal.h"
#include "model/app_model.h"
#include "settings/device_reference_migration.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// compare clamps the count to the text's length, so a text shorter than the prefix gives false,
// not an exception.
bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The device's own mute reads as on.
bool muteReadsOn(AudioObjectID device, bool input) {
    const std::optional<UInt32> mute = HAL::read32<UInt32>(
        device, fourcc("mute"), input ? kAudioObjectPropertyScopeInput : kAudioObjectPropertyScopeOutput);
    // A failed read counts as not muted; refreshDeviceVolume then still has its volume-0 test for
    // an emulated mute.
    return mute.has_value() && *mute != 0;
}

} // namespace

// Gives the id of the first bookmark that resolves to this device in the given direction, so the
// memory follows the bookmark. A device with UID "X" and no such bookmark gets "audio:X".
std::string AppModel::volumeIdentity(const AudioDevice& device, bool input) const {
    if (preferences->deviceList)
        for (const DeviceBookmark& bookmark : preferences->deviceList->devices) {
            auto resolved = BluetoothAudio::resolve(bookmark, input, devices);
            if (resolved && resolved->id == device.id) return bookmark.id;
        }
    return "audio:" + device.uid;
}

// Stores the volume under the UID and, for a Bluetooth bookmark, under the bookmark id as well.
// refreshDeviceVolume looks in the same order: bookmark id first, then UID.
void AppModel::rememberOutputVolume(float volume, const AudioDevice& device) {
    if (!preferences->rememberDevices || device.uid.empty()) return;
    const std::string identity = volumeIdentity(device, false);
    std::vector<std::string> keys;
    if (startsWith(identity, "bluetooth:")) keys.push_back(identity);
    keys.push_back(device.uid);
    const auto& stored = preferences->deviceVolumes;
    // Nothing is written when all keys already hold the volume within 0.001. A missing key reads
    // as -1, at least 1 away from a volume in 0...1, so it does get written.
    if (std::all_of(keys.begin(), keys.end(), [&](const std::string& key) {
            auto it = stored.find(key);
            return std::fabs((it == stored.end() ? -1.0f : it->second) - volume) <= 0.001f;
        }))
        return;
    // Entry by entry: the turn then compares these entries, not the whole document.
    for (const std::string& key : keys)
        preferences.setEntry(
            "deviceVolumes", [](auto& p) { return &p.deviceVolumes; }, key, std::optional(volume));
    // A finite volume adds nothing the file cannot hold: no need to look through the whole document.
    if (std::isfinite(volume))
        scheduleSave();
    else
        save();
}

// The checks run in order of precedence: protection, a running restore, an unreadable volume, then
// the start of a restore or the upkeep of an emulated mute. canRememberVolume is false where
// protection holds the output, or where a write of the model's failed or is still settling, so
// such a reading is not mistaken for the user's choice.
DeviceVolumeReading AppModel::refreshDeviceVolume(const AudioDevice& device, bool input) {
    const std::string identity = volumeIdentity(device, input);
    // Muted: the device's own mute, or volume 0 with a volume before mute (an emulated mute).
    auto reading = [&](std::optional<float> volume, bool canRemember) {
        const bool muted = muteReadsOn(device.id, input) ||
                           (volume && *volume == 0 && deviceVolumeState.volumeBeforeMute(identity, input));
        return DeviceVolumeReading{volume, muted, canRemember};
    };

    if (!input && protectionActive()) {
        // Protection holds this output silent; the memory stays as it is.
        outputVolumeRestore.reset();
        return {HAL::volume(device.id, false), true, false};
    }

    std::optional<float> v = HAL::volume(device.id, input);

    std::optional<float> remembered;
    if (!input) {
        const auto& volumes = preferences->deviceVolumes;
        auto it = startsWith(identity, "bluetooth:") ? volumes.find(identity) : volumes.end();
        if (it == volumes.end()) it = volumes.find(device.uid);
        if (it != volumes.end()) remembered = it->second;
    }
    // True for every input, so the restore code further down is reached for outputs alone and can
    // dereference remembered.
    const bool noRemembered = input || !preferences->rememberDevices || !remembered;
    const double now = platform::dispatcher().uptime();

    if (!input) {
        // A restore belongs to one connection. A new object id or identity, or a memory that is
        // off or empty, ends it, so its target is not written to some other device.
        if (outputVolumeRestore && (outputVolumeRestore->id != device.id ||
                                    outputVolumeRestore->identity != identity || noRemembered))
            outputVolumeRestore.reset();
        if (outputVolumeRestore && v) {
            using Action = DeviceVolumeState::OutputVolumeRestore::Action;
            const Action action = outputVolumeRestore->state.sample(*v, now);
            const float target = outputVolumeRestore->state.target;
            // A finished restore falls through to the ordinary handling with this same reading, so
            // the volume that was settled on or chosen by someone is observed and may be
            // remembered.
            if (action == Action::finished) outputVolumeRestore.reset();
            if (action == Action::writeAgain) {
                // A failed write leaves the restore running. sample has already set lastWrite, so
                // the next attempt comes a second later at the earliest, and only inside the
                // settle window.
                try {
                    HAL::setVolume(device.id, target, false);
                    v = HAL::volume(device.id, false);
                } catch (const AudioFailure& failure) {
                    errorMessage = failure.message;
                }
            }
            // A settling device's readings are not remembered, nor observed.
            if (action != Action::finished) return reading(v, false);
        }
    }

    if (!v) return reading(std::nullopt, true);

    // True when the last observation in this direction had this identity and object id.
    // disconnected erases that entry, so a device returning with the same id still counts as new.
    const bool same =
        deviceVolumeState.selected.count(input) &&
        deviceVolumeState.selected.at(input) == DeviceVolumeState::Connection{identity, device.id};
    const std::optional<float> saved = deviceVolumeState.volumeBeforeMute(identity, input);

    if (!saved) {
        // On a known connection the remembered volume is not applied; otherwise each refresh would
        // undo a volume the user has just set.
        if (same || noRemembered) {
            deviceVolumeState.observe(identity, device.id, input, v);
            return reading(v, true);
        }
        // The output has just become the default (or came back) and has a remembered volume.
        // Within 0...1, as a device can report it; a value that is not a number is taken as full volume.
        const float target = std::isnan(*remembered) ? 1.0f : std::clamp(*remembered, 0.0f, 1.0f);
        std::optional<float> w = v;
        // A device already at the target is not written, but the restore still starts, because the
        // device may revert while it settles.
        if (*v != target) {
            try {
                HAL::setVolume(device.id, target, false);
            } catch (const AudioFailure& failure) {
                // Returning before observe keeps the connection new, so the next refresh tries the
                // write again.
                errorMessage = failure.message;
                return reading(v, false);
            }
            w = HAL::volume(device.id, false);
        }
        DeviceVolumeState::OutputVolumeRestore restore;
        restore.target = target;
        // The reading from before the write, not w: sample takes a return to this value as the
        // device reverting, not as someone's change.
        restore.originalVolume = v;
        restore.waitForReconnect = true;
        restore.started = now;
        restore.lastWrite = now;
        outputVolumeRestore = RunningOutputVolumeRestore{device.id, identity, restore};
        // Makes the connection known, so the next refresh goes on with this restore and does not
        // start another.
        deviceVolumeState.observe(identity, device.id, false, w);
        return reading(w, false);
    }

    // The model muted this device by writing 0.
    const bool mutePending = deviceVolumeState.pendingMutes.count(input) &&
                             deviceVolumeState.pendingMutes.at(input).count(identity);
    // The mute was already applied on this connection, so a reading above 0 means someone raised
    // the volume, and observe ends the mute.
    if (same && !mutePending) {
        deviceVolumeState.observe(identity, device.id, input, v);
        return reading(v, true);
    }
    // A new connection, or a mute not yet applied: it must read 0.
    if (*v == 0) {
        deviceVolumeState.observe(identity, device.id, input, v);
        return reading(v, true);
    }
    try {
        HAL::setVolume(device.id, 0, input);
    } catch (const AudioFailure& failure) {
        errorMessage = failure.message;
        return reading(v, false);
    }
    const std::optional<float> w = HAL::volume(device.id, input);
    const bool ok = w && *w == 0;
    // A reading above 0 must not be observed here. It would make the connection known, and the
    // next refresh could then take the same volume as raised by the user and end the mute.
    if (ok) deviceVolumeState.observe(identity, device.id, input, w);
    return reading(w, ok);
}

// Records the connection, even without a volume, and moves an emulated mute along. After didMute
// at 0.4 on a known connection, a reading of 0.4 changes nothing because the mute is pending, 0
// confirms it, and a later 0.3 ends it. On a new connection a reading above 0 does not end the
// mute, as nobody need have touched the volume.
void DeviceVolumeState::observe(const std::string& identity, AudioObjectID objectID, bool input,
                                std::optional<float> volume) {
    const Connection connection{identity, objectID};
    auto current = selected.find(input);
    const bool same = current != selected.end() && current->second == connection;
    auto pendingSet = pendingMutes.find(input);
    const bool pending = pendingSet != pendingMutes.end() && pendingSet->second.count(identity);
    auto unpend = [&] {
        if (pendingSet != pendingMutes.end()) pendingSet->second.erase(identity);
    };
    if (volume && *volume == 0) {
        unpend(); // the mute is confirmed; its volume before mute stays
    } else if (same && volume && *volume > 0 && !pending) {
        endMute(identity, input); // someone raised the volume: the emulated mute is over
    }
    selected[input] = connection;
}

void DeviceVolumeState::didMute(const std::string& identity, bool input, float volume) {
    // NaN is tested first because clamp would pass it through.
    mutedVolumes[input][identity] = std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f);
    pendingMutes[input].insert(identity);
}

void DeviceVolumeState::endMute(const std::string& identity, bool input) {
    if (auto it = mutedVolumes.find(input); it != mutedVolumes.end()) it->second.erase(identity);
    if (auto it = pendingMutes.find(input); it != pendingMutes.end()) it->second.erase(identity);
}

std::optional<float> DeviceVolumeState::volumeBeforeMute(const std::string& identity, bool input) const {
    auto direction = mutedVolumes.find(input);
    if (direction == mutedVolumes.end()) return std::nullopt;
    auto it = direction->second.find(identity);
    if (it == direction->second.end()) return std::nullopt;
    return it->second;
}

void DeviceVolumeState::disconnected(bool input) {
    selected.erase(input);
}

// The selected identity moves too. Left with its old id, the connection would look new at the next
// refresh and could start a restore over the user's volume.
void DeviceVolumeState::remapIdentities(const std::map<std::string, std::string>& replacements) {
    for (bool input : {false, true}) {
        if (auto it = selected.find(input); it != selected.end())
            if (auto to = replacements.find(it->second.identity); to != replacements.end())
                it->second.identity = to->second;
        auto volumes = mutedVolumes.find(input);
        // didMute fills both maps together, so a direction without muted volumes has no pending
        // mutes to move.
        if (volumes == mutedVolumes.end()) continue;
        volumes->second = DeviceReferenceMigration::remapKeys(volumes->second, replacements);
        if (auto set = pendingMutes.find(input); set != pendingMutes.end()) {
            const std::vector<std::string> ids(set->second.begin(), set->second.end());
            const std::vector<std::string> moved = DeviceReferenceMigration::remapIDs(ids, replacements);
            set->second = std::set<std::string>(moved.begin(), moved.end());
        }
    }
}

// With target 0.5, originalVolume 0.8 and start at 100 s, a reading of 1.0 at 101 asks for another
// write, and 0.51 at 102 matches and acknowledges. At 103, a reading of 0.3 finishes the restore
// as someone's change, while 0.8 would be written again as a revert.
DeviceVolumeState::OutputVolumeRestore::Action DeviceVolumeState::OutputVolumeRestore::sample(float volume,
                                                                                              double now) {
    // A target of 0 needs an exact 0, since a reading of 0.03 would pass the tolerance without
    // being silent.
    const bool match = target == 0 ? volume == 0 : std::fabs(volume - target) <= tolerance;
    if (match) {
        acknowledged = true;
        if (!waitForReconnect) return Action::finished;
        // While waiting for a reconnect, a match counts as final only after the settle window,
        // because the device can still revert.
        return now - started >= settleWindow ? Action::finished : Action::keepWaiting;
    }
    // Moved by someone else; a reading near full scale, or the volume it had before, is the device
    // reverting on its own.
    if (acknowledged && volume < revertedVolume && (!originalVolume || volume != *originalVolume))
        return Action::finished;
    if (now - started < settleWindow) {
        if (now - lastWrite >= rewriteInterval) {
            lastWrite = now;
            return Action::writeAgain;
        }
        return Action::keepWaiting;
    }
    // After the window nothing is written again. The first mismatch is noted, the same value keeps
    // waiting, and a different one ends the restore: 1.0 and then 0.7 finishes.
    if (unconfirmed && volume != *unconfirmed) return Action::finished;
    unconfirmed = volume;
    return Action::keepWaiting;
}
