// The advanced-settings commit and the multi-output operations.
#include "model/app_model.h"

void AppModel::updateAdvanced(const AdvancedPreferences&) {}

void AppModel::setMultiEnabled(bool) {}

void AppModel::setMultiDevice(const std::string&, bool) {}

void AppModel::setMultiVolume(const std::string&, float) {}
