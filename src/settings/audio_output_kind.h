// Guessing what kind of output a device is from its symbol, name and Bluetooth minor class.
#pragma once

#include "settings/device_kinds.h"

#include <optional>
#include <string_view>

// What kind of output a device probably is. `symbol` is the device's symbol name ("waveform", "display",
// ...; empty when none), `bluetoothMinor` the Bluetooth minor device class of an audio/video device.
// Speaker words win over the Bluetooth class and the class wins over headphone words. Pure; any thread.
AudioOutputKind inferAudioOutputKind(std::string_view name, std::string_view symbol,
                                     std::optional<int> bluetoothMinor);
