// The world's Bluetooth: paired devices, their connections, and the Core Audio devices a connected device
// brings into the world. A connection blocks only on the dispatcher's clock.
#include "platform/sim/sim_bluetooth.h"

#include "platform/dispatch.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"

namespace platform {

// ---- SimBluetooth ----

SimBluetooth::SimBluetooth(const BluetoothSpec& spec, World& world) : available_(spec.available) {
    for (const BluetoothDeviceSpec& d : spec.devices) {
        Entry entry{d, {}, d.connected};
        if (d.connected)
            for (const DeviceSpec& audio : d.audio)
                if (AudioObjectID id = world.deviceWithUID(audio.uid)) entry.audioIDs.push_back(id);
        devices_.push_back(std::move(entry));
    }
}

void SimBluetooth::setAvailable(bool available) {
    std::lock_guard lock(mutex_);
    available_ = available;
}

std::size_t SimBluetooth::addDevice(BluetoothDeviceSpec device) {
    std::lock_guard lock(mutex_);
    // A device added later is never connected yet: its audio devices are not in the world.
    device.connected = false;
    devices_.push_back({std::move(device), {}, false});
    return devices_.size() - 1;
}

bool SimBluetooth::disconnect(World& world, std::string_view address) {
    std::lock_guard transition(transition_);
    std::vector<AudioObjectID> ids;
    {
        std::lock_guard lock(mutex_);
        auto index = indexLocked(address);
        if (!index || !devices_[*index].spec.connected) return false;
        devices_[*index].spec.connected = false;
        ids = devices_[*index].audioIDs;
    }
    // Outside our lock: the world notifies its listeners, which may ask us again.
    for (AudioObjectID id : ids)
        world.removeDevice(id);
    return true;
}

bool SimBluetooth::setPaired(std::string_view address, bool paired) {
    std::lock_guard lock(mutex_);
    auto index = indexLocked(address);
    if (!index) return false;
    devices_[*index].spec.paired = paired;
    return true;
}

bool SimBluetooth::setConnectBehaviour(std::string_view address, const BluetoothConnectSpec& behaviour) {
    std::lock_guard lock(mutex_);
    auto index = indexLocked(address);
    if (!index) return false;
    devices_[*index].spec.connect = behaviour;
    return true;
}

std::vector<BluetoothConnectionRequest> SimBluetooth::connectionRequests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool SimBluetooth::available() const {
    std::lock_guard lock(mutex_);
    return available_;
}

std::size_t SimBluetooth::count() const {
    std::lock_guard lock(mutex_);
    return devices_.size();
}

std::optional<std::size_t> SimBluetooth::find(std::string_view address) const {
    std::lock_guard lock(mutex_);
    return indexLocked(address);
}

std::optional<std::size_t> SimBluetooth::indexLocked(std::string_view address) const {
    std::string wanted = normalizedBluetoothAddress(address);
    for (std::size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].spec.address && normalizedBluetoothAddress(*devices_[i].spec.address) == wanted)
            return i;
    return std::nullopt;
}

BluetoothDeviceSpec SimBluetooth::spec(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return index < devices_.size() ? devices_[index].spec : BluetoothDeviceSpec{};
}

bool SimBluetooth::connected(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return index < devices_.size() && devices_[index].spec.connected;
}

void SimBluetooth::bringAudio(World& world, std::size_t index) {
    std::vector<DeviceSpec> fresh;
    std::vector<AudioObjectID> removed;
    {
        std::lock_guard lock(mutex_);
        Entry& e = devices_[index];
        if (e.everConnected)
            removed = e.audioIDs;
        else
            fresh = e.spec.audio;
        e.everConnected = true;
    }
    std::vector<AudioObjectID> ids;
    for (DeviceSpec& spec : fresh) {
        try {
            ids.push_back(world.addDevice(spec));
        } catch (const ScenarioError&) {
            // Its id was handed out meanwhile: the device comes under a new one, as a new device would.
            spec.id.reset();
            ids.push_back(world.addDevice(spec));
        }
    }
    // A device that comes back after a disconnect gets new object ids, as a replugged device does.
    for (AudioObjectID id : removed)
        if (AudioObjectID now = world.restoreDevice(id, true)) ids.push_back(now);
    bool stillConnected;
    {
        std::lock_guard lock(mutex_);
        devices_[index].audioIDs = ids;
        stillConnected = devices_[index].spec.connected;
    }
    // Disconnected from inside the arrival (a listener on this thread): the devices leave again.
    if (!stillConnected)
        for (AudioObjectID id : ids)
            world.removeDevice(id);
}

IOReturn SimBluetooth::connect(World& world, std::size_t index, std::uint16_t pageTimeout,
                               bool authenticationRequired) {
    BluetoothConnectSpec how;
    {
        std::lock_guard lock(mutex_);
        if (index >= devices_.size()) return kBluetoothHCIErrorPageTimeout;
        const Entry& e = devices_[index];
        requests_.push_back({e.spec.address.value_or(""), pageTimeout, authenticationRequired});
        if (e.spec.connected) return kIOReturnSuccess;
        how = e.spec.connect;
    }
    double limit = pageTimeout * kBluetoothSlotSeconds;
    if (!how.reachable || how.after > limit) {
        dispatcher().sleepFor(limit);
        return kBluetoothHCIErrorPageTimeout;
    }
    dispatcher().sleepFor(how.after);
    if (how.status == kIOReturnSuccess || how.connectsDespiteStatus) {
        // A disconnect on another thread waits until the audio devices are in, then takes them out.
        std::lock_guard transition(transition_);
        bool bring = false;
        {
            std::lock_guard lock(mutex_);
            bring = !devices_[index].spec.connected;
            devices_[index].spec.connected = true;
        }
        if (bring) connected(world, index, how);
    }
    return how.status;
}

} // namespace platform
