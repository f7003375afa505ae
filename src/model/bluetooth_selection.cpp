// Bluetooth scanning and the pending selections that connect a Bluetooth device and make it the default.
#include "model/app_model.h"

void AppModel::scanBluetooth() {}

void AppModel::beginBluetoothSelection(const DeviceBookmark&, bool) {}

void AppModel::cancelConnection(bool input) {
    auto it = pending.find(input);
    if (it == pending.end()) return;
    const std::string key = std::string(input ? "true" : "false") + ":" + it->second.bookmark.id;
    pending.erase(it);
    if (connectionLabels->count(key)) connectionLabels.edit().erase(key);
}

void AppModel::resolvePendingSelections() {}

void AppModel::clearConnectionNotice(const std::string&, bool) {}

void AppModel::retryDeviceConnectionNotice() {}

void AppModel::openBluetoothSettings() {}
