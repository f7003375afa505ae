// Small values the settings pages' state tests build: a live device and a scene.
#pragma once

#include "audio/audio_device.h"
#include "settings/advanced_preferences.h"

#include <string>

namespace settingstest {

// A live device with that many input and output channels, named by its UID.
inline AudioDevice liveDevice(AudioObjectID id, const std::string& uid, int inputs, int outputs) {
    AudioDevice d;
    d.id = id;
    d.uid = uid;
    d.name = uid;
    d.inputs = inputs;
    d.outputs = outputs;
    return d;
}

// A scene at half volume.
inline AudioScene scene(const std::string& id, const std::string& name) {
    AudioScene s;
    s.id = id;
    s.name = name;
    s.systemVolume = 0.5f;
    return s;
}

} // namespace settingstest
