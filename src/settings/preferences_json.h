// JSON form of the root settings records and of the whole settings document.
#pragma once

#include "settings/advanced_preferences_json.h"
#include "settings/json_form.h"
#include "settings/preferences.h"

#include <string>
#include <string_view>

namespace settings {

void toJson(JsonWriter& w, const AppLevel& value);
void toJson(JsonWriter& w, const Shortcut& value);
void toJson(JsonWriter& w, const DeviceBookmark& value);
void toJson(JsonWriter& w, const DeviceListPreferences& value);
void toJson(JsonWriter& w, const Preferences& value);

template <> AppLevel fromJson<AppLevel>(const Json& value);
template <> Shortcut fromJson<Shortcut>(const Json& value);
template <> DeviceBookmark fromJson<DeviceBookmark>(const Json& value);
template <> DeviceListPreferences fromJson<DeviceListPreferences>(const Json& value);
template <> Preferences fromJson<Preferences>(const Json& value);

// The settings file's bytes for a document: indented, members sorted, shortest numbers. Throws
// EncodeError (nothing is written by the caller then). Any thread.
std::string encodeDocument(const Preferences& preferences);

// Reads a settings document exactly as stored (no clamping; the store clamps). Throws DecodeError.
Preferences decodeDocument(std::string_view bytes);

} // namespace settings
