// Automatic switching of the default devices by the user's priority lists.
#include "model/app_model.h"

std::string AppModel::currentRuleTopology() const {
    return {};
}

void AppModel::applyAutomaticRules(bool, std::optional<bool>) {}

std::vector<DeviceBookmark> AppModel::automaticDevices(bool) const {
    return {};
}

void AppModel::setAutomatic(bool, bool) {}

void AppModel::setAutomaticDevice(const std::string&, bool, bool) {}

void AppModel::moveAutomaticDevice(const std::string&, bool, std::int64_t) {}

void AppModel::makeDefaultDirectly(const AudioDevice&, bool) {}
