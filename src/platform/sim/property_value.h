// The value of one property of the simulated world, and its byte form as the property calls see it.
#pragma once

#include "platform/core_audio_types.h"
#include "platform/core_foundation.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace platform {

// An array of object ids ('dev#', 'stm#', 'akin', ...).
struct ObjectList {
    std::vector<AudioObjectID> ids;
    bool operator==(const ObjectList&) const = default;
};

// A stream configuration ('slay'): an AudioBufferList with one buffer per entry, of that many channels.
struct StreamLayout {
    std::vector<UInt32> channels;
    bool operator==(const StreamLayout&) const = default;
};

// Bytes handed out as they are: for records the world does not interpret, and for tests that need a
// malformed value.
struct RawBytes {
    std::vector<std::uint8_t> bytes;
    bool operator==(const RawBytes&) const = default;
};

// A string, array or other reference value: the reader gets its own reference.
using PropertyValue = std::variant<UInt32, SInt32, Float32, Float64, AudioStreamBasicDescription, ObjectList,
                                   StreamLayout, CFRef, RawBytes>;

// One entry of an object's property table.
struct Property {
    PropertyValue value;
    bool settable = false;
};

// Strict ordering of addresses, for property tables.
struct AddressLess {
    bool operator()(const AudioObjectPropertyAddress& a, const AudioObjectPropertyAddress& b) const {
        if (a.mSelector != b.mSelector) return a.mSelector < b.mSelector;
        if (a.mScope != b.mScope) return a.mScope < b.mScope;
        return a.mElement < b.mElement;
    }
};

// True when `pattern` (which may hold wildcards) covers `address`.
bool addressMatches(const AudioObjectPropertyAddress& pattern, const AudioObjectPropertyAddress& address);

// Size in bytes of the whole value as a read would return it.
UInt32 encodedSize(const PropertyValue& value);

// Writes the value's bytes into `out`, at most `*ioSize` bytes, and stores in `*ioSize` how many it wrote.
// Lists are cut to whole elements (a buffer list keeps its header and its buffer count); fixed-size values
// that do not fit write nothing and return kAudioHardwareBadPropertySizeError. A reference value is
// retained for the reader.
OSStatus encodeValue(const PropertyValue& value, UInt32* ioSize, void* out);

// Reads a value of the same kind as `like` from the bytes of a write. Fixed-size kinds need exactly their
// size; lists a whole number of elements. A reference value is retained.
OSStatus decodeValue(const PropertyValue& like, UInt32 size, const void* data, PropertyValue& out);

// The standard float format of the world's streams: packed 32-bit float, interleaved, native endian.
AudioStreamBasicDescription floatFormat(Float64 sampleRate, UInt32 channels);

} // namespace platform
