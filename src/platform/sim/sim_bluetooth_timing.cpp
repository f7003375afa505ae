// When a connected Bluetooth device's audio devices join the world, and devices that connect by themselves.
#include "platform/dispatch.h"
#include "platform/sim/sim_bluetooth.h"
#include "platform/sim/sim_world.h"

namespace platform {

void SimBluetooth::connected(World& world, std::size_t index, const BluetoothConnectSpec& how) {
    std::uint64_t connection = 0;
    {
        std::lock_guard lock(mutex_);
        connection = ++devices_[index].connection;
    }
    if (!how.audioAfter) return; // connected, but its audio devices never come
    if (*how.audioAfter <= 0) {
        bringAudio(world, index);
        return;
    }
    std::weak_ptr<World> weak = world.weak_from_this();
    dispatcher().utility().asyncAfter(*how.audioAfter, [weak, index, connection] {
        auto alive = weak.lock();
        if (!alive) return;
        SimBluetooth& bluetooth = alive->bluetooth();
        std::lock_guard transition(bluetooth.transition_);
        {
            std::lock_guard lock(bluetooth.mutex_);
            const Entry& entry = bluetooth.devices_[index];
            // Disconnected (or connected again) meanwhile: this connection's audio never comes.
            if (!entry.spec.connected || entry.connection != connection) return;
        }
        bluetooth.bringAudio(*alive, index);
    });
}

bool SimBluetooth::connectByItself(World& world, std::string_view address) {
    std::lock_guard transition(transition_);
    BluetoothConnectSpec how;
    std::size_t index = 0;
    {
        std::lock_guard lock(mutex_);
        auto found = indexLocked(address);
        if (!found) return false;
        Entry& entry = devices_[*found];
        if (!entry.spec.paired || entry.spec.connected) return false;
        entry.spec.connected = true;
        how = entry.spec.connect;
        index = *found;
    }
    connected(world, index, how);
    return true;
}

} // namespace platform
