/*
 * Turns the settings records into JSON and back, with a writer and a reader per record, nested
 * from the root Preferences down to app levels, shortcuts and device bookmarks. encodeDocument and
 * decodeDocument run the root pair over a whole document. Writer and reader share no table of
 * member names, so renaming or adding a member means changing both. The writers put members in
 * alphabetical order, while the readers look them up by name in any order. Values are checked for
 * known channels and connections, and volumes pass through unclamped.
 */
#include "settings/preferences_json.h"

#include <string>

namespace settings {
using namespace json_form;

namespace {

// A number that playbackChannel() does not know throws instead of being dropped. The error ends
// the decoding of the whole document, and PreferencesStore::load() then treats the settings file
// as damaged.
PlaybackChannel readPlaybackChannel(const Json& value) {
    auto raw = readUInt32(value);
    auto channel = playbackChannel(raw);
    if (!channel)
        throw DecodeError(DecodeError::Kind::unknownValue, "不是已知的声道（" + std::to_string(raw) + "）");
    return *channel;
}

// An enum variable can hold a number outside its named values, so the cast result goes through the
// same check as in the reader. What is written here can therefore be read back.
void writePlaybackChannel(JsonWriter& w, PlaybackChannel channel) {
    auto raw = static_cast<std::uint32_t>(channel);
    if (!playbackChannel(raw)) throw EncodeError("不是已知的声道（" + std::to_string(raw) + "）");
    w.unsignedInteger(raw);
}

DeviceConnection readConnection(const Json& value) {
    auto raw = readText(value);
    auto connection = deviceConnection(raw);
    if (!connection) throw DecodeError(DecodeError::Kind::unknownValue, "不是已知的连接方式");
    return *connection;
}

// Compares against a fixed list before asking for the text. A connection added to the enum must be
// added here too, or encoding any bookmark that uses it throws. PreferencesStore::save() encodes
// the settings before it writes, so such a throw leaves both files as they were.
void writeConnection(JsonWriter& w, DeviceConnection connection) {
    for (auto known : {DeviceConnection::bluetooth, DeviceConnection::usb, DeviceConnection::wired,
                       DeviceConnection::airplay})
        if (connection == known) return w.text(rawValue(connection));
    throw EncodeError("不是已知的连接方式");
}

} // namespace

void toJson(JsonWriter& w, const AppLevel& level) {
    w.beginObject();
    putOptional(w, "followSystemWhenOffline", level.followSystemWhenOffline, writeBool);
    put(w, "muted", level.muted, writeBool);
    putOptional(w, "outputDeviceID", level.outputDeviceID, writeText);
    putOptional(w, "singleEar", level.singleEar, writePlaybackChannel);
    put(w, "volume", level.volume, writeFloat);
    w.endObject();
}

template <> AppLevel fromJson<AppLevel>(const Json& j) {
    expectObject(j);
    AppLevel level;
    level.singleEar = optional(j, "singleEar", readPlaybackChannel);
    // Taken as stored: a volume of 1.5 stays 1.5 here and is brought into 0...1 by
    // PreferencesStore::decode() afterwards.
    level.volume = required(j, "volume", readFloat);
    level.muted = required(j, "muted", readBool);
    level.outputDeviceID = optional(j, "outputDeviceID", readText);
    level.followSystemWhenOffline = optional(j, "followSystemWhenOffline", readBool);
    return level;
}

void toJson(JsonWriter& w, const Shortcut& s) {
    w.beginObject();
    put(w, "key", s.key, writeUInt32);
    put(w, "label", s.label, writeText);
    put(w, "modifiers", s.modifiers, writeUInt32);
    w.endObject();
}

template <> Shortcut fromJson<Shortcut>(const Json& j) {
    expectObject(j);
    Shortcut s;
    s.key = required(j, "key", readUInt32);
    s.modifiers = required(j, "modifiers", readUInt32);
    s.label = required(j, "label", readText);
    return s;
}

void toJson(JsonWriter& w, const DeviceBookmark& b) {
    w.beginObject();
    putOptional(w, "alias", b.alias, writeText);
    putOptional(w, "bluetoothAddress", b.bluetoothAddress, writeText);
    // The one bookmark member whose writer can refuse a value by its meaning; outputKind below
    // goes out as plain text.
    putOptional(w, "connection", b.connection, writeConnection);
    put(w, "id", b.id, writeText);
    putOptional(w, "inputUID", b.inputUID, writeText);
    put(w, "name", b.name, writeText);
    putOptional(w, "outputKind", b.outputKind, writeText);
    putOptional(w, "outputUID", b.outputUID, writeText);
    put(w, "showInput", b.showInput, writeBool);
    put(w, "showOutput", b.showOutput, writeBool);
    put(w, "supportsInput", b.supportsInput, writeBool);
    put(w, "supportsOutput", b.supportsOutput, writeBool);
    put(w, "symbol", b.symbol, writeText);
    w.endObject();
}

template <> DeviceBookmark fromJson<DeviceBookmark>(const Json& j) {
    expectObject(j);
    DeviceBookmark b;
    b.id = required(j, "id", readText);
    b.name = required(j, "name", readText);
    b.symbol = required(j, "symbol", readText);
    b.inputUID = optional(j, "inputUID", readText);
    b.outputUID = optional(j, "outputUID", readText);
    b.bluetoothAddress = optional(j, "bluetoothAddress", readText);
    b.supportsInput = required(j, "supportsInput", readBool);
    b.supportsOutput = required(j, "supportsOutput", readBool);
    b.showInput = required(j, "showInput", readBool);
    b.showOutput = required(j, "showOutput", readBool);
    b.alias = optional(j, "alias", readText);
    // Kept as free text, so an unfamiliar kind survives a load and save unchanged;
    // DisconnectProtection then infers a kind from the name and symbol. An unfamiliar connection,
    // by contrast, fails the document.
    b.outputKind = optional(j, "outputKind", readText);
    b.connection = optional(j, "connection", readConnection);
    return b;
}

void toJson(JsonWriter& w, const DeviceListPreferences& list) {
    w.beginObject();
    put(w, "devices", list.devices,
        [](JsonWriter& out, const auto& v) { writeArray(out, v, writeRecord<DeviceBookmark>); });
    putOptional(w, "relatedInputs", list.relatedInputs,
                [](JsonWriter& out, const auto& m) { writeMap(out, m, writeText); });
    w.endObject();
}

template <> DeviceListPreferences fromJson<DeviceListPreferences>(const Json& j) {
    expectObject(j);
    DeviceListPreferences list;
    // The bookmarks are read by the full record reader, so one that throws fails the list and with
    // it the document; no bookmark is skipped.
    list.devices =
        required(j, "devices", [](const Json& v) { return readArray(v, fromJson<DeviceBookmark>); });
    list.relatedInputs = optional(j, "relatedInputs", [](const Json& m) { return readMap(m, readText); });
    return list;
}

// The order of these calls is part of the file's sorted form: a new member belongs at its
// alphabetical place, as "deviceList" comes before "deviceVolumes". The maps are std::map, which
// iterates by key, so equal settings give the same order of entries.
void toJson(JsonWriter& w, const Preferences& p) {
    w.beginObject();
    putOptional(w, "advanced", p.advanced, writeRecord<AdvancedPreferences>);
    put(w, "apps", p.apps, [](JsonWriter& out, const auto& m) { writeMap(out, m, writeRecord<AppLevel>); });
    putOptional(w, "deviceList", p.deviceList, writeRecord<DeviceListPreferences>);
    put(w, "deviceVolumes", p.deviceVolumes,
        [](JsonWriter& out, const auto& m) { writeMap(out, m, writeFloat); });
    put(w, "processingEnabled", p.processingEnabled, writeBool);
    put(w, "rememberApps", p.rememberApps, writeBool);
    put(w, "rememberDevices", p.rememberDevices, writeBool);
    put(w, "shortcuts", p.shortcuts,
        [](JsonWriter& out, const auto& m) { writeMap(out, m, writeRecord<Shortcut>); });
    put(w, "version", p.version, writeInt);
    w.endObject();
}

template <> Preferences fromJson<Preferences>(const Json& j) {
    expectObject(j);
    Preferences p;
    // Carried through to the next save; no reader below branches on it.
    p.version = required(j, "version", readInt);
    p.processingEnabled = required(j, "processingEnabled", readBool);
    p.rememberApps = required(j, "rememberApps", readBool);
    p.rememberDevices = required(j, "rememberDevices", readBool);
    p.apps = required(j, "apps", [](const Json& m) { return readMap(m, fromJson<AppLevel>); });
    p.deviceVolumes = required(j, "deviceVolumes", [](const Json& m) { return readMap(m, readFloat); });
    p.deviceList = optional(j, "deviceList", fromJson<DeviceListPreferences>);
    p.advanced = optional(j, "advanced", fromJson<AdvancedPreferences>);
    // Replaces the fresh shortcuts that p was constructed with. A stored empty map therefore means
    // no shortcuts, not the default one.
    p.shortcuts = required(j, "shortcuts", [](const Json& m) { return readMap(m, fromJson<Shortcut>); });
    return p;
}

// The writer is local and the bytes leave only through finish(), so an EncodeError thrown midway
// gives the caller no partial document.
std::string encodeDocument(const Preferences& preferences) {
    JsonWriter w;
    toJson(w, preferences);
    return w.finish();
}

Preferences decodeDocument(std::string_view bytes) {
    return fromJson<Preferences>(parse(bytes));
}

} // namespace settings
