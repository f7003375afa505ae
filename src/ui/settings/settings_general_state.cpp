/*
 * Builds the general page's snapshot by copying plain values out of the model. The result keeps no
 * reference to the model, so an older snapshot can be compared with a newer one field by field.
 */
#include "ui/settings/settings_general_state.h"

#include "model/app_model.h"

namespace ui {

GeneralPageState GeneralPageState::of(const AppModel& model) {
    const Preferences& preferences = model.preferences.get();
    GeneralPageState state;
    state.processingEnabled = preferences.processingEnabled;
    state.rememberApps = preferences.rememberApps;
    state.rememberDevices = preferences.rememberDevices;
    state.protectionEnabled = model.protectionSettings().enabled;
    state.loginEnabled = model.loginEnabled.get();
    state.showsLoginApproval = model.loginNeedsApproval.get();
    state.scrollVolume = model.effectiveAdvanced().interface.scrollVolume;
    return state;
}

} // namespace ui
