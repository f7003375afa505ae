// Aggregate devices: one device made of sub-devices (whose outputs it writes) and process taps (whose sound
// it reads as input streams). Declared by us for the simulated audio system, under the platform's names.
#pragma once

#include "platform/core_audio_types.h"
#include "platform/core_foundation.h"

#include <limits>
#include <optional>

// Keys of the description dictionary.
inline constexpr const char* kAudioAggregateDeviceNameKey = "name";
inline constexpr const char* kAudioAggregateDeviceUIDKey = "uid";
inline constexpr const char* kAudioAggregateDeviceIsPrivateKey = "private";
inline constexpr const char* kAudioAggregateDeviceIsStackedKey = "stacked";
inline constexpr const char* kAudioAggregateDeviceMasterSubDeviceKey = "master";
inline constexpr const char* kAudioAggregateDeviceSubDeviceListKey = "subdevices";
inline constexpr const char* kAudioAggregateDeviceTapListKey = "taps";
inline constexpr const char* kAudioAggregateDeviceTapAutoStartKey = "tapautostart";
inline constexpr const char* kAudioSubDeviceUIDKey = "uid";
inline constexpr const char* kAudioSubDeviceDriftCompensationKey = "drift";
inline constexpr const char* kAudioSubTapUIDKey = "uid";
inline constexpr const char* kAudioSubTapDriftCompensationKey = "drift";

// Properties of an aggregate device (global scope, main element).
constexpr AudioObjectPropertySelector kAudioAggregateDevicePropertyFullSubDeviceList = fourcc("grup");
constexpr AudioObjectPropertySelector kAudioAggregateDevicePropertyActiveSubDeviceList = fourcc("agrp");
constexpr AudioObjectPropertySelector kAudioAggregateDevicePropertyComposition = fourcc("acom");
constexpr AudioObjectPropertySelector kAudioAggregateDevicePropertyMasterSubDevice = fourcc("amst");
constexpr AudioObjectPropertySelector kAudioAggregateDevicePropertyTapList = fourcc("tap#");
constexpr AudioObjectPropertySelector kAudioDevicePropertyBufferFrameSize = fourcc("fsiz");
constexpr UInt32 kAudioDeviceTransportTypeAggregate = fourcc("grup");

// Creates an aggregate device from a description dictionary (the keys above). Sub-devices and taps are
// named by UID; one that does not exist is kept in the full sub-device list but brings no streams. 'nope'
// for a null argument, a description that is not a dictionary, a member of the wrong type, or a missing or
// already used UID. Any thread but an I/O thread.
OSStatus AudioHardwareCreateAggregateDevice(CFDictionaryRef inDescription, AudioObjectID* outDeviceID);

// Stops and destroys the device's I/O procedures (waiting for a callback in progress), then the device and
// its streams. '!dev' when it is not an aggregate device. Any thread but one of its I/O procedures.
OSStatus AudioHardwareDestroyAggregateDevice(AudioObjectID inDeviceID);

namespace platform {

// How the world brings up aggregate devices created from now on (faults on demand).
struct AggregateBehaviour {
    static constexpr double never = std::numeric_limits<double>::infinity();
    // Seconds of uptime after creation until the output streams, and the input streams (the sub-devices'
    // hardware inputs and the taps'), are published; `never` keeps them away.
    double outputStreamDelay = 0;
    double inputStreamDelay = 0;
    // The format the taps' input streams report ('sfmt'); none: the tap's own format.
    std::optional<AudioStreamBasicDescription> tapStreamFormat;
    // 'fsiz': frames per I/O cycle in live mode.
    UInt32 bufferFrameSize = 512;
};

} // namespace platform
