// Bluetooth in place of the platform's Bluetooth framework, answered by the installed simulated world:
// paired devices with their address, name, connection and pairing state, service records by 16-bit UUID
// and device class, a device by address, and a blocking baseband connection with a page timeout. A
// connection that succeeds brings the device's Core Audio devices into the world (the device list changes).
//
// Thread safety: any thread; a connection blocks only the calling thread, and only on the dispatcher's
// clock (platform::dispatcher().sleepFor), so a virtual dispatcher advances its time instead.
#pragma once

#include "platform/core_audio_types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class World;

using IOReturn = std::int32_t;
constexpr IOReturn kIOReturnSuccess = 0;
// What a connection request returns when the device never answered within its page timeout (the HCI
// "page timeout" error).
constexpr IOReturn kBluetoothHCIErrorPageTimeout = 0x04;

// Seconds of one page-timeout slot (0.625 ms).
constexpr double kBluetoothSlotSeconds = 0.000625;

// A Bluetooth device of the world (a handle; every call reads its current state).
class BluetoothDevice {
  public:
    // The paired devices in pairing order; none when Bluetooth is unavailable.
    static std::optional<std::vector<BluetoothDevice>> pairedDevices();
    // The device with that address (":" or "-" between the byte pairs, any case); none when the world has
    // no such device.
    static std::optional<BluetoothDevice> withAddress(std::string_view addressString);

    std::optional<std::string> addressString() const;
    std::optional<std::string> name() const;
    bool isConnected() const;
    bool isPaired() const;
    // Whether the device has a service record for the 16-bit service UUID.
    bool hasServiceRecord(std::uint16_t uuid16) const;
    std::uint32_t deviceClassMajor() const;
    std::uint32_t deviceClassMinor() const;

    // Opens the baseband connection; blocks until the device answers or `pageTimeout` slots (0.625 ms
    // each) have passed. Returns 0 when connected, else the failure status.
    IOReturn openConnection(std::uint16_t pageTimeout, bool authenticationRequired);

  private:
    BluetoothDevice(std::shared_ptr<World> world, std::size_t index)
        : world_(std::move(world)), index_(index) {}
    std::shared_ptr<World> world_;
    std::size_t index_;
};

// An address in normal form: upper case with "-" between the byte pairs.
std::string normalizedBluetoothAddress(std::string_view address);

} // namespace platform
