/*
 * Copies what the page needs out of the model into plain values, so two results can be compared
 * with == and an equal one ignored. MixerPageState::make() runs the section builder once per
 * direction, the input one only when inputs are shown.
 */
#include "ui/panel/mixer_page_state.h"

#include "model/app_model.h"
#include "ui/panel/device_section_state.h"

#include <algorithm>

namespace ui {

DeviceSectionState DeviceSectionState::make(const AppModel& model, bool input) {
    DeviceSectionState s;
    s.input = input;
    s.current = model.selectedBookmark(input);
    s.others = model.shownDevices(input);
    // Matched by bookmark id; without a current device the list stays whole.
    if (s.current) std::erase_if(s.others, [&](const DeviceBookmark& b) { return b.id == s.current->id; });
    return s;
}

MixerPageState MixerPageState::make(const AppModel& model) {
    MixerPageState s;
    const InterfaceSettings& interface = effectiveInterface(model);
    s.compact = interface.compact;
    s.output = DeviceSectionState::make(model, false);
    if (interface.showInput) s.input = DeviceSectionState::make(model, true);
    s.soloAppID = model.soloAppID.get();
    s.processingEnabled = model.preferences.get().processingEnabled;
    for (const AudioApp& app : model.visibleApps())
        s.appIDs.push_back(app.id);
    return s;
}

} // namespace ui
