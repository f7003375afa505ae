// Volume and mute of the default output and input devices, the volume display and the output jack. These
// act on Core Audio directly, not through the engine. A device without a mute control is muted by writing
// volume 0 and remembering the volume it had (the device volume memory). A failed write publishes the
// failure's own message and ends the operation; what was written before it stays.
#include "audio/fixed_property_read.h"
#include "audio/hal.h"
#include "model/app_model.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSetProperty = "设置音频属性";

AudioObjectPropertyAddress muteAddress(bool input) {
    return {fourcc("mute"), input ? kAudioObjectPropertyScopeInput : kAudioObjectPropertyScopeOutput,
            kAudioObjectPropertyElementMain};
}

void writeMute(AudioObjectID device, bool input, bool muted) {
    const AudioObjectPropertyAddress address = muteAddress(input);
    const UInt32 value = muted ? 1 : 0;
    HAL::check(AudioObjectSetPropertyData(device, &address, 0, nullptr, sizeof(value), &value), kSetProperty,
               false);
}

std::optional<AudioDevice> deviceWithID(const std::vector<AudioDevice>& devices, AudioObjectID id) {
    for (const AudioDevice& device : devices)
        if (device.id == id) return device;
    return std::nullopt;
}

} // namespace

void AppModel::setSystemVolume(float value) {
    if (protectionActive()) resumeProtectedAudio();
    const std::optional<AudioDevice> out = output();
    if (!out) return;
    // The system changed its default and no refresh has seen it yet: this slider is not for that device.
    if (systemDefaultDevice(false) != out->id) return;
    if (!std::isfinite(value)) return;
    // One value from here on: written, published, remembered and restored alike, so a restore target
    // can always be matched by what the device reports.
    value = std::clamp(value, 0.0f, 1.0f);
    try {
        HAL::setVolume(out->id, value, false);
        if (hasSettableMute(out->id, false) && systemMuted.get()) writeMute(out->id, false, false);
    } catch (const AudioFailure& failure) {
        errorMessage = failure.message;
        return;
    }
    systemVolume = value;
    systemMuted = false;
    const std::string identity = volumeIdentity(*out, false);
    // A volume change ends an emulated mute.
    deviceVolumeState.endMute(identity, false);
    rememberOutputVolume(value, *out);
    if (preferences->rememberDevices) {
        const double now = platform::dispatcher().uptime();
        DeviceVolumeState::OutputVolumeRestore restore;
        restore.target = value;
        restore.started = now;
        restore.lastWrite = now;
        outputVolumeRestore = RunningOutputVolumeRestore{out->id, identity, restore};
    }
    showHUD(false);
}

void AppModel::toggleSystemMute() {
    if (protectionActive()) {
        // Ending the protection is the whole effect of the toggle.
        resumeProtectedAudio();
        return;
    }
    const std::optional<AudioDevice> out = output();
    if (!out) return;
    outputVolumeRestore.reset();
    const std::string identity = volumeIdentity(*out, false);
    try {
        if (hasSettableMute(out->id, false)) {
            const bool unmuting = systemMuted.get();
            writeMute(out->id, false, !unmuting);
            if (unmuting)
                if (auto before = deviceVolumeState.volumeBeforeMute(identity, false)) {
                    HAL::setVolume(out->id, *before, false);
                    deviceVolumeState.endMute(identity, false);
                }
        } else {
            if (!volumeSupported.get()) throw AudioFailure("此设备不支持系统静音。");
            if (systemMuted.get()) {
                HAL::setVolume(out->id, deviceVolumeState.volumeBeforeMute(identity, false).value_or(0.5f),
                               false);
                deviceVolumeState.endMute(identity, false);
            } else {
                const float before = systemVolume.get();
                HAL::setVolume(out->id, 0, false);
                deviceVolumeState.didMute(identity, false, before);
            }
        }
    } catch (const AudioFailure& failure) {
        errorMessage = failure.message;
        return;
    }
    // The refresh reads the mute and volume back.
    refresh(true);
    showHUD(false);
}

void AppModel::setInputVolume(float value) {
    const std::optional<AudioDevice> device = deviceWithID(devices, inputID);
    if (!device) return;
    if (!std::isfinite(value)) return;
    value = std::clamp(value, 0.0f, 1.0f);
    try {
        HAL::setVolume(device->id, value, true);
        if (hasSettableMute(device->id, true) && inputMuted.get()) writeMute(device->id, true, false);
    } catch (const AudioFailure& failure) {
        errorMessage = failure.message;
        return;
    }
    inputVolume = value;
    inputMuted = false;
    const std::string identity = volumeIdentity(*device, true);
    deviceVolumeState.endMute(identity, true);
    showHUD(true);
}

void AppModel::toggleInputMute() {
    const std::optional<AudioDevice> device = deviceWithID(devices, inputID);
    if (!device) return;
    const std::string identity = volumeIdentity(*device, true);
    try {
        if (hasSettableMute(device->id, true)) {
            const bool unmuting = inputMuted.get();
            writeMute(device->id, true, !unmuting);
            if (unmuting)
                if (auto before = deviceVolumeState.volumeBeforeMute(identity, true)) {
                    HAL::setVolume(device->id, *before, true);
                    deviceVolumeState.endMute(identity, true);
                }
        } else if (const std::optional<float> volume = inputVolume.get()) {
            if (inputMuted.get()) {
                HAL::setVolume(device->id, deviceVolumeState.volumeBeforeMute(identity, true).value_or(0.5f),
                               true);
                deviceVolumeState.endMute(identity, true);
            } else {
                HAL::setVolume(device->id, 0, true);
                deviceVolumeState.didMute(identity, true, *volume);
            }
        }
        // An input that can be neither muted nor turned down is left alone; callers test
        // inputMuteSupported first when they need a message.
    } catch (const AudioFailure& failure) {
        errorMessage = failure.message;
        return;
    }
    refresh(true);
    showHUD(true);
}

void AppModel::showHUD(bool input) {
    const InterfaceSettings interface = effectiveAdvanced().interface;
    if (!interface.hudEnabled) return;
    const std::optional<DeviceBookmark> bookmark = selectedBookmark(input);
    const std::string name = bookmark ? bookmark->displayName() : input ? "输入音量" : "系统音量";
    if (!onVolumeHUD) return;
    if (input)
        onVolumeHUD(name, inputVolume->value_or(0.0f), inputMuted, AudioDirection::input);
    else
        onVolumeHUD(name, systemVolume, systemMuted, AudioDirection::output);
}

std::optional<bool> AppModel::jackConnected(const AudioDevice& device) const {
    const AudioObjectPropertyAddress address{fourcc("jack"), kAudioObjectPropertyScopeOutput,
                                             kAudioObjectPropertyElementMain};
    if (!AudioObjectHasProperty(device.id, &address)) return std::nullopt;
    const std::optional<UInt32> value =
        HAL::read32<UInt32>(device.id, fourcc("jack"), kAudioObjectPropertyScopeOutput);
    return value.has_value() && *value != 0;
}
