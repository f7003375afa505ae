/*
 * Reads the ducked call and the transient notice into one value and replaces the held one only
 * when a fresh read differs.
 */
#include "ui/panel/automation_bridge.h"

namespace ui {

AutomationStatusState AutomationStatusState::of(const AppModel& model) {
    const CallDuckingState& call = model.callState.get();
    AutomationStatusState s;
    s.showsCall = call.active;
    // A pause counts only during an active call, so a leftover flag cannot show the resume text.
    s.paused = call.active && call.paused;
    s.notice = model.transientNotice.get();
    return s;
}

AutomationStatusBridge::AutomationStatusBridge(AppModel& model, QObject* parent)
    : ModelTurnBridge(model, {ModelField::callState, ModelField::transientNotice}, parent),
      state_(AutomationStatusState::of(model)) {}

void AutomationStatusBridge::update() {
    AutomationStatusState next = AutomationStatusState::of(model());
    if (next != state_) change([&] { state_ = std::move(next); });
}

// Leaves state_ alone; only update() replaces it.
void AutomationStatusBridge::toggleCallDuckingPause() {
    model().toggleCallDuckingPause();
}

} // namespace ui
