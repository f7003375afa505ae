// The blocking connection, apart from the rest of Bluetooth: only code that connects needs the dispatcher's
// clock.
#include "platform/bluetooth.h"
#include "platform/dispatch.h"
#include "platform/sim_world.h"

namespace platform {

IOReturn SimBluetooth::connect(World& world, std::size_t index, std::uint16_t pageTimeout,
                               bool authenticationRequired) {
    BluetoothConnectSpec how;
    {
        std::lock_guard lock(mutex_);
        if (index >= devices_.size()) return kBluetoothHCIErrorPageTimeout;
        const Entry& e = devices_[index];
        // Recorded before the connected test, so a request to an already connected device is
        // logged too; an unknown index is not.
        requests_.push_back({e.spec.address.value_or(""), pageTimeout, authenticationRequired});
        if (e.spec.connected) return kIOReturnSuccess;
        // Copied so that the sleeps below run without the mutex.
        how = e.spec.connect;
    }
    // For example, 1600 slots make 1 second; a device answering after exactly that long still
    // connects.
    double limit = pageTimeout * kBluetoothSlotSeconds;
    if (!how.reachable || how.after > limit) {
        dispatcher().sleepFor(limit);
        return kBluetoothHCIErrorPageTimeout;
    }
    dispatcher().sleepFor(how.after);
    if (how.status == kIOReturnSuccess || how.connectsDespiteStatus) {
        bool bring = false;
        {
            std::lock_guard lock(mutex_);
            // The lock was released while sleeping, so two callers can get here; only the one that
            // flips the flag brings the audio devices.
            bring = !devices_[index].spec.connected;
            devices_[index].spec.connected = true;
        }
        if (bring) bringAudio(world, index);
    }
    // A device that connects despite its status still reports that status.
    return how.status;
}

IOReturn BluetoothDevice::openConnection(std::uint16_t pageTimeout, bool authenticationRequired) {
    return world_->bluetooth().connect(*world_, index_, pageTimeout, authenticationRequired);
}

} // namespace platform
