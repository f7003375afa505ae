// The value of one property of the simulated world, and its byte form as the property calls see it.
#pragma once

#include "platform/core_audio_types.h"
#include "platform/core_foundation.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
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

// An object's properties by address, in address order: a sorted array, so that a lookup reads one small
// block of memory. Adding a property may move the others: hold no pointer into the table across one.
class PropertyTable {
  public:
    using Entry = std::pair<AudioObjectPropertyAddress, Property>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }

    iterator find(const AudioObjectPropertyAddress& address) {
        auto it = lowerBound(address);
        return it != entries_.end() && !AddressLess{}(address, it->first) ? it : entries_.end();
    }
    const_iterator find(const AudioObjectPropertyAddress& address) const {
        return const_cast<PropertyTable&>(*this).find(address);
    }
    // The property at `address`, added (empty, not settable) when missing.
    Property& operator[](const AudioObjectPropertyAddress& address) {
        auto it = lowerBound(address);
        if (it == entries_.end() || AddressLess{}(address, it->first))
            it = entries_.emplace(it, std::piecewise_construct, std::forward_as_tuple(address),
                                  std::forward_as_tuple());
        return it->second;
    }
    std::size_t erase(const AudioObjectPropertyAddress& address) {
        auto it = find(address);
        if (it == entries_.end()) return 0;
        entries_.erase(it);
        return 1;
    }

  private:
    iterator lowerBound(const AudioObjectPropertyAddress& address) {
        return std::lower_bound(
            entries_.begin(), entries_.end(), address,
            [](const Entry& e, const AudioObjectPropertyAddress& a) { return AddressLess{}(e.first, a); });
    }
    std::vector<Entry> entries_;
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
