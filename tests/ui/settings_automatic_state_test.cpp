// The automatic-switching page's state: per direction the switch, the priority list in its order with the
// offline marks, the candidates in catalog order (shown or not), and the button's enabling.
#include "model/model_fixture.h"
#include "settings_state_fixture.h"
#include "ui/settings/settings_automatic_state.h"

namespace {

using settingstest::liveDevice;
using ui::AutomaticDeviceLine;
using ui::AutomaticRulesState;

// Builds a catalog entry that serves both directions under one uid. The id is the uid with
// "audio:" in front, the form the priority lists use, so "audio:Headset" in a list finds the entry
// made from "Headset". The show flags are on, so a test that wants a hidden entry has to clear
// them.
DeviceBookmark both(const std::string& uid, const std::string& name) {
    DeviceBookmark b;
    b.id = "audio:" + uid;
    b.name = name;
    b.inputUID = uid;
    b.outputUID = uid;
    b.supportsInput = b.supportsOutput = true;
    b.showInput = b.showOutput = true;
    return b;
}

// Folds a line's name and offline mark into one string, so a single vector comparison checks
// order, names and marks together.
std::vector<std::string> names(const std::vector<AutomaticDeviceLine>& lines) {
    std::vector<std::string> out;
    for (const AutomaticDeviceLine& line : lines)
        out.push_back(line.name + (line.offline ? " 离线" : ""));
    return out;
}

// The tests call start(false) before catalog(), because catalog() writes straight into the model.
// Calling it again replaces preferences and devices completely, which lets one test go through
// several switch settings.
class SettingsAutomaticState : public modeltest::ModelTest {
  protected:
    // Catalog: speakers (output, live), a headset (both, unplugged), a microphone (input, live), hidden
    // display audio (output, live), and an entry for neither direction.
    void catalog(std::optional<std::vector<std::string>> outputs,
                 std::optional<std::vector<std::string>> inputs, bool autoOutput, bool autoInput) {
        Preferences preferences;
        DeviceListPreferences list;
        DeviceBookmark speakers = modeltest::bookmark("Speakers", true, true);
        // The alias differs from the uid on purpose: the expected rows show "桌面音箱", which proves
        // that the alias wins over the device's own name.
        speakers.alias = "桌面音箱";
        DeviceBookmark headset = both("Headset", "USB 耳机");
        DeviceBookmark microphone = modeltest::bookmark("Microphone", false, true);
        DeviceBookmark display = modeltest::bookmark("Display", true, false);
        // No direction flag is set here, so this entry must turn up in neither the rows nor the
        // candidates of either direction.
        DeviceBookmark neither;
        neither.id = "audio:Nothing";
        neither.name = "Nothing";
        list.devices = {speakers, headset, microphone, display, neither};
        preferences.deviceList = list;
        AdvancedPreferences advanced;
        // An absent list stays absent here and does not become an empty one, so tests can pass
        // std::nullopt and {} as separate cases.
        advanced.automaticOutputIDs = std::move(outputs);
        advanced.automaticInputIDs = std::move(inputs);
        advanced.autoOutput = autoOutput;
        advanced.autoInput = autoInput;
        preferences.advanced = advanced;
        model->preferences = preferences;
        // The headset is left out of the live devices while it stays in the catalog. That gap is
        // what gives it the offline mark.
        model->devices =
            std::vector<AudioDevice>{liveDevice(1, "Speakers", 0, 2), liveDevice(2, "Microphone", 1, 0),
                                     liveDevice(3, "Display", 0, 2)};
    }
};

TEST_F(SettingsAutomaticState, ListsInTheirOrderAndCandidatesInCatalogOrderWithOfflineMarks) {
    start(false);
    catalog(std::vector<std::string>{"audio:Headset", "audio:Speakers"}, std::nullopt, true, false);
    const AutomaticRulesState state = AutomaticRulesState::of(*model);

    EXPECT_TRUE(state.output.enabled);
    // The list's own order counts: the headset comes first although the catalog has the speakers
    // before it. Being unplugged does not remove it.
    EXPECT_EQ(names(state.output.rows), (std::vector<std::string>{"USB 耳机 离线", "桌面音箱"}));
    EXPECT_EQ(state.output.ids(), (std::vector<std::string>{"audio:Headset", "audio:Speakers"}));
    // Candidates are the catalog's output entries minus those already in the list. Speakers and
    // Headset are listed and Microphone has no output, which leaves Display.
    EXPECT_EQ(names(state.output.candidates), (std::vector<std::string>{"Display"}))
        << "hidden, still offered";
    EXPECT_TRUE(state.output.rows[0].included);
    EXPECT_FALSE(state.output.candidates[0].included);
    EXPECT_FALSE(state.output.showsEmptyNote());

    EXPECT_FALSE(state.input.enabled);
    EXPECT_TRUE(state.input.rows.empty());
    EXPECT_TRUE(state.input.showsEmptyNote());
    // With no input list stored, the entries that support input are all candidates, in catalog
    // order and with the same offline mark as rows.
    EXPECT_EQ(names(state.input.candidates), (std::vector<std::string>{"USB 耳机 离线", "Microphone"}));
    // The output switch alone is enough, since the input switch is off here.
    EXPECT_TRUE(state.applyEnabled());
}

TEST_F(SettingsAutomaticState, TextsOfEachDirection) {
    start(false);
    catalog(std::vector<std::string>{"audio:Speakers"}, std::vector<std::string>{"audio:Microphone"}, false,
            false);
    const AutomaticRulesState state = AutomaticRulesState::of(*model);
    EXPECT_EQ(state.output.switchTitle(), "自动选择输出设备");
    EXPECT_EQ(state.output.heading(), "输出优先级");
    EXPECT_EQ(state.output.rows[0].accessibleName, "将 桌面音箱 加入自动输出候选");
    EXPECT_EQ(state.input.switchTitle(), "自动选择输入设备");
    EXPECT_EQ(state.input.heading(), "输入优先级");
    EXPECT_EQ(state.input.rows[0].accessibleName, "将 Microphone 加入自动输入候选");
    // The spoken name carries no offline mark, although the headset is unplugged. It is the one
    // input candidate left, because Microphone is in the list.
    EXPECT_EQ(state.input.candidates[0].accessibleName, "将 USB 耳机 加入自动输入候选");
    // number() takes a zero-based row index and returns the one-based position as text, so index 9
    // reads "10".
    EXPECT_EQ(ui::AutomaticDirectionState::number(0), "1");
    EXPECT_EQ(ui::AutomaticDirectionState::number(9), "10");
}

TEST_F(SettingsAutomaticState, TheButtonRunsWhileEitherSwitchIsOnEvenWithEmptyLists) {
    start(false);
    struct Case {
        bool output, input, enabled;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                         Case{true, true, true}}) {
        // Both lists are present but empty in every round, so the switches are the one thing that
        // can change the result.
        catalog(std::vector<std::string>{}, std::vector<std::string>{}, c.output, c.input);
        EXPECT_EQ(AutomaticRulesState::of(*model).applyEnabled(), c.enabled) << c.output << c.input;
    }
    // No advanced record: both off, nothing listed.
    model->preferences = Preferences();
    // The fresh Preferences drop the catalog along with the advanced record, so there are no
    // candidates left to offer either.
    const AutomaticRulesState none = AutomaticRulesState::of(*model);
    EXPECT_FALSE(none.applyEnabled());
    EXPECT_TRUE(none.output.showsEmptyNote());
    EXPECT_TRUE(none.input.candidates.empty());
    EXPECT_EQ(none.iconStyle, DeviceIconStyle::brevaly);
}

TEST_F(SettingsAutomaticState, TheIconStyleFollowsTheInterfaceSettings) {
    start(false);
    catalog(std::nullopt, std::nullopt, false, false);
    // The arrow on advanced needs an existing record; catalog() has just stored one.
    model->preferences.edit().advanced->interface.deviceIconStyleID = "classic";
    EXPECT_EQ(AutomaticRulesState::of(*model).iconStyle, DeviceIconStyle::classic);
}

} // namespace
