/*
 * Wraps Core Audio property calls so that failed reads come back as empty or zero results, while
 * only setting a volume and checking a status throw. Volume access is layered: the settable
 * elements are found first, a virtual main volume stands in for outputs without any, and reading
 * and writing both go through that one choice, so they address the same control. Nothing is
 * cached, so a property can change between a size query and the read after it; sizes are therefore
 * checked again after reading.
 */
#include "audio/hal.h"

#include "audio/fixed_property_read.h"
#include "platform/core_audio.h"
#include "platform/core_foundation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace HAL {

namespace {

constexpr AudioObjectPropertySelector kVolume = fourcc("volm");
constexpr AudioObjectPropertySelector kVirtualMainVolume = fourcc("vmvc");
const char* const kSetProperty = "设置音频属性";

AudioObjectPropertyScope scopeOf(bool input) {
    return input ? kAudioObjectPropertyScopeInput : kAudioObjectPropertyScopeOutput;
}

// One owned reference read from (selector, 'glob', 0); null when the read fails.
platform::CFRef readReference(AudioObjectID object, AudioObjectPropertySelector selector) {
    AudioObjectPropertyAddress address{selector, kAudioObjectPropertyScopeGlobal,
                                       kAudioObjectPropertyElementMain};
    CFTypeRef value = nullptr;
    UInt32 size = sizeof(value);
    OSStatus status = AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, &value);
    // Another size would mean that `value` does not hold a complete reference.
    if (status != kAudioHardwareNoError || size != sizeof(value)) return {};
    // The read hands over a reference that the caller must release; adopting it does so without
    // retaining it again.
    return platform::CFRef::adopt(value);
}

} // namespace

std::vector<AudioObjectID> objects(AudioObjectID object, AudioObjectPropertySelector selector,
                                   AudioObjectPropertyScope scope) {
    AudioObjectPropertyAddress address{selector, scope, kAudioObjectPropertyElementMain};
    UInt32 size = 0;
    if (AudioObjectGetPropertyDataSize(object, &address, 0, nullptr, &size) != kAudioHardwareNoError ||
        size == 0)
        return {};
    std::vector<AudioObjectID> ids(size / sizeof(AudioObjectID));
    if (ids.empty()) return {};
    // The size is rounded down to whole ids so that the read cannot write past the vector: 10
    // bytes make 2 ids and a size of 8.
    size = UInt32(ids.size() * sizeof(AudioObjectID));
    if (AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, ids.data()) != kAudioHardwareNoError)
        return {};
    // The list may have shrunk since the size query. If 12 bytes were announced and 8 arrived, the
    // third id would be a leftover zero, so it is cut off.
    ids.resize(std::min<std::size_t>(ids.size(), size / sizeof(AudioObjectID)));
    return ids;
}

std::string string(AudioObjectID object, AudioObjectPropertySelector selector) {
    platform::CFRef value = readReference(object, selector);
    return platform::cfStringText(value.get()).value_or("");
}

std::vector<std::string> strings(AudioObjectID object, AudioObjectPropertySelector selector) {
    platform::CFRef value = readReference(object, selector);
    // The type is checked before the cast, because a plain CFTypeRef does not say what it refers
    // to.
    if (!value || CFGetTypeID(value.get()) != CFArrayGetTypeID()) return {};
    auto array = static_cast<CFArrayRef>(value.get());
    std::vector<std::string> out;
    for (CFIndex i = 0, n = CFArrayGetCount(array); i < n; ++i) {
        auto text = platform::cfStringText(CFArrayGetValueAtIndex(array, i));
        // One element that is not a string discards the whole list, so callers never see a partial
        // one.
        if (!text) return {};
        out.push_back(std::move(*text));
    }
    return out;
}

int channels(AudioObjectID object, AudioObjectPropertyScope scope) {
    AudioObjectPropertyAddress address{fourcc("slay"), scope, kAudioObjectPropertyElementMain};
    UInt32 size = 0;
    if (AudioObjectGetPropertyDataSize(object, &address, 0, nullptr, &size) != kAudioHardwareNoError ||
        size < sizeof(AudioBufferList))
        return 0;
    // The list has a variable length, so it is read into raw bytes, and its fields are copied out
    // with memcpy rather than through a cast pointer.
    std::vector<std::uint8_t> bytes(size);
    if (AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, bytes.data()) !=
        kAudioHardwareNoError)
        return 0;
    constexpr std::size_t header = offsetof(AudioBufferList, mBuffers);
    size = std::min<UInt32>(size, UInt32(bytes.size()));
    // Without this check the unsigned subtraction below could wrap round to a huge buffer count.
    if (size < header) return 0;
    UInt32 claimed = 0;
    std::memcpy(&claimed, bytes.data() + offsetof(AudioBufferList, mNumberBuffers), sizeof(claimed));
    // Sum only the buffers that were actually written: the list may claim more than arrived.
    std::size_t count = std::min<std::size_t>(claimed, (size - header) / sizeof(AudioBuffer));
    // With an 8-byte header and 16-byte buffers, as on 64-bit systems, 40 bytes hold (40 - 8) / 16
    // = 2 buffers; a list that claims 3 is summed over 2.
    long total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        AudioBuffer buffer;
        std::memcpy(&buffer, bytes.data() + header + i * sizeof(AudioBuffer), sizeof(buffer));
        total += buffer.mNumberChannels;
    }
    return int(std::min<long>(total, std::numeric_limits<int>::max()));
}

bool isSettable(AudioObjectID object, const AudioObjectPropertyAddress& address) {
    if (!AudioObjectHasProperty(object, &address)) return false;
    Boolean settable = false;
    return AudioObjectIsPropertySettable(object, &address, &settable) == kAudioHardwareNoError && settable;
}

std::vector<AudioObjectPropertyElement> volumeElements(AudioObjectID device, bool input) {
    AudioObjectPropertyScope scope = scopeOf(input);
    // A settable main element is used alone, so the channel elements are not looked at.
    if (isSettable(device, {kVolume, scope, kAudioObjectPropertyElementMain}))
        return {kAudioObjectPropertyElementMain};
    int n = channels(device, scope);
    std::vector<AudioObjectPropertyElement> elements;
    // Channels count from 1 because element 0 is the main element. Those that cannot be set are
    // left out, so a stereo device may yield just [2].
    for (int i = 1; i <= n; ++i)
        if (isSettable(device, {kVolume, scope, AudioObjectPropertyElement(i)}))
            elements.push_back(AudioObjectPropertyElement(i));
    return elements;
}

VolumeControl volumeControl(AudioObjectID device, bool input) {
    std::vector<AudioObjectPropertyElement> elements = volumeElements(device, input);
    // The fallback is for outputs only; an input without settable elements has no volume control.
    if (!input && elements.empty() &&
        isSettable(device,
                   {kVirtualMainVolume, kAudioObjectPropertyScopeOutput, kAudioObjectPropertyElementMain}))
        return {kVirtualMainVolume, {kAudioObjectPropertyElementMain}};
    // Empty elements are the sign for "no control"; the selector is filled in either way, so
    // callers must test the elements.
    return {kVolume, std::move(elements)};
}

std::optional<Float32> volume(AudioObjectID device, bool input) {
    VolumeControl control = volumeControl(device, input);
    if (control.elements.empty()) return std::nullopt;
    // Summed and divided in 32-bit floating point, as the volume is read and reported.
    Float32 sum = 0;
    for (AudioObjectPropertyElement element : control.elements) {
        std::optional<Float32> v = HAL::read32<Float32>(device, control.selector, scopeOf(input), element);
        // One bad channel voids the whole result instead of skewing the mean. The finite test is
        // needed because NaN passes both range comparisons.
        if (!v || !std::isfinite(*v) || *v < 0 || *v > 1) return std::nullopt;
        sum += *v;
    }
    // The early return above rules out a division by zero. Channels at 0.4 and 0.6 report 0.5.
    return sum / Float32(control.elements.size());
}

void setVolume(AudioObjectID device, Float32 value, bool input) {
    // A NaN would pass the clamps below and reach the hardware; an infinity is no volume either.
    if (!std::isfinite(value)) throw AudioFailure("音量数值无效，未更改设备音量。", false);
    VolumeControl control = volumeControl(device, input);
    value = std::min(value, 1.0f);
    if (value < 0) value = 0;
    if (control.elements.empty())
        throw AudioFailure("此设备不支持系统音量调节，请使用设备自身的控制。", false);
    // Each element gets the same value, so differences between channels are lost: 0.4 and 0.6 both
    // become 0.5 when 0.5 is set.
    for (AudioObjectPropertyElement element : control.elements) {
        AudioObjectPropertyAddress address{control.selector, scopeOf(input), element};
        OSStatus status = AudioObjectSetPropertyData(device, &address, 0, nullptr, sizeof(value), &value);
        // The throw leaves the loop at the first failed element, and nothing is rolled back.
        if (status != kAudioHardwareNoError) check(status, kSetProperty, false);
    }
}

void check(OSStatus status, std::string_view operation, bool retryTransientFailures) {
    if (status == kAudioHardwareNoError) return;
    // These codes report an object or stream that is not valid, not ready or not running just now,
    // which may pass; other codes are final. The caller's flag must agree, so '!dev' with the flag
    // off is not retryable.
    bool transient = status == kAudioHardwareBadDeviceError || status == kAudioHardwareBadObjectError ||
                     status == kAudioHardwareBadStreamError || status == kAudioHardwareNotReadyError ||
                     status == kAudioHardwareNotRunningError;
    throw AudioFailure(std::string(operation) + "失败（Core Audio " + std::to_string(status) + "）",
                       retryTransientFailures && transient);
}

} // namespace HAL
