// Registration of the render engine's I/O procedure and its input stream usage on an aggregate device.
#include "engine/render_engine.h"
#include "platform/core_audio.h"
#include "platform/io_proc.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

extern "C" {

OSStatus OVRegisterIOProc(AudioObjectID device, OVState* state, AudioDeviceIOProcID* outProc) noexcept {
    return AudioDeviceCreateIOProcID(device, OVIOProc, state, outProc);
}

OSStatus OVEnableTapInputsOnly(AudioObjectID device, AudioDeviceIOProcID proc, std::uint32_t streamCount,
                               std::uint32_t tapStreamCount) noexcept {
    if (streamCount == 0 || streamCount < tapStreamCount) return kAudioHardwareIllegalOperationError;
    constexpr std::size_t header = offsetof(AudioHardwareIOProcStreamUsage, mStreamIsOn);
    const std::size_t size = header + std::size_t(streamCount) * sizeof(UInt32);
    // A record the property call could not describe in 32 bits is as unusable as one never allocated.
    if (size > std::numeric_limits<UInt32>::max()) return kAudioHardwareUnspecifiedError;
    auto* usage = static_cast<AudioHardwareIOProcStreamUsage*>(std::calloc(1, size));
    if (usage == nullptr) return kAudioHardwareUnspecifiedError;
    static_assert(sizeof(proc) == sizeof(usage->mIOProc));
    std::memcpy(&usage->mIOProc, &proc, sizeof(proc));
    usage->mNumberStreams = streamCount;
    auto* flags = reinterpret_cast<UInt32*>(reinterpret_cast<unsigned char*>(usage) + header);
    for (std::uint32_t k = streamCount - tapStreamCount; k < streamCount; ++k)
        flags[k] = 1;
    const AudioObjectPropertyAddress address{kAudioDevicePropertyIOProcStreamUsage,
                                             kAudioObjectPropertyScopeInput, kAudioObjectPropertyElementMain};
    const OSStatus status = AudioObjectSetPropertyData(device, &address, 0, nullptr, UInt32(size), usage);
    std::free(usage);
    return status;
}

} // extern "C"
