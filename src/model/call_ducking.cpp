// Call ducking: detecting calls, the ducking table and its settings.
#include "model/app_model.h"

void AppModel::updateCallDucking() {}

std::map<std::string, float> AppModel::duckingLevels() const {
    return {};
}

void AppModel::setCallDucking(const CallDuckingChange&) {}

void AppModel::toggleCallDuckingPause() {}

void CallDuckingChange::apply(CallDucking&) const {}
