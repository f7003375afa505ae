// The related-devices reader behind the catalog's pairing of input-only and output-only devices.
#pragma once

#include "audio/audio_device.h"
#include "settings/device_bookmark.h"

#include <vector>

// The ids of the devices Core Audio relates to this one ('akin', global scope), the device itself
// included as Core Audio lists it; empty when the read fails. Main thread (a synchronous property read).
std::vector<AudioObjectID> relatedDeviceIDs(const AudioDevice& device);

// DeviceListPreferences::updateDevicePairs with the related devices read from Core Audio. Main thread.
void updateDevicePairs(DeviceListPreferences& catalog, const std::vector<AudioDevice>& devices);
