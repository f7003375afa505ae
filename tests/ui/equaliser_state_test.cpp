// The equaliser editor's plain state, by tables: the band slider's snap and geometry, what each control
// writes, the texts, the sample rate, the presets and their editing, the response graph's samples and the
// band curve.
#include "model/model_fixture.h"
#include "panel_state_fixture.h"
#include "ui/equaliser/band_slider_geometry.h"
#include "ui/equaliser/equalizer_editor_state.h"
#include "ui/equaliser/equalizer_presets.h"
#include "ui/equaliser/equalizer_response.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace geometry = ui::BandSliderGeometry;
using paneltest::PanelStateTest;
using ui::BandCurvePath;
using ui::CurvePoint;
using ui::EqualizerEditorState;
using ui::EqualizerResponse;
using ui::PresetEditing;
namespace presets = ui::EqualizerPresets;

// Feeds tables of settings and inputs to the values behind the equaliser editor and compares the
// results, often as whole settings, so that a field changed by accident fails too. The builders
// below make the five- and ten-band settings which the rows vary. Edits on the editor state return
// a new setting and leave the state as it was, whereas preset editing returns new preferences and
// also updates its own name, picked id and feedback. Slider, text and curve checks work on plain
// numbers; looking up a device's entry or sample rate goes through a fixture's model.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Leaves the ten-band mark absent, which is what makes the setting five-band. The number of gains
// is not checked, so a test can pass a short list on purpose.
DeviceEQ fiveBand(std::vector<float> bands, bool enabled = true) {
    DeviceEQ eq;
    eq.enabled = enabled;
    eq.bands = std::move(bands);
    return eq;
}

// The defaults for preamp and headroom are the values a conversion writes. Pass nullopt to leave
// either absent, as in the fallback setting. Gains are stored as given, so lists that are short,
// long or out of range reach the code under test unchanged.
DeviceEQ tenBand(std::vector<float> bands, std::optional<float> preamp = 0.0f,
                 std::optional<bool> headroom = true, bool enabled = true) {
    DeviceEQ eq;
    eq.enabled = enabled;
    eq.bands = std::move(bands);
    eq.tenBand = true;
    eq.preamp = preamp;
    eq.automaticHeadroom = headroom;
    return eq;
}

// The id only fills the state's first field: no model is consulted, so any setting can be examined
// without storing it first.
EqualizerEditorState editor(DeviceEQ eq, bool detailed = true) {
    return {"audio:Speakers", detailed, std::move(eq)};
}

EqualizerPreset userPreset(std::string id, std::string name, DeviceEQ eq) {
    return {std::move(id), std::move(name), std::move(eq)};
}

TEST(BandSliderGeometry, SnapGoesToTheNearestHalfHalvesAwayFromZeroThenLimits) {
    const struct {
        // Twice 0.25 is 0.5, a half, which goes away from zero to 1 and so gives 0.5; twice 0.24
        // is 0.48 and gives 0. Infinities end at the limits, while a value that is not a number
        // becomes 0.
        double in, out;
    } rows[] = {{0.25, 0.5}, {-0.25, -0.5}, {0.24, 0},  {0.75, 1}, {3.3, 3.5}, {-3.74, -3.5},
                {12.2, 12},  {30, 12},      {-40, -12}, {kNaN, 0}, {kInf, 12}, {-kInf, -12}};
    for (const auto& r : rows)
        EXPECT_EQ(geometry::snap(r.in), r.out) << r.in;
}

TEST(BandSliderGeometry, KnobAndPointerMapTopDownOverTheInsetSpan) {
    // The knob's centre keeps 6 from both ends, so 128 leaves a span of 116 and +6 dB lies at 6 +
    // 116 × 6 / 24 = 35. The span is never taken below 1, which is why heights 12 and 4 still give
    // usable positions. A value that is not a number is placed at the bottom.
    const struct {
        double height, value, knobY;
    } knobs[] = {{128, 12, 6},     {128, 0, 64}, {128, -12, 122}, {128, 30, 6}, {128, -30, 122},
                 {128, kNaN, 122}, {128, 6, 35}, {12, 12, 6},     {12, -12, 7}, {4, 0, 6.5}};
    for (const auto& k : knobs)
        EXPECT_DOUBLE_EQ(geometry::knobY(k.value, k.height), k.knobY) << k.height << " " << k.value;

    // The press table at 128 and at 12 points.
    const struct {
        double height, y, value;
    } presses[] = {{128, 6, 12},    {128, 64, 0},    {128, 0, 12},   {128, -5, 12}, {128, 122, -12},
                   {128, 128, -12}, {128, 300, -12}, {128, 61, 0.5}, {128, 34, 6},  {128, kNaN, 12},
                   {12, 0, 12},     {12, 6, 12},     {12, 6.5, 0},   {12, 7, -12},  {12, 12, -12}};
    for (const auto& p : presses)
        EXPECT_EQ(geometry::valueAt(p.y, p.height), p.value) << p.height << " " << p.y;
}

class EqualiserStateTest : public PanelStateTest {};

TEST_F(EqualiserStateTest, ADeviceWithoutAnEntryShowsASwitchedOffTenBandEqualiser) {
    for (bool withAdvanced : {false, true}) {
        // The second pass stores an entry for another device, which must not show up in this one's
        // state.
        if (withAdvanced) advanced().equalizers["other"] = fiveBand({1, 1, 1, 1, 1});
        const auto state = EqualizerEditorState::make(*model, "audio:Speakers", true);
        EXPECT_FALSE(state.eq.enabled);
        EXPECT_TRUE(state.tenBand());
        EXPECT_EQ(state.gains(), std::vector<float>(10, 0.0f));
        EXPECT_FALSE(state.eq.preamp);
        EXPECT_FALSE(state.eq.automaticHeadroom);
        // Absent headroom reads as on, although the setting itself keeps the field absent. Code
        // that needs the effective value has to ask the state, not the field.
        EXPECT_TRUE(state.headroom());
    }
    // The file's own default stays five-band.
    EXPECT_FALSE(DeviceEQ().isTenBand());
    // A stored entry takes the place of the fallback and is passed on whole, still five-band and
    // still switched off.
    advanced().equalizers["audio:Speakers"] = fiveBand({1, 2, 3, 4, 5}, false);
    EXPECT_EQ(EqualizerEditorState::make(*model, "audio:Speakers", false).eq,
              fiveBand({1, 2, 3, 4, 5}, false));
}

TEST(EqualizerEditorState, ModesGiveTheirBandsLabelsAndRows) {
    const auto five = editor(fiveBand({1, 2, 3, 4, 5}));
    const auto ten = editor(tenBand(std::vector<float>(10, 0)));
    std::vector<std::string> labels;
    for (double f : five.centres())
        labels.push_back(EqualizerEditorState::bandLabel(f));
    EXPECT_EQ(labels, (std::vector<std::string>{"80", "250", "1k", "4k", "12k"}));
    labels.clear();
    for (double f : ten.centres())
        labels.push_back(EqualizerEditorState::bandLabel(f));
    EXPECT_EQ(labels,
              (std::vector<std::string>{"31", "62", "125", "250", "500", "1k", "2k", "4k", "8k", "16k"}));
    // Labels cut off and do not round: 999.9 stays below the thousand and gives 999, and 1999
    // gives 1k, not 2k.
    EXPECT_EQ(EqualizerEditorState::bandLabel(999.9), "999");
    EXPECT_EQ(EqualizerEditorState::bandLabel(1999), "1k");

    // Detailed editors show the graph and the preset controls; compact ones show the axis caption
    // instead. The conversion notice needs a detailed five-band setting and the preamp a detailed
    // ten-band one. Revert also needs the old five bands kept by a conversion, so a plain ten-band
    // setting does not offer it.
    const struct {
        EqualizerEditorState state;
        bool response, notice, preamp, revert, axis, presets;
    } rows[] = {
        {editor(fiveBand({0, 0, 0, 0, 0}), true), true, true, false, false, false, true},
        {editor(fiveBand({0, 0, 0, 0, 0}), false), false, false, false, false, true, false},
        {editor(tenBand(std::vector<float>(10, 0)), true), true, false, true, false, false, true},
        {editor(tenBand(std::vector<float>(10, 0)), false), false, false, false, false, true, false},
        {editor(editor(fiveBand({6, 0, 0, 0, 0})).converted(), true), true, false, true, true, false, true},
        {editor(editor(fiveBand({6, 0, 0, 0, 0})).converted(), false), false, false, false, false, true,
         false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.state.detailed ? "detailed" : "compact");
        EXPECT_EQ(r.state.showsResponse(), r.response);
        EXPECT_EQ(r.state.showsConversionNotice(), r.notice);
        EXPECT_EQ(r.state.showsPreamp(), r.preamp);
        EXPECT_EQ(r.state.showsRevert(), r.revert);
        EXPECT_EQ(r.state.showsAxisCaption(), r.axis);
        EXPECT_EQ(r.state.showsPresetControls(), r.presets);
    }
}

TEST(EqualizerEditorState, TextsOfValuesAndBands) {
    // The sign is chosen after rounding: -0.04 rounds to zero and must read +0.0, as must a
    // negative zero.
    const struct {
        double value;
        const char* text;
    } db[] = {{3.5, "+3.5 dB"},  {0, "+0.0 dB"},    {-0.0, "+0.0 dB"}, {-0.04, "+0.0 dB"},
              {-12, "-12.0 dB"}, {-3.5, "-3.5 dB"}, {3.3, "+3.3 dB"},  {12, "+12.0 dB"}};
    for (const auto& r : db)
        EXPECT_EQ(ui::signedDBText(r.value), r.text) << r.value;
    EXPECT_EQ(EqualizerEditorState::sliderLabel(1000), "1000 Hz 增益");
    EXPECT_EQ(EqualizerEditorState::fieldAccessibleName(31), "31 Hz 增益，单位 dB");

    // Fields carry no plus sign, use the given separator and drop the sign of a rounded zero. 7.25
    // is exact in binary, so it is a true tie and goes to the even digit, 7.2.
    const struct {
        double gain;
        const char* separator;
        const char* text;
    } fields[] = {{3.33f, ".", "3.3"}, {2.5, ",", "2,5"}, {-12, ".", "-12.0"},
                  {-0.01, ".", "0.0"}, {0, ",", "0,0"},   {7.25, ".", "7.2"}};
    for (const auto& f : fields)
        EXPECT_EQ(EqualizerEditorState::fieldText(f.gain, f.separator), f.text) << f.gain;

    // Compensation: U+2212 before the value; 0 with automatic headroom off.
    std::vector<float> peak(10, 0);
    peak[5] = 12;
    const auto on = editor(tenBand(peak));
    char expected[64];
    // The expected text takes its number from the setting itself, so this comparison checks the
    // wording, the sign and the single decimal. The check against 11 below tests the amount
    // separately: one band at +12 dB needs nearly all of its gain taken back.
    std::snprintf(expected, sizeof expected, "补偿 \u2212%.1f dB", double(on.eq.compensationDB(48000)));
    EXPECT_EQ(on.compensationText(48000), expected);
    EXPECT_GT(on.eq.compensationDB(48000), 11.0f);
    EXPECT_EQ(editor(tenBand(peak, 0.0f, false)).compensationText(48000), "补偿 \u22120.0 dB");
    // A stored preamp out of range shows at its limit.
    EXPECT_EQ(editor(tenBand(peak, 30.0f)).preampText(), "+12.0 dB");
    // The limit is applied when the preamp is read, so a stored 30 gives 12 and a stored value
    // that is not a number gives 0.
    EXPECT_EQ(editor(tenBand(peak, 30.0f)).preamp(), 12.0f);
    EXPECT_EQ(editor(tenBand(peak, float(kNaN))).preamp(), 0.0f);
}

TEST(EqualizerEditorState, FieldEntriesParseInTheLocalesForm) {
    // Parsing does not apply the ±12 limit: 20 and -40 come through and are limited when written
    // to a band. Only the given separator is accepted, and both the hyphen and U+2212 count as a
    // minus. Forms that C's own number parsing takes, such as inf, nan and 1e3, are refused, as is
    // a trailing unit.
    const struct {
        const char* text;
        const char* separator;
        std::optional<double> value;
    } rows[] = {{"3.33", ".", 3.33},
                {"20", ".", 20},
                {"-40", ".", -40},
                {"abc", ".", std::nullopt},
                {"2,5", ",", 2.5},
                {"2.5", ",", std::nullopt},
                {"2,5", ".", std::nullopt},
                {" -1.5 ", ".", -1.5},
                {"+4", ".", 4},
                {"\u22123,5", ",", -3.5},
                {"", ".", std::nullopt},
                {"-", ".", std::nullopt},
                {"1.2.3", ".", std::nullopt},
                {"inf", ".", std::nullopt},
                {"nan", ".", std::nullopt},
                {"1e3", ".", std::nullopt},
                {".5", ".", 0.5},
                {"3 dB", ".", std::nullopt}};
    for (const auto& r : rows)
        EXPECT_EQ(EqualizerEditorState::parseField(r.text, r.separator), r.value) << r.text;
}

TEST(EqualizerEditorState, EachControlWritesTheWholeSetting) {
    // A ten-band record with odd bands: too few, one out of range, one below the range.
    DeviceEQ odd = tenBand({1, 20, -30}, 2.0f, false, false);
    odd.legacyBands = std::vector<float>{1, 2, 3, 4, 5};
    const auto state = editor(odd);
    // What the odd record looks like to the editor: 20 and -30 come to the limits and the seven
    // missing gains count as 0. A band edit writes this full list, so the expected settings start
    // from it and not from the stored gains.
    const std::vector<float> shown{1, 12, -12, 0, 0, 0, 0, 0, 0, 0};
    // Everything except the gains is taken from the odd record, so an edit that dropped the kept
    // five bands or changed the preamp would fail.
    auto with = [&](std::vector<float> bands) {
        DeviceEQ eq = odd;
        eq.bands = std::move(bands);
        return eq;
    };
    auto replaced = [&](std::size_t i, float gain) {
        auto bands = shown;
        bands[i] = gain;
        return with(bands);
    };

    // The switch touches no gains: the expected setting still has the three stored ones, out of
    // range as they are.
    EXPECT_EQ(state.withEnabled(true), [&] {
        DeviceEQ eq = odd;
        eq.enabled = true;
        return eq;
    }());
    EXPECT_EQ(state.withSliderBand(3, 4.0), replaced(3, 4));
    // A slider snaps to half steps, so 4.2 is written as 4. A typed 3.33 is kept as it is below,
    // and only the ±12 limit applies to it.
    EXPECT_EQ(state.withSliderBand(3, 4.2), replaced(3, 4));
    EXPECT_EQ(state.withFieldBand(2, 3.33), replaced(2, 3.33f));
    EXPECT_EQ(state.withFieldBand(2, 20), replaced(2, 12));
    EXPECT_EQ(state.withFieldBand(2, -40), replaced(2, -12));
    // An entry that is not finite gives no setting at all. Infinity is not brought to the limit
    // here, as the slider's snap does with it.
    EXPECT_FALSE(state.withFieldBand(2, kNaN));
    EXPECT_FALSE(state.withFieldBand(2, kInf));
    EXPECT_EQ(state.withBandReset(0), replaced(0, 0));
    // A band outside the mode changes nothing but the normalisation.
    EXPECT_EQ(state.withBandReset(10), with(shown));
    // A stored gain that is not a number is written as 0 by the first band edit.
    EXPECT_EQ(editor(tenBand({float(kNaN), 3})).withSliderBand(1, 2).bands,
              (std::vector<float>{0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));

    // The preamp snaps to half steps like a slider but has its own range, -24 to +12. For 3.26,
    // twice the value is 6.52, which rounds to 7 and gives 3.5. The stored gains stay untouched,
    // short list included.
    const struct {
        double in;
        float stored;
    } preamps[] = {{3.26, 3.5f}, {3.24, 3.0f}, {-0.25, -0.5f}, {30, 12}, {-30, -24}, {kNaN, 0}};
    for (const auto& p : preamps) {
        DeviceEQ expected = odd;
        expected.preamp = p.stored;
        EXPECT_EQ(state.withPreamp(p.in), expected) << p.in;
    }
    DeviceEQ headroom = odd;
    headroom.automaticHeadroom = true;
    EXPECT_EQ(state.withHeadroom(true), headroom);

    // Revert: the five bands back, everything else absent, enabled kept.
    EXPECT_EQ(state.reverted(), fiveBand({1, 2, 3, 4, 5}, false));
    // Without kept five-band gains there is nothing to go back to, and no setting is returned.
    EXPECT_FALSE(editor(tenBand(shown)).reverted());
}

TEST(EqualizerEditorState, ConversionInterpolatesTheFiveBandsAndKeepsThem) {
    const auto state = editor(fiveBand({6, 0, 0, 0, 0}, false));
    const DeviceEQ converted = state.converted();
    ASSERT_EQ(converted.bands.size(), 10u);
    // The centres 31 and 62 Hz lie below the lowest five-band centre, 80 Hz, so both take its gain
    // unchanged.
    EXPECT_EQ(converted.bands[0], 6.0f);
    EXPECT_EQ(converted.bands[1], 6.0f);
    // 125 Hz lies between 80 and 250 Hz. On a logarithmic scale it is ln(125/80) / ln(250/80),
    // about 0.392 of the way, so going from 6 dB to 0 leaves 6 × 0.608, about 3.65 dB.
    EXPECT_NEAR(converted.bands[2], 3.650, 0.001);
    EXPECT_EQ(converted.bands[4], 0.0f);
    EXPECT_EQ(converted.legacyBands, (std::vector<float>{6, 0, 0, 0, 0}));
    EXPECT_EQ(converted.tenBand, true);
    EXPECT_EQ(converted.preamp, 0.0f);
    EXPECT_EQ(converted.automaticHeadroom, true);
    EXPECT_FALSE(converted.enabled);
    // And back.
    EXPECT_EQ(editor(converted).reverted(), fiveBand({6, 0, 0, 0, 0}, false));
    // A ten-band setting stays as it is.
    EXPECT_EQ(editor(converted).converted(), converted);
}

TEST(EqualizerPresets, TheMenuOffersTheModesPresetsAndLabelsTheFirstMatch) {
    AdvancedPreferences advanced;
    // The third preset equals the built-in flat one under another name, to show that the earlier
    // entry gives the label. The fourth differs from flat only in its preamp, to show that the
    // preamp takes part in the match.
    advanced.equalizerPresets = std::vector<EqualizerPreset>{
        userPreset("u10", "我的十段", tenBand({1, 1, 1, 1, 1, 1, 1, 1, 1, 1})),
        userPreset("u5", "我的五段", fiveBand({1, 1, 1, 1, 1})),
        userPreset("zero", "零", tenBand(std::vector<float>(10, 0))),
        userPreset("loud", "前级", tenBand(std::vector<float>(10, 0), 12.0f)),
    };
    const auto names = [](const std::vector<EqualizerPreset>& list) {
        std::vector<std::string> out;
        for (const auto& p : list)
            out.push_back(p.name);
        return out;
    };
    // Built-in presets come first, then the user's own of the same mode in their stored order.
    EXPECT_EQ(names(presets::list(EqualizerEditorState::fallback(), advanced)),
              (std::vector<std::string>{"平直", "音乐", "电影", "人声清晰", "低音增强", "柔和", "我的十段",
                                        "零", "前级"}));
    EXPECT_EQ(names(presets::list(fiveBand({0, 0, 0, 0, 0}), advanced)),
              (std::vector<std::string>{"平直", "低音增强", "人声清晰", "柔和", "我的五段"}));
    std::vector<std::string> ids;
    for (const auto& p : presets::fiveBand())
        ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"legacy-flat", "legacy-bass", "legacy-voice", "legacy-soft"}));

    // A match compares effective values: absent preamp counts as 0, absent headroom as on, and a
    // stored preamp of 30 as 12. The switch is left out. Headroom explicitly off is a difference,
    // so a flat setting with it off is labelled as custom.
    const struct {
        DeviceEQ eq;
        const char* label;
    } rows[] = {
        {EqualizerEditorState::fallback(),
         "预设 · 平直"}, // switched off, preamp absent: still flat (built-in first)
        {tenBand(std::vector<float>(10, 0), 0.0f, false), "预设 · 自定"},
        {tenBand({4, 5, 4, 2, 0, 0, 0, 0, 0, 0}), "预设 · 低音增强"},
        {tenBand({4, 5, 4, 2, 0, 0, 0, 0, 0, 0, 9}), "预设 · 低音增强"}, // extra entries are ignored
        {tenBand({4, 5, 4, 2}), "预设 · 低音增强"},                      // missing entries count 0
        {tenBand({4, 5, 4, 2, 0, 0, 0, 0, 0, 0.5f}), "预设 · 自定"},
        {tenBand(std::vector<float>(10, 0), 30.0f), "预设 · 前级"},
        {tenBand({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, std::nullopt, std::nullopt, false), "预设 · 我的十段"},
        {fiveBand({5, 3, 0, 0, 0}, false), "预设 · 低音增强"},
        {fiveBand({1, 1, 1, 1, 1}), "预设 · 我的五段"},
        {fiveBand({1, 1, 1, 1, 2}), "预设 · 自定"},
    };
    // The list is built for the row's own mode first. Both modes have a bass preset of the same
    // name, and the five-band row must match the five-band one.
    for (const auto& r : rows)
        EXPECT_EQ(presets::label(presets::list(r.eq, advanced), r.eq), r.label);
}

TEST(EqualizerPresets, ChoosingSwitchesOnAndFlatteningKeepsTheSwitch) {
    DeviceEQ off = tenBand({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 3.0f, false, false);
    off.legacyBands = std::vector<float>{1, 2, 3, 4, 5};
    const EqualizerPreset& voice = EqualizerPreset::builtIn()[3];
    DeviceEQ chosen = voice.eq;
    // Choosing takes the preset's whole setting, its switch included, but carries over the five
    // bands kept from a conversion. Without them, picking a preset would take away the way back to
    // five bands.
    chosen.legacyBands = off.legacyBands;
    EXPECT_EQ(presets::chosen(voice, off), chosen);
    EXPECT_TRUE(presets::chosen(voice, off).enabled);

    // Flattening clears the gains and the preamp only. Headroom off, the switch and the kept five
    // bands stay as they were.
    DeviceEQ flat = off;
    flat.bands = std::vector<float>(10, 0);
    flat.preamp = 0.0f;
    EXPECT_EQ(presets::flattened(off), flat);
    // The short list becomes five zeros, and the preamp is written as 0 even in five-band mode,
    // where it was absent.
    DeviceEQ fiveFlat = fiveBand({0, 0, 0, 0, 0}, false);
    fiveFlat.preamp = 0.0f;
    EXPECT_EQ(presets::flattened(fiveBand({3, 3}, false)), fiveFlat);
}

TEST(PresetEditing, SaveTrimsAndCutsNamesAndPicksTheNewPreset) {
    // Short, switched off and without a preamp: saving must keep the setting exactly as it is,
    // with no normalisation.
    const DeviceEQ eq = tenBand({1}, std::nullopt, false, false);
    // Blanks are trimmed before the cut to 40: a tab and 45 letters leave 40 letters, where
    // cutting first would leave 39. Blanks inside a name stay.
    const struct {
        std::string typed, stored;
    } names[] = {{"  我的 预设 \n", "我的 预设"},
                 {std::string(50, 'a'), std::string(40, 'a')},
                 {"\t" + std::string(45, 'b'), std::string(40, 'b')}};
    for (const auto& n : names) {
        PresetEditing editing;
        editing.presetName = n.typed;
        ASSERT_TRUE(editing.canSave());
        const auto advanced = editing.save(AdvancedPreferences(), eq, "ID-1");
        ASSERT_TRUE(advanced && advanced->equalizerPresets);
        EXPECT_EQ(*advanced->equalizerPresets, (std::vector<EqualizerPreset>{{"ID-1", n.stored, eq}}));
        EXPECT_EQ(editing.editingPresetID, "ID-1");
        // Only the stored name is tidied; the text in the name field stays as typed.
        EXPECT_EQ(editing.presetName, n.typed);
        EXPECT_EQ(editing.presetFeedback, "已保存，可用于其他设备");
    }
    // A second save under the same name appends.
    PresetEditing editing;
    editing.presetName = "同名";
    auto advanced = editing.save(AdvancedPreferences(), eq, "A");
    // The result of the first save is passed in, because a save returns new preferences and does
    // not keep them.
    advanced = editing.save(*advanced, eq, "B");
    EXPECT_EQ(advanced->equalizerPresets->size(), 2u);
    // Blanks only: nothing.
    PresetEditing blank;
    blank.presetName = " \n\t ";
    EXPECT_FALSE(blank.canSave());
    EXPECT_FALSE(blank.save(AdvancedPreferences(), eq, "X"));
    EXPECT_EQ(blank, (PresetEditing{" \n\t ", std::nullopt, ""}));
}

TEST(PresetEditing, PickRenameAndDelete) {
    AdvancedPreferences advanced;
    advanced.equalizerPresets = std::vector<EqualizerPreset>{userPreset("A", "甲", fiveBand({1})),
                                                             userPreset("B", "乙", tenBand({2}))};
    PresetEditing editing;
    // With nothing picked, renaming and deleting are unavailable, and calling them anyway returns
    // no preferences.
    EXPECT_FALSE(editing.canRename());
    EXPECT_FALSE(editing.canDelete());
    EXPECT_FALSE(editing.rename(advanced));
    EXPECT_FALSE(editing.remove(advanced));

    editing.pick((*advanced.equalizerPresets)[1]);
    EXPECT_EQ(editing, (PresetEditing{"乙", "B", "已选择“乙”"}));
    editing.presetName = "  ";
    EXPECT_FALSE(editing.canRename()); // the name field cleared
    // Deleting needs only a picked preset, whereas renaming also needs a name that is not blank.
    EXPECT_TRUE(editing.canDelete());
    editing.presetName = " 丙 ";
    const auto renamed = editing.rename(advanced);
    ASSERT_TRUE(renamed);
    EXPECT_EQ((*renamed->equalizerPresets)[1].name, "丙");
    EXPECT_EQ((*renamed->equalizerPresets)[0].name, "甲");
    EXPECT_EQ(editing.presetFeedback, "预设已重命名");
    EXPECT_EQ(editing.editingPresetID, "B");

    // A preset that is gone (deleted in the other editor) is not reported renamed.
    editing.presetFeedback = "";
    const auto none = editing.rename(AdvancedPreferences());
    // Preferences still come back, unchanged and with the list still absent, so the empty feedback
    // is the only sign that nothing was renamed.
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->equalizerPresets);
    EXPECT_EQ(editing.presetFeedback, "");

    const auto removed = editing.remove(*renamed);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed->equalizerPresets,
              (std::vector<EqualizerPreset>{userPreset("A", "甲", fiveBand({1}))}));
    // Deleting clears the picked id, so a further rename or delete has no target. The name field
    // keeps its text.
    EXPECT_EQ(editing, (PresetEditing{" 丙 ", std::nullopt, "预设已删除，当前设备音效保留"}));
    // Deleting from an absent list keeps it absent.
    editing.editingPresetID = "A";
    EXPECT_FALSE(editing.remove(AdvancedPreferences())->equalizerPresets);
}

TEST(EqualizerResponse, OffsetsByMode) {
    std::vector<float> peak(10, 0);
    peak[5] = 12;
    // Five-band mode takes back its largest gain, never less than 0, and ignores a stored preamp.
    // Ten-band mode adds the preamp, limited to +12, and takes its compensation from the setting
    // at the given rate, or 0 with headroom off.
    const struct {
        const char* name;
        DeviceEQ eq;
        double pre, comp;
    } rows[] = {
        {"five-band: largest gain", fiveBand({5, 3, 0, 0, 0}), 0, 5},
        {"five-band: never negative", fiveBand({-5, -3, -1, -1, -2}), 0, 0},
        {"five-band: preamp ignored",
         [] {
             DeviceEQ eq = fiveBand({1, 2, 0, 0, 0});
             eq.preamp = 5.0f;
             return eq;
         }(),
         0, 2},
        {"ten-band flat", tenBand(std::vector<float>(10, 0)), 0, 0},
        {"ten-band preamp out of range", tenBand(std::vector<float>(10, 0), 20.0f, false), 12, 0},
        {"ten-band headroom", tenBand(peak), 0, tenBand(peak).compensationDB(44100)},
    };
    for (const auto& r : rows) {
        const auto response = EqualizerResponse::make(r.eq, 44100);
        EXPECT_DOUBLE_EQ(response.pre, r.pre) << r.name;
        EXPECT_NEAR(response.comp, r.comp, 1e-6) << r.name;
    }
}

TEST(EqualizerResponse, SamplesAreTheResponseWithOffsetsClamped) {
    std::vector<float> peak(10, 0);
    peak[5] = 12;
    EXPECT_DOUBLE_EQ(EqualizerResponse::frequency(0), 20);
    EXPECT_NEAR(EqualizerResponse::frequency(240), 20000, 1e-9);
    // Samples are evenly spaced on a logarithmic axis over three decades, so the middle one is the
    // geometric mean of 20 and 20000, about 632 Hz.
    EXPECT_NEAR(EqualizerResponse::frequency(120), 20 * std::sqrt(1000.0), 1e-9);

    const DeviceEQ cases[] = {tenBand(peak),
                              tenBand(peak, 0.0f, false),
                              tenBand({4, 5, 4, 2, 0, 0, 0, 0, 0, 0}, -3.0f),
                              tenBand({-12, 12, -12, 12, -12, 12, -12, 12, -12, 12}, 6.0f),
                              fiveBand({5, 3, 0, 0, 0}),
                              fiveBand({-12, 12, 3, -4, 12})};
    // At 22050 and 8000 Hz part of the axis lies above half the sample rate, so these rates also
    // cover samples there.
    for (double rate : {48000.0, 44100.0, 22050.0, 8000.0})
        for (const DeviceEQ& eq : cases) {
            const auto response = EqualizerResponse::make(eq, rate);
            ASSERT_EQ(response.values.size(), EqualizerResponse::sampleCount);
            for (std::size_t i = 0; i < EqualizerResponse::sampleCount; ++i) {
                // Each sample is checked against the response asked for at its frequency alone.
                // The limit comes last, after both offsets: a preamp of 12 and a response of 20
                // without compensation make 32, drawn as 24.
                const double direct = eq.responseDB(EqualizerResponse::frequency(i), rate);
                EXPECT_NEAR(response.values[i],
                            std::clamp(response.pre + direct - response.comp, -24.0, 24.0), 1e-5)
                    << rate << " " << i;
            }
        }

    // Headroom on: the peak at about 0 dB, the rest below; off: the peak near +12.
    const auto on = EqualizerResponse::make(tenBand(peak), 48000);
    EXPECT_NEAR(*std::max_element(on.values.begin(), on.values.end()), 0, 0.05);
    const auto off = EqualizerResponse::make(tenBand(peak, 0.0f, false), 48000);
    EXPECT_NEAR(*std::max_element(off.values.begin(), off.values.end()), 12, 0.2);
    // Flat and off: the 0 dB line, whatever the bands.
    for (const DeviceEQ& eq : {tenBand(std::vector<float>(10, 0)), tenBand(peak, 12.0f, false, false)})
        EXPECT_EQ(EqualizerResponse::make(eq, 48000).values, std::vector<double>(241, 0.0));
    // Beyond ±24 dB the curve lies on the edge.
    const auto loud = EqualizerResponse::make(tenBand(std::vector<float>(10, 12), 12.0f, false), 48000);
    EXPECT_EQ(*std::max_element(loud.values.begin(), loud.values.end()), 24);
    const auto quiet = EqualizerResponse::make(tenBand(std::vector<float>(10, -12), -24.0f, false), 48000);
    EXPECT_EQ(*std::min_element(quiet.values.begin(), quiet.values.end()), -24);
}

TEST(EqualizerResponse, PlotGeometryAndScale) {
    // The plot covers 48 dB from top to bottom, so +12 lies 12 / 48 of the way down: 30 of 120.
    // Sample 120 of 240 lies at half the width.
    EXPECT_DOUBLE_EQ(EqualizerResponse::y(24, 120), 0);
    EXPECT_DOUBLE_EQ(EqualizerResponse::y(12, 120), 30);
    EXPECT_DOUBLE_EQ(EqualizerResponse::y(0, 120), 60);
    EXPECT_DOUBLE_EQ(EqualizerResponse::y(-24, 120), 120);
    EXPECT_DOUBLE_EQ(EqualizerResponse::x(0, 300), 0);
    EXPECT_DOUBLE_EQ(EqualizerResponse::x(240, 300), 300);
    EXPECT_DOUBLE_EQ(EqualizerResponse::x(120, 300), 150);
    // Grid lines run from the top down while the scale labels run from -12 up, hence the reversed
    // index: the first line belongs to the last label, +12.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(EqualizerResponse::gridFractions[i] * 120,
                         EqualizerResponse::y(EqualizerResponse::scaleLabels()[2 - i].value, 120));
    std::vector<std::string> texts;
    for (const auto& l : EqualizerResponse::scaleLabels())
        texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"-12", "0", "+12"}));
}

TEST(BandCurvePath, MonotoneCubicThroughTheKnobs) {
    EXPECT_FALSE(BandCurvePath::make({}).start);
    const auto one = BandCurvePath::make({{5, 7}});
    EXPECT_EQ(one.start, (CurvePoint{5, 7}));
    EXPECT_TRUE(one.segments.empty());

    // Two points: a straight segment (controls on the line, a third of the way from each end).
    const auto two = BandCurvePath::make({{0, 0}, {30, 60}});
    ASSERT_EQ(two.segments.size(), 1u);
    EXPECT_EQ(two.segments[0], (BandCurvePath::Segment{{10, 20}, {20, 40}, {30, 60}}));

    // Equal heights on both sides of a knob: flat there.
    const auto peak = BandCurvePath::make({{0, 50}, {30, 10}, {60, 50}});
    ASSERT_EQ(peak.segments.size(), 2u);
    // The slope changes sign at this knob, so its tangent is 0 and both neighbouring controls
    // share the knob's height. A sloped tangent would carry the curve past the peak.
    EXPECT_DOUBLE_EQ(peak.segments[0].control2.y, 10);
    EXPECT_DOUBLE_EQ(peak.segments[1].control1.y, 10);

    // A rising run: the Fritsch–Butland tangent at the middle knob.
    const auto rising = BandCurvePath::make({{0, 0}, {10, 10}, {30, 50}});
    const double d0 = 1, d1 = 2, h0 = 10, h1 = 20;
    // The slopes 1 and 2 are joined by a weighted harmonic mean: 90 / (50 / 1 + 40 / 2) = 9 / 7.
    // It lies between the two slopes, and the controls come to about 5.71 and 18.57. The last knob
    // uses the slope of its own segment, 2.
    const double m1 = 3 * (h0 + h1) / ((2 * h1 + h0) / d0 + (h1 + 2 * h0) / d1);
    EXPECT_DOUBLE_EQ(rising.segments[0].control2.y, 10 - m1 * h0 / 3);
    EXPECT_DOUBLE_EQ(rising.segments[1].control1.y, 10 + m1 * h1 / 3);
    EXPECT_DOUBLE_EQ(rising.segments[1].control2.y, 50 - d1 * h1 / 3);

    // Two knobs at the same x: the floored width, finite controls.
    const auto same = BandCurvePath::make({{10, 0}, {10, 20}});
    // Widths are not taken below 0.001, because the slope divides by the width and equal x would
    // otherwise divide by zero. The first control then lies a third of that width to the right.
    EXPECT_DOUBLE_EQ(same.segments[0].control1.x, 10 + 0.001 / 3);
    EXPECT_TRUE(std::isfinite(same.segments[0].control1.y));
    EXPECT_TRUE(std::isfinite(same.segments[0].control2.y));

    // Knob centres of sliders: the slider's middle and its knob.
    EXPECT_EQ(BandCurvePath::knobCentre(0, 100, 20, 28, 128), (CurvePoint{114, 84}));
    EXPECT_EQ(BandCurvePath::knobCentre(12, 100, 20, 28, 128), (CurvePoint{114, 26}));
    EXPECT_EQ(BandCurvePath::knobCentre(kNaN, 0, 0, 28, 128), (CurvePoint{14, 122}));
}

TEST(EqualizerSampleRate, OnlyAPositiveFiniteRateIsUsed) {
    namespace rate = ui::EqualizerSampleRate;
    // A rate that is absent, zero, negative or not finite gives 48000; other rates pass through
    // unchanged.
    const struct {
        std::optional<double> read;
        double used;
    } rows[] = {{44100.0, 44100},  {96000.0, 96000}, {std::nullopt, 48000}, {0.0, 48000},
                {-44100.0, 48000}, {kNaN, 48000},    {kInf, 48000}};
    for (const auto& r : rows)
        EXPECT_EQ(rate::usable(r.read), r.used);
}

class EqualiserRateTest : public modeltest::ModelTest {};

TEST_F(EqualiserRateTest, TheRateIsTheResolvedDevicesNominalRateElse48000) {
    namespace rate = ui::EqualizerSampleRate;
    start();
    time.pump();
    const AudioObjectID headset = deviceID("USB-Headset");
    const AudioObjectPropertyAddress nsrt{fourcc("nsrt"), kAudioObjectPropertyScopeGlobal,
                                          kAudioObjectPropertyElementMain};
    // 44100 differs from the fallback of 48000, so reading it back shows that the value came from
    // the device.
    const Float64 rate44 = 44100;
    ASSERT_EQ(AudioObjectSetPropertyData(headset, &nsrt, 0, nullptr, sizeof rate44, &rate44),
              kAudioHardwareNoError);
    EXPECT_EQ(rate::read(*model, "audio:USB-Headset"), 44100);
    EXPECT_EQ(rate::device(*model, "audio:USB-Headset"), headset);
    EXPECT_EQ(rate::read(*model, "audio:BuiltInSpeakers"), 48000);
    EXPECT_EQ(rate::read(*model, "audio:Unknown"), 48000);
    EXPECT_FALSE(rate::device(*model, "audio:Unknown"));
    // A remembered device that is not connected.
    world->removeDevice(headset);
    // The model has to refresh before the id stops resolving. The rate then falls back to 48000
    // although the headset last ran at 44100, so the old reading is not kept.
    model->refresh(false);
    time.pump();
    EXPECT_FALSE(rate::device(*model, "audio:USB-Headset"));
    EXPECT_EQ(rate::read(*model, "audio:USB-Headset"), 48000);
}

} // namespace
