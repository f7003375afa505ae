/*
 * Builds the automatic-switching page's state from the model, once for output and once for input.
 * The devices listed for a direction become included rows in priority order, and the rest of the
 * catalog that supports the direction becomes the candidates. Both directions read one copy of the
 * effective preferences, so their switches, lists and the icon style belong together.
 */
#include "ui/settings/settings_automatic_state.h"

#include "audio/bluetooth_audio.h"
#include "model/app_model.h"

#include <algorithm>

namespace ui {

namespace {

AutomaticDeviceLine line(const DeviceBookmark& bookmark, bool input, bool included,
                         const std::vector<AudioDevice>& devices) {
    AutomaticDeviceLine l;
    l.bookmark = bookmark;
    l.name = bookmark.displayName();
    l.included = included;
    // The bookmark is matched against the live devices for this direction; no match marks the line
    // offline, but it stays in the list.
    l.offline = !BluetoothAudio::resolve(bookmark, input, devices).has_value();
    l.accessibleName = "将 " + l.name + " 加入自动" + std::string(input ? "输入" : "输出") + "候选";
    return l;
}

AutomaticDirectionState direction(const AppModel& model, const AdvancedPreferences& advanced, bool input) {
    AutomaticDirectionState state;
    state.input = input;
    state.enabled = input ? advanced.autoInput : advanced.autoOutput;
    const std::vector<AudioDevice>& devices = model.devices.get();
    const std::vector<DeviceBookmark> listed = advanced.automaticDevices(input, model.catalogEntries());
    for (const DeviceBookmark& bookmark : listed)
        state.rows.push_back(line(bookmark, input, true, devices));
    // Visibility is not consulted: a hidden device can still be a candidate.
    for (const DeviceBookmark& bookmark : model.catalogEntries()) {
        // The direction's own capability flag decides, so a device that supports both can be a
        // candidate in each direction.
        if (!(input ? bookmark.supportsInput : bookmark.supportsOutput)) continue;
        // Matching by id keeps a listed device out of the candidates. With B and A listed and a
        // catalog of A, C, B, all supporting the direction, the rows are B, A and the only
        // candidate is C.
        const bool isListed = std::any_of(listed.begin(), listed.end(),
                                          [&](const DeviceBookmark& b) { return b.id == bookmark.id; });
        if (!isListed) state.candidates.push_back(line(bookmark, input, false, devices));
    }
    return state;
}

} // namespace

std::string AutomaticDirectionState::switchTitle() const {
    return "自动选择" + std::string(word()) + "设备";
}

std::string AutomaticDirectionState::heading() const {
    return std::string(word()) + "优先级";
}

std::vector<std::string> AutomaticDirectionState::ids() const {
    std::vector<std::string> ids;
    ids.reserve(rows.size());
    for (const AutomaticDeviceLine& row : rows)
        ids.push_back(row.bookmark.id);
    return ids;
}

AutomaticRulesState AutomaticRulesState::of(const AppModel& model) {
    const AdvancedPreferences advanced = model.effectiveAdvanced();
    AutomaticRulesState state;
    state.output = direction(model, advanced, false);
    state.input = direction(model, advanced, true);
    state.iconStyle = advanced.interface.iconStyle();
    return state;
}

} // namespace ui
