// Stateless helpers over the Core Audio property calls: lists of object ids, strings, channel counts, and
// a device's volume through whichever volume controls it offers. Each call asks Core Audio afresh. Callable
// from any thread (the model's main thread, the engine queue); never from an I/O thread.
#pragma once

#include "audio/audio_failure.h"
#include "platform/core_audio_types.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace HAL {

// The ids of the (selector, scope, element 0) array property, as many as the bytes read hold; empty when
// the size query or the read fails, or the size is 0.
std::vector<AudioObjectID> objects(AudioObjectID object, AudioObjectPropertySelector selector,
                                   AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal);

// The text of the (selector, 'glob', 0) string property; empty when the read fails or gives no string.
std::string string(AudioObjectID object, AudioObjectPropertySelector selector);

// The texts of the (selector, 'glob', 0) array property; empty when the read fails, or the value is not an
// array, or not every element is a string.
std::vector<std::string> strings(AudioObjectID object, AudioObjectPropertySelector selector);

// Total channels of the stream configuration ('slay') in the scope; 0 when unreadable. Sums at most the
// buffers the bytes read hold, whatever count the list claims.
int channels(AudioObjectID object, AudioObjectPropertyScope scope);

// Settable: the property exists, the settable query succeeds, and it says yes.
bool isSettable(AudioObjectID object, const AudioObjectPropertyAddress& address);

// The elements whose volume scalar is settable in the device's input or output scope: [0] when the main
// element's is, else the settable channel elements 1...n in order; empty when none.
std::vector<AudioObjectPropertyElement> volumeElements(AudioObjectID device, bool input);

struct VolumeControl {
    AudioObjectPropertySelector selector;
    std::vector<AudioObjectPropertyElement> elements;
    bool operator==(const VolumeControl&) const = default;
};

// The volume elements with 'volm', or, for an output without any, ('vmvc', [0]) when the virtual main
// volume is settable; ('volm', []) otherwise.
VolumeControl volumeControl(AudioObjectID device, bool input);

// The mean of the volume control's values (0...1); none without elements, or when any read fails, is not
// finite or lies outside 0...1.
std::optional<Float32> volume(AudioObjectID device, bool input);

// Writes the value, clamped to 0...1, to every element of the volume control in order. Throws
// AudioFailure (never retryable) when the device has no volume control, when a write fails (earlier
// elements keep the new value, later ones are not written), or when the value is not finite (nothing is
// written).
void setVolume(AudioObjectID device, Float32 value, bool input);

// Throws AudioFailure "<operation>失败（Core Audio <status>）" unless the status is 0; retryable only when
// retryTransientFailures is set and the status is '!dev', '!obj', '!str', 'nrdy' or 'stop'.
void check(OSStatus status, std::string_view operation, bool retryTransientFailures);

} // namespace HAL
