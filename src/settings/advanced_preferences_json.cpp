/*
 * Turns the advanced settings and the records nested in them into JSON and back, with one writer
 * and one reader per record. A record delegates to the pairs of the records it contains, so
 * `AdvancedPreferences` drives the whole tree. Writers emit their keys in ascending byte order,
 * kept by hand; readers fetch each field by key and need no such order. A field written with `put`
 * is read with `required`, and one written with `putOptional` is read with `optional`. A new field
 * therefore needs a line in both functions, of the same kind and with the same key.
 */
#include "settings/advanced_preferences_json.h"

#include "settings/preferences_json.h"

namespace settings {
using namespace json_form;

namespace {

// Binds the element writer, which leaves the (writer, value) shape that `put` and `putOptional`
// take as their last argument. The other small writers below exist for the same reason.
void texts(JsonWriter& w, const std::vector<std::string>& values) {
    writeArray(w, values, writeText);
}
// The reading counterpart of `texts`: it fixes the element reader so that the function can be
// passed by name to `required` and `optional`.
std::vector<std::string> readTexts(const Json& value) {
    return readArray(value, readText);
}
// Serves the headphone overrides and both `boostedOutputs` maps. A stored false is an entry of its
// own, not the same as a missing key.
void boolMap(JsonWriter& w, const std::map<std::string, bool>& values) {
    writeMap(w, values, writeBool);
}
std::map<std::string, bool> readBoolMap(const Json& value) {
    return readMap(value, readBool);
}
// Used for the levels of `MultiOutputSettings`, whose keys are device keys.
void floatMap(JsonWriter& w, const std::map<std::string, float>& values) {
    writeMap(w, values, writeFloat);
}
std::map<std::string, float> readFloatMap(const Json& value) {
    return readMap(value, readFloat);
}
// Shared by the current equalizers and those of each scene, so both have the same JSON form.
void eqMap(JsonWriter& w, const std::map<std::string, DeviceEQ>& values) {
    writeMap(w, values, writeRecord<DeviceEQ>);
}
std::map<std::string, DeviceEQ> readEqMap(const Json& value) {
    return readMap(value, fromJson<DeviceEQ>);
}

} // namespace

// The theme, appearance, icon style and glass density are optional in the record and go through
// `putOptional`; the other fields hold a value at any time and use `put`.
void toJson(JsonWriter& w, const InterfaceSettings& s) {
    w.beginObject();
    putOptional(w, "appearanceMode", s.appearanceMode, writeText);
    put(w, "compact", s.compact, writeBool);
    putOptional(w, "deviceIconStyleID", s.deviceIconStyleID, writeText);
    put(w, "hudEnabled", s.hudEnabled, writeBool);
    put(w, "hudPosition", s.hudPosition, writeText);
    put(w, "hudStyle", s.hudStyle, writeText);
    putOptional(w, "panelGlassDensity", s.panelGlassDensity, writeDouble);
    put(w, "scrollVolume", s.scrollVolume, writeBool);
    put(w, "showAppIcons", s.showAppIcons, writeBool);
    put(w, "showInput", s.showInput, writeBool);
    put(w, "showStatus", s.showStatus, writeBool);
    putOptional(w, "themeID", s.themeID, writeText);
    w.endObject();
}

// The object check comes before any lookup by key. Each field of the record is assigned here, so
// the initial values of `InterfaceSettings` do not survive into the result.
template <> InterfaceSettings fromJson<InterfaceSettings>(const Json& j) {
    expectObject(j);
    InterfaceSettings s;
    s.themeID = optional(j, "themeID", readText);
    s.appearanceMode = optional(j, "appearanceMode", readText);
    s.deviceIconStyleID = optional(j, "deviceIconStyleID", readText);
    s.panelGlassDensity = optional(j, "panelGlassDensity", readDouble);
    s.compact = required(j, "compact", readBool);
    s.showInput = required(j, "showInput", readBool);
    s.showAppIcons = required(j, "showAppIcons", readBool);
    s.showStatus = required(j, "showStatus", readBool);
    s.scrollVolume = required(j, "scrollVolume", readBool);
    s.hudEnabled = required(j, "hudEnabled", readBool);
    s.hudPosition = required(j, "hudPosition", readText);
    s.hudStyle = required(j, "hudStyle", readText);
    return s;
}

// The volume takes the optional path because an output without a readable volume must stay
// distinct from one whose volume is 0.
void toJson(JsonWriter& w, const ProtectedOutputVolume& v) {
    w.beginObject();
    put(w, "muted", v.muted, writeBool);
    putOptional(w, "volume", v.volume, writeFloat);
    w.endObject();
}

template <> ProtectedOutputVolume fromJson<ProtectedOutputVolume>(const Json& j) {
    expectObject(j);
    ProtectedOutputVolume v;
    v.volume = optional(j, "volume", readFloat);
    v.muted = required(j, "muted", readBool);
    return v;
}

// Stores the running state of protection (`latchedDeviceID`, `savedOutputs`) beside the user's
// choices, so a load gets back which device latched the silence and what each output's volume and
// mute were before it.
void toJson(JsonWriter& w, const DisconnectProtection& p) {
    w.beginObject();
    putOptional(w, "automaticHeadphoneIDs", p.automaticHeadphoneIDs, texts);
    put(w, "deviceIDs", p.deviceIDs, texts);
    put(w, "enabled", p.enabled, writeBool);
    putOptional(w, "excludedDeviceIDs", p.excludedDeviceIDs, texts);
    putOptional(w, "headphoneOverrides", p.headphoneOverrides, boolMap);
    putOptional(w, "latchedDeviceID", p.latchedDeviceID, writeText);
    put(w, "restoreOnReconnect", p.restoreOnReconnect, writeBool);
    // The map holds records rather than plain values, so the lambda names the record writer for
    // its entries; the map's keys are device UIDs.
    putOptional(w, "savedOutputs", p.savedOutputs,
                [](JsonWriter& out, const auto& m) { writeMap(out, m, writeRecord<ProtectedOutputVolume>); });
    w.endObject();
}

// The three optional id collections keep absent apart from empty. Do not replace a missing one by
// an empty container here, since the two compare as different in `DisconnectProtection`.
template <> DisconnectProtection fromJson<DisconnectProtection>(const Json& j) {
    expectObject(j);
    DisconnectProtection p;
    p.latchedDeviceID = optional(j, "latchedDeviceID", readText);
    p.savedOutputs = optional(j, "savedOutputs",
                              [](const Json& m) { return readMap(m, fromJson<ProtectedOutputVolume>); });
    p.enabled = required(j, "enabled", readBool);
    p.deviceIDs = required(j, "deviceIDs", readTexts);
    p.restoreOnReconnect = required(j, "restoreOnReconnect", readBool);
    p.excludedDeviceIDs = optional(j, "excludedDeviceIDs", readTexts);
    p.automaticHeadphoneIDs = optional(j, "automaticHeadphoneIDs", readTexts);
    p.headphoneOverrides = optional(j, "headphoneOverrides", readBoolMap);
    return p;
}

// `backgroundAppIDs` is written even though it is reserved: dropping it would lose the stored list
// on the next save and leave the reader's `required` key unwritten.
void toJson(JsonWriter& w, const CallDucking& c) {
    w.beginObject();
    put(w, "backgroundAppIDs", c.backgroundAppIDs, texts);
    put(w, "enabled", c.enabled, writeBool);
    put(w, "remainingVolume", c.remainingVolume, writeFloat);
    put(w, "triggerAppIDs", c.triggerAppIDs, texts);
    w.endObject();
}

// `remainingVolume` comes from the JSON like the other fields; the 0.25 set in the struct is
// overwritten, not used as a fallback value.
template <> CallDucking fromJson<CallDucking>(const Json& j) {
    expectObject(j);
    CallDucking c;
    c.enabled = required(j, "enabled", readBool);
    c.triggerAppIDs = required(j, "triggerAppIDs", readTexts);
    c.backgroundAppIDs = required(j, "backgroundAppIDs", readTexts);
    c.remainingVolume = required(j, "remainingVolume", readFloat);
    return c;
}

// Written both at the top level and inside each scene, so a change of keys here alters both
// places.
void toJson(JsonWriter& w, const MultiOutputSettings& m) {
    w.beginObject();
    put(w, "devices", m.devices, texts);
    put(w, "enabled", m.enabled, writeBool);
    put(w, "levels", m.levels, floatMap);
    w.endObject();
}

// The device list and the level map are read independently; nothing here checks that each device
// has a level or that each level belongs to a listed device.
template <> MultiOutputSettings fromJson<MultiOutputSettings>(const Json& j) {
    expectObject(j);
    MultiOutputSettings m;
    m.enabled = required(j, "enabled", readBool);
    m.devices = required(j, "devices", readTexts);
    m.levels = required(j, "levels", readFloatMap);
    return m;
}

// A scene carries its own application levels, equalizers and multi-output settings in full instead
// of referring to the current ones, so later changes to those do not alter a stored scene.
void toJson(JsonWriter& w, const AudioScene& s) {
    w.beginObject();
    put(w, "apps", s.apps, [](JsonWriter& out, const auto& m) { writeMap(out, m, writeRecord<AppLevel>); });
    putOptional(w, "boostedOutputs", s.boostedOutputs, boolMap);
    put(w, "equalizers", s.equalizers, eqMap);
    put(w, "id", s.id, writeText);
    putOptional(w, "inputDeviceID", s.inputDeviceID, writeText);
    put(w, "inputMuted", s.inputMuted, writeBool);
    putOptional(w, "inputVolume", s.inputVolume, writeFloat);
    put(w, "multiOutput", s.multiOutput, writeRecord<MultiOutputSettings>);
    put(w, "name", s.name, writeText);
    putOptional(w, "outputDeviceID", s.outputDeviceID, writeText);
    put(w, "processingEnabled", s.processingEnabled, writeBool);
    put(w, "systemMuted", s.systemMuted, writeBool);
    put(w, "systemVolume", s.systemVolume, writeFloat);
    w.endObject();
}

// The id is taken from the JSON and not made anew: `sceneShortcuts` is keyed by it, and a fresh id
// would detach the scene's shortcut.
template <> AudioScene fromJson<AudioScene>(const Json& j) {
    expectObject(j);
    AudioScene s;
    s.id = required(j, "id", readText);
    s.name = required(j, "name", readText);
    s.inputDeviceID = optional(j, "inputDeviceID", readText);
    s.outputDeviceID = optional(j, "outputDeviceID", readText);
    s.systemVolume = required(j, "systemVolume", readFloat);
    s.inputVolume = optional(j, "inputVolume", readFloat);
    s.systemMuted = required(j, "systemMuted", readBool);
    s.inputMuted = required(j, "inputMuted", readBool);
    // Each entry becomes an `AppLevel` through that record's own reader; the lambda only fixes
    // which reader is used for the map's values.
    s.apps = required(j, "apps", [](const Json& m) { return readMap(m, fromJson<AppLevel>); });
    s.processingEnabled = required(j, "processingEnabled", readBool);
    s.equalizers = required(j, "equalizers", readEqMap);
    s.multiOutput = required(j, "multiOutput", fromJson<MultiOutputSettings>);
    s.boostedOutputs = optional(j, "boostedOutputs", readBoolMap);
    return s;
}

// Byte order puts capitals before small letters, which decides three close pairs: "autoOutput"
// before "automaticInputIDs", "equalizerPresets" before "equalizers", and "sceneShortcuts" before
// "scenes".
void toJson(JsonWriter& w, const AdvancedPreferences& a) {
    w.beginObject();
    put(w, "autoInput", a.autoInput, writeBool);
    put(w, "autoOutput", a.autoOutput, writeBool);
    putOptional(w, "automaticInputIDs", a.automaticInputIDs, texts);
    putOptional(w, "automaticOutputIDs", a.automaticOutputIDs, texts);
    putOptional(w, "boostedOutputs", a.boostedOutputs, boolMap);
    putOptional(w, "callDucking", a.callDucking, writeRecord<CallDucking>);
    putOptional(w, "equalizerPresets", a.equalizerPresets,
                [](JsonWriter& out, const auto& v) { writeArray(out, v, writeRecord<EqualizerPreset>); });
    put(w, "equalizers", a.equalizers, eqMap);
    put(w, "interface", a.interface, writeRecord<InterfaceSettings>);
    put(w, "multiOutput", a.multiOutput, writeRecord<MultiOutputSettings>);
    putOptional(w, "protection", a.protection, writeRecord<DisconnectProtection>);
    putOptional(w, "sceneShortcuts", a.sceneShortcuts,
                [](JsonWriter& out, const auto& m) { writeMap(out, m, writeRecord<Shortcut>); });
    // Scenes are a list, not a map by id, because their order is the user's and `moveScene`
    // changes it.
    put(w, "scenes", a.scenes,
        [](JsonWriter& out, const auto& v) { writeArray(out, v, writeRecord<AudioScene>); });
    w.endObject();
}

// Reads the whole tree; each nested record is checked to be an object by its own reader.
// Protection, call ducking, shortcuts and presets may be absent, while `interface`, `equalizers`,
// `multiOutput` and `scenes` are required even when they hold nothing.
template <> AdvancedPreferences fromJson<AdvancedPreferences>(const Json& j) {
    expectObject(j);
    AdvancedPreferences a;
    a.protection = optional(j, "protection", fromJson<DisconnectProtection>);
    a.callDucking = optional(j, "callDucking", fromJson<CallDucking>);
    a.sceneShortcuts =
        optional(j, "sceneShortcuts", [](const Json& m) { return readMap(m, fromJson<Shortcut>); });
    a.equalizerPresets = optional(j, "equalizerPresets",
                                  [](const Json& v) { return readArray(v, fromJson<EqualizerPreset>); });
    a.autoOutput = required(j, "autoOutput", readBool);
    a.autoInput = required(j, "autoInput", readBool);
    // Absent has a meaning for both automatic lists: `seedAutomaticDevices` fills only an absent
    // list. Reading a missing key as an empty list would stop that seeding for good.
    a.automaticOutputIDs = optional(j, "automaticOutputIDs", readTexts);
    a.automaticInputIDs = optional(j, "automaticInputIDs", readTexts);
    a.interface = required(j, "interface", fromJson<InterfaceSettings>);
    a.equalizers = required(j, "equalizers", readEqMap);
    a.multiOutput = required(j, "multiOutput", fromJson<MultiOutputSettings>);
    a.scenes = required(j, "scenes", [](const Json& v) { return readArray(v, fromJson<AudioScene>); });
    a.boostedOutputs = optional(j, "boostedOutputs", readBoolMap);
    return a;
}

} // namespace settings
