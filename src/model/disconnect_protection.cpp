// Disconnect protection: arming, trigger and restore timing, the protected output's mute and its resume,
// and the protection settings.
#include "model/app_model.h"

void AppModel::updateDisconnectProtection(double) {}

void AppModel::observeProtectedPlayback(double) {}

void AppModel::synchronizeProtectionDefaults() {}

bool AppModel::protectionActive() const {
    const auto& advanced = preferences->advanced;
    return advanced && advanced->protection && advanced->protection->latchedDeviceID.has_value();
}

void AppModel::enforceProtectedOutput() {}

void AppModel::resumeProtectedAudio() {}

DisconnectProtection AppModel::protectionSettings() const {
    const auto& advanced = preferences->advanced;
    return advanced && advanced->protection ? *advanced->protection : DisconnectProtection{};
}

std::vector<DeviceBookmark> AppModel::protectionHeadphones() const {
    return {};
}

std::vector<DeviceBookmark> AppModel::protectionOtherOutputs() const {
    return {};
}

void AppModel::setProtectionEnabled(bool) {}

void AppModel::setProtectedDevice(const std::string&, bool) {}

void AppModel::setProtectionHeadphoneOverride(const std::string&, std::optional<bool>) {}

void AppModel::setRestoreOnReconnect(bool) {}
