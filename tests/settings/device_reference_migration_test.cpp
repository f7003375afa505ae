// Device reference migration: an "audio:" device that becomes a "bluetooth:" device takes every stored
// reference with it, and nothing else moves.
#include "platform/files.h"
#include "settings/device_catalog.h"
#include "settings/device_reference_migration.h"
#include "settings/preferences_json.h"

#include <gtest/gtest.h>

using namespace DeviceReferenceMigration;

namespace {

// The part after "bluetooth:" is the same text as the address in headsetSighting(), and the
// expected table in the whole-document test names this id twice. Change them together.
const std::string headset = "bluetooth:AA-BB-CC-DD-EE-FF";

// Each call reads and decodes the file again, so a test may change its copy and compare it with a
// second, untouched load.
Preferences fixture(const char* name) {
    // BREVALY_FIXTURES has to expand to a string literal, because it is joined to "/catalog/" by
    // literal concatenation.
    return settings::decodeDocument(platform::readFile(std::string(BREVALY_FIXTURES "/catalog/") + name));
}

// Directions follow from the UIDs: entry("audio:out", std::nullopt, "out") supports output but not
// input. Leaving out the address makes a plain entry; passing one makes a Bluetooth entry.
DeviceBookmark entry(std::string id, std::optional<std::string> inputUID,
                     std::optional<std::string> outputUID,
                     std::optional<std::string> address = std::nullopt) {
    DeviceBookmark b;
    b.id = std::move(id);
    // Copied from b.id because the parameter id has just been moved from.
    b.name = b.id;
    b.inputUID = std::move(inputUID);
    b.outputUID = std::move(outputUID);
    b.bluetoothAddress = std::move(address);
    b.supportsInput = b.inputUID.has_value();
    b.supportsOutput = b.outputUID.has_value();
    return b;
}

// The headset as Core Audio and Bluetooth now report it.
DeviceBookmark headsetSighting() {
    // One entry carries both UIDs, so it succeeds the input-only and the output-only plain entry
    // at once.
    DeviceBookmark b = entry(headset, "hs-in", "hs-out", "AA-BB-CC-DD-EE-FF");
    b.name = "Headset";
    b.symbol = "headphones";
    b.showInput = b.showOutput = true;
    b.outputKind = "headphones";
    b.connection = DeviceConnection::bluetooth;
    return b;
}

} // namespace

// The fixture's "before" document holds the headset's two plain entries ("audio:hs-out", "audio:hs-in") in
// every place that stores a device id, and the same texts in places that are not device references (an
// application id, a scene name, remembered volumes, shortcut keys, ...). The "after" document is written by
// hand: every device reference names the Bluetooth entry, every other text is unchanged.
TEST(DeviceReferenceMigrationTest, WholeDocumentFollowsTheDeviceToItsBluetoothId) {
    Preferences document = fixture("migration_before.json");
    const Preferences expected = fixture("migration_after.json");

    // This has to be a copy taken before merge(), which changes the list in place. Taken
    // afterwards, it would equal the current list, no id would count as vanished and the table
    // would be empty.
    const auto previous = document.deviceList->devices;
    document.deviceList->merge(headsetSighting());
    const auto table = replacements(previous, document.deviceList->devices);
    EXPECT_EQ(table, (Replacements{{"audio:hs-in", headset}, {"audio:hs-out", headset}}));
    document.remapDeviceReferences(table);

    // On failure this prints both encoded documents, while the == check below reports only that
    // they differ.
    EXPECT_EQ(settings::encodeDocument(document), settings::encodeDocument(expected));
    EXPECT_TRUE(document == expected);

    // The catalog's own step moves the priority lists the same way without a table.
    AdvancedPreferences lists = *fixture("migration_before.json").advanced;
    // The lists come from a fresh load because document has already been remapped; previous still
    // holds the devices from before the merge.
    lists.remapAutomaticDevices(previous, expected.deviceList->devices);
    EXPECT_EQ(lists.automaticOutputIDs, expected.advanced->automaticOutputIDs);
    EXPECT_EQ(lists.automaticInputIDs, expected.advanced->automaticInputIDs);
}

TEST(DeviceReferenceMigrationTest, EmptyTableLeavesTheDocumentAlone) {
    Preferences document = fixture("migration_before.json");
    document.remapDeviceReferences({});
    EXPECT_TRUE(document == fixture("migration_before.json"));
}

// An old id enters the table only if it is gone from the current list, its entry had no address,
// and a current entry with an address shares one of its UIDs. Every row without a replacement
// breaks one of these conditions. The last row matters because two empty optionals compare equal
// in C++, so absent UIDs need to be excluded explicitly.
TEST(DeviceReferenceMigrationTest, ReplacementTable) {
    struct Case {
        const char* label;
        std::vector<DeviceBookmark> previous, current;
        Replacements expected;
    } cases[] = {
        {"plain entry absorbed by output UID",
         {entry("audio:out", std::nullopt, "out")},
         {entry("bluetooth:B", std::nullopt, "out", "B")},
         {{"audio:out", "bluetooth:B"}}},
        {"first bluetooth successor wins",
         {entry("audio:x", "in", "out")},
         {entry("bluetooth:B", "in", std::nullopt, "B"), entry("bluetooth:C", std::nullopt, "out", "C")},
         {{"audio:x", "bluetooth:B"}}},
        {"still present",
         {entry("audio:out", std::nullopt, "out")},
         {entry("audio:out", std::nullopt, "out"), entry("bluetooth:B", std::nullopt, "out", "B")},
         {}},
        {"vanished bluetooth entry",
         {entry("bluetooth:A", std::nullopt, "out", "A")},
         {entry("bluetooth:B", std::nullopt, "out", "B")},
         {}},
        {"vanished without successor", {entry("audio:out", std::nullopt, "out")}, {}, {}},
        {"successor without address",
         {entry("audio:out", std::nullopt, "out")},
         {entry("audio:other", std::nullopt, "out")},
         {}},
        {"missing UIDs never match",
         {entry("audio:none", std::nullopt, std::nullopt)},
         {entry("bluetooth:B", std::nullopt, std::nullopt, "B")},
         {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replacements(c.previous, c.current), c.expected) << c.label;
}

TEST(DeviceReferenceMigrationTest, ListsAndMaps) {
    // Two old ids lead to one new id, so remapping can produce duplicates that the list and map
    // functions must resolve.
    const Replacements table{{"audio:a", "bluetooth:B"}, {"audio:c", "bluetooth:B"}};
    // "audio:a" becomes a second "bluetooth:B" and is dropped; the repeated "audio:x" goes too,
    // although the table doesn't mention it.
    EXPECT_EQ(remapIDs({"audio:x", "bluetooth:B", "audio:a", "audio:x"}, table),
              (std::vector<std::string>{"audio:x", "bluetooth:B"}));
    // The first occurrence sets the position: "audio:c" turns into "bluetooth:B" at the front, and
    // the later original is dropped.
    EXPECT_EQ(remapIDs({"audio:c", "audio:x", "bluetooth:B"}, table),
              (std::vector<std::string>{"bluetooth:B", "audio:x"}));

    using Levels = std::map<std::string, float>;
    // std::map iterates in key order, so "audio:a" with 0.1 precedes "audio:c" with 0.3 however
    // the initialiser is written.
    EXPECT_EQ(remapKeys(Levels{{"audio:c", 0.3f}, {"audio:a", 0.1f}, {"audio:x", 1}}, table),
              (Levels{{"bluetooth:B", 0.1f}, {"audio:x", 1}}))
        << "the old id that sorts first wins";
    // Here the old id sorts before the new one, so visiting order alone would let 0.1 win.
    EXPECT_EQ(remapKeys(Levels{{"audio:a", 0.1f}, {"bluetooth:B", 0.9f}}, table),
              (Levels{{"bluetooth:B", 0.9f}}))
        << "a value under the new id wins";
    EXPECT_EQ(remapKeys(Levels{{"audio:a", 0.1f}}, {}), (Levels{{"audio:a", 0.1f}}));

    // The key "audio:a" is an application id that happens to equal a device id in the table, while
    // "audio:c" inside the value is a real device reference.
    std::map<std::string, AppLevel> apps{
        {"audio:a", AppLevel{PlaybackChannel::left, 0.5f, true, "audio:c", false}}, {"app", AppLevel{}}};
    auto moved = remapApps(apps, table);
    EXPECT_EQ(moved.at("audio:a"), (AppLevel{PlaybackChannel::left, 0.5f, true, "bluetooth:B", false}))
        << "application ids are not device ids";
    EXPECT_EQ(moved.at("app"), AppLevel{});
}

TEST(DeviceReferenceMigrationTest, AutomaticListsFollowEveryMergeStep) {
    const std::vector<DeviceBookmark> previous = {entry("audio:out", std::nullopt, "out"),
                                                  entry("bluetooth:A", "in", std::nullopt, "A"),
                                                  entry("audio:kept", std::nullopt, "kept")};
    // "bluetooth:B" shares "out" with the former "audio:out" and "in" with the former
    // "bluetooth:A"; only the first of these had no address.
    const std::vector<DeviceBookmark> current = {entry("bluetooth:B", "in", "out", "B"),
                                                 entry("audio:kept", std::nullopt, "kept")};
    AdvancedPreferences a;
    // "audio:out" becomes "bluetooth:B" in second place, which removes the existing one in third.
    // "audio:gone" appears in neither device list and therefore stays.
    a.automaticOutputIDs = std::vector<std::string>{"audio:kept", "audio:out", "bluetooth:B", "audio:gone"};
    a.automaticInputIDs = std::vector<std::string>{"bluetooth:A"};
    a.remapAutomaticDevices(previous, current);
    EXPECT_EQ(a.automaticOutputIDs, (std::vector<std::string>{"audio:kept", "bluetooth:B", "audio:gone"}));
    EXPECT_EQ(a.automaticInputIDs, (std::vector<std::string>{"bluetooth:A"}))
        << "an id whose previous entry had an address stays, although a current Bluetooth entry shares its "
           "UID";

    // Lists that were never set must remain absent rather than become empty ones.
    AdvancedPreferences unseeded;
    unseeded.remapAutomaticDevices(previous, current);
    EXPECT_FALSE(unseeded.automaticOutputIDs.has_value());
    EXPECT_FALSE(unseeded.automaticInputIDs.has_value());
}
