// Property addresses in a line for tests, by four-character code or by selector constant:
// at("volm", kOut, 1), at(kAudioDevicePropertyNominalSampleRate). Bring them in with
// `using namespace support::address;`.
#pragma once

#include "platform/core_audio_types.h"

namespace support::address {

inline constexpr AudioObjectPropertyScope kGlob = kAudioObjectPropertyScopeGlobal;
inline constexpr AudioObjectPropertyScope kOut = kAudioObjectPropertyScopeOutput;
inline constexpr AudioObjectPropertyScope kIn = kAudioObjectPropertyScopeInput;

constexpr AudioObjectPropertyAddress
at(AudioObjectPropertySelector selector, AudioObjectPropertyScope scope = kGlob,
   AudioObjectPropertyElement element = kAudioObjectPropertyElementMain) {
    return {selector, scope, element};
}

constexpr AudioObjectPropertyAddress
at(const char (&selector)[5], AudioObjectPropertyScope scope = kGlob,
   AudioObjectPropertyElement element = kAudioObjectPropertyElementMain) {
    return at(fourcc(selector), scope, element);
}

} // namespace support::address
