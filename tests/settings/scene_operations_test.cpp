// Scene list operations and the comparison of a scene with the live configuration.
#include "settings/advanced_preferences.h"
#include "settings/settings_samples.h"
#include "settings/text_limits.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <regex>
#include <set>

using samples::repeat;

namespace {

// Gives every scene the same volume, so two scenes built here differ just in id and name.
AudioScene scene(std::string id, std::string name) {
    AudioScene s;
    s.id = std::move(id);
    s.name = std::move(name);
    s.systemVolume = 0.5f;
    return s;
}

// Lists the names in scene order, so that one comparison checks both content and position.
std::vector<std::string> names(const AdvancedPreferences& a) {
    std::vector<std::string> out;
    for (const auto& s : a.scenes)
        out.push_back(s.name);
    return out;
}

std::vector<std::string> sceneIDs(const AdvancedPreferences& a) {
    std::vector<std::string> out;
    for (const auto& s : a.scenes)
        out.push_back(s.id);
    return out;
}

} // namespace

// ---- Rename ----

TEST(SceneOperationsTest, Rename) {
    // A letter plus a combining accent: two code points but one character to the user. Forty of
    // them are 80 code points and must still fit a limit of 40, so the limit cannot count bytes or
    // code points.
    const std::string accented = "e\u0301";
    // The changed field is the return value of renameScene, and stored is the name of the first
    // scene afterwards. The name is trimmed before it is compared, so " Old " equals the current
    // name and reports no change. A name that is empty after trimming is refused and the old one
    // stays.
    struct Case {
        const char* label;
        std::string id, name;
        bool changed;
        std::string stored;
    } cases[] = {
        {"trimmed", "1", "  Work  ", true, "Work"},
        {"only spaces", "1", " \n\t", false, "Old"},
        {"same name", "1", " Old ", false, "Old"},
        {"unknown id", "9", "Work", false, "Old"},
        {"45 characters cut to 40", "1", repeat("a", 45), true, repeat("a", 40)},
        {"40 accented letters fit", "1", repeat(accented, 40), true, repeat(accented, 40)},
        {"41 emoji cut between characters", "1", repeat("\U0001F468\u200D\U0001F4BB", 41), true,
         repeat("\U0001F468\u200D\U0001F4BB", 40)},
    };
    for (const auto& c : cases) {
        AdvancedPreferences a;
        // The second scene shows that a rename, or an unknown id, does not touch its neighbours.
        a.scenes = {scene("1", "Old"), scene("2", "Other")};
        EXPECT_EQ(a.renameScene(c.id, c.name), c.changed) << c.label;
        EXPECT_EQ(a.scenes[0].name, c.stored) << c.label;
        EXPECT_EQ(a.scenes[1].name, "Other") << c.label;
    }
}

// ---- Duplicate ----

TEST(SceneOperationsTest, DuplicateNamesCountUpAndStayWithin40Characters) {
    AdvancedPreferences a;
    a.scenes = {scene("W", "Work"), scene("H", "Home")};
    // Fills the app levels and boosts with values other than the defaults, so that a field lost in
    // the copy shows up in the comparison below.
    a.scenes[0].apps["com.apple.Music"] = AppLevel{std::nullopt, 0.3f, true, "audio:X", true};
    a.scenes[0].boostedOutputs = std::map<std::string, bool>{{"audio:X", true}};

    auto first = a.duplicateScene("W");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->name, "Work 副本");
    // The new id has the form of an uppercase UUID.
    EXPECT_TRUE(std::regex_match(first->id,
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << first->id;
    // The source is read back from index 0 after the call, which works because the copy is
    // inserted behind it. Id and name are the two fields allowed to differ.
    AudioScene expected = a.scenes[0];
    expected.id = first->id;
    expected.name = first->name;
    EXPECT_EQ(*first, expected) << "every other field is copied";

    // The plain suffix is already taken, so a number starting at 2 is added and counts up to the
    // first free name.
    EXPECT_EQ(a.duplicateScene("W")->name, "Work 副本 2");
    EXPECT_EQ(a.duplicateScene("W")->name, "Work 副本 3");
    // The source is itself a copy here. Its whole name is the base, so the suffix is added a
    // second time and no number is needed.
    EXPECT_EQ(a.duplicateScene(first->id)->name, "Work 副本 副本");
    // Because a copy goes directly behind its source, later copies of Work push earlier ones back,
    // and number 3 comes before number 2.
    EXPECT_EQ(names(a), (std::vector<std::string>{"Work", "Work 副本 3", "Work 副本 2", "Work 副本",
                                                  "Work 副本 副本", "Home"}))
        << "each copy goes right after its source";
    EXPECT_FALSE(a.duplicateScene("nothing").has_value());
    // Two original scenes and four copies make six, so the call with an unknown id added nothing.
    EXPECT_EQ(a.scenes.size(), 6u);

    const auto all = sceneIDs(a);
    // A set drops repeated values, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "ids are unique";
}

// The suffix is three characters long, a space and two ideographs, which leaves 37 of the 40 for
// the name. The source name is cut, not the suffix, since the suffix is what tells the copy apart.
TEST(SceneOperationsTest, DuplicateOfALongNameCutsTheName) {
    // Three emoji joined by two zero-width joiners: five code points that count as one character.
    // A cut inside the sequence would leave a broken family.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    struct Case {
        const char* label;
        std::string name;
        std::string expected;
    } cases[] = {
        {"40 letters", repeat("a", 40), repeat("a", 37) + " 副本"},
        {"37 letters fit whole", repeat("a", 37), repeat("a", 37) + " 副本"},
        {"40 chinese characters", repeat("场", 40), repeat("场", 37) + " 副本"},
        {"40 emoji families", repeat(family, 40), repeat(family, 37) + " 副本"},
    };
    for (const auto& c : cases) {
        AdvancedPreferences a;
        a.scenes = {scene("1", c.name)};
        auto copy = a.duplicateScene("1");
        ASSERT_TRUE(copy.has_value()) << c.label;
        EXPECT_EQ(copy->name, c.expected) << c.label;
        // Each row ends at exactly the limit, 37 + 3 = 40 characters.
        EXPECT_EQ(TextLimits::graphemeCount(copy->name), 40u) << c.label;
    }

    // The cut name with the plain suffix is already taken by the second scene, so a number is
    // needed. That suffix has five characters, so the name is cut to 35 letters: 35 + 5 = 40. The
    // room has to be worked out again for each numbered suffix.
    AdvancedPreferences numbered;
    numbered.scenes = {scene("1", repeat("a", 40)), scene("2", repeat("a", 37) + " 副本")};
    EXPECT_EQ(numbered.duplicateScene("1")->name, repeat("a", 35) + " 副本 2");
}

// ---- Move ----

TEST(SceneOperationsTest, MoveClampsToTheList) {
    // The largest offset, and -big - 1 as the smallest, cover both ends of the 64-bit range. The
    // smallest value has no positive counterpart, so code that negated it would overflow.
    constexpr auto big = std::numeric_limits<std::int64_t>::max();
    // The target position is limited to the list: A at index 0 moved by 10 lands at index 2. The
    // result is false when the scene would end up where it already is, as with A by -1, or when
    // the id is unknown.
    struct Case {
        std::string id;
        std::int64_t offset;
        bool moved;
        std::vector<std::string> expected;
    } cases[] = {
        {"A", -1, false, {"A", "B", "C"}},      {"C", 1, false, {"A", "B", "C"}},
        {"B", 0, false, {"A", "B", "C"}},       {"X", 1, false, {"A", "B", "C"}},
        {"A", 1, true, {"B", "A", "C"}},        {"A", 10, true, {"B", "C", "A"}},
        {"C", -2, true, {"C", "A", "B"}},       {"A", big, true, {"B", "C", "A"}},
        {"C", -big - 1, true, {"C", "A", "B"}},
    };
    for (const auto& c : cases) {
        AdvancedPreferences a;
        a.scenes = {scene("A", "a"), scene("B", "b"), scene("C", "c")};
        EXPECT_EQ(a.moveScene(c.id, c.offset), c.moved) << c.id << " by " << c.offset;
        EXPECT_EQ(sceneIDs(a), c.expected) << c.id << " by " << c.offset;
    }
}

// ---- Comparison ----

namespace {

constexpr float tolerance = 0.001f; // the model's tolerance

// The reference scene for the comparison tests. Optional fields, maps and lists hold values that
// differ from the defaults, so that removing or changing one is a real difference. The tests below
// address entries by the keys used here, so a key changed here has to change there too; otherwise
// indexing a map would silently create a new entry.
AudioScene configured() {
    AudioScene s = scene("1", "Work");
    s.inputDeviceID = "audio:Mic";
    s.outputDeviceID = "bluetooth:AA";
    s.inputVolume = 0.75f;
    s.apps["com.apple.Music"] = AppLevel{PlaybackChannel::left, 0.4f, false, "audio:X", true};
    DeviceEQ eq;
    eq.enabled = true;
    eq.bands = {1, 2, 3, 4, 5};
    s.equalizers["bluetooth:AA"] = eq;
    s.multiOutput.enabled = true;
    s.multiOutput.devices = {"bluetooth:AA", "audio:X"};
    s.multiOutput.levels = {{"audio:X", 0.5f}};
    s.boostedOutputs = std::map<std::string, bool>{{"audio:X", true}};
    return s;
}

} // namespace

// Id and name do not take part in the comparison, so a renamed scene still matches in both
// directions.
TEST(SceneMatchTest, SameConfigurationMatches) {
    const AudioScene s = configured();
    EXPECT_TRUE(s.matchesConfiguration(s, tolerance));
    AudioScene renamed = s;
    renamed.id = "2";
    renamed.name = "Other";
    EXPECT_TRUE(s.matchesConfiguration(renamed, tolerance));
    EXPECT_TRUE(renamed.matchesConfiguration(s, tolerance));
}

// Two levels match when both are finite and their difference is at most the tolerance. The largest
// float minus its negative overflows to infinity, which is beyond even the largest finite
// tolerance. A nan tolerance matches nothing, not even equal levels.
TEST(SceneMatchTest, LevelsWithinTheTolerance) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float max = std::numeric_limits<float>::max();
    struct Case {
        const char* label;
        // This member has the same name as the constant above. The rows still use the constant,
        // while the check below must use c.tolerance to get the value of the row.
        float a, b, tolerance;
        bool matches;
    } cases[] = {
        {"0.5 and 0.5009", 0.5f, 0.5009f, tolerance, true},
        {"0.5 and 0.502", 0.5f, 0.502f, tolerance, false},
        // 0.5 and 0.625 are exact binary fractions 0.125 apart: the bound itself is inside.
        {"exactly the tolerance", 0.5f, 0.625f, 0.125f, true},
        {"just beyond", 0.5f, 0.625f, 0.1249f, false},
        {"nan with itself", nan, nan, 1, false},
        {"infinity with itself", inf, inf, 1, false},
        {"finite and infinity", 0.5f, inf, inf, false},
        {"far apart finite values", max, -max, max, false},
        {"nan tolerance", 0.5f, 0.5f, nan, false},
    };
    for (const auto& c : cases) {
        // The same pair of levels in each place that compares levels.
        for (int place = 0; place < 6; ++place) {
            // Both scenes are built anew for each place, so the pair of levels is the sole
            // difference and nothing carries over from the place before.
            AudioScene x = configured(), y = configured();
            switch (place) {
            case 0:
                x.systemVolume = c.a, y.systemVolume = c.b;
                break;
            case 1:
                x.inputVolume = c.a, y.inputVolume = c.b;
                break;
            case 2:
                x.apps["com.apple.Music"].volume = c.a, y.apps["com.apple.Music"].volume = c.b;
                break;
            case 3:
                // Rows with nan, infinity or very large values do not apply here. Limited to 12
                // dB, the largest float and its negative would be 12 and -12, and their difference
                // of 24 would lie within that row's tolerance.
                x.equalizers["bluetooth:AA"].bands[2] = c.a, y.equalizers["bluetooth:AA"].bands[2] = c.b;
                break;
            case 4:
                x.multiOutput.levels["audio:X"] = c.a, y.multiOutput.levels["audio:X"] = c.b;
                break;
            case 5:
                // Indexing creates the entry in both scenes, so this covers an app that the
                // reference scene does not have.
                x.apps["new"].volume = c.a, y.apps["new"].volume = c.b;
                break;
            }
            // Equaliser bands are limited to +-12 dB before they are compared, so only small values stay.
            if (place == 3 && !(std::isfinite(c.a) && std::fabs(c.a) < 12 && std::fabs(c.b) < 12)) continue;
            EXPECT_EQ(x.matchesConfiguration(y, c.tolerance), c.matches) << c.label << " in place " << place;
        }
    }
}

// Each row makes one change to the reference scene, so a failure points to a single field. The
// order of the multi-output devices counts, not just which devices are in the list.
TEST(SceneMatchTest, DifferencesThatBreakTheMatch) {
    struct Case {
        const char* label;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(AudioScene&);
    } cases[] = {
        {"input device", [](AudioScene& s) { s.inputDeviceID = "audio:Other"; }},
        {"output device absent", [](AudioScene& s) { s.outputDeviceID.reset(); }},
        {"input volume absent", [](AudioScene& s) { s.inputVolume.reset(); }},
        {"system muted", [](AudioScene& s) { s.systemMuted = true; }},
        {"input muted", [](AudioScene& s) { s.inputMuted = true; }},
        {"processing", [](AudioScene& s) { s.processingEnabled = false; }},
        {"multi-output switch", [](AudioScene& s) { s.multiOutput.enabled = false; }},
        {"multi-output order",
         [](AudioScene& s) { std::swap(s.multiOutput.devices[0], s.multiOutput.devices[1]); }},
        {"app muted", [](AudioScene& s) { s.apps["com.apple.Music"].muted = true; }},
        {"app output", [](AudioScene& s) { s.apps["com.apple.Music"].outputDeviceID.reset(); }},
        {"app ear", [](AudioScene& s) { s.apps["com.apple.Music"].singleEar = PlaybackChannel::right; }},
        {"app follow flag", [](AudioScene& s) { s.apps["com.apple.Music"].followSystemWhenOffline = false; }},
        {"app missing", [](AudioScene& s) { s.apps.erase("com.apple.Music"); }},
        {"equaliser switched off", [](AudioScene& s) { s.equalizers["bluetooth:AA"].enabled = false; }},
        {"equaliser missing", [](AudioScene& s) { s.equalizers.clear(); }},
        {"level missing", [](AudioScene& s) { s.multiOutput.levels.clear(); }},
        {"boost missing", [](AudioScene& s) { s.boostedOutputs.reset(); }},
        {"boost off", [](AudioScene& s) { (*s.boostedOutputs)["audio:X"] = false; }},
    };
    for (const auto& c : cases) {
        AudioScene changed = configured();
        c.change(changed);
        // Both directions are checked because an entry may be missing on either side. A comparison
        // that walked the entries of one scene alone would overlook those found just in the other.
        EXPECT_FALSE(configured().matchesConfiguration(changed, tolerance)) << c.label;
        EXPECT_FALSE(changed.matchesConfiguration(configured(), tolerance)) << c.label;
    }
}

// An entry that one scene lacks is compared as if it held the defaults: full volume, not muted and
// both ears for an app, a flat equaliser that is off, a level of 1 and no boost. A scene that
// spells out a default therefore equals one that leaves it out.
TEST(SceneMatchTest, AbsentEntriesCountAsDefaults) {
    struct Case {
        const char* label;
        // The boost rows dereference the optional map directly, which relies on configured()
        // having filled it.
        void (*add)(AudioScene&);
        bool matches;
    } cases[] = {
        {"default app level", [](AudioScene& s) { s.apps["new"] = AppLevel{}; }, true},
        {"stereo ear and no follow flag",
         [](AudioScene& s) {
             // An explicit stereo channel counts the same as no channel, and a follow flag of
             // false the same as an absent one.
             s.apps["new"] = AppLevel{PlaybackChannel::stereo, 1, false, std::nullopt, false};
         },
         true},
        {"left ear",
         [](AudioScene& s) {
             s.apps["new"] = AppLevel{PlaybackChannel::left, 1, false, {}, {}};
         },
         false},
        {"quieter app",
         [](AudioScene& s) {
             // The default volume is 1, so 0.9 is off by 0.1, a hundred times the tolerance.
             s.apps["new"] = AppLevel{{}, 0.9f, false, {}, {}};
         },
         false},
        {"flat equaliser switched off", [](AudioScene& s) { s.equalizers["audio:New"] = DeviceEQ{}; }, true},
        {"flat ten-band equaliser switched off",
         [](AudioScene& s) {
             // Ten zero bands still count as flat, and the preamp of -6 does not stop the match.
             DeviceEQ eq;
             eq.tenBand = true;
             eq.bands = std::vector<float>(10, 0.0f);
             eq.preamp = -6;
             s.equalizers["audio:New"] = eq;
         },
         true},
        {"flat equaliser switched on",
         [](AudioScene& s) {
             // All bands are zero, so the switch alone breaks the match.
             DeviceEQ eq;
             eq.enabled = true;
             s.equalizers["audio:New"] = eq;
         },
         false},
        {"level of 1", [](AudioScene& s) { s.multiOutput.levels["audio:New"] = 1; }, true},
        {"level below 1", [](AudioScene& s) { s.multiOutput.levels["audio:New"] = 0.99f; }, false},
        {"boost off", [](AudioScene& s) { (*s.boostedOutputs)["audio:New"] = false; }, true},
        {"boost on", [](AudioScene& s) { (*s.boostedOutputs)["audio:New"] = true; }, false},
    };
    for (const auto& c : cases) {
        AudioScene added = configured();
        c.add(added);
        EXPECT_EQ(configured().matchesConfiguration(added, tolerance), c.matches) << c.label;
        EXPECT_EQ(added.matchesConfiguration(configured(), tolerance), c.matches) << c.label;
    }

    // The reference scene boosts audio:X, so the map has to be dropped first. A map holding just
    // false then says the same as no map at all.
    AudioScene noBoosts = configured();
    noBoosts.boostedOutputs.reset();
    AudioScene emptyBoosts = noBoosts;
    emptyBoosts.boostedOutputs = std::map<std::string, bool>{{"audio:X", false}};
    EXPECT_TRUE(noBoosts.matchesConfiguration(emptyBoosts, tolerance)) << "an absent map counts as empty";
}

TEST(SceneMatchTest, EqualisersCompareTheShorterLayout) {
    AudioScene ten = configured();
    // A reference into the map, so the changes made through it, including the later one to the
    // fifth band, alter the scene itself.
    DeviceEQ& eq = ten.equalizers["bluetooth:AA"];
    eq.tenBand = true;
    eq.bands = {1, 2, 3, 4, 5, 9, 9, 9, 9, 9};
    eq.preamp = -3;
    eq.automaticHeadroom = false;
    eq.legacyBands = std::vector<float>{7, 7, 7, 7, 7};
    EXPECT_TRUE(configured().matchesConfiguration(ten, tolerance))
        << "only the first five bands are compared; preamp, headroom and legacy bands never";

    // Index 4 is the last band both layouts share. Moving it from 5 to 5.5 breaks the match, while
    // the 9s behind it had no effect.
    eq.bands[4] = 5.5f;
    EXPECT_FALSE(configured().matchesConfiguration(ten, tolerance));

    // The 30 is limited to 12 before the comparison and so equals the 12 in the other scene.
    // Without that step the bands would be 18 dB apart.
    AudioScene clipped = configured();
    clipped.equalizers["bluetooth:AA"].bands = {1, 2, 3, 4, 30};
    AudioScene limit = configured();
    limit.equalizers["bluetooth:AA"].bands = {1, 2, 3, 4, 12};
    EXPECT_TRUE(clipped.matchesConfiguration(limit, tolerance))
        << "bands are compared after limiting to 12 dB";
}
