// The advanced-settings commit and the multi-output operations.
#include "model/app_model.h"
#include "platform/dispatch.h"
#include "settings/stored_levels.h"

#include <algorithm>

namespace {
constexpr std::size_t kMinMultiDevices = 2;
constexpr std::size_t kMaxMultiDevices = 4;
} // namespace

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

// Neither ducking nor protection depends on the switch, so this skips the full commit; failed sessions are
// rebuilt because the routes of every application without an own output change.
void AppModel::setMultiEnabled(bool enabled) {
    AdvancedPreferences advanced = effectiveAdvanced();
    if (enabled && advanced.multiOutput.devices.size() < kMinMultiDevices) {
        errorMessage = std::string("请先勾选至少两个输出设备。");
        return;
    }
    advanced.multiOutput.enabled = enabled;
    preferences.edit().advanced = std::move(advanced);
    save();
    engine->retry();
    reconcile();
}

void AppModel::setMultiDevice(const std::string& id, bool included) {
    AdvancedPreferences advanced = effectiveAdvanced();
    MultiOutputSettings& multi = advanced.multiOutput;
    // Counted before the id is looked up: with four chosen, choosing one of them again is refused too.
    if (included && multi.devices.size() >= kMaxMultiDevices) {
        errorMessage = std::string("最多同时选择四个输出设备。");
        return;
    }
    std::erase(multi.devices, id);
    if (included) multi.devices.push_back(id);
    if (multi.devices.size() < kMinMultiDevices) multi.enabled = false;
    updateAdvanced(advanced);
}

void AppModel::setMultiVolume(const std::string& id, float value) {
    AdvancedPreferences advanced = effectiveAdvanced();
    advanced.multiOutput.levels[id] = settings::storedLevel(value);
    updateAdvanced(advanced);
}
