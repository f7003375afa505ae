/*
 * Feeds the device catalog from Core Audio: live devices are copied into the catalog's own form,
 * and related ids are read through a callback for whichever device the catalog asks about.
 */
#include "audio/device_relations.h"

#include "audio/hal.h"

namespace {

std::vector<AudioObjectID> relatedIDs(AudioObjectID device) {
    return HAL::objects(device, fourcc("akin"), kAudioObjectPropertyScopeGlobal);
}

} // namespace

std::vector<AudioObjectID> relatedDeviceIDs(const AudioDevice& device) {
    return relatedIDs(device.id);
}

void updateDevicePairs(DeviceListPreferences& catalog, const std::vector<AudioDevice>& devices) {
    std::vector<LiveDevice> live;
    live.reserve(devices.size());
    for (const AudioDevice& d : devices)
        live.push_back({d.id, d.uid, d.inputs, d.outputs, d.transport});
    catalog.updateDevicePairs(live, [](const LiveDevice& d) { return relatedIDs(d.id); });
}
