// The default devices' volume memory: volume identities, the refresh's reading of a default device,
// remembered output volumes, emulated mutes and the output-volume restore.
#include "audio/hal.h"
#include "model/app_model.h"

std::string AppModel::volumeIdentity(const AudioDevice& device, bool) const {
    return "audio:" + device.uid;
}

DeviceVolumeReading AppModel::refreshDeviceVolume(const AudioDevice& device, bool input) {
    return {HAL::volume(device.id, input), false, true};
}

void AppModel::rememberOutputVolume(float, const AudioDevice&) {}

void DeviceVolumeState::observe(const std::string&, AudioObjectID, bool, std::optional<float>) {}

void DeviceVolumeState::didMute(const std::string&, bool, float) {}

std::optional<float> DeviceVolumeState::volumeBeforeMute(const std::string& identity, bool input) const {
    auto direction = mutedVolumes.find(input);
    if (direction == mutedVolumes.end()) return std::nullopt;
    auto it = direction->second.find(identity);
    if (it == direction->second.end()) return std::nullopt;
    return it->second;
}

void DeviceVolumeState::disconnected(bool input) {
    selected.erase(input);
}

void DeviceVolumeState::remapIdentities(const std::map<std::string, std::string>&) {}

DeviceVolumeState::OutputVolumeRestore::Action DeviceVolumeState::OutputVolumeRestore::sample(float, double) {
    return Action::finished;
}
