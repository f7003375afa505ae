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

using SInt32 = std::int32_t;
using Boolean = bool;

// Statuses. A status is a four-character code read as a signed 32-bit number ('nrdy' is 1852990585).
constexpr OSStatus kAudioHardwareNotRunningError = OSStatus(fourcc("stop"));
constexpr OSStatus kAudioHardwareUnspecifiedError = OSStatus(fourcc("what"));
constexpr OSStatus kAudioHardwareUnknownPropertyError = OSStatus(fourcc("who?"));
constexpr OSStatus kAudioHardwareBadPropertySizeError = OSStatus(fourcc("!siz"));
constexpr OSStatus kAudioHardwareIllegalOperationError = OSStatus(fourcc("nope"));
constexpr OSStatus kAudioHardwareBadObjectError = OSStatus(fourcc("!obj"));
constexpr OSStatus kAudioHardwareBadDeviceError = OSStatus(fourcc("!dev"));
constexpr OSStatus kAudioHardwareBadStreamError = OSStatus(fourcc("!str"));
constexpr OSStatus kAudioHardwareNotReadyError = OSStatus(fourcc("nrdy"));

using AudioObjectPropertySelector = UInt32;
using AudioObjectPropertyScope = UInt32;
using AudioObjectPropertyElement = UInt32;

constexpr AudioObjectPropertyScope kAudioObjectPropertyScopeGlobal = fourcc("glob");
constexpr AudioObjectPropertyScope kAudioObjectPropertyScopeInput = fourcc("inpt");
constexpr AudioObjectPropertyScope kAudioObjectPropertyScopeOutput = fourcc("outp");
constexpr AudioObjectPropertyElement kAudioObjectPropertyElementMain = 0;
// Wildcards, accepted where a listener or a fault names the addresses it covers.
constexpr AudioObjectPropertySelector kAudioObjectPropertySelectorWildcard = fourcc("****");
constexpr AudioObjectPropertyScope kAudioObjectPropertyScopeWildcard = fourcc("****");
constexpr AudioObjectPropertyElement kAudioObjectPropertyElementWildcard = 0xFFFFFFFFu;

// One property of one object: (selector, scope, element); element 0 is the main element, channels count
// from 1.
struct AudioObjectPropertyAddress {
    AudioObjectPropertySelector mSelector;
    AudioObjectPropertyScope mScope;
    AudioObjectPropertyElement mElement;
};

constexpr bool operator==(const AudioObjectPropertyAddress& a, const AudioObjectPropertyAddress& b) {
    return a.mSelector == b.mSelector && a.mScope == b.mScope && a.mElement == b.mElement;
}

// Stream formats.
constexpr UInt32 kAudioFormatLinearPCM = fourcc("lpcm");
constexpr UInt32 kAudioFormatFlagIsFloat = 1u << 0;
constexpr UInt32 kAudioFormatFlagIsBigEndian = 1u << 1;
constexpr UInt32 kAudioFormatFlagIsSignedInteger = 1u << 2;
constexpr UInt32 kAudioFormatFlagIsPacked = 1u << 3;
constexpr UInt32 kAudioFormatFlagIsNonInterleaved = 1u << 5;

struct AudioStreamBasicDescription {
    Float64 mSampleRate;
    UInt32 mFormatID;
    UInt32 mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};
static_assert(sizeof(AudioStreamBasicDescription) == 40);

constexpr bool operator==(const AudioStreamBasicDescription& a, const AudioStreamBasicDescription& b) {
    return a.mSampleRate == b.mSampleRate && a.mFormatID == b.mFormatID && a.mFormatFlags == b.mFormatFlags &&
           a.mBytesPerPacket == b.mBytesPerPacket && a.mFramesPerPacket == b.mFramesPerPacket &&
           a.mBytesPerFrame == b.mBytesPerFrame && a.mChannelsPerFrame == b.mChannelsPerFrame &&
           a.mBitsPerChannel == b.mBitsPerChannel && a.mReserved == b.mReserved;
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
