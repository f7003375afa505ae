// The refresh cycle, and the plain reads of the live default output and the catalog it relies on.
#include "model/app_model.h"

#include <algorithm>

namespace {
// Lets catalogEntries return a reference when there is no stored device list.
const std::vector<DeviceBookmark> kNoBookmarks;
} // namespace

// Brings the model in line with the system, then sends the engine one request. The order matters:
// devices and defaults first, then rules and protection that may act on them, then volumes,
// applications, and last the pending scene and the request, which read all of these. Does nothing
// during sleep.
void AppModel::refresh(bool evaluateAutomaticRules) {
    if (sleeping) return;
    platform::Dispatcher& clock = platform::dispatcher();

    std::vector<AudioDevice> live = AudioDevice::all();
    // Compared before the assignment, which replaces the old list and moves `live` away.
    const bool devicesChanged = live != devices.get();
    devices = std::move(live);
    outputID = systemDefaultDevice(false);
    inputID = systemDefaultDevice(true);

    updateDeviceCatalog(devicesChanged);
    updateDisconnectProtection(clock.uptime());
    if (clock.wallClock() - lastBluetoothScan > 15) scanBluetooth();
    resolvePendingSelections();

    // A connection notice has served its purpose once its device is the default in the direction
    // it names, so it is cleared then. A notice whose bookmark is gone or unresolved stays.
    if (const auto& notice = deviceConnectionNotice.get()) {
        const auto& catalog = catalogEntries();
        auto bookmark = std::find_if(catalog.begin(), catalog.end(),
                                     [&](const DeviceBookmark& b) { return b.id == notice->deviceID; });
        if (bookmark != catalog.end()) {
            auto device = BluetoothAudio::resolve(*bookmark, notice->input, devices);
            if (device && device->id == (notice->input ? inputID.get() : outputID.get())) {
                const DeviceConnectionNotice shown = *notice; // clearing it ends this reference
                clearConnectionNotice(shown.deviceID, shown.input);
            }
        }
    }

    // Only the rules depend on the argument; protection is enforced on every refresh that gets
    // this far.
    if (evaluateAutomaticRules) applyAutomaticRules(false, std::nullopt);
    enforceProtectedOutput();

    auto input = std::find_if(devices->begin(), devices->end(),
                              [&](const AudioDevice& d) { return d.id == inputID.get(); });
    if (input != devices->end()) {
        // A copy, so the reading does not depend on the `devices` list staying in place.
        const AudioDevice device = *input;
        DeviceVolumeReading reading = refreshDeviceVolume(device, true);
        inputVolume = reading.volume;
        inputMuted = reading.muted;
    } else {
        deviceVolumeState.disconnected(true);
        inputVolume = std::nullopt;
        inputMuted = false;
    }
    // A device without a mute switch still counts as mutable when it has a volume, since silence
    // can be emulated with volume 0. The arrow reaches the optional inside the published field, so
    // an empty volume is fine here.
    inputMuteSupported = hasSettableMute(inputID, true) || inputVolume->has_value();

    if (std::optional<AudioDevice> out = output()) {
        DeviceVolumeReading reading = refreshDeviceVolume(*out, false);
        const bool settableMute = hasSettableMute(out->id, false);
        // An output with no readable volume shows as full, with volumeSupported false to tell the
        // two cases apart.
        systemVolume = reading.volume.value_or(1.0f);
        volumeSupported = reading.volume.has_value();
        muteSupported = settableMute || volumeSupported;
        systemMuted = reading.muted;
        // An emulated mute (volume 0) is never remembered as the device's volume, nor anything while
        // protection holds the output silent.
        if (!protectionActive() && preferences->rememberDevices && reading.canRememberVolume &&
            reading.volume && (!systemMuted || settableMute) && !out->uid.empty())
            rememberOutputVolume(*reading.volume, *out);
    } else {
        outputVolumeRestore.reset();
        deviceVolumeState.disconnected(false);
        volumeSupported = false;
        muteSupported = false;
        systemMuted = false;
    }

    apps = AudioApp::all(appPresentationCache);
    observeProtectedPlayback(clock.uptime());
    updateCallDucking();

    if (automationMonitor) {
        std::vector<AudioObjectID> processes;
        for (const AudioApp& app : apps.get())
            processes.insert(processes.end(), app.processes.begin(), app.processes.end());
        const auto& advanced = preferences->advanced;
        // Listening is requested only while call ducking or protection is enabled; the processes
        // and output are passed on either way.
        const bool listen = advanced && ((advanced->callDucking && advanced->callDucking->enabled) ||
                                         (advanced->protection && advanced->protection->enabled));
        automationMonitor->observe(processes, outputID, listen);
    }

    // Solo ends when its application has left the list or is a system service. This must precede
    // reconcile, which would otherwise send the stale id to the engine.
    if (soloAppID.get() && std::none_of(apps->begin(), apps->end(), [&](const AudioApp& app) {
            return app.id == *soloAppID.get() && !app.isSystemService;
        }))
        soloAppID = std::nullopt;

    // A scene waiting for its devices completes here, on the first refresh that finds both as
    // defaults. Completion can refresh again through its mute and volume calls; the pending record
    // is already cleared by then, so the nested call returns at once.
    finishSceneIfReady();
    reconcile();
}

// Empty when the default id has no entry in `devices`, as when the default device has gone.
std::optional<AudioDevice> AppModel::output() const {
    for (const AudioDevice& device : devices.get())
        if (device.id == outputID.get()) return device;
    return std::nullopt;
}

// The reference is valid only until the catalog is replaced, so do not hold it across a device
// selection or a refresh.
const std::vector<DeviceBookmark>& AppModel::catalogEntries() const {
    return preferences->deviceList ? preferences->deviceList->devices : kNoBookmarks;
}

std::vector<DeviceBookmark> AppModel::outputBookmarks() const {
    std::vector<DeviceBookmark> result;
    for (const DeviceBookmark& bookmark : catalogEntries())
        if (bookmark.supportsOutput) result.push_back(bookmark);
    return result;
}

// Finds the first catalog entry that resolves to the current default device, in catalog order.
// Empty when the default is not in the catalog, which also keeps a pending scene that names a
// device for this direction waiting.
std::optional<DeviceBookmark> AppModel::selectedBookmark(bool input) const {
    const AudioObjectID current = input ? inputID.get() : outputID.get();
    for (const DeviceBookmark& bookmark : catalogEntries()) {
        auto device = BluetoothAudio::resolve(bookmark, input, devices);
        if (device && device->id == current) return bookmark;
    }
    return std::nullopt;
}
