// Bluetooth scanning and the pending selections that connect a Bluetooth device and make it the default.
#include "model/app_model.h"

void AppModel::scanBluetooth() {}

void AppModel::beginBluetoothSelection(const DeviceBookmark&, bool) {}

void AppModel::cancelConnection(bool) {}

void AppModel::resolvePendingSelections() {}

void AppModel::clearConnectionNotice(const std::string&, bool) {}

void AppModel::retryDeviceConnectionNotice() {}

void AppModel::openBluetoothSettings() {}
