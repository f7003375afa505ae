// Volume and mute of the default output and input devices, the volume display and the output jack.
#include "model/app_model.h"

void AppModel::setSystemVolume(float) {}

void AppModel::toggleSystemMute() {}

void AppModel::setInputVolume(float) {}

void AppModel::toggleInputMute() {}

void AppModel::showHUD(bool) {}

std::optional<bool> AppModel::jackConnected(const AudioDevice&) const {
    return std::nullopt;
}
