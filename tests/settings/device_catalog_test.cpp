// The remembered-device catalog: merging sightings, pairing input-only and output-only halves, the device
// manager's rows with their rename and move, and the derived values of one bookmark.
#include "settings/device_catalog.h"
#include "settings/settings_samples.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>
#include <vector>

using samples::repeat;

namespace {

// Builds an entry without address, alias or connection. Where both directions are set they share
// one UID, so a test that needs two different ones overwrites a field afterwards.
DeviceBookmark plain(std::string uid, std::string name, bool input, bool output) {
    DeviceBookmark b;
    b.id = "audio:" + uid;
    b.name = std::move(name);
    b.symbol = output ? "speaker.wave.2" : "mic";
    if (input) b.inputUID = uid;
    if (output) b.outputUID = uid;
    b.supportsInput = b.showInput = input;
    b.supportsOutput = b.showOutput = output;
    return b;
}

// Output is marked as supported even without an output UID, whereas input follows the presence of
// its UID. A test can thus build a Bluetooth entry that has no UID at all.
DeviceBookmark bluetooth(std::string address, std::string name, std::optional<std::string> inputUID,
                         std::optional<std::string> outputUID) {
    DeviceBookmark b;
    b.id = "bluetooth:" + address;
    b.name = std::move(name);
    b.symbol = "headphones";
    b.inputUID = std::move(inputUID);
    b.outputUID = std::move(outputUID);
    b.bluetoothAddress = address;
    // Reads the member, as the parameter has been moved from by now.
    b.supportsInput = b.showInput = b.inputUID.has_value();
    b.supportsOutput = b.showOutput = true;
    b.outputKind = "headphones";
    b.connection = DeviceConnection::bluetooth;
    return b;
}

std::vector<std::string> ids(const DeviceListPreferences& list) {
    std::vector<std::string> out;
    for (const auto& d : list.devices)
        out.push_back(d.id);
    return out;
}

// Reduces the rows to member ids, so one comparison covers the order of the rows, the order within
// a row and which entries were paired.
std::vector<std::vector<std::string>> rows(const DeviceListPreferences& list) {
    std::vector<std::vector<std::string>> out;
    for (const auto& g : list.displayGroups()) {
        out.emplace_back();
        for (const auto& m : g.members)
            out.back().push_back(m.id);
    }
    return out;
}

} // namespace

// ---- Merge ----

TEST(DeviceCatalogMergeTest, KnownIdUpdatesInPlaceAndNewIdAppends) {
    DeviceListPreferences list{{plain("A", "A", false, true), plain("B", "B", false, true)}, std::nullopt};
    list.devices[0].alias = "我的音箱";
    // The sighting has the id of the first entry but no alias, so the alias expected below can
    // only come from the stored entry.
    DeviceBookmark seen = plain("A", "A 新名字", false, true);
    seen.symbol = "cable.connector";
    list.merge(seen);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"audio:A", "audio:B"}));
    EXPECT_EQ(list.devices[0].name, "A 新名字");
    EXPECT_EQ(list.devices[0].symbol, "cable.connector");
    EXPECT_EQ(list.devices[0].alias, "我的音箱");

    list.merge(plain("C", "C", true, false));
    EXPECT_EQ(ids(list), (std::vector<std::string>{"audio:A", "audio:B", "audio:C"}));
}

TEST(DeviceCatalogMergeTest, BluetoothSightingTakesOverPlainEntries) {
    DeviceBookmark out = plain("hs-out", "Headset", false, true);
    out.alias = "通勤";
    // The alias and the hidden output are settings made on the plain entry; they have to survive
    // its replacement by the Bluetooth one.
    out.showOutput = false;
    DeviceBookmark in = plain("hs-in", "Headset", true, false);
    DeviceListPreferences list{{plain("Spk", "Speaker", false, true), out, in}, std::nullopt};

    // No stored entry has this id, but its two UIDs match hs-out and hs-in. The merged entry takes
    // the place of hs-out, the first match, and hs-in disappears, so three entries become two.
    list.merge(bluetooth("AA-BB-CC-DD-EE-FF", "Headset", "hs-in", "hs-out"));

    ASSERT_EQ(ids(list), (std::vector<std::string>{"audio:Spk", "bluetooth:AA-BB-CC-DD-EE-FF"}));
    const DeviceBookmark& merged = list.devices[1];
    EXPECT_EQ(merged.alias, "通勤");
    EXPECT_FALSE(merged.showOutput) << "a direction it already supported keeps the user's choice";
    EXPECT_TRUE(merged.supportsInput);
    EXPECT_TRUE(merged.showInput) << "a newly supported direction takes the sighting's flag";
    EXPECT_EQ(merged.inputUID, "hs-in");
    EXPECT_EQ(merged.bluetoothAddress, "AA-BB-CC-DD-EE-FF");
    EXPECT_EQ(merged.connection, DeviceConnection::bluetooth);
}

TEST(DeviceCatalogMergeTest, BluetoothSightingRemovesDuplicatesOfAnExistingEntry) {
    // The duplicates stand on both sides of the Bluetooth entry, so removing them must also cope
    // with its index shifting from 1 to 0. Mic shares no UID with the sighting and stays.
    DeviceListPreferences list{{plain("hs-out", "Headset", false, true),
                                bluetooth("AA-BB-CC-DD-EE-FF", "Headset", std::nullopt, "hs-out"),
                                plain("hs-in", "Headset", true, false), plain("Mic", "Mic", true, false)},
                               std::nullopt};
    list.merge(bluetooth("AA-BB-CC-DD-EE-FF", "Headset", "hs-in", "hs-out"));
    EXPECT_EQ(ids(list), (std::vector<std::string>{"bluetooth:AA-BB-CC-DD-EE-FF", "audio:Mic"}));
}

TEST(DeviceCatalogMergeTest, PlainSightingUpdatesTheBluetoothEntry) {
    DeviceBookmark bt = bluetooth("AA-BB-CC-DD-EE-FF", "Headset", std::nullopt, "hs-out");
    bt.alias = "耳机";
    DeviceListPreferences list{{plain("Spk", "Speaker", false, true), bt}, std::nullopt};
    DeviceBookmark seen = plain("hs-out", "Headset Pro", true, true);
    // plain() gave both directions the UID hs-out. With a separate input UID, the output UID is
    // what ties the sighting to the stored entry, which until now knew no input.
    seen.inputUID = "hs-in";
    list.merge(seen);
    // The entry keeps its Bluetooth id; taking over the sighting's "audio:hs-out" would lose the
    // link to the address.
    ASSERT_EQ(ids(list), (std::vector<std::string>{"audio:Spk", "bluetooth:AA-BB-CC-DD-EE-FF"}));
    EXPECT_EQ(list.devices[1].name, "Headset Pro");
    EXPECT_EQ(list.devices[1].inputUID, "hs-in");
    EXPECT_EQ(list.devices[1].outputUID, "hs-out");
    EXPECT_EQ(list.devices[1].bluetoothAddress, "AA-BB-CC-DD-EE-FF") << "kept when the sighting has none";
    EXPECT_EQ(list.devices[1].alias, "耳机");
}

TEST(DeviceCatalogMergeTest, MissingUIDsNeverMatch) {
    DeviceBookmark noUID;
    noUID.id = "audio:";
    noUID.name = "Nothing";
    DeviceListPreferences list{{noUID}, std::nullopt};
    // Neither entry has a UID. Two empty optionals compare equal, so a match by plain equality
    // would merge these unrelated devices.
    DeviceBookmark bt = bluetooth("AA-BB-CC-DD-EE-FF", "Headset", std::nullopt, std::nullopt);
    list.merge(bt);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"audio:", "bluetooth:AA-BB-CC-DD-EE-FF"}));
}

TEST(DeviceCatalogMergeTest, FieldUpdateRules) {
    // {} stands for an absent value. A kind is replaced only by a known one, so "unknown" and
    // absent keep what is stored. An absent connection also keeps the stored one, except when the
    // sighting has the laptopcomputer symbol and no Bluetooth address: then wired is cleared. With
    // an address the same symbol leaves the connection alone.
    struct Case {
        const char* label;
        std::optional<std::string> storedKind, seenKind, expectedKind;
        std::optional<DeviceConnection> storedConnection, seenConnection, expectedConnection;
        std::string seenSymbol;
        bool seenHasAddress;
    } cases[] = {
        {"unknown kind keeps", "headphones", "unknown", "headphones", {}, {}, {}, "speaker.wave.2", false},
        {"absent kind keeps", "speaker", {}, "speaker", {}, {}, {}, "speaker.wave.2", false},
        {"known kind replaces", "speaker", "display", "display", {}, {}, {}, "display", false},
        {"connection replaces",
         {},
         {},
         {},
         DeviceConnection::usb,
         DeviceConnection::wired,
         DeviceConnection::wired,
         "speaker.wave.2",
         false},
        {"absent connection keeps",
         {},
         {},
         {},
         DeviceConnection::usb,
         {},
         DeviceConnection::usb,
         "speaker.wave.2",
         false},
        {"built-in sighting clears", {}, {}, {}, DeviceConnection::wired, {}, {}, "laptopcomputer", false},
        {"bluetooth laptop symbol keeps",
         {},
         {},
         {},
         DeviceConnection::bluetooth,
         {},
         DeviceConnection::bluetooth,
         "laptopcomputer",
         true},
    };
    for (const auto& c : cases) {
        DeviceBookmark stored = plain("X", "X", false, true);
        stored.outputKind = c.storedKind;
        stored.connection = c.storedConnection;
        // Set before the sighting is copied, so that both carry the same id and address.
        if (c.seenHasAddress) {
            stored.id = "bluetooth:11-22-33-44-55-66";
            stored.bluetoothAddress = "11-22-33-44-55-66";
        }
        // Copying gives the two the same id, so merge updates in place and the three fields set
        // next are the only differences.
        DeviceBookmark seen = stored;
        seen.outputKind = c.seenKind;
        seen.connection = c.seenConnection;
        seen.symbol = c.seenSymbol;
        DeviceListPreferences list{{stored}, std::nullopt};
        list.merge(seen);
        // Stops here on a wrong size, since the checks below index the first entry.
        ASSERT_EQ(list.devices.size(), 1u) << c.label;
        EXPECT_EQ(list.devices[0].outputKind, c.expectedKind) << c.label;
        EXPECT_EQ(list.devices[0].connection, c.expectedConnection) << c.label;
        EXPECT_EQ(list.devices[0].symbol, c.seenSymbol) << c.label;
    }
}

TEST(DeviceCatalogMergeTest, ShowFlagsChangeOnlyForNewDirections) {
    struct Case {
        // Support adds up: stored or seen is enough. The show flag is taken from the sighting only
        // if the direction is new, as in the first two rows. In the third row a supported but
        // hidden direction stays hidden although the sighting shows it, and in the last row
        // neither side supports it, so the stored flag stays as it was.
        bool storedSupports, storedShows, seenSupports, seenShows, expectedSupports, expectedShows;
    } cases[] = {
        {false, false, true, true, true, true}, {false, false, true, false, true, false},
        {true, false, true, true, true, false}, {true, true, true, false, true, true},
        {true, true, false, false, true, true}, {false, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        // Runs each row once per direction, leaving the other one as plain() set it, so a rule
        // that was applied to one direction alone would show up.
        for (bool input : {false, true}) {
            DeviceBookmark stored = plain("X", "X", true, true);
            DeviceBookmark seen = stored;
            (input ? stored.supportsInput : stored.supportsOutput) = c.storedSupports;
            (input ? stored.showInput : stored.showOutput) = c.storedShows;
            (input ? seen.supportsInput : seen.supportsOutput) = c.seenSupports;
            (input ? seen.showInput : seen.showOutput) = c.seenShows;
            DeviceListPreferences list{{stored}, std::nullopt};
            list.merge(seen);
            const DeviceBookmark& d = list.devices[0];
            EXPECT_EQ(input ? d.supportsInput : d.supportsOutput, c.expectedSupports)
                << input << c.storedSupports << c.storedShows << c.seenSupports << c.seenShows;
            EXPECT_EQ(input ? d.showInput : d.showOutput, c.expectedShows)
                << input << c.storedSupports << c.storedShows << c.seenSupports << c.seenShows;
        }
    }
}

// ---- Pairing ----

namespace {

constexpr std::uint32_t builtIn = fourcc("bltn");
// The trailing blank belongs to the code: it takes four characters.
constexpr std::uint32_t usb = fourcc("usb ");

// The counts decide the role: 0 inputs and 2 outputs make an output half, 1 input and 0 outputs an
// input half. A device with both is neither.
LiveDevice live(AudioObjectID id, std::string uid, int inputs, int outputs, std::uint32_t transport) {
    LiveDevice d;
    d.id = id;
    d.uid = std::move(uid);
    d.inputs = inputs;
    d.outputs = outputs;
    d.transport = transport;
    return d;
}

// Answers which devices are related to a given one, from a fixed table. An object id missing from
// the table yields an empty list, which is how the "failed read" row models a device whose
// relations could not be obtained.
struct Related {
    std::map<AudioObjectID, std::vector<AudioObjectID>> akin;
    std::vector<AudioObjectID> operator()(const LiveDevice& d) const {
        auto it = akin.find(d.id);
        return it == akin.end() ? std::vector<AudioObjectID>{} : it->second;
    }
};

using Pairs = std::optional<std::map<std::string, std::string>>;

} // namespace

TEST(DeviceCatalogPairingTest, PairsOnlyAnExclusiveMutualRelationOnOneTransport) {
    // A pair joins an output-only and an input-only device that name each other and no third one;
    // naming itself does no harm, as the first row shows. Both must use the same transport, and
    // not Bluetooth, with a nonzero object id and a UID that is neither blank nor shared. One
    // breach is enough: where 10 and 11 name each other but 12 also names 11, no pair is made, not
    // even the mutual one.
    struct Case {
        const char* label;
        std::vector<LiveDevice> devices;
        Related related;
        // Maps output UID to input UID. Without pairs the expected value is an absent map, not an
        // empty one.
        Pairs expected;
    } cases[] = {
        {"mutual, same transport",
         {live(10, "Spk", 0, 2, builtIn), live(11, "Mic", 1, 0, builtIn)},
         {{{10, {10, 11}}, {11, {11, 10}}}},
         std::map<std::string, std::string>{{"Spk", "Mic"}}},
        {"listing itself only is no relation",
         {live(10, "Spk", 0, 2, builtIn), live(11, "Mic", 1, 0, builtIn)},
         {{{10, {10}}, {11, {11}}}},
         std::nullopt},
        {"one-sided",
         {live(10, "Spk", 0, 2, builtIn), live(11, "Mic", 1, 0, builtIn)},
         {{{10, {11}}, {11, {}}}},
         std::nullopt},
        {"two outputs list the same input",
         {live(10, "Spk", 0, 2, usb), live(12, "Spk2", 0, 2, usb), live(11, "Mic", 1, 0, usb)},
         {{{10, {11}}, {12, {11}}, {11, {10}}}},
         std::nullopt},
        {"input related to more than the output",
         {live(10, "Spk", 0, 2, usb), live(11, "Mic", 1, 0, usb), live(13, "Other", 1, 0, usb)},
         {{{10, {11}}, {11, {10, 13}}}},
         std::nullopt},
        {"different transports",
         {live(10, "Spk", 0, 2, usb), live(11, "Mic", 1, 0, builtIn)},
         {{{10, {11}}, {11, {10}}}},
         std::nullopt},
        {"bluetooth halves",
         {live(10, "hs:output", 0, 2, fourcc("blue")), live(11, "hs:input", 1, 0, fourcc("blue"))},
         {{{10, {11}}, {11, {10}}}},
         std::nullopt},
        {"two outputs",
         {live(10, "Spk", 0, 2, usb), live(11, "Spk2", 0, 2, usb)},
         {{{10, {11}}, {11, {10}}}},
         std::nullopt},
        {"a device with both directions",
         {live(10, "Spk", 0, 2, usb), live(11, "Both", 1, 2, usb)},
         {{{10, {11}}, {11, {10}}}},
         std::nullopt},
        {"blank uid",
         {live(10, "Spk", 0, 2, usb), live(11, " \n", 1, 0, usb)},
         {{{10, {11}}, {11, {10}}}},
         std::nullopt},
        {"uid shared by two live devices",
         {live(10, "Spk", 0, 2, usb), live(11, "Mic", 1, 0, usb), live(12, "Mic", 1, 0, usb)},
         {{{10, {11}}, {11, {10}}}},
         std::nullopt},
        {"object id 0",
         {live(0, "Spk", 0, 2, usb), live(11, "Mic", 1, 0, usb)},
         {{{0, {11}}, {11, {0}}}},
         std::nullopt},
        {"failed read",
         {live(10, "Spk", 0, 2, usb), live(11, "Mic", 1, 0, usb)},
         {{{11, {10}}}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        // A new list per row, so no remembered pair can influence the result.
        DeviceListPreferences list;
        list.updateDevicePairs(c.devices, c.related);
        EXPECT_EQ(list.relatedInputs, c.expected) << c.label;
    }
}

TEST(DeviceCatalogPairingTest, RememberedPairsSurviveWhileOneHalfIsAway) {
    // The output "Spk" is away; device 20 is a live output that has nothing to do with the pair.
    const std::vector<LiveDevice> micOnly = {live(11, "Mic", 1, 0, usb), live(20, "Other", 0, 2, usb)};
    // A remembered pair is kept while a half is away, provided the live half still fits its role.
    // With both halves live, the current relations decide, so an unrelated pair is dropped. Pairs
    // that share a UID are dropped together, because nothing tells which one is right. A new pair
    // wins over a remembered one for the same output: Spk moves from Mic to Mic2, while Old and
    // OldMic, untouched by it, are carried along.
    struct Case {
        const char* label;
        std::map<std::string, std::string> remembered;
        std::vector<LiveDevice> devices;
        Related related;
        Pairs expected;
    } cases[] = {
        {"output away, input live and allowed",
         {{"Spk", "Mic"}},
         micOnly,
         {},
         std::map<std::string, std::string>{{"Spk", "Mic"}}},
        {"both away", {{"Spk", "Mic"}}, {}, {}, std::map<std::string, std::string>{{"Spk", "Mic"}}},
        {"both live and not related",
         {{"Spk", "Mic"}},
         {live(10, "Spk", 0, 2, usb), live(11, "Mic", 1, 0, usb)},
         {},
         std::nullopt},
        {"input live on bluetooth",
         {{"Spk", "Mic"}},
         {live(11, "Mic", 1, 0, fourcc("blue"))},
         {},
         std::nullopt},
        {"input live with output channels", {{"Spk", "Mic"}}, {live(11, "Mic", 1, 2, usb)}, {}, std::nullopt},
        {"output uid is a live input", {{"Spk", "Mic"}}, {live(10, "Spk", 1, 0, usb)}, {}, std::nullopt},
        {"a uid used twice", {{"Spk", "Mic"}, {"Spk2", "Mic"}}, {}, {}, std::nullopt},
        {"key equal to value", {{"Same", "Same"}}, {}, {}, std::nullopt},
        {"blank half", {{" ", "Mic"}}, {}, {}, std::nullopt},
        {"taken by a new pair",
         {{"Spk", "Mic"}},
         {live(10, "Spk", 0, 2, usb), live(12, "Mic2", 1, 0, usb)},
         {{{10, {12}}, {12, {10}}}},
         std::map<std::string, std::string>{{"Spk", "Mic2"}}},
        {"carried beside a new pair",
         {{"Old", "OldMic"}},
         {live(10, "Spk", 0, 2, usb), live(12, "Mic2", 1, 0, usb)},
         {{{10, {12}}, {12, {10}}}},
         std::map<std::string, std::string>{{"Old", "OldMic"}, {"Spk", "Mic2"}}},
    };
    for (const auto& c : cases) {
        DeviceListPreferences list;
        list.relatedInputs = c.remembered;
        list.updateDevicePairs(c.devices, c.related);
        EXPECT_EQ(list.relatedInputs, c.expected) << c.label;
    }
}

TEST(DeviceCatalogPairingTest, NoPairsLeavesTheMapAbsent) {
    DeviceListPreferences list;
    // An empty map is turned into an absent one, so "no pairs" has a single representation and
    // compares equal to it.
    list.relatedInputs = std::map<std::string, std::string>{};
    list.updateDevicePairs({}, Related{});
    EXPECT_FALSE(list.relatedInputs.has_value());
    // A live output is present here, so the update has a device whose relations it could ask for
    // and must cope with the missing reader.
    list.updateDevicePairs({live(10, "Spk", 0, 2, usb)}, nullptr);
    EXPECT_FALSE(list.relatedInputs.has_value()) << "no reader counts as no related devices";
}

// ---- Display groups ----

TEST(DeviceCatalogGroupsTest, PairRowTakesThePlaceOfItsEarlierMember) {
    // The input half comes first and an unrelated device sits between the halves, so the row's
    // position (that of Mic, index 0) and its id (that of Spk) come from different members.
    DeviceListPreferences list{{plain("Mic", "USB Mic", true, false), plain("Other", "Other", false, true),
                                plain("Spk", "USB Speaker", false, true)},
                               std::map<std::string, std::string>{{"Spk", "Mic"}}};
    auto groups = list.displayGroups();
    EXPECT_EQ(rows(list),
              (std::vector<std::vector<std::string>>{{"audio:Mic", "audio:Spk"}, {"audio:Other"}}));
    EXPECT_EQ(groups[0].id(), "audio:Spk") << "a row is known by its output";
    EXPECT_EQ(groups[0].input()->id, "audio:Mic");
    EXPECT_EQ(groups[0].originalName(), "USB Speaker");
    EXPECT_EQ(groups[1].id(), "audio:Other");
    EXPECT_FALSE(groups[1].input().has_value());
}

TEST(DeviceCatalogGroupsTest, PairsNeedOneUnpairedPlainInputOnlyEntry) {
    // The map holds only UIDs, so it can name devices that no longer fit. Such entries fall back
    // to rows of their own and none is lost. Two entries with the UID Mic are ambiguous, so
    // neither is paired. If two outputs claim one input, the first output in the list gets it. A
    // Bluetooth entry is left single even though its output UID matches.
    struct Case {
        const char* label;
        std::vector<DeviceBookmark> devices;
        std::map<std::string, std::string> related;
        std::vector<std::vector<std::string>> expected;
    } cases[] = {
        {"two inputs with the uid",
         {plain("Spk", "S", false, true), plain("Mic", "M", true, false), plain("Mic", "M", true, false)},
         {{"Spk", "Mic"}},
         {{"audio:Spk"}, {"audio:Mic"}, {"audio:Mic"}}},
        {"input already paired",
         {plain("Spk", "S", false, true), plain("Spk2", "S2", false, true), plain("Mic", "M", true, false)},
         {{"Spk", "Mic"}, {"Spk2", "Mic"}},
         {{"audio:Spk", "audio:Mic"}, {"audio:Spk2"}}},
        {"output with both directions",
         {plain("Spk", "S", true, true), plain("Mic", "M", true, false)},
         {{"Spk", "Mic"}},
         {{"audio:Spk"}, {"audio:Mic"}}},
        {"bluetooth entry",
         {bluetooth("AA-BB-CC-DD-EE-FF", "H", std::nullopt, "Spk"), plain("Mic", "M", true, false)},
         {{"Spk", "Mic"}},
         {{"bluetooth:AA-BB-CC-DD-EE-FF"}, {"audio:Mic"}}},
    };
    for (const auto& c : cases) {
        DeviceListPreferences list{c.devices, c.related};
        EXPECT_EQ(rows(list), c.expected) << c.label;
    }
    EXPECT_EQ(rows(DeviceListPreferences{{plain("Spk", "S", false, true), plain("Mic", "M", true, false)},
                                         std::nullopt}),
              (std::vector<std::vector<std::string>>{{"audio:Spk"}, {"audio:Mic"}}))
        << "no related map";
}

TEST(DeviceCatalogGroupsTest, OriginalNames) {
    // When the names of a built-in pair differ, their common beginning is used, trimmed, provided
    // it contains "Mac": "Mac mini 麦克风" and "Mac mini 扬声器" give "Mac mini". The common "内建" has no
    // "Mac" in it and leads to the fixed title, as does having nothing in common. Equal names are
    // taken as they are, so "Studio" needs no "Mac". Any other pair goes by its output's name.
    struct Case {
        const char* label;
        std::string micUID, micName, speakerUID, speakerName, expected;
    } cases[] = {
        {"built-in pair with a Mac prefix", "BuiltInMicrophoneDevice", "MacBook Pro麦克风",
         "BuiltInSpeakerDevice", "MacBook Pro扬声器", "MacBook Pro"},
        {"built-in prefix trimmed of spaces", "BuiltInMicrophoneDevice", "Mac mini 麦克风",
         "BuiltInSpeakerDevice", "Mac mini 扬声器", "Mac mini"},
        {"built-in pair without Mac in the prefix", "BuiltInMicrophoneDevice", "内建麦克风",
         "BuiltInSpeakerDevice", "内建扬声器", "Mac 内置音频"},
        {"built-in pair with no common prefix", "BuiltInMicrophoneDevice", "Microphone",
         "BuiltInSpeakerDevice", "Speakers", "Mac 内置音频"},
        {"other pair", "USBMic", "USB Mic", "USBSpk", "USB Speaker", "USB Speaker"},
        {"same names", "BuiltInMicrophoneDevice", "Studio", "BuiltInSpeakerDevice", "Studio", "Studio"},
    };
    for (const auto& c : cases) {
        DeviceListPreferences list{
            {plain(c.micUID, c.micName, true, false), plain(c.speakerUID, c.speakerName, false, true)},
            std::map<std::string, std::string>{{c.speakerUID, c.micUID}}};
        auto groups = list.displayGroups();
        // The next line indexes the first row, so a missing row has to end the test here.
        ASSERT_EQ(groups.size(), 1u) << c.label;
        EXPECT_EQ(groups[0].originalName(), c.expected) << c.label;
    }
    // A row without an output falls back to the name of the member it has.
    EXPECT_EQ(DeviceDisplayGroup{{plain("Mic", "Mic", true, false)}}.originalName(), "Mic");
    EXPECT_EQ(DeviceDisplayGroup{}.id(), "") << "an empty row has no id and does not crash";
}

// ---- Rename ----

namespace {

// Gives two rows: the built-in pair, whose id is that of the speaker and whose original name is
// "MacBook Pro", and the USB device on its own. A fresh copy per call keeps renames from leaking
// between cases.
DeviceListPreferences builtInPair() {
    return DeviceListPreferences{
        {plain("BuiltInSpeakerDevice", "MacBook Pro扬声器", false, true),
         plain("BuiltInMicrophoneDevice", "MacBook Pro麦克风", true, false),
         plain("USB", "USB DAC", false, true)},
        std::map<std::string, std::string>{{"BuiltInSpeakerDevice", "BuiltInMicrophoneDevice"}}};
}

} // namespace

TEST(DeviceCatalogRenameTest, SetsTheTrimmedAliasOnEveryMember) {
    auto list = builtInPair();
    // The result tells whether something changed, not whether the row exists: repeating the name
    // further down returns false, just like an unknown id.
    EXPECT_TRUE(list.renameGroup("audio:BuiltInSpeakerDevice", "  \t办公室\n"));
    EXPECT_EQ(list.devices[0].alias, "办公室");
    EXPECT_EQ(list.devices[1].alias, "办公室");
    // The USB device is outside the row and must not pick up its alias.
    EXPECT_FALSE(list.devices[2].alias.has_value());
    EXPECT_FALSE(list.renameGroup("audio:BuiltInSpeakerDevice", "办公室")) << "nothing changed";
    EXPECT_FALSE(list.renameGroup("audio:BuiltInMicrophoneDevice", "x")) << "a row is known by its output";
    EXPECT_FALSE(list.renameGroup("audio:Nothing", "x"));
}

TEST(DeviceCatalogRenameTest, OriginalNameOrBlanksClearTheAlias) {
    // The name is compared after trimming, so " MacBook Pro " counts as the original name. U+3000
    // is the ideographic space, which has to count as blank too.
    for (std::string name : {"MacBook Pro", " MacBook Pro ", "", " \n\u3000"}) {
        auto list = builtInPair();
        // Sets an alias first, so that the true expected next reports a real removal.
        ASSERT_TRUE(list.renameGroup("audio:BuiltInSpeakerDevice", "别名"));
        EXPECT_TRUE(list.renameGroup("audio:BuiltInSpeakerDevice", name)) << name;
        EXPECT_FALSE(list.devices[0].alias.has_value()) << name;
        EXPECT_FALSE(list.devices[1].alias.has_value()) << name;
    }
}

TEST(DeviceCatalogRenameTest, LimitCountsUserPerceivedCharacters) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // 18 bytes, one character
    const std::string accented = "e\u0301";                                  // two code points, one character
    // The limit is 48 characters as a reader sees them, counted after trimming. 48 families take
    // 864 bytes and 240 code points, and 48 accented letters take 96 code points, so counting
    // either unit would refuse names that must be accepted. The last row has 52 characters before
    // trimming and still passes.
    struct Case {
        const char* label;
        std::string name;
        bool accepted;
    } cases[] = {
        {"48 ascii", repeat("a", 48), true},
        {"49 ascii", repeat("a", 49), false},
        {"48 chinese", repeat("耳", 48), true},
        {"49 chinese", repeat("耳", 49), false},
        {"48 emoji families", repeat(family, 48), true},
        {"49 emoji families", repeat(family, 49), false},
        {"48 accented letters", repeat(accented, 48), true},
        {"49 accented letters", repeat(accented, 49), false},
        {"48 with spaces around", "   " + repeat("a", 48) + "\n", true},
    };
    for (const auto& c : cases) {
        auto list = builtInPair();
        EXPECT_EQ(list.renameGroup("audio:USB", c.name), c.accepted) << c.label;
        // A name that is too long is refused outright: the alias stays absent and is not cut to
        // 48.
        EXPECT_EQ(list.devices[2].alias.has_value(), c.accepted) << c.label;
    }
}

// ---- Move ----

TEST(DeviceCatalogMoveTest, MovesRowsAndKeepsPairsTogether) {
    DeviceListPreferences list{{plain("Mic", "M", true, false), plain("A", "A", false, true),
                                plain("Spk", "S", false, true), plain("B", "B", false, true)},
                               std::map<std::string, std::string>{{"Spk", "Mic"}}};
    const auto related = list.relatedInputs;
    // Rows: [Mic+Spk], [A], [B].
    EXPECT_TRUE(list.moveGroup("audio:A", -1));
    // One step up carries A past both members of the pair. The halves, which had A between them in
    // the stored list, now lie side by side, because a move writes the devices back in row order.
    EXPECT_EQ(ids(list), (std::vector<std::string>{"audio:A", "audio:Mic", "audio:Spk", "audio:B"}));
    EXPECT_TRUE(list.moveGroup("audio:Spk", 1));
    EXPECT_EQ(ids(list), (std::vector<std::string>{"audio:A", "audio:B", "audio:Mic", "audio:Spk"}));
    // Pairs are kept by UID and not by position, so reordering must leave the map as it was.
    EXPECT_EQ(list.relatedInputs, related);

    // Snapshot taken while the pair is the last of three rows, to show that refused moves leave
    // the list alone.
    const auto before = list.devices;
    constexpr auto big = std::numeric_limits<std::int64_t>::max();
    // From row 2, offset 1 points past the end and -3 before the start. Such moves are refused,
    // not clamped as in the automatic lists. Row 2 plus the largest 64-bit value would overflow,
    // so the range has to be checked without forming that sum.
    for (std::int64_t offset : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-3}, big, -big - 1})
        EXPECT_FALSE(list.moveGroup("audio:Spk", offset)) << offset;
    EXPECT_FALSE(list.moveGroup("audio:Nothing", 1));
    EXPECT_FALSE(list.moveGroup("audio:Mic", -1)) << "the input half is not a row id";
    EXPECT_EQ(list.devices, before);
    // The largest step still allowed from row 2: it reaches row 0 exactly.
    EXPECT_TRUE(list.moveGroup("audio:Spk", -2));
    EXPECT_EQ(ids(list), (std::vector<std::string>{"audio:Mic", "audio:Spk", "audio:A", "audio:B"}));
}

// ---- Derived values of a bookmark ----

TEST(DeviceBookmarkTest, DisplayNameUsesAnAliasWithContent) {
    DeviceBookmark b = plain("X", "Device", false, true);
    EXPECT_EQ(b.displayName(), "Device");
    // An alias made of blanks counts as none, so the row cannot end up with an invisible name.
    b.alias = "   ";
    EXPECT_EQ(b.displayName(), "Device");
    b.alias = "\n\u3000";
    EXPECT_EQ(b.displayName(), "Device");
    // Assigned directly, so the blanks around it stay; renameGroup would have trimmed them before
    // storing.
    b.alias = " 我的 ";
    EXPECT_EQ(b.displayName(), " 我的 ") << "shown exactly as stored";
}

TEST(DeviceBookmarkTest, ConnectionKinds) {
    // The evidence has an order. An address or a "bluetooth:" id decides first, even against a
    // stored USB connection. The stored connection comes next, and the symbol matters only when
    // there is none: a cable symbol alone means USB, but beside a stored AirPlay connection it is
    // ignored. AirPlay is neither a Bluetooth nor a wired route, yet it has a title; with nothing
    // known the title is absent.
    struct Case {
        const char* label;
        std::string id;
        bool address;
        std::optional<DeviceConnection> connection;
        std::string symbol;
        bool bluetoothRoute, wiredRoute;
        std::optional<std::string> title;
    } cases[] = {
        {"address", "audio:X", true, DeviceConnection::usb, "cable.connector", true, false, "蓝牙"},
        {"bluetooth id", "bluetooth:AA", false, std::nullopt, "headphones", true, false, "蓝牙"},
        {"usb", "audio:X", false, DeviceConnection::usb, "speaker.wave.2", false, true, "USB 有线"},
        {"wired", "audio:X", false, DeviceConnection::wired, "laptopcomputer", false, true, "有线"},
        {"airplay", "audio:X", false, DeviceConnection::airplay, "cable.connector", false, false, "AirPlay"},
        {"stored bluetooth", "audio:X", false, DeviceConnection::bluetooth, "headphones", true, false,
         "蓝牙"},
        {"cable symbol", "audio:X", false, std::nullopt, "cable.connector", false, true, "USB 有线"},
        {"nothing known", "audio:X", false, std::nullopt, "speaker.wave.2", false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        DeviceBookmark b = plain("X", "X", false, true);
        // Replaces the id that plain() built, so the row alone decides about the "bluetooth:"
        // prefix.
        b.id = c.id;
        // Only the presence of an address varies between the rows, not its value.
        if (c.address) b.bluetoothAddress = "AA-BB-CC-DD-EE-FF";
        b.connection = c.connection;
        b.symbol = c.symbol;
        EXPECT_EQ(b.isBluetoothRoute(), c.bluetoothRoute) << c.label;
        EXPECT_EQ(b.isWiredRoute(), c.wiredRoute) << c.label;
        EXPECT_EQ(b.connectionTitle(), c.title) << c.label;
    }
}
