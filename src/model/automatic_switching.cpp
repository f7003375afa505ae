// Automatic switching of the default devices by the user's priority lists. It acts only on a device
// topology that has been stable for a while and that nobody has handled yet, so it never undoes a choice
// the user made for the devices present now.
#include "audio/hal.h"
#include "model/app_model.h"
#include "platform/core_audio.h"

#include <algorithm>

namespace {

// Wall-clock seconds a topology must stay unchanged before the rules act on it.
constexpr double kStableTopology = 1.5;

} // namespace

std::string AppModel::currentRuleTopology() const {
    std::vector<std::string> entries;
    for (const DeviceBookmark& bookmark : catalogEntries()) {
        auto output = BluetoothAudio::resolve(bookmark, false, devices);
        auto input = BluetoothAudio::resolve(bookmark, true, devices);
        entries.push_back(bookmark.id + ":" + std::to_string(output ? output->id : 0) + ":" +
                          std::to_string(input ? input->id : 0));
    }
    std::sort(entries.begin(), entries.end());
    std::string topology;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) topology += '|';
        topology += entries[i];
    }
    return topology;
}

void AppModel::applyAutomaticRules(bool force, std::optional<bool> onlyInput) {
    const std::string topology = currentRuleTopology();
    const double now = platform::dispatcher().wallClock();
    // A wall clock set back restarts the wait rather than stretching it by the size of the step.
    if (candidateRuleTopology != topology || now < ruleStableSince) {
        candidateRuleTopology = topology;
        ruleStableSince = now;
    }
    if (!force && now - ruleStableSince < kStableTopology) return;
    if (sceneToApply) return;
    if (!connectionLabels->empty()) return;

    const bool changed = force || acceptedRuleTopology != topology;
    // Marked before anything is switched: a switch that fails or finds nothing is not retried on this
    // topology unless forced.
    if (!onlyInput) acceptedRuleTopology = topology;
    if (!changed) return;

    for (bool input : DeviceRulePolicy::enabledDirections(effectiveAdvanced(), onlyInput)) {
        const std::vector<DeviceBookmark> listed = automaticDevices(input);
        std::optional<AudioDevice> device;
        auto first = std::find_if(listed.begin(), listed.end(), [&](const DeviceBookmark& bookmark) {
            device = BluetoothAudio::resolve(bookmark, input, devices);
            return device.has_value();
        });
        if (first == listed.end()) continue;
        // Only the first available device counts; when it is already the default nothing is written.
        const std::optional<DeviceBookmark> current = selectedBookmark(input);
        if (current && current->id == first->id) continue;
        const DeviceBookmark chosen = *first;
        if (chosen.bluetoothAddress)
            beginBluetoothSelection(chosen, input);
        else
            makeDefaultDirectly(*device, input);
    }
}

std::vector<DeviceBookmark> AppModel::automaticDevices(bool input) const {
    return effectiveAdvanced().automaticDevices(input, catalogEntries());
}

void AppModel::setAutomatic(bool input, bool enabled) {
    AdvancedPreferences advanced = effectiveAdvanced();
    (input ? advanced.autoInput : advanced.autoOutput) = enabled;
    updateAdvanced(advanced);
    if (!enabled) return;
    applyAutomaticRules(true, input);
    refresh(false);
}

// List edits only reorder: they take effect at the next topology change or forced run.
void AppModel::setAutomaticDevice(const std::string& id, bool input, bool included) {
    const AdvancedPreferences before = effectiveAdvanced();
    AdvancedPreferences after = before;
    after.setAutomaticDevice(id, input, included, catalogEntries());
    if (after == before) return;
    preferences.edit().advanced = std::move(after);
    save();
}

void AppModel::moveAutomaticDevice(const std::string& id, bool input, std::int64_t offset) {
    const AdvancedPreferences before = effectiveAdvanced();
    AdvancedPreferences after = before;
    after.moveAutomaticDevice(id, input, offset, catalogEntries());
    if (after == before) return;
    preferences.edit().advanced = std::move(after);
    save();
}

// Unlike a manual selection this stops no session, ends no protection and starts no refresh.
void AppModel::makeDefaultDirectly(const AudioDevice& device, bool input) {
    try {
        HAL::check(writeSystemDefaultDevice(device.id, input), "设置音频属性", false);
    } catch (const AudioFailure& failure) {
        errorMessage = "自动切换失败：" + failure.localizedDescription();
        return;
    }
    (input ? inputID : outputID) = device.id;
}
