// The world's side of Bluetooth, built from a scenario's Bluetooth part. BluetoothDevice
// (platform/bluetooth.h) reads it; tests change it through the levers.
#pragma once

#include "platform/bluetooth.h"
#include "platform/sim/desktop_scenario.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;

// One connection request as the world saw it.
struct BluetoothConnectionRequest {
    std::string address;
    std::uint16_t pageTimeout;
    bool authenticationRequired;
};

// The world's side of Bluetooth. Built from a scenario's Bluetooth part.
class SimBluetooth {
  public:
    SimBluetooth() = default;
    // `world` is the world being built; the audio devices of connected devices must be in it already.
    SimBluetooth(const BluetoothSpec& spec, World& world);

    // ---- Levers (any thread) ----
    void setAvailable(bool available);
    // Adds a device (paired or not) at the end; returns its index.
    std::size_t addDevice(BluetoothDeviceSpec device);
    // Drops the connection: the device's Core Audio devices leave the world. False when it was not
    // connected or has no such address.
    bool disconnect(World& world, std::string_view address);
    bool setPaired(std::string_view address, bool paired);
    bool setConnectBehaviour(std::string_view address, const BluetoothConnectSpec& behaviour);
    // The device connects on its own (headphones switched on), with no request; its audio devices come as
    // its connect behaviour says. False when it is unknown, not paired or connected already.
    bool connectByItself(World& world, std::string_view address);
    std::vector<BluetoothConnectionRequest> connectionRequests() const;

    // ---- What BluetoothDevice reads ----
    bool available() const;
    std::size_t count() const;
    std::optional<std::size_t> find(std::string_view address) const;
    BluetoothDeviceSpec spec(std::size_t index) const;
    bool connected(std::size_t index) const;
    IOReturn connect(World& world, std::size_t index, std::uint16_t pageTimeout, bool authenticationRequired);

  private:
    struct Entry {
        BluetoothDeviceSpec spec;
        std::vector<AudioObjectID> audioIDs; // while connected: live ids; after a disconnect: removed ids
        bool everConnected = false;
        std::uint64_t connection = 0; // counts connections, so late audio of an earlier one is dropped
    };
    void bringAudio(World& world, std::size_t index);
    // Connected now: brings the audio devices at once, later (a task on the dispatcher's utility queue) or
    // never, as `how` says (sim_bluetooth_timing.cpp).
    void connected(World& world, std::size_t index, const BluetoothConnectSpec& how);
    // The first device whose address is `address` in any spelling (see normalizedBluetoothAddress).
    std::optional<std::size_t> indexLocked(std::string_view address) const;

    // Held across a connection's arrival of audio devices and across a disconnect's removal of them, so that
    // the two never interleave (the world is called outside mutex_). Recursive: a listener without queue that
    // the world calls during the arrival may disconnect.
    std::recursive_mutex transition_;
    mutable std::mutex mutex_;
    bool available_ = true;
    std::vector<Entry> devices_;
    std::vector<BluetoothConnectionRequest> requests_;
};

} // namespace platform
