// Small values the settings pages' tests build (a live device, a scene) and a look into a page's keyed list.
#pragma once

#include "audio/audio_device.h"
#include "settings/advanced_preferences.h"
#include "ui/bridge/keyed_list_model.h"

#include <QStringList>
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

// A role of every row of a list, in order, as text.
inline QStringList column(const ui::KeyedListModelBase* list, const char* role) {
    QStringList out;
    for (int i = 0; i < list->rowCount(); ++i)
        out << list->data(list->index(i), list->role(role)).toString();
    return out;
}

} // namespace settingstest
