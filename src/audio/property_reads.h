// Reads of one fixed-size Core Audio property value, for the discovery code.
#pragma once

#include "platform/core_audio.h"

#include <optional>

namespace discovery {

// The value of a 4-byte property at (selector, scope, element); none when the read fails or gives another
// size. Any thread but an I/O thread.
template <class T>
std::optional<T> read32(AudioObjectID object, AudioObjectPropertySelector selector,
                        AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal,
                        AudioObjectPropertyElement element = kAudioObjectPropertyElementMain) {
    static_assert(sizeof(T) == 4);
    AudioObjectPropertyAddress address{selector, scope, element};
    T value{};
    UInt32 size = sizeof(value);
    if (AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, &value) != kAudioHardwareNoError ||
        size != sizeof(value))
        return std::nullopt;
    return value;
}

} // namespace discovery
