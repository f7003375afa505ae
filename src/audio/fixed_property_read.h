// Reads of one fixed-size Core Audio property value (an id, a flag, a rate, a stream format): Core Audio
// helpers beside hal.h, used by HAL, discovery, the tap session and the audio engine.
#pragma once

#include "platform/core_audio.h"

#include <optional>
#include <type_traits>

namespace HAL {

// The value of a fixed-size property at (selector, scope, element); none when the read fails or gives
// another size. Any thread but an I/O thread.
template <class T>
std::optional<T> readFixed(AudioObjectID object, AudioObjectPropertySelector selector,
                           AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal,
                           AudioObjectPropertyElement element = kAudioObjectPropertyElementMain) {
    static_assert(std::is_trivially_copyable_v<T>);
    AudioObjectPropertyAddress address{selector, scope, element};
    T value{};
    UInt32 size = sizeof(value);
    if (AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, &value) != kAudioHardwareNoError ||
        size != sizeof(value))
        return std::nullopt;
    return value;
}

// readFixed for a 4-byte value (an id, a flag, a four-character code, a Float32).
template <class T>
std::optional<T> read32(AudioObjectID object, AudioObjectPropertySelector selector,
                        AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal,
                        AudioObjectPropertyElement element = kAudioObjectPropertyElementMain) {
    static_assert(sizeof(T) == 4);
    return readFixed<T>(object, selector, scope, element);
}

} // namespace HAL
