/*
 * Converts equaliser settings and presets to and from JSON, with a preset nesting its DeviceEQ
 * under "eq". Each toJson and its fromJson must agree on keys and value types.
 */
#include "settings/device_eq_json.h"

namespace settings {
using namespace json_form;

namespace {
void floats(JsonWriter& w, const std::vector<float>& values) {
    writeArray(w, values, writeFloat);
}
std::vector<float> readFloats(const Json& value) {
    return readArray(value, readFloat);
}
} // namespace

void toJson(JsonWriter& w, const DeviceEQ& eq) {
    w.beginObject();
    putOptional(w, "automaticHeadroom", eq.automaticHeadroom, writeBool);
    put(w, "bands", eq.bands, floats);
    put(w, "enabled", eq.enabled, writeBool);
    putOptional(w, "legacyBands", eq.legacyBands, floats);
    putOptional(w, "preamp", eq.preamp, writeFloat);
    putOptional(w, "tenBand", eq.tenBand, writeBool);
    w.endObject();
}

template <> DeviceEQ fromJson<DeviceEQ>(const Json& j) {
    expectObject(j);
    DeviceEQ eq;
    // Just these two members are required. The others may be absent, which has a meaning of its
    // own in DeviceEQ: no tenBand is the five-band layout, and no automaticHeadroom counts as on.
    eq.enabled = required(j, "enabled", readBool);
    // No count or range is enforced here; DeviceEQ::normalizedBands does that when the gains are
    // used.
    eq.bands = required(j, "bands", readFloats);
    eq.tenBand = optional(j, "tenBand", readBool);
    eq.preamp = optional(j, "preamp", readFloat);
    eq.automaticHeadroom = optional(j, "automaticHeadroom", readBool);
    eq.legacyBands = optional(j, "legacyBands", readFloats);
    return eq;
}

void toJson(JsonWriter& w, const EqualizerPreset& preset) {
    w.beginObject();
    // Naming the record type lets writeRecord pick the right toJson overload.
    put(w, "eq", preset.eq, writeRecord<DeviceEQ>);
    put(w, "id", preset.id, writeText);
    put(w, "name", preset.name, writeText);
    w.endObject();
}

template <> EqualizerPreset fromJson<EqualizerPreset>(const Json& j) {
    expectObject(j);
    EqualizerPreset preset;
    preset.id = required(j, "id", readText);
    preset.name = required(j, "name", readText);
    preset.eq = required(j, "eq", fromJson<DeviceEQ>);
    return preset;
}

} // namespace settings
