// I/O procedures on devices: registration, stream usage, start and stop. Declared by us for the simulated
// audio system, under the platform's names.
#pragma once

#include "platform/core_audio_types.h"

// Which streams of one scope an I/O procedure uses ('suse'): mNumberStreams flags follow in memory.
struct AudioHardwareIOProcStreamUsage {
    void* mIOProc;
    UInt32 mNumberStreams;
    UInt32 mStreamIsOn[1];
};

constexpr AudioObjectPropertySelector kAudioDevicePropertyIOProcStreamUsage = fourcc("suse");

// Registers `inProc` with `inClientData` on the device and hands out its id (never started yet). '!dev'
// without such a device, 'nope' for a null procedure or out-pointer. Any thread but an I/O thread.
OSStatus AudioDeviceCreateIOProcID(AudioObjectID inDevice, AudioDeviceIOProc inProc, void* inClientData,
                                   AudioDeviceIOProcID* outIOProcID);

// Unregisters the procedure, stopping it first. 'nope' when it is not registered on the device.
OSStatus AudioDeviceDestroyIOProcID(AudioObjectID inDevice, AudioDeviceIOProcID inIOProcID);

// Starts the procedure: it is called once per I/O cycle from now on (a null id only starts the hardware).
OSStatus AudioDeviceStart(AudioObjectID inDevice, AudioDeviceIOProcID inProcID);

// Stops the procedure. Returns only after a callback of it in progress has finished, so that its client
// data may be freed right after (called from inside the procedure it does not wait).
OSStatus AudioDeviceStop(AudioObjectID inDevice, AudioDeviceIOProcID inProcID);

namespace platform {

// When the I/O runs: on demand on the test's thread, or on real threads at the devices' buffer periods.
enum class IOMode { deterministic, live };

// A malformed buffer list handed to every procedure of a device, for the render's fault paths.
enum class BufferFault {
    none,
    noInput,             // the input list is null
    missingTapBuffer,    // the input list lacks its last buffer
    tapByteRemainder,    // the last input buffer's byte size is not a whole number of frames
    outputByteRemainder, // the first output buffer's byte size is 4 bytes short of whole frames
    extraOutputChannel,  // the first output buffer claims one channel more than it has room for
    nullTapData,         // the last input buffer has no data
};

} // namespace platform
