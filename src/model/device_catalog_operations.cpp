// The remembered-device catalog kept in step with the live devices, its editing, and the selection of
// default devices. (outputBookmarks and selectedBookmark live in refresh_cycle.cpp.)
#include "model/app_model.h"

void AppModel::updateDeviceCatalog(bool) {}

std::vector<DeviceBookmark> AppModel::shownDevices(bool) const {
    return {};
}

void AppModel::renameDevice(const std::string&, const std::string&) {}

void AppModel::moveDevice(const std::string&, std::int64_t) {}

void AppModel::setDeviceVisible(const DeviceBookmark&, bool, bool) {}

void AppModel::setRememberDevices(bool) {}

void AppModel::selectBookmark(const DeviceBookmark&, bool) {}

void AppModel::selectDevice(AudioObjectID, bool) {}

void AppModel::migrateTransientDeviceReferences(const std::map<std::string, std::string>&,
                                                const std::vector<DeviceBookmark>&) {}
