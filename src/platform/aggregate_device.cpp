// The aggregate device calls, answered by the installed world.
#include "platform/aggregate_device.h"

#include "platform/sim/sim_world.h"

// With no installed world this returns before outDeviceID is written, so the id may be read only
// after a success status.
OSStatus AudioHardwareCreateAggregateDevice(CFDictionaryRef inDescription, AudioObjectID* outDeviceID) {
    auto world = platform::World::current();
    if (!world) return kAudioHardwareBadObjectError;
    return world->createAggregateDevice(inDescription, outDeviceID);
}

// A missing world gives the same '!dev' as an unsuitable id.
OSStatus AudioHardwareDestroyAggregateDevice(AudioObjectID inDeviceID) {
    auto world = platform::World::current();
    if (!world) return kAudioHardwareBadDeviceError;
    return world->destroyAggregateDevice(inDeviceID);
}
