/*
 * Converts property values to and from the raw bytes that the Core Audio property calls exchange.
 * Three visitors over the PropertyValue variant do the work: one reports the full size, one writes
 * into the caller's buffer, one rebuilds a value from bytes. In each, the named overloads take
 * lists, raw bytes and references, and a template takes the plain fixed-size kinds. Encoding
 * treats ioSize as capacity on entry and as bytes written on return. Decoding visits an existing
 * value for its kind alone, not its content.
 */
#include "platform/sim/property_value.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {

namespace {

// Taken with offsetof because padding may follow the count: with 8-byte pointers the header is 8
// bytes, not 4, and each buffer is 16.
constexpr UInt32 listHeader = UInt32(offsetof(AudioBufferList, mBuffers));
constexpr UInt32 bufferSize = UInt32(sizeof(AudioBuffer));

// All or nothing: a buffer that is too small gets no bytes and a reported size of 0. Copying with
// memcpy puts no alignment demand on the caller's buffer.
template <class T> OSStatus encodeFixed(const T& v, UInt32* ioSize, void* out) {
    if (*ioSize < sizeof(T)) {
        *ioSize = 0;
        return kAudioHardwareBadPropertySizeError;
    }
    std::memcpy(out, &v, sizeof(T));
    *ioSize = UInt32(sizeof(T));
    return kAudioHardwareNoError;
}

template <class T> OSStatus decodeFixed(UInt32 size, const void* data, PropertyValue& out) {
    // A longer write is refused as well as a shorter one.
    if (size != sizeof(T)) return kAudioHardwareBadPropertySizeError;
    T v;
    std::memcpy(&v, data, sizeof(T));
    out = v;
    return kAudioHardwareNoError;
}

struct Size {
    UInt32 operator()(const ObjectList& v) const { return UInt32(v.ids.size() * sizeof(AudioObjectID)); }
    UInt32 operator()(const StreamLayout& v) const {
        return listHeader + UInt32(v.channels.size()) * bufferSize;
    }
    UInt32 operator()(const RawBytes& v) const { return UInt32(v.bytes.size()); }
    UInt32 operator()(const CFRef&) const { return UInt32(sizeof(CFTypeRef)); }
    // Overload resolution prefers the non-template operators above, so this one is left with the
    // numbers and AudioStreamBasicDescription.
    template <class T> UInt32 operator()(const T&) const { return UInt32(sizeof(T)); }
};

struct Encode {
    UInt32* ioSize;
    void* out;
    OSStatus operator()(const ObjectList& v) const {
        // The division drops a partial id: with three ids and room for 10 bytes, two are copied
        // and the size becomes 8.
        std::size_t n = std::min<std::size_t>(v.ids.size(), *ioSize / sizeof(AudioObjectID));
        // encodeValue lets a null buffer through when the size is 0, and memcpy must not be given
        // null even for zero bytes.
        if (n) std::memcpy(out, v.ids.data(), n * sizeof(AudioObjectID));
        *ioSize = UInt32(n * sizeof(AudioObjectID));
        return kAudioHardwareNoError;
    }
    OSStatus operator()(const StreamLayout& v) const {
        if (*ioSize < listHeader) {
            *ioSize = 0;
            return kAudioHardwareBadPropertySizeError;
        }
        // The header keeps the full count even when fewer buffers fit, as a list read while the
        // configuration grows would.
        UInt32 count = UInt32(v.channels.size());
        auto* bytes = static_cast<std::uint8_t*>(out);
        std::memcpy(bytes, &count, sizeof(count));
        // Clears any padding between the count and the first buffer, so that the caller's old
        // bytes do not remain inside the header.
        std::memset(bytes + sizeof(count), 0, listHeader - sizeof(count));
        // With an 8-byte header, 16-byte buffers, three entries and room for 45 bytes, two buffers
        // fit: the size becomes 40 while the stored count stays 3.
        std::size_t fit = std::min<std::size_t>(count, (*ioSize - listHeader) / bufferSize);
        for (std::size_t i = 0; i < fit; ++i) {
            // The layout describes channel counts and no audio, hence the zero byte size and null
            // data pointer.
            AudioBuffer buffer{v.channels[i], 0, nullptr};
            std::memcpy(bytes + listHeader + i * bufferSize, &buffer, bufferSize);
        }
        *ioSize = listHeader + UInt32(fit) * bufferSize;
        return kAudioHardwareNoError;
    }
    OSStatus operator()(const RawBytes& v) const {
        std::size_t n = std::min<std::size_t>(v.bytes.size(), *ioSize);
        if (n) std::memcpy(out, v.bytes.data(), n);
        *ioSize = UInt32(n);
        return kAudioHardwareNoError;
    }
    OSStatus operator()(const CFRef& v) const {
        CFTypeRef ref = v.get();
        OSStatus status = encodeFixed(ref, ioSize, out);
        // Retained after the copy has succeeded: on a failure the reader receives no pointer and
        // could not release the reference.
        if (status == kAudioHardwareNoError) CFRetain(ref);
        return status;
    }
    template <class T> OSStatus operator()(const T& v) const { return encodeFixed(v, ioSize, out); }
};

// Every overload assigns `out` after its checks, so a refused write leaves the old value in place.
struct Decode {
    UInt32 size;
    const void* data;
    PropertyValue& out;
    OSStatus operator()(const ObjectList&) const {
        if (size % sizeof(AudioObjectID)) return kAudioHardwareBadPropertySizeError;
        ObjectList list;
        list.ids.resize(size / sizeof(AudioObjectID));
        if (size) std::memcpy(list.ids.data(), data, size);
        out = std::move(list);
        return kAudioHardwareNoError;
    }
    OSStatus operator()(const StreamLayout&) const {
        if (size < listHeader) return kAudioHardwareBadPropertySizeError;
        UInt32 count = 0;
        std::memcpy(&count, data, sizeof(count));
        // The 64-bit product matters: with 16-byte buffers, a count of 0x10000000 would wrap to 0
        // in 32 bits and a bare 8-byte header would pass. The exact match also keeps the loop
        // below inside `data`.
        if (size != listHeader + std::uint64_t(count) * bufferSize) return kAudioHardwareBadPropertySizeError;
        StreamLayout layout;
        for (UInt32 i = 0; i < count; ++i) {
            AudioBuffer buffer;
            std::memcpy(&buffer, static_cast<const std::uint8_t*>(data) + listHeader + i * bufferSize,
                        bufferSize);
            layout.channels.push_back(buffer.mNumberChannels);
        }
        out = std::move(layout);
        return kAudioHardwareNoError;
    }
    OSStatus operator()(const RawBytes&) const {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out = RawBytes{std::vector<std::uint8_t>(bytes, bytes + size)};
        return kAudioHardwareNoError;
    }
    OSStatus operator()(const CFRef&) const {
        if (size != sizeof(CFTypeRef)) return kAudioHardwareBadPropertySizeError;
        CFTypeRef ref;
        std::memcpy(&ref, data, sizeof(ref));
        out = CFRef::retain(ref);
        return kAudioHardwareNoError;
    }
    template <class T> OSStatus operator()(const T&) const { return decodeFixed<T>(size, data, out); }
};

} // namespace

bool addressMatches(const AudioObjectPropertyAddress& pattern, const AudioObjectPropertyAddress& address) {
    // Wildcards count on the pattern's side; one in `address` is compared as an ordinary value.
    return (pattern.mSelector == kAudioObjectPropertySelectorWildcard ||
            pattern.mSelector == address.mSelector) &&
           (pattern.mScope == kAudioObjectPropertyScopeWildcard || pattern.mScope == address.mScope) &&
           (pattern.mElement == kAudioObjectPropertyElementWildcard || pattern.mElement == address.mElement);
}

UInt32 encodedSize(const PropertyValue& value) {
    return std::visit(Size{}, value);
}

OSStatus encodeValue(const PropertyValue& value, UInt32* ioSize, void* out) {
    // A null buffer is accepted with a size of 0; the visitor then copies nothing.
    if (*ioSize > 0 && !out) return kAudioHardwareIllegalOperationError;
    return std::visit(Encode{ioSize, out}, value);
}

OSStatus decodeValue(const PropertyValue& like, UInt32 size, const void* data, PropertyValue& out) {
    if (size > 0 && !data) return kAudioHardwareIllegalOperationError;
    return std::visit(Decode{size, data, out}, like);
}

AudioStreamBasicDescription floatFormat(Float64 sampleRate, UInt32 channels) {
    // The fields are filled by position. Two channels give 8 bytes per frame and, at one frame per
    // packet, 8 bytes per packet.
    return AudioStreamBasicDescription{sampleRate,
                                       kAudioFormatLinearPCM,
                                       kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked,
                                       4 * channels,
                                       1,
                                       4 * channels,
                                       channels,
                                       32,
                                       0};
}

} // namespace platform
