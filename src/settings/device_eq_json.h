// JSON form of DeviceEQ and EqualizerPreset.
#pragma once

#include "settings/device_eq.h"
#include "settings/json_form.h"

namespace settings {

// Writers list the members in sorted order (the writer checks it).
void toJson(JsonWriter& w, const DeviceEQ& eq);
void toJson(JsonWriter& w, const EqualizerPreset& preset);
template <> DeviceEQ fromJson<DeviceEQ>(const Json& value);
template <> EqualizerPreset fromJson<EqualizerPreset>(const Json& value);

// Adapts an overloaded record writer to the member helpers.
template <class T> void writeRecord(JsonWriter& w, const T& value) {
    toJson(w, value);
}

} // namespace settings
