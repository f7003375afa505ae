// Per-application mixer operations and queries.
#include "model/app_model.h"

AppLevel AppModel::level(const std::string& appID) const {
    auto it = preferences->apps.find(appID);
    return it == preferences->apps.end() ? AppLevel{} : it->second;
}

AppLevel AppModel::effectiveLevel(const std::string& appID) const {
    return level(appID);
}

std::vector<AudioApp> AppModel::visibleApps() const {
    return {};
}

AppAudioPresentation AppModel::appPresentation(const std::string&) const {
    return {};
}

AppRoutePresentation AppModel::appRoutePresentation(const std::string&) const {
    return {};
}

std::vector<DeviceBookmark> AppModel::routeChoices(const std::string&) const {
    return {};
}

bool AppModel::boostEnabled(const std::string&) const {
    return false;
}

void AppModel::setAppVolume(const std::string&, float) {}

void AppModel::toggleAppMute(const std::string&) {}

void AppModel::toggleSolo(const std::string&) {}

void AppModel::setPlaybackChannel(PlaybackChannel, const std::string&) {}

void AppModel::setAppOutput(const std::string&, const std::optional<std::string>&) {}

void AppModel::setAppFallback(const std::string&, bool) {}

void AppModel::toggleBoost(const std::string&) {}

void AppModel::setEQ(const std::string&, const DeviceEQ&) {}

void AppModel::openEqualizer(const std::string&) {}
