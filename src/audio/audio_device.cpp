/*
 * Takes a fresh snapshot of the audio devices through Core Audio property reads, keeping nothing
 * between calls. The system object lists the ids; each is filtered by UID and liveness, then
 * filled in by further reads, with its output streams examined for a headphone or speaker hint.
 */
#include "audio/audio_device.h"

#include "audio/fixed_property_read.h"
#include "audio/hal.h"
#include "audio/localized_compare.h"
#include "audio/tap_session.h"

#include <algorithm>

namespace {

// The hint the output streams' terminal types give. A Bluetooth device's terminal says nothing reliable
// about a speaker, so only headphones count there.
std::optional<AudioOutputKind> outputKindHint(AudioObjectID device, UInt32 transport) {
    bool headphones = false, speaker = false;
    for (AudioObjectID stream : HAL::objects(device, fourcc("stm#"), kAudioObjectPropertyScopeOutput)) {
        UInt32 terminal = HAL::read32<UInt32>(stream, fourcc("term")).value_or(0);
        headphones = headphones || terminal == fourcc("hdph");
        speaker = speaker || terminal == fourcc("spkr");
    }
    // Headphones win over a speaker: one 'hdph' stream beside one 'spkr' stream gives headphones.
    if (headphones) return AudioOutputKind::headphones;
    if (speaker && !AudioDevice::isBluetoothTransport(transport)) return AudioOutputKind::speaker;
    return std::nullopt;
}

} // namespace

std::vector<AudioDevice> AudioDevice::all() {
    std::vector<AudioDevice> devices;
    for (AudioObjectID id : HAL::objects(kAudioObjectSystemObject, fourcc("dev#"))) {
        std::string uid = HAL::string(id, fourcc("uid "));
        if (uid.starts_with(TapSession::kAggregateUIDPrefix)) continue;
        auto alive = HAL::read32<UInt32>(id, fourcc("livn"));
        // A failed read counts as not alive, so a device that vanishes after being listed is
        // dropped.
        if (!alive || *alive == 0) continue;
        AudioDevice device;
        device.id = id;
        device.uid = std::move(uid);
        // Must precede the hint, which takes it. The fallback 0 is no Bluetooth code, so a speaker
        // terminal still counts.
        device.transport = HAL::read32<UInt32>(id, fourcc("tran")).value_or(0);
        device.outputKind = outputKindHint(id, device.transport);
        device.name = HAL::string(id, fourcc("lnam"));
        device.inputs = HAL::channels(id, kAudioObjectPropertyScopeInput);
        device.outputs = HAL::channels(id, kAudioObjectPropertyScopeOutput);
        devices.push_back(std::move(device));
    }
    // Devices with equal names stay in the order Core Audio listed them.
    std::stable_sort(devices.begin(), devices.end(), [](const AudioDevice& a, const AudioDevice& b) {
        return localizedStandardLess(a.name, b.name);
    });
    return devices;
}
