// The remembered-device catalog kept in step with the live devices, its editing, and the selection of
// default devices. (outputBookmarks and selectedBookmark live in refresh_cycle.cpp.)
#include "audio/audio_failure.h"
#include "audio/device_relations.h"
#include "audio/hal.h"
#include "model/app_model.h"
#include "platform/core_audio.h"
#include "settings/audio_output_kind.h"
#include "settings/device_reference_migration.h"

#include <algorithm>

namespace {

using Replacements = DeviceReferenceMigration::Replacements;

// A paired device as the catalog remembers it before it ever brought an audio device: hidden both ways.
DeviceBookmark pairedBookmark(const PairedAudioDevice& paired) {
    const AudioOutputKind kind = inferAudioOutputKind(paired.name, "", paired.minorClass);
    DeviceBookmark b;
    b.id = "bluetooth:" + paired.address;
    b.name = paired.name;
    b.symbol = symbolName(kind);
    b.bluetoothAddress = paired.address;
    b.supportsInput = paired.hasMicrophone;
    b.supportsOutput = true;
    if (kind != AudioOutputKind::unknown) b.outputKind = std::string(rawValue(kind));
    return b;
}

std::string labelKey(bool input, const std::string& bookmarkID) {
    return std::string(input ? "true" : "false") + ":" + bookmarkID;
}

// What a manual selection settles before anything is written: protection, a pending scene, automatic
// switching and the pending selection of that direction.
void settleManualSelection(AppModel& model, bool input) {
    if (!input && !model.sceneRoutingSetup) {
        model.resumeProtectedAudio();
        model.setArmedProtectionID(std::nullopt);
    }
    if (model.sceneToApply && !model.sceneRoutingSetup) {
        model.sceneToApply.reset();
        model.applyingSceneID = std::nullopt;
        model.cancelConnection(false);
        model.cancelConnection(true);
    }
    // The manual choice stands until the set of devices changes.
    if (!model.sceneToApply) model.acceptedRuleTopology = model.currentRuleTopology();
    model.cancelConnection(input);
}

} // namespace

bool AppModel::updateDeviceCatalog(bool checkPairs) {
    const bool existed = preferences->deviceList.has_value();
    DeviceListPreferences working = existed ? *preferences->deviceList : DeviceListPreferences{};
    // The stored records stay as they are until the write-back below: the change test compares with them.
    const DeviceListPreferences none;
    const DeviceListPreferences& kept = existed ? *preferences->deviceList : none;
    AdvancedPreferences advanced = preferences->advanced.value_or(AdvancedPreferences{});
    Replacements table;

    if (existed) {
        advanced.seedAutomaticDevices(false, working.devices);
        advanced.seedAutomaticDevices(true, working.devices);
    }

    // Remapping lists whose ids all stay only drops their repeats: done once, after the merges.
    bool dropRepeats = false;
    auto absorb = [&](const DeviceBookmark& seen, bool remapAutomatic) {
        // Only a Bluetooth sighting takes over plain entries (those sharing one of its UIDs); without one
        // no id goes, so there is nothing to move and the catalog need not be copied (every refresh pays
        // this for every device).
        const bool takesOver =
            seen.bluetoothAddress &&
            std::any_of(working.devices.begin(), working.devices.end(),
                        [&](const auto& d) { return !d.bluetoothAddress && d.sharesUID(seen); });
        if (!takesOver) {
            working.merge(seen);
            dropRepeats = dropRepeats || remapAutomatic;
            return;
        }
        const std::vector<DeviceBookmark> before = working.devices;
        working.merge(seen);
        if (remapAutomatic) advanced.remapAutomaticDevices(before, working.devices);
        for (const auto& [from, to] : DeviceReferenceMigration::replacements(before, working.devices))
            table[from] = to;
    };

    for (const AudioDevice& device : devices.get()) {
        if (device.inputs <= 0 && device.outputs <= 0) continue;
        DeviceBookmark seen = BluetoothAudio::bookmark(device, pairedDevices, inputID, outputID);
        const bool bluetooth = seen.bluetoothAddress.has_value();
        absorb(seen, bluetooth);
    }
    // A remembered Bluetooth entry takes over the plain entries that share its UIDs.
    const std::vector<DeviceBookmark> afterLive = working.devices;
    for (const DeviceBookmark& entry : afterLive)
        if (entry.bluetoothAddress) absorb(entry, true);
    for (const PairedAudioDevice& paired : pairedDevices)
        absorb(pairedBookmark(paired), true);

    if (dropRepeats)
        for (auto* list : {&advanced.automaticOutputIDs, &advanced.automaticInputIDs})
            if (*list) *list = AdvancedPreferences::uniqueIDs(**list);
    if (checkPairs) ::updateDevicePairs(working, devices);

    if (existed) {
        const bool sameAdvanced =
            preferences->advanced ? advanced == *preferences->advanced : advanced == AdvancedPreferences{};
        if (working.devices == kept.devices && working.relatedInputs == kept.relatedInputs && sameAdvanced)
            return false;
    } else {
        if (working.devices.empty()) return false;
        advanced.seedAutomaticDevices(false, working.devices);
        advanced.seedAutomaticDevices(true, working.devices);
    }

    const std::vector<DeviceBookmark> previous = kept.devices; // the write-back replaces what `kept` names
    Preferences& stored = preferences.edit();
    if (stored.rememberDevices) {
        for (const DeviceBookmark& entry : previous) {
            auto moved = table.find(entry.id);
            const std::string& id = moved != table.end() ? moved->second : entry.id;
            if (!id.starts_with("bluetooth:") || stored.deviceVolumes.count(id) || !entry.outputUID) continue;
            auto volume = stored.deviceVolumes.find(*entry.outputUID);
            if (volume != stored.deviceVolumes.end()) stored.deviceVolumes[id] = volume->second;
        }
    }

    stored.deviceList = std::move(working);
    stored.advanced = std::move(advanced);
    stored.remapDeviceReferences(table);
    migrateTransientDeviceReferences(table, preferences->deviceList->devices);
    save();
    return true;
}

std::vector<DeviceBookmark> AppModel::shownDevices(bool input) const {
    std::vector<DeviceBookmark> result;
    if (!preferences->deviceList) return result;
    for (const DeviceBookmark& bookmark : preferences->deviceList->devices)
        if (input ? bookmark.supportsInput && bookmark.showInput
                  : bookmark.supportsOutput && bookmark.showOutput)
            result.push_back(bookmark);
    return result;
}

void AppModel::renameDevice(const std::string& groupID, const std::string& name) {
    if (!preferences->deviceList) return;
    DeviceListPreferences catalog = *preferences->deviceList;
    if (!catalog.renameGroup(groupID, name)) return;
    preferences.edit().deviceList = std::move(catalog);
    save();
}

void AppModel::moveDevice(const std::string& groupID, std::int64_t offset) {
    if (!preferences->deviceList) return;
    DeviceListPreferences catalog = *preferences->deviceList;
    if (!catalog.moveGroup(groupID, offset)) return;
    preferences.edit().deviceList = std::move(catalog);
    save();
}

void AppModel::setDeviceVisible(const DeviceBookmark& bookmark, bool input, bool visible) {
    if (!preferences->deviceList) return;
    const auto& catalog = preferences->deviceList->devices;
    auto entry = std::find_if(catalog.begin(), catalog.end(),
                              [&](const DeviceBookmark& b) { return b.id == bookmark.id; });
    if (entry == catalog.end()) return;
    const auto index = std::size_t(entry - catalog.begin());
    DeviceBookmark& stored = preferences.edit().deviceList->devices[index];
    (input ? stored.showInput : stored.showOutput) = visible;
    save();
}

void AppModel::setRememberDevices(bool remember) {
    outputVolumeRestore.reset();
    Preferences& stored = preferences.edit();
    stored.rememberDevices = remember;
    if (!remember) stored.deviceVolumes.clear();
    save();
}

void AppModel::selectBookmark(const DeviceBookmark& bookmark, bool input) {
    settleManualSelection(*this, input);
    if (bookmark.bluetoothAddress) {
        // Connected or not, a Bluetooth device becomes the default through a pending selection; when it is
        // live already, the refresh advances that selection at once.
        beginBluetoothSelection(bookmark, input);
        if (BluetoothAudio::resolve(bookmark, input, devices)) refresh(true);
        return;
    }
    if (auto device = BluetoothAudio::resolve(bookmark, input, devices))
        selectDevice(device->id, input);
    else
        errorMessage = bookmark.name + " 当前不可用，请先连接设备。";
}

void AppModel::selectDevice(AudioObjectID device, bool input) {
    settleManualSelection(*this, input);
    // No tap session may hold the old output while the default changes.
    if (!input) engine->stopAll(true);
    try {
        HAL::check(writeSystemDefaultDevice(device, input), "设置音频属性", false);
    } catch (const AudioFailure& failure) {
        errorMessage = failure.message;
        reconcile(); // the stopped sessions play again on their previous routes
        return;
    }
    refresh(true);
}

void AppModel::migrateTransientDeviceReferences(const std::map<std::string, std::string>& replacements,
                                                const std::vector<DeviceBookmark>& catalog) {
    if (replacements.empty()) return;
    deviceVolumeState.remapIdentities(replacements);
    if (armedProtectionID) {
        auto moved = replacements.find(*armedProtectionID);
        if (moved != replacements.end()) setArmedProtectionID(moved->second);
    }
    if (activeSceneReference.get()) activeSceneReference.edit()->remapDeviceReferences(replacements);
    if (sceneToApply) sceneToApply->scene.remapDeviceReferences(replacements);
    // The notice's retry finds its device by id.
    if (const auto& notice = deviceConnectionNotice.get()) {
        auto moved = replacements.find(notice->deviceID);
        if (moved != replacements.end()) deviceConnectionNotice.edit()->deviceID = moved->second;
    }
    for (auto& [input, selection] : pending) {
        auto moved = replacements.find(selection.bookmark.id);
        if (moved == replacements.end()) continue;
        auto entry = std::find_if(catalog.begin(), catalog.end(),
                                  [&](const DeviceBookmark& b) { return b.id == moved->second; });
        if (entry == catalog.end()) continue;
        const std::string oldKey = labelKey(input, selection.bookmark.id);
        auto label = connectionLabels->find(oldKey);
        if (label != connectionLabels->end()) {
            const std::string text = label->second;
            auto& labels = connectionLabels.edit();
            labels.erase(oldKey);
            labels[labelKey(input, entry->id)] = text;
        }
        selection.bookmark = *entry;
    }
}

OSStatus AppModel::writeSystemDefaultDevice(AudioObjectID device, bool input) {
    const AudioObjectPropertyAddress address{input ? fourcc("dIn ") : fourcc("dOut"),
                                             kAudioObjectPropertyScopeGlobal,
                                             kAudioObjectPropertyElementMain};
    UInt32 value = device;
    return AudioObjectSetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, sizeof value, &value);
}
