// The protection operations that depend on a device's output kind: the kind protection sees, with the
// user's correction, and the automatic headphone defaults (with the explicit choice they interact with).
#include "settings/advanced_preferences.h"

#include <gtest/gtest.h>

namespace {

using IDs = std::vector<std::string>;
using K = AudioOutputKind;

// Builds an output device that is shown as an output, with its UID equal to its id. A kind of
// std::nullopt leaves the stored kind absent, so the kind has to be inferred from the name and
// symbol.
DeviceBookmark output(std::string id, std::string name, std::optional<std::string> kind,
                      std::string symbol = "speaker.wave.2") {
    DeviceBookmark b;
    b.id = std::move(id);
    b.name = std::move(name);
    b.symbol = std::move(symbol);
    b.outputUID = b.id;
    b.supportsOutput = b.showOutput = true;
    b.outputKind = std::move(kind);
    return b;
}

} // namespace

// A stored kind that is recognised wins over the name, even when it is "unknown". Absent or
// unrecognised text falls back to the name and symbol, and the match is case-sensitive:
// "Headphones" on a device named Desk gives unknown. An override of true makes a device
// headphones, while false just takes headphones away: headphones become unknown, but a speaker
// stays a speaker.
TEST(ProtectionKindTest, StoredOrInferredKindWithTheUsersCorrection) {
    struct Case {
        const char* label;
        std::optional<std::string> stored;
        std::string name, symbol;
        std::optional<bool> override;
        AudioOutputKind expected;
    } cases[] = {
        {"stored headphones", "headphones", "Device", "", std::nullopt, K::headphones},
        {"stored headphones, override false", "headphones", "Device", "", false, K::unknown},
        {"stored speaker, override false", "speaker", "My Headphones", "", false, K::speaker},
        {"stored speaker, override true", "speaker", "Speaker", "", true, K::headphones},
        {"stored display", "display", "AirPods", "", std::nullopt, K::display},
        {"stored virtual", "virtual", "AirPods", "", std::nullopt, K::virtual_},
        {"stored unknown wins over the name", "unknown", "AirPods", "", std::nullopt, K::unknown},
        {"absent kind: inferred from the name", std::nullopt, "AirPods Pro", "", std::nullopt, K::headphones},
        {"other text: inferred from the name", "earbuds-later-kind", "小明的耳机", "", std::nullopt,
         K::headphones},
        {"wrong case: inferred", "Headphones", "Desk", "", std::nullopt, K::unknown},
        {"inferred from the symbol", std::nullopt, "Studio", "display", std::nullopt, K::display},
        {"inferred headphones, override false", std::nullopt, "AirPods", "", false, K::unknown},
        {"inferred speaker, override true", std::nullopt, "HomePod", "", true, K::headphones},
    };
    for (const auto& c : cases) {
        DisconnectProtection p;
        // The id must be the key used in the override map below, because the override is looked up
        // by device id.
        DeviceBookmark b = output("audio:X", c.name, c.stored, c.symbol);
        // The alias is a headphone word, so the row named Desk would come out as headphones
        // instead of unknown if the alias fed the inference.
        b.alias = "耳机"; // never consulted
        if (c.override) p.headphoneOverrides = std::map<std::string, bool>{{"audio:X", *c.override}};
        EXPECT_EQ(p.kind(b), c.expected) << c.label;
        // The map now holds an entry for a different device, which must not leak into this one.
        // Rows with an override of their own are left out, since their expected kind depends on
        // the entry just replaced.
        p.headphoneOverrides = std::map<std::string, bool>{{"audio:Other", true}};
        if (!c.override) {
            EXPECT_EQ(p.kind(b), c.expected) << c.label << " (another device's override)";
        }
    }
}

// The catalog offers a device that would qualify, so the disabled state alone keeps it out. The
// automatic list must stay absent, not become present and empty.
TEST(ProtectionDefaultsTest, DisabledRecordChangesNothing) {
    DisconnectProtection p;
    p.deviceIDs = {"audio:S"};
    const DisconnectProtection before = p;
    p.applyHeadphoneDefaults({output("audio:H", "Headphones", "headphones")});
    EXPECT_EQ(p, before);
    EXPECT_FALSE(p.automaticHeadphoneIDs.has_value());
}

// The steps share one record and each builds on the state left by the one before, so their order
// matters.
TEST(ProtectionDefaultsTest, HeadphonesComeAndGoWhileAutomatic) {
    const DeviceBookmark speaker = output("audio:S", "Speaker", "speaker");
    const DeviceBookmark h1 = output("bluetooth:H1", "AirPods", "headphones");
    const DeviceBookmark h2 = output("audio:H2", "Wired", "headphones");
    // The helper marks every device as an output, so both output flags have to be cleared to get a
    // device that is input only.
    DeviceBookmark inputOnly = output("audio:M", "Headset Microphone", std::nullopt);
    inputOnly.supportsOutput = inputOnly.showOutput = false;
    inputOnly.supportsInput = true;
    const std::vector<DeviceBookmark> catalog = {speaker, h1, inputOnly, h2};

    DisconnectProtection p;
    p.enabled = true;
    p.applyHeadphoneDefaults(catalog);
    EXPECT_EQ(p.deviceIDs, (IDs{"bluetooth:H1", "audio:H2"})) << "catalog order; an input-only device never";
    EXPECT_EQ(p.automaticHeadphoneIDs, (IDs{"audio:H2", "bluetooth:H1"})) << "ascending text order";

    // Switching a device off by hand does two things: it leaves the protected list and joins the
    // excluded list. The second keeps the next applyHeadphoneDefaults from adding it back.
    p.setDevice("bluetooth:H1", false);
    EXPECT_EQ(p.deviceIDs, IDs{"audio:H2"});
    EXPECT_EQ(p.excludedDeviceIDs, IDs{"bluetooth:H1"});
    p.applyHeadphoneDefaults(catalog);
    EXPECT_EQ(p.deviceIDs, IDs{"audio:H2"}) << "an excluded device is never protected automatically";
    EXPECT_EQ(p.automaticHeadphoneIDs, IDs{"audio:H2"});

    // Including the device again appends it, so the order is now H2, H1 and no longer that of the
    // catalog.
    p.setDevice("bluetooth:H1", true);
    EXPECT_EQ(p.deviceIDs, (IDs{"audio:H2", "bluetooth:H1"}));
    EXPECT_EQ(p.excludedDeviceIDs, IDs{}) << "present and empty";

    // The speaker was added by hand and so is not in the automatic list, which is why the defaults
    // leave it alone although it is not headphones.
    p.setDevice("audio:S", true);
    p.applyHeadphoneDefaults(catalog);
    EXPECT_EQ(p.deviceIDs, (IDs{"audio:H2", "bluetooth:H1", "audio:S"})) << "a hand-added speaker stays";

    // The override turns H2 from headphones into unknown, so it drops out of both lists, while H1
    // and the speaker keep their relative order.
    p.headphoneOverrides = std::map<std::string, bool>{{"audio:H2", false}};
    p.applyHeadphoneDefaults(catalog);
    EXPECT_EQ(p.deviceIDs, (IDs{"bluetooth:H1", "audio:S"})) << "an automatic id that stops qualifying goes";
    EXPECT_EQ(p.automaticHeadphoneIDs, IDs{"bluetooth:H1"});

    // H1 is in the automatic list and missing from this catalog, so it is removed. The automatic
    // list ends up present and empty.
    p.applyHeadphoneDefaults({speaker});
    EXPECT_EQ(p.deviceIDs, IDs{"audio:S"}) << "an automatic headphone removed from the catalog goes";
    EXPECT_EQ(p.automaticHeadphoneIDs, IDs{});
}

// Both ids are missing from the catalog, and the automatic list decides which one goes: H1 is in
// it and is removed, audio:Gone is not and stays. A device that is merely disconnected thus keeps
// a protection chosen by hand.
TEST(ProtectionDefaultsTest, HandAddedIdsNeverAutomaticStay) {
    DisconnectProtection p;
    p.enabled = true;
    p.deviceIDs = {"audio:Gone", "bluetooth:H1"};
    p.automaticHeadphoneIDs = IDs{"bluetooth:H1"};
    p.applyHeadphoneDefaults({output("audio:S", "Speaker", "speaker")});
    EXPECT_EQ(p.deviceIDs, IDs{"audio:Gone"});
    EXPECT_EQ(p.automaticHeadphoneIDs, IDs{});
}
