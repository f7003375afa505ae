// The I/O procedure calls, answered by the installed world.
#include "platform/io_proc.h"

#include "platform/sim/sim_world.h"

// Without an installed world the answer is bad device and outIOProcID stays unwritten; otherwise
// the world's own status comes back unchanged.
OSStatus AudioDeviceCreateIOProcID(AudioObjectID inDevice, AudioDeviceIOProc inProc, void* inClientData,
                                   AudioDeviceIOProcID* outIOProcID) {
    auto world = platform::World::current();
    if (!world) return kAudioHardwareBadDeviceError;
    return world->createIOProcID(inDevice, inProc, inClientData, outIOProcID);
}

OSStatus AudioDeviceDestroyIOProcID(AudioObjectID inDevice, AudioDeviceIOProcID inIOProcID) {
    auto world = platform::World::current();
    if (!world) return kAudioHardwareBadDeviceError;
    return world->destroyIOProcID(inDevice, inIOProcID);
}

OSStatus AudioDeviceStart(AudioObjectID inDevice, AudioDeviceIOProcID inProcID) {
    auto world = platform::World::current();
    // Without a world even a null inProcID fails, although it names no procedure.
    if (!world) return kAudioHardwareBadDeviceError;
    return world->deviceStart(inDevice, inProcID);
}

// The wait for a callback in progress that the header promises has to come from the world's
// deviceStop, as nothing here waits.
OSStatus AudioDeviceStop(AudioObjectID inDevice, AudioDeviceIOProcID inProcID) {
    auto world = platform::World::current();
    if (!world) return kAudioHardwareBadDeviceError;
    return world->deviceStop(inDevice, inProcID);
}
