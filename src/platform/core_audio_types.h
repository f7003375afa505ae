// Basic Core Audio value types, declared by us for the simulated audio system. Shared by the render engine
// (which sees only buffers) and the rest of the Core Audio stand-in.
#pragma once

#include <cstdint>

using OSStatus = std::int32_t;
using AudioObjectID = std::uint32_t;
using Float32 = float;
using Float64 = double;
using UInt32 = std::uint32_t;

constexpr AudioObjectID kAudioObjectUnknown = 0;
constexpr AudioObjectID kAudioObjectSystemObject = 1;
constexpr OSStatus kAudioHardwareNoError = 0;

// A four-character code in reading order: fourcc("volm").
constexpr std::uint32_t fourcc(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

struct AudioBuffer {
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
};

// Variable-length: mNumberBuffers entries follow in memory, as on the real system.
struct AudioBufferList {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};

struct AudioTimeStamp {
    Float64 mSampleTime;
    std::uint64_t mHostTime;
    Float64 mRateScalar;
    std::uint64_t mWordClockTime;
    UInt32 mFlags;
    UInt32 mReserved;
};

using AudioDeviceIOProc = OSStatus (*)(AudioObjectID inDevice, const AudioTimeStamp* inNow,
                                       const AudioBufferList* inInputData, const AudioTimeStamp* inInputTime,
                                       AudioBufferList* outOutputData, const AudioTimeStamp* inOutputTime,
                                       void* inClientData);
using AudioDeviceIOProcID = AudioDeviceIOProc;
