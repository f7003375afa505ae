// Bluetooth devices as the platform reports them, answered by the installed world.
#include "platform/bluetooth.h"

#include "platform/sim/sim_world.h"

#include <algorithm>

namespace platform {

// Changes characters one for one and checks nothing: "a1:b2" becomes "A1-B2", while malformed text
// keeps its length and its other characters.
std::string normalizedBluetoothAddress(std::string_view address) {
    std::string out(address);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c == ':') c = '-';
    }
    return out;
}

// ---- BluetoothDevice ----

std::optional<std::vector<BluetoothDevice>> BluetoothDevice::pairedDevices() {
    auto world = World::current();
    // None means Bluetooth cannot be asked; an empty list means it can, but nothing is paired.
    if (!world || !world->bluetooth().available()) return std::nullopt;
    std::vector<BluetoothDevice> out;
    SimBluetooth& bt = world->bluetooth();
    // The handle keeps the position among all devices, not among the paired ones: with devices 0
    // and 2 paired, the handles hold 0 and 2.
    for (std::size_t i = 0; i < bt.count(); ++i)
        if (bt.spec(i).paired) out.push_back(BluetoothDevice(world, i));
    return out;
}

// Unlike pairedDevices, this tests neither availability nor pairing, so callers that care must ask
// isPaired.
std::optional<BluetoothDevice> BluetoothDevice::withAddress(std::string_view addressString) {
    auto world = World::current();
    if (!world) return std::nullopt;
    auto index = world->bluetooth().find(addressString);
    if (!index) return std::nullopt;
    return BluetoothDevice(world, *index);
}

std::optional<std::string> BluetoothDevice::addressString() const {
    return world_->bluetooth().spec(index_).address;
}

std::optional<std::string> BluetoothDevice::name() const {
    return world_->bluetooth().spec(index_).name;
}

bool BluetoothDevice::isConnected() const {
    return world_->bluetooth().connected(index_);
}

bool BluetoothDevice::isPaired() const {
    return world_->bluetooth().spec(index_).paired;
}

bool BluetoothDevice::hasServiceRecord(std::uint16_t uuid16) const {
    // The list is copied into a local so that begin and end belong to the same container, whatever
    // spec returns.
    auto services = world_->bluetooth().spec(index_).services;
    return std::find(services.begin(), services.end(), uuid16) != services.end();
}

std::uint32_t BluetoothDevice::deviceClassMajor() const {
    return world_->bluetooth().spec(index_).majorClass;
}

std::uint32_t BluetoothDevice::deviceClassMinor() const {
    return world_->bluetooth().spec(index_).minorClass;
}

IOReturn BluetoothDevice::openConnection(std::uint16_t pageTimeout, bool authenticationRequired) {
    return world_->bluetooth().connect(*world_, index_, pageTimeout, authenticationRequired);
}

} // namespace platform
