// Automatic priority lists: seeding, resolving, including and excluding, moving within the visible order.
#include "settings/advanced_preferences.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using IDs = std::vector<std::string>;

// A direction is shown only if it is also supported. device("Hidden", true, false) supports output
// without showing it, and device("Mic", false, true, true) is a shown device with input alone.
DeviceBookmark device(std::string id, bool output, bool shown = true, bool input = false) {
    DeviceBookmark b;
    b.id = std::move(id);
    b.name = b.id;
    b.supportsOutput = output;
    b.showOutput = output && shown;
    b.supportsInput = input;
    b.showInput = input && shown;
    return b;
}

IDs idsOf(const std::vector<DeviceBookmark>& bookmarks) {
    IDs out;
    for (const auto& b : bookmarks)
        out.push_back(b.id);
    return out;
}

} // namespace

TEST(AutomaticDevicesTest, UniqueIDsKeepsFirstOccurrences) {
    // The result keeps the order of first appearance and is not sorted: b comes before a.
    EXPECT_EQ(AdvancedPreferences::uniqueIDs({"b", "a", "b", "c", "a"}), (IDs{"b", "a", "c"}));
    EXPECT_EQ(AdvancedPreferences::uniqueIDs({}), IDs{});
}

TEST(AutomaticDevicesTest, SeedsOnlyAnAbsentListWithShownDevices) {
    // "A" appears twice to show that seeding drops repeats, and "Both" has to end up in the output
    // and the input list.
    const std::vector<DeviceBookmark> catalog = {device("A", true), device("Hidden", true, false),
                                                 device("Mic", false, true, true), device("A", true),
                                                 device("Both", true, true, true)};
    AdvancedPreferences a;
    // The first argument picks the direction: false for outputs, true for inputs.
    EXPECT_TRUE(a.automaticDevices(false, catalog).empty()) << "a list never seeded resolves to nothing";
    a.seedAutomaticDevices(false, catalog);
    a.seedAutomaticDevices(true, catalog);
    EXPECT_EQ(a.automaticOutputIDs, (IDs{"A", "Both"}));
    EXPECT_EQ(a.automaticInputIDs, (IDs{"Mic", "Both"}));

    // An absent optional means never seeded, while an empty list is a choice to keep. Treating the
    // two alike would bring A and Both back after they had been removed.
    a.automaticOutputIDs = IDs{};
    a.seedAutomaticDevices(false, catalog);
    EXPECT_EQ(a.automaticOutputIDs, IDs{}) << "an empty list is a seeded list";
}

TEST(AutomaticDevicesTest, ResolvesStoredIdsThatSupportTheDirection) {
    const std::vector<DeviceBookmark> catalog = {device("A", true), device("Hidden", true, false),
                                                 device("Mic", false, true, true)};
    AdvancedPreferences a;
    // The result follows the stored order, not the catalog's, where A comes first.
    a.automaticOutputIDs = IDs{"Hidden", "Gone", "Mic", "A", "Hidden"};
    EXPECT_EQ(idsOf(a.automaticDevices(false, catalog)), (IDs{"Hidden", "A"}))
        << "hidden devices stay, unknown ids and other directions are skipped, repeats resolve once";
}

TEST(AutomaticDevicesTest, IncludeAndExclude) {
    const std::vector<DeviceBookmark> catalog = {device("A", true), device("B", true),
                                                 device("Mic", false, true, true)};
    // An id that cannot be included leaves a stored list untouched, repeats and all: {B, B} stays
    // {B, B}. Excluding rewrites the list even for an unknown id, so {B, B} becomes {B}. An absent
    // list is seeded first, whether or not the id can then be added.
    struct Case {
        const char* label;
        std::optional<IDs> stored;
        std::string id;
        bool included;
        std::optional<IDs> expected;
    } cases[] = {
        {"seeds, then appends", std::nullopt, "A", true, IDs{"A", "B"}},
        {"appends at the end", IDs{"B"}, "A", true, IDs{"B", "A"}},
        {"already listed keeps its place, drops repeats", IDs{"A", "B", "A"}, "A", true, IDs{"A", "B"}},
        {"not in the catalog", IDs{"B", "B"}, "Gone", true, IDs{"B", "B"}},
        {"other direction only", IDs{"B"}, "Mic", true, IDs{"B"}},
        {"not in the catalog seeds an absent list", std::nullopt, "Gone", true, IDs{"A", "B"}},
        {"exclude removes every repeat", IDs{"A", "B", "A"}, "A", false, IDs{"B"}},
        {"exclude an unknown id", IDs{"B", "B"}, "Gone", false, IDs{"B"}},
    };
    for (const auto& c : cases) {
        AdvancedPreferences a;
        a.automaticOutputIDs = c.stored;
        a.setAutomaticDevice(c.id, false, c.included, catalog);
        EXPECT_EQ(a.automaticOutputIDs, c.expected) << c.label;
        // A change to one direction must not seed the other.
        EXPECT_FALSE(a.automaticInputIDs.has_value()) << c.label;
    }
}

TEST(AutomaticDevicesTest, MovesWithinTheVisibleOrder) {
    const std::vector<DeviceBookmark> catalog = {device("A", true), device("B", true), device("C", true)};
    constexpr auto big = std::numeric_limits<std::int64_t>::max();
    // Offsets count visible devices, and X, being unknown to the catalog, is not one. From {A, X,
    // B, C}, A by 1 lands just behind B, giving {X, B, A, C}, and B by -1 lands just before A,
    // giving {B, A, X, C}. Offsets beyond either end are clamped: C by -5 goes to the front, as
    // does C by the smallest 64-bit value. Moving X itself changes nothing.
    struct Case {
        std::string id;
        std::int64_t offset;
        IDs expected;
    } cases[] = {
        {"A", 1, {"X", "B", "A", "C"}},   {"C", -5, {"C", "A", "X", "B"}},
        {"A", -1, {"A", "X", "B", "C"}},  {"C", 1, {"A", "X", "B", "C"}},
        {"B", -1, {"B", "A", "X", "C"}},  {"A", 2, {"X", "B", "C", "A"}},
        {"A", big, {"X", "B", "C", "A"}}, {"C", -big - 1, {"C", "A", "X", "B"}},
        {"X", 1, {"A", "X", "B", "C"}},   {"A", 0, {"A", "X", "B", "C"}},
    };
    for (const auto& c : cases) {
        AdvancedPreferences a;
        a.automaticOutputIDs = IDs{"A", "X", "B", "C"}; // X is not in the catalog
        a.moveAutomaticDevice(c.id, false, c.offset, catalog);
        EXPECT_EQ(a.automaticOutputIDs, c.expected) << c.id << " by " << c.offset;
    }

    AdvancedPreferences unseeded;
    unseeded.moveAutomaticDevice("A", false, 1, catalog);
    // The absent list first becomes {A, B, C}; then A moves one place down.
    EXPECT_EQ(unseeded.automaticOutputIDs, (IDs{"B", "A", "C"})) << "moving seeds first";

    AdvancedPreferences repeats;
    repeats.automaticOutputIDs = IDs{"A", "B", "A", "C"};
    // Positions are counted without the repeat: {A, B, A, C} is handled as {A, B, C}, so one step
    // up puts C before B and not before the second A.
    repeats.moveAutomaticDevice("C", false, -1, catalog);
    EXPECT_EQ(repeats.automaticOutputIDs, (IDs{"A", "C", "B"})) << "repeats are dropped on store";
}
