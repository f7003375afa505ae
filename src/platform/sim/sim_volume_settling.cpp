// A device whose output volume settles after a write: it reads back a little off what was written, and
// after being plugged back in it comes up at one volume and lets its first writes pass without taking them.
#include "platform/sim/sim_world.h"

#include <algorithm>

namespace platform {

namespace {

bool isOutputVolume(const AudioObjectPropertyAddress& address) {
    return (address.mSelector == fourcc("volm") || address.mSelector == fourcc("vmvc")) &&
           address.mScope == kAudioObjectPropertyScopeOutput;
}

} // namespace

bool SimDevice::settleVolumeWrite(const AudioObjectPropertyAddress& address, PropertyValue& value) {
    if (!volumeSettling || !isOutputVolume(address)) return true;
    auto ignored = ignoredVolumeWrites.find(address.mElement);
    if (ignored != ignoredVolumeWrites.end() && ignored->second > 0) {
        --ignored->second;
        return false;
    }
    if (Float32* volume = std::get_if<Float32>(&value))
        *volume = std::clamp(*volume + volumeSettling->readBackOffset, 0.0f, 1.0f);
    return true;
}

void SimDevice::pluggedIn(WorldEdit& edit) {
    if (!volumeSettling) return;
    ignoredVolumeWrites.clear();
    for (auto& [address, property] : properties) {
        if (!isOutputVolume(address)) continue;
        if (volumeSettling->plugInVolume) edit.assign(*this, address, *volumeSettling->plugInVolume);
        ignoredVolumeWrites[address.mElement] = volumeSettling->writesIgnoredAfterPlugIn;
    }
}

} // namespace platform
