// The settings document's JSON form: member names, required and optional members, what makes a document
// unreadable, free text kept, and the golden files.
#include "settings/preferences_json.h"
#include "settings/settings_samples.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using settings::DecodeError;
using settings::EncodeError;
using settings::Json;

namespace {

// Binary mode keeps the line ends as stored, since the text is compared byte for byte. A file that
// cannot be opened gives an empty string and no error, so a caller that needs the file has to
// check for that.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(BREVALY_FIXTURES) + "/settings/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Built from the encoder's output, so the pointers in the cases below address member names as they
// are really written.
Json fullJson() {
    return Json::parse(settings::encodeDocument(samples::fullDocument()));
}

// The full document with the member at `pointer` set to `replacement` (JSON text), or removed when nullptr.
Json changedDocument(const char* pointer, const char* replacement) {
    Json document = fullJson();
    // A JSON Pointer separates its steps with slashes, so a name with dots such as com.apple.Music
    // is a single step.
    Json::json_pointer at(pointer);
    // The text "null" sets the member to JSON null, whereas nullptr removes it. Assigning through
    // the pointer also creates a member that does not exist yet, which the undeclared cases need.
    // Removal goes by name and therefore works for object members, not for array elements.
    if (replacement)
        document[at] = Json::parse(replacement);
    else
        document[at.parent_pointer()].erase(at.back());
    return document;
}

// Every object's member names, in the order they appear in the text.
void expectSortedMembers(const nlohmann::ordered_json& value, const std::string& where) {
    // The value has to be an ordered_json, which keeps the order of the text. The plain Json type
    // sorts its members itself, so the check could never fail on it.
    if (value.is_object()) {
        std::string previous;
        // The flag is needed because an empty string is a valid member name and cannot mark the
        // start.
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) {
                EXPECT_LT(previous, it.key()) << where;
            }
            previous = it.key();
            first = false;
            // The recursion extends the path, so a failure deep in the document says which object
            // is out of order.
            expectSortedMembers(it.value(), where + "." + it.key());
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            expectSortedMembers(value[i], where + "[" + std::to_string(i) + "]");
    }
}

TEST(PreferencesGolden, FullDocumentIsWrittenAsTheGoldenFileAndReadBackEqual) {
    const std::string golden = fixture("full_document.json");
    // Stops here if the fixture was not found. Otherwise the checks below would fail with
    // misleading differences.
    ASSERT_FALSE(golden.empty());
    // Writing is compared as text and reading as records, so a mistake that the encoder and
    // decoder share still shows up against the stored file.
    EXPECT_EQ(settings::encodeDocument(samples::fullDocument()), golden);
    EXPECT_EQ(settings::decodeDocument(golden), samples::fullDocument());
    expectSortedMembers(nlohmann::ordered_json::parse(golden), "");
    // Floats in their shortest form (0.35, not 0.3499999940395355).
    EXPECT_NE(golden.find("\"volume\": 0.35\n"), std::string::npos);
    // The newline in the search text proves that the digits end there. No comma comes before it
    // because volume sorts last in its object.
    EXPECT_NE(golden.find("\"volume\": 0.33333334\n"), std::string::npos);
    EXPECT_EQ(golden.find("0.34999"), std::string::npos);
}

TEST(PreferencesGolden, FreshSettingsWriteTheRootMembersInSortedOrderWithoutOptionals) {
    const std::string text = settings::encodeDocument(Preferences{});
    EXPECT_EQ(text, fixture("fresh_document.json"));
    // Parsed in text order, since the plain Json type would sort the names and hide a wrong order.
    // The exact list also proves that absent optionals such as deviceList and advanced are left
    // out and not written as null.
    auto ordered = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (auto it = ordered.begin(); it != ordered.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"apps", "deviceVolumes", "processingEnabled", "rememberApps",
                                              "rememberDevices", "shortcuts", "version"}));
    EXPECT_EQ(settings::decodeDocument(text), Preferences{});
}

// One change to the full document, and the member path the error must name.
struct Unreadable {
    // Also becomes the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    // Where to make the change, as a JSON Pointer. The expected path uses the error notation
    // instead: /deviceList/devices/1/connection becomes deviceList.devices[1].connection.
    const char* pointer;
    const char* replacement; // JSON text, or nullptr to remove the member
    // Names with dots, colons or hyphens appear in brackets and quotes, as in
    // apps["com.apple.Music"].
    const char* path;
    DecodeError::Kind kind;
};

void PrintTo(const Unreadable& c, std::ostream* out) {
    *out << c.name;
}

class UnreadableDocument : public testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableDocument, IsRefusedWithThePathOfTheMember) {
    const auto& c = GetParam();
    // Prepared outside the try block, so a mistake in a case's pointer cannot pass for a decode
    // error.
    Json document = changedDocument(c.pointer, c.replacement);
    try {
        settings::decodeDocument(document.dump());
        FAIL() << "decoded";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.path(), c.path);
        EXPECT_EQ(error.kind(), c.kind);
        // The message has to contain the path as well, so the text alone tells which member is at
        // fault.
        EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
    }
}

using K = DecodeError::Kind;
// The kinds divide as follows. An absent or null required member is missing, and another JSON type
// is wrongType. A number that does not fit its field is outOfRange, which includes fractions such
// as 46.5 for a key. A value that fits but names no known choice is unknownValue. So singleEar
// gives unknownValue for 3, but outOfRange for -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableDocument,
    testing::Values(
        Unreadable{"shortcutsMissing", "/shortcuts", nullptr, "shortcuts", K::missing},
        Unreadable{"shortcutsNull", "/shortcuts", "null", "shortcuts", K::missing},
        Unreadable{"singleEarThree", "/apps/com.apple.Music/singleEar", "3",
                   "apps[\"com.apple.Music\"].singleEar", K::unknownValue},
        Unreadable{"singleEarNegative", "/apps/com.apple.Music/singleEar", "-1",
                   "apps[\"com.apple.Music\"].singleEar", K::outOfRange},
        Unreadable{"badConnection", "/deviceList/devices/1/connection", "\"ethernet\"",
                   "deviceList.devices[1].connection", K::unknownValue},
        Unreadable{"connectionWrongCase", "/deviceList/devices/0/connection", "\"Bluetooth\"",
                   "deviceList.devices[0].connection", K::unknownValue},
        Unreadable{"fractionalKey", "/shortcuts/panel/key", "46.5", "shortcuts.panel.key", K::outOfRange},
        Unreadable{"negativeModifiers", "/shortcuts/mute/modifiers", "-256", "shortcuts.mute.modifiers",
                   K::outOfRange},
        Unreadable{"hugeDeviceVolume", "/deviceVolumes/BuiltInSpeakerDevice", "1e39",
                   "deviceVolumes.BuiltInSpeakerDevice", K::outOfRange},
        Unreadable{"hugeBand", "/advanced/equalizers/bluetooth:AA-BB-CC-DD-EE-FF/bands/3", "-4e38",
                   "advanced.equalizers[\"bluetooth:AA-BB-CC-DD-EE-FF\"].bands[3]", K::outOfRange},
        Unreadable{"hudStyleMissing", "/advanced/interface/hudStyle", nullptr, "advanced.interface.hudStyle",
                   K::missing},
        Unreadable{"sceneWithoutMultiOutput", "/advanced/scenes/1/multiOutput", nullptr,
                   "advanced.scenes[1].multiOutput", K::missing},
        Unreadable{"callDuckingWithoutBackground", "/advanced/callDucking/backgroundAppIDs", nullptr,
                   "advanced.callDucking.backgroundAppIDs", K::missing},
        Unreadable{"protectionDeviceIDsNull", "/advanced/protection/deviceIDs", "null",
                   "advanced.protection.deviceIDs", K::missing},
        Unreadable{"boolAsNumber", "/processingEnabled", "1", "processingEnabled", K::wrongType},
        Unreadable{"versionFractional", "/version", "1.5", "version", K::outOfRange},
        Unreadable{"versionText", "/version", "\"1\"", "version", K::wrongType},
        Unreadable{"appNotObject", "/apps/com.apple.Music", "[]", "apps[\"com.apple.Music\"]", K::wrongType},
        Unreadable{"mutedMissing", "/apps/com.apple.Music/muted", nullptr, "apps[\"com.apple.Music\"].muted",
                   K::missing},
        Unreadable{"textBand", "/advanced/scenes/0/equalizers/bluetooth:AA-BB-CC-DD-EE-FF/bands/0", "\"1\"",
                   "advanced.scenes[0].equalizers[\"bluetooth:AA-BB-CC-DD-EE-FF\"].bands[0]", K::wrongType},
        Unreadable{"presetWithoutEQ", "/advanced/equalizerPresets/0/eq", nullptr,
                   "advanced.equalizerPresets[0].eq", K::missing},
        Unreadable{"savedOutputMutedMissing", "/advanced/protection/savedOutputs/DisplayAudio/muted", nullptr,
                   "advanced.protection.savedOutputs.DisplayAudio.muted", K::missing},
        Unreadable{"relatedInputNotText", "/deviceList/relatedInputs/USB-Interface-01", "7",
                   "deviceList.relatedInputs[\"USB-Interface-01\"]", K::wrongType},
        Unreadable{"glassDensityText", "/advanced/interface/panelGlassDensity", "\"0.5\"",
                   "advanced.interface.panelGlassDensity", K::wrongType},
        Unreadable{"devicesMissing", "/deviceList/devices", nullptr, "deviceList.devices", K::missing}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PreferencesDecoding, ADocumentThatIsNotAnObjectIsUnreadable) {
    // A null document is refused too and does not count as fresh settings.
    for (const char* text : {"[]", "1", "\"settings\"", "null"})
        EXPECT_THROW(settings::decodeDocument(text), DecodeError) << text;
    EXPECT_THROW(settings::decodeDocument("{\"version\": 1"), DecodeError);
}

struct Readable {
    // The beginning of the name matters here: the test looks for "undeclared" to tell members that
    // the records do not hold. A new case of that sort has to start with this word.
    const char* name;
    const char* pointer;
    const char* replacement; // nullptr removes the member
};

void PrintTo(const Readable& c, std::ostream* out) {
    *out << c.name;
}

class ReadableChange : public testing::TestWithParam<Readable> {};

// Free text, null optionals and undeclared members: the document stays readable, and writing it again
// gives the full document with the change applied the way the records hold it.
TEST_P(ReadableChange, IsReadAndWrittenBackAsHeld) {
    const auto& c = GetParam();
    // The document goes through the records and back to JSON, so whatever is found afterwards was
    // really held by them.
    Json document = changedDocument(c.pointer, c.replacement);
    Json::json_pointer pointer(c.pointer);
    Preferences read = settings::decodeDocument(document.dump());
    Json written = Json::parse(settings::encodeDocument(read));
    // The new value is expected back only if it is not null and its member is declared. In the
    // other cases the member must be gone. For example, a null alias is read as absent and then
    // not written, and an undeclared member is skipped on reading. The rfind call with position 0
    // is a test for a prefix.
    if (c.replacement && !Json::parse(c.replacement).is_null() &&
        std::string(c.name).rfind("undeclared", 0) != 0)
        EXPECT_EQ(written[pointer], Json::parse(c.replacement));
    else
        EXPECT_FALSE(written.contains(pointer));
}

// Free text such as outputKind accepts "Ethernet", while the connection member refuses values
// outside its choices. Seven bands are kept although a fresh equalizer has five, so reading does
// not fix their number. The value 1e300 does no harm in an undeclared member, because no float
// field reads it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadableChange,
    testing::Values(
        Readable{"unknownOutputKind", "/deviceList/devices/0/outputKind", "\"Ethernet\""},
        Readable{"hudPositionLeft", "/advanced/interface/hudPosition", "\"left\""},
        Readable{"themeWrongCase", "/advanced/interface/themeID", "\"Ocean\""},
        Readable{"unknownShortcutKey", "/shortcuts/someday", R"({"key": 1, "modifiers": 0, "label": "A"})"},
        Readable{"singleEarMissing", "/apps/com.apple.Music/singleEar", nullptr},
        Readable{"nullAlias", "/deviceList/devices/0/alias", "null"},
        Readable{"nullAdvanced", "/advanced", "null"},
        Readable{"nullSingleEar", "/apps/com.apple.Music/singleEar", "null"},
        Readable{"nullInputVolume", "/advanced/scenes/0/inputVolume", "null"},
        Readable{"sceneWithoutBoosts", "/advanced/scenes/0/boostedOutputs", nullptr},
        Readable{"sevenBands", "/advanced/equalizers/system:BuiltInSpeakerDevice/bands", "[1,2,3,4,5,6,7]"},
        Readable{"wholeFloatKey", "/shortcuts/panel/key", "46"},
        Readable{"undeclaredRootMember", "/laterVersionSetting", R"({"deep": [1, 2, {"x": null}]})"},
        Readable{"undeclaredAppMember", "/apps/com.apple.Music/laterField", "1e300"},
        Readable{"undeclaredSceneMember", "/advanced/scenes/0/laterField", "\"x\""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PreferencesDecoding, FreeTextAndAbsenceAreKeptInTheRecords) {
    // Several members change at once here, since the point is what the accessors make of the
    // stored text.
    Json document = fullJson();
    document["deviceList"]["devices"][0]["outputKind"] = "Ethernet";
    document["advanced"]["interface"]["themeID"] = "Ocean";
    document["advanced"]["interface"]["deviceIconStyleID"] = "Classic";
    document["advanced"]["interface"]["hudPosition"] = "left";
    document["apps"]["com.apple.Music"].erase("singleEar");
    Preferences read = settings::decodeDocument(document.dump());
    EXPECT_EQ(read.deviceList->devices[0].outputKind, "Ethernet");
    // The stored text stays "Ethernet", but kind() gives no value for it. theme() and iconStyle()
    // behave differently: for unknown text they return a default. "Ocean" and "Classic" count as
    // unknown because of their capitals.
    EXPECT_EQ(read.deviceList->devices[0].kind(), std::nullopt);
    EXPECT_EQ(read.advanced->interface.theme(), AppearanceTheme::classic);
    EXPECT_EQ(read.advanced->interface.iconStyle(), DeviceIconStyle::brevaly);
    EXPECT_EQ(read.advanced->interface.hudPosition, "left");
    EXPECT_EQ(read.apps["com.apple.Music"].singleEar, std::nullopt);
}

TEST(PreferencesEncoding, ANonFiniteValueAnywhereFailsTheWholeWriteAndNamesIt) {
    Preferences p = samples::fullDocument();
    // JSON has no text for NaN. The value sits deep inside a map within a list, so the error path
    // has to be put together through each level, in the same notation as for decoding.
    p.advanced->scenes[0].equalizers["bluetooth:AA-BB-CC-DD-EE-FF"].bands[2] = std::nanf("");
    try {
        settings::encodeDocument(p);
        FAIL();
    } catch (const EncodeError& error) {
        EXPECT_EQ(error.path(), "advanced.scenes[0].equalizers[\"bluetooth:AA-BB-CC-DD-EE-FF\"].bands[2]");
    }
    // Starts again from a clean copy, so that the next error can come only from the value set
    // below. This one is a double, while the other two are floats.
    p = samples::fullDocument();
    p.advanced->interface.panelGlassDensity = std::numeric_limits<double>::infinity();
    EXPECT_THROW(settings::encodeDocument(p), EncodeError);
    p = samples::fullDocument();
    p.deviceVolumes["x"] = -std::numeric_limits<float>::infinity();
    EXPECT_THROW(settings::encodeDocument(p), EncodeError);
}

TEST(PreferencesEncoding, TextThatIsNotUTF8FailsTheWrite) {
    Preferences p;
    // The invalid byte is in a map key, which becomes a member name in the document.
    p.apps["bad\xff"] = AppLevel{};
    EXPECT_THROW(settings::encodeDocument(p), EncodeError);
    // Clears the bad key first. Otherwise it would cause the second error too and the label would
    // go untested.
    p = Preferences{};
    // 0xc3 opens a two-byte character whose second byte is absent.
    p.shortcuts["panel"].label = "\xc3";
    EXPECT_THROW(settings::encodeDocument(p), EncodeError);
}

TEST(PreferencesRecords, FreshValues) {
    // These defaults are also what the fresh golden file records, so changing one means changing
    // that file as well.
    Preferences p;
    EXPECT_EQ(p.version, 1);
    EXPECT_TRUE(p.processingEnabled && p.rememberApps && p.rememberDevices);
    EXPECT_TRUE(p.apps.empty() && p.deviceVolumes.empty());
    EXPECT_FALSE(p.deviceList || p.advanced);
    ASSERT_EQ(p.shortcuts.size(), 1u);
    // The fields are key, modifiers and label. The mask 2304 with this label is the first case of
    // ShortcutDisplay, shown as ⌥⌘M.
    EXPECT_EQ(p.shortcuts.at("panel"), (Shortcut{46, 2304, "M"}));

    AdvancedPreferences a;
    // An optional is true when it holds something, even an empty list, so this proves that none of
    // these members is present.
    EXPECT_FALSE(a.protection || a.callDucking || a.sceneShortcuts || a.equalizerPresets ||
                 a.automaticOutputIDs || a.automaticInputIDs || a.boostedOutputs);
    EXPECT_FALSE(a.autoOutput || a.autoInput);
    EXPECT_TRUE(a.equalizers.empty() && a.scenes.empty());
    EXPECT_EQ(a.multiOutput, MultiOutputSettings{});
    EXPECT_FALSE(a.multiOutput.enabled);

    const InterfaceSettings& i = a.interface;
    EXPECT_FALSE(i.themeID || i.appearanceMode || i.deviceIconStyleID || i.panelGlassDensity);
    EXPECT_FALSE(i.compact);
    EXPECT_TRUE(i.showInput && i.showAppIcons && i.showStatus && i.scrollVolume && i.hudEnabled);
    EXPECT_EQ(i.hudPosition, "bottom");
    EXPECT_EQ(i.hudStyle, "glass");
    // Nothing is stored, as panelGlassDensity was just found absent. The accessor supplies 0.35.
    EXPECT_DOUBLE_EQ(i.glassDensity(), 0.35);

    DisconnectProtection d;
    EXPECT_FALSE(d.latchedDeviceID || d.savedOutputs || d.excludedDeviceIDs || d.automaticHeadphoneIDs ||
                 d.headphoneOverrides);
    EXPECT_FALSE(d.enabled || d.restoreOnReconnect);
    EXPECT_TRUE(d.deviceIDs.empty());

    CallDucking c;
    EXPECT_FALSE(c.enabled);
    EXPECT_FLOAT_EQ(c.remainingVolume, 0.25f);

    DeviceEQ eq;
    EXPECT_FALSE(eq.enabled);
    // Fresh bands are five zeros and not an empty list.
    EXPECT_EQ(eq.bands, std::vector<float>(5, 0.0f));
    EXPECT_FALSE(eq.tenBand || eq.preamp || eq.automaticHeadroom || eq.legacyBands);
}

TEST(PreferencesRecords, EqualityIsFieldByField) {
    EXPECT_EQ(samples::fullDocument(), samples::fullDocument());
    Preferences changed = samples::fullDocument();
    // The change lies in a map inside a list inside an optional, so equality must compare the
    // contents all the way down.
    changed.advanced->scenes[1].equalizers["x"] = DeviceEQ{};
    EXPECT_NE(changed, samples::fullDocument());
    AdvancedPreferences seeded;
    seeded.automaticOutputIDs = std::vector<std::string>{};
    EXPECT_NE(seeded, AdvancedPreferences{}); // an empty list is not an absent one
}

TEST(PreferencesRecords, SetBoostCreatesTheAdvancedRecordAndKeepsTheKeyWhenSwitchedOff) {
    Preferences p;
    p.setBoost("audio:X", true);
    ASSERT_TRUE(p.advanced);
    // Built from defaults with only the boost added, so the comparison also proves that creating
    // the record sets nothing else.
    AdvancedPreferences expected;
    expected.boostedOutputs = std::map<std::string, bool>{{"audio:X", true}};
    EXPECT_EQ(*p.advanced, expected);
    p.setBoost("audio:X", false);
    // Switching off stores false under the key. An entry that is off therefore remains distinct
    // from one that was never set.
    EXPECT_EQ(p.advanced->boostedOutputs, (std::map<std::string, bool>{{"audio:X", false}}));
    // A marker: if the next call replaced the existing record instead of adding to it, this value
    // would be lost.
    p.advanced->autoOutput = true;
    p.setBoost("system:Y", true);
    EXPECT_TRUE(p.advanced->autoOutput);
    EXPECT_EQ(p.advanced->boostedOutputs->size(), 2u);
}

TEST(PreferencesRecords, ShortcutDisplay) {
    struct Case {
        std::uint32_t modifiers;
        const char* label;
        const char* display;
    };
    // 2304 is 0x900 and shows ⌥⌘. Adding 0x1000 adds ⌃, and 0x200 stands for ⇧. The symbols keep
    // the order ⌃⌥⇧⌘ whatever the mask. Bits without a symbol, such as 0x1 in the last case, are
    // ignored. Labels are put in upper case beyond ASCII too, so ä becomes Ä.
    for (auto c : {Case{2304, "M", "⌥⌘M"}, Case{0x1900, "m", "⌃⌥⌘M"}, Case{0, "F5", "F5"},
                   Case{0x1F00, "ä", "⌃⌥⇧⌘Ä"}, Case{0x200 | 0x1, "1", "⇧1"}})
        EXPECT_EQ((Shortcut{0, c.modifiers, c.label}.display()), c.display);
}

TEST(PreferencesRecords, InterfaceChoicesFromFreeText) {
    InterfaceSettings s;
    s.themeID = "iris";
    s.appearanceMode = "light";
    s.deviceIconStyleID = "classic";
    // Above the upper limit, so the accessor returns 1.0.
    s.panelGlassDensity = 1.7;
    EXPECT_EQ(s.theme(), AppearanceTheme::iris);
    EXPECT_EQ(s.mode(), AppearanceMode::light);
    EXPECT_EQ(s.iconStyle(), DeviceIconStyle::classic);
    EXPECT_DOUBLE_EQ(s.glassDensity(), 1.0);
    s.appearanceMode = "Dark";
    // NaN needs its own check because it fails every comparison and could slip through a plain
    // clamp. It gives the same 0.35 as an absent value.
    s.panelGlassDensity = std::nan("");
    // "Dark" with a capital matches no mode and falls back to system.
    EXPECT_EQ(s.mode(), AppearanceMode::system);
    EXPECT_DOUBLE_EQ(s.glassDensity(), 0.35);
}

TEST(PreferencesRecords, HotkeyActionsInRegistrationOrder) {
    std::vector<std::string> raw;
    // Goes through the list in its declared order, since the order itself is under test and not
    // just the set of names.
    for (auto action : allHotkeyActions)
        raw.emplace_back(rawValue(action));
    EXPECT_EQ(raw,
              (std::vector<std::string>{"panel", "mute", "inputMute", "quieter", "louder", "nextOutput"}));
    // nextOutput is sixth in that list and has the identifier 6, so the numbers start at 1 and not
    // at 0.
    EXPECT_EQ(hotkeyID(HotkeyAction::nextOutput), 6u);
    EXPECT_EQ(hotkeyAction("inputMute"), HotkeyAction::inputMute);
    // The lookup is exact. An unknown name gives no value instead of a default action.
    EXPECT_EQ(hotkeyAction("Panel"), std::nullopt);
    EXPECT_EQ(title(HotkeyAction::quieter), "降低系统音量");
}

} // namespace
