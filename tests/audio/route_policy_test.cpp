// Route plans (own output over multi-output over the default output, offline rules, gain after mute and
// solo) and the directions automatic switching acts on.
#include "audio/audio_route_policy.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::string>;

// Builds an application's level for one table row. An absent `own` means no output of its own. An
// absent `follow` means the offline rule was not set, which the table expects to act like false.
AppLevel level(float volume, bool muted = false, std::optional<std::string> own = std::nullopt,
               std::optional<bool> follow = std::nullopt) {
    AppLevel l;
    l.volume = volume;
    l.muted = muted;
    l.outputDeviceID = std::move(own);
    l.followSystemWhenOffline = follow;
    return l;
}

// The device list is kept even when `enabled` is false, so a row can show that a list left behind
// by a disabled setting is ignored.
MultiOutputSettings multi(bool enabled, Keys devices) {
    MultiOutputSettings m;
    m.enabled = enabled;
    m.devices = std::move(devices);
    return m;
}

// An aggregate filled by position in the table below, so changing the order of the fields means
// changing every row.
struct PlanCase {
    const char* name;
    AppLevel level;
    // Identifier of the soloed application. The test plans for "app", so "app" here keeps the
    // gain, another name silences it, and an absent value means no solo.
    std::optional<std::string> solo;
    // Absent when the system has no default output; the plan may then have no device at all.
    std::optional<std::string> defaultID;
    // Keys of the devices present now. A key that is wanted but not in this set counts as offline.
    std::set<std::string> available;
    MultiOutputSettings multi;
    // Device keys, message and gain, in that order. The message is absent when nothing about the
    // route needs telling.
    AudioRoutePlan expected;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

// Needs no members of its own; it ties the table's rows to the test below.
class RoutePlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(RoutePlanTable, Plans) {
    const PlanCase& c = GetParam();
    // The application's identifier is fixed, because only whether the soloed one equals it
    // matters.
    AudioRoutePlan plan = AudioRoutePolicy::plan("app", c.level, c.solo, c.defaultID, c.available, c.multi);
    // Compared as a list, so the order of the devices and the removal of repeats are both checked.
    EXPECT_EQ(plan.deviceKeys, c.expected.deviceKeys);
    EXPECT_EQ(plan.message, c.expected.message);
    // Gains are the level's volume passed through or exactly 0: no arithmetic, so exact.
    EXPECT_EQ(plan.gain, c.expected.gain);
}

// Stands in the rows for no solo, no default output or no message.
const std::optional<std::string> none;
// Multi-output switched off, for the rows that test other rules.
const MultiOutputSettings off = multi(false, {});

// Routes are chosen first: the own output, then multi-output, then the default. Mute and solo only
// set the gain to 0 and leave routes and message alone. An offline own output goes to the default
// and skips multi-output; it is audible only if the follow rule is true. For multi-output, {A, B,
// A} with B offline first loses the repeat, then B, and gives {A} with the partly-offline message;
// with no device left the default is kept at gain 0. The lambda makes each name part of a test
// name, so names must be unique, without spaces.
INSTANTIATE_TEST_SUITE_P(
    AudioRoutePolicy, RoutePlanTable,
    ::testing::Values(
        // Default output only.
        PlanCase{"DefaultOutput", level(0.3f), none, "def", {"def"}, off, {{"def"}, none, 0.3f}},
        PlanCase{"NoDefaultNoRoutes", level(0.3f), none, none, {}, off, {{}, none, 0.3f}},
        PlanCase{"VolumeAboveOneLimited", level(1.7f), none, "def", {"def"}, off, {{"def"}, none, 1.0f}},
        PlanCase{"VolumeBelowZeroLimited", level(-0.2f), none, "def", {"def"}, off, {{"def"}, none, 0.0f}},
        PlanCase{"MutedGainZero", level(0.8f, true), none, "def", {"def"}, off, {{"def"}, none, 0.0f}},
        PlanCase{"OtherSoloedSilencesRoutesUnchanged",
                 level(0.8f),
                 "other",
                 "def",
                 {"def"},
                 off,
                 {{"def"}, none, 0.0f}},
        PlanCase{"OwnSoloKeepsGain", level(0.8f), "app", "def", {"def"}, off, {{"def"}, none, 0.8f}},
        // Own output.
        PlanCase{
            "OwnOutputPresent", level(0.5f, false, "A"), none, "def", {"def", "A"}, off, {{"A"}, none, 0.5f}},
        PlanCase{"OwnOutputOfflineFollows",
                 level(0.5f, false, "A", true),
                 none,
                 "def",
                 {"def"},
                 off,
                 {{"def"}, "指定输出离线 · 跟随系统", 0.5f}},
        PlanCase{"OwnOutputOfflineMutedFollowsMuteWins",
                 level(0.5f, true, "A", true),
                 none,
                 "def",
                 {"def"},
                 off,
                 {{"def"}, "指定输出离线 · 跟随系统", 0.0f}},
        PlanCase{"OwnOutputOfflineRuleAbsent",
                 level(0.5f, false, "A"),
                 none,
                 "def",
                 {"def"},
                 off,
                 {{"def"}, "指定输出离线 · 暂时静音", 0.0f}},
        PlanCase{"OwnOutputOfflineRuleFalse",
                 level(0.5f, false, "A", false),
                 none,
                 "def",
                 {"def"},
                 off,
                 {{"def"}, "指定输出离线 · 暂时静音", 0.0f}},
        PlanCase{"OwnOutputOfflineNoDefault",
                 level(0.5f, false, "A", true),
                 none,
                 none,
                 {},
                 off,
                 {{}, "指定输出离线 · 跟随系统", 0.5f}},
        PlanCase{"OwnOutputBeatsMultiOutput",
                 level(0.5f, false, "C"),
                 none,
                 "def",
                 {"def", "A", "B", "C"},
                 multi(true, {"A", "B"}),
                 {{"C"}, none, 0.5f}},
        PlanCase{"OwnOutputOfflineFallsBackToDefaultNotMulti",
                 level(0.5f, false, "C", true),
                 none,
                 "def",
                 {"def", "A"},
                 multi(true, {"A"}),
                 {{"def"}, "指定输出离线 · 跟随系统", 0.5f}},
        // Multi-output.
        PlanCase{"MultiBothPresent",
                 level(0.6f),
                 none,
                 "def",
                 {"def", "A", "B"},
                 multi(true, {"A", "B"}),
                 {{"A", "B"}, none, 0.6f}},
        PlanCase{"MultiKeepsListOrder",
                 level(0.6f),
                 none,
                 "def",
                 {"A", "B"},
                 multi(true, {"B", "A"}),
                 {{"B", "A"}, none, 0.6f}},
        PlanCase{"MultiRepeatsRemovedPartlyOffline",
                 level(0.6f),
                 none,
                 "def",
                 {"def", "A"},
                 multi(true, {"A", "B", "A"}),
                 {{"A"}, "部分多输出设备离线", 0.6f}},
        PlanCase{"MultiRepeatsAllPresentNoWarning",
                 level(0.6f),
                 none,
                 "def",
                 {"A", "B"},
                 multi(true, {"A", "B", "A"}),
                 {{"A", "B"}, none, 0.6f}},
        PlanCase{"MultiNonePresent",
                 level(0.6f),
                 none,
                 "def",
                 {"def"},
                 multi(true, {"A", "B"}),
                 {{"def"}, "多输出设备均离线 · 暂时静音", 0.0f}},
        PlanCase{"MultiEmptyList",
                 level(0.6f),
                 none,
                 "def",
                 {"def"},
                 multi(true, {}),
                 {{"def"}, "多输出设备均离线 · 暂时静音", 0.0f}},
        PlanCase{"MultiOffIgnoresList",
                 level(0.6f),
                 none,
                 "def",
                 {"def", "A"},
                 multi(false, {"A"}),
                 {{"def"}, none, 0.6f}},
        PlanCase{"MultiMutedKeepsRoutes",
                 level(0.6f, true),
                 none,
                 "def",
                 {"A", "B"},
                 multi(true, {"A", "B"}),
                 {{"A", "B"}, none, 0.0f}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AudioRoutePolicy, VolumeThatIsNotANumberPlaysAtFullVolume) {
    // NaN is neither above 1 nor below 0, so limiting the range does not settle it and it needs a
    // result of its own: 1, unlike a negative volume, which becomes 0. HAL::setVolume differs and
    // throws for such a value.
    AudioRoutePlan plan = AudioRoutePolicy::plan("app", level(std::numeric_limits<float>::quiet_NaN()), none,
                                                 "def", {"def"}, off);
    EXPECT_EQ(plan.gain, 1.0f);
}

// One combination of the two switches with an optional request for a single direction.
struct DirectionCase {
    const char* name;
    bool autoOutput;
    bool autoInput;
    // Absent asks for both directions, true for input only and false for output only; an absent
    // value and false are therefore not the same.
    std::optional<bool> onlyInput;
    // Each entry is a direction, false for output and true for input. {false} thus means output
    // alone, while {} means nothing to switch.
    std::vector<bool> expected;
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << c.name;
}

// Ties the rows of the direction table to the test below, as RoutePlanTable does for the plans.
class DirectionTable : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(DirectionTable, Directions) {
    const DirectionCase& c = GetParam();
    // Only the two switches are set; the other preferences keep their defaults.
    AdvancedPreferences settings;
    settings.autoOutput = c.autoOutput;
    settings.autoInput = c.autoInput;
    // The order counts too: output comes before input when both are enabled.
    EXPECT_EQ(DeviceRulePolicy::enabledDirections(settings, c.onlyInput), c.expected);
}

// The request narrows the enabled directions and does not turn one on: with only input enabled,
// asking for output gives an empty list. With both enabled, asking for input gives {true}. The
// names become part of the test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(DeviceRulePolicy, DirectionTable,
                         ::testing::Values(DirectionCase{"BothOn", true, true, std::nullopt, {false, true}},
                                           DirectionCase{"BothOff", false, false, std::nullopt, {}},
                                           DirectionCase{"OutputOnly", true, false, std::nullopt, {false}},
                                           DirectionCase{"InputOnly", false, true, std::nullopt, {true}},
                                           DirectionCase{"InputOnAskedOutput", false, true, false, {}},
                                           DirectionCase{"BothOnAskedOutput", true, true, false, {false}},
                                           DirectionCase{"BothOnAskedInput", true, true, true, {true}},
                                           DirectionCase{"OutputOnAskedInput", true, false, true, {}}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
