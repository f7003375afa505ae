// JSON form of AdvancedPreferences and every record nested in it.
#pragma once

#include "settings/advanced_preferences.h"
#include "settings/device_eq_json.h"
#include "settings/json_form.h"

namespace settings {

// Overloads chosen by the record's type. A record added to the tree needs one here and a matching
// `fromJson` below.
void toJson(JsonWriter& w, const InterfaceSettings& value);
void toJson(JsonWriter& w, const ProtectedOutputVolume& value);
void toJson(JsonWriter& w, const DisconnectProtection& value);
void toJson(JsonWriter& w, const CallDucking& value);
void toJson(JsonWriter& w, const MultiOutputSettings& value);
void toJson(JsonWriter& w, const AudioScene& value);
void toJson(JsonWriter& w, const AdvancedPreferences& value);

// These are explicit specializations, which C++ requires to be declared before any use that would
// instantiate the general template for the same record. Code that reads one of these records must
// therefore include this header first.
template <> InterfaceSettings fromJson<InterfaceSettings>(const Json& value);
template <> ProtectedOutputVolume fromJson<ProtectedOutputVolume>(const Json& value);
template <> DisconnectProtection fromJson<DisconnectProtection>(const Json& value);
template <> CallDucking fromJson<CallDucking>(const Json& value);
template <> MultiOutputSettings fromJson<MultiOutputSettings>(const Json& value);
template <> AudioScene fromJson<AudioScene>(const Json& value);
template <> AdvancedPreferences fromJson<AdvancedPreferences>(const Json& value);

} // namespace settings
