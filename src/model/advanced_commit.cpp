// The advanced-settings commit and the multi-output operations.
#include "model/app_model.h"
#include "platform/dispatch.h"

// Every advanced change ends here, so derived states, the file and the engine follow in one order. It runs
// whether or not the record changed.
void AppModel::updateAdvanced(const AdvancedPreferences& advanced) {
    preferences.edit().advanced = advanced;
    updateCallDucking();
    updateDisconnectProtection(platform::dispatcher().uptime());
    save();
    reconcile();
    if (onInterfaceChanged) onInterfaceChanged();
}

void AppModel::setMultiEnabled(bool) {}

void AppModel::setMultiDevice(const std::string&, bool) {}

void AppModel::setMultiVolume(const std::string&, float) {}
