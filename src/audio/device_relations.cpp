#include "audio/device_relations.h"

#include "audio/hal.h"

std::vector<AudioObjectID> relatedDeviceIDs(const AudioDevice& device) {
    return HAL::objects(device.id, fourcc("akin"), kAudioObjectPropertyScopeGlobal);
}

void updateDevicePairs(DeviceListPreferences& catalog, const std::vector<AudioDevice>& devices) {
    catalog.updateDevicePairs(devices, relatedDeviceIDs);
}
