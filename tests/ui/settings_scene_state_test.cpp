// The scene pages' state: the summary texts, the apply control, the cards' arrows and state lines, the save
// and rename rules, the multi-output lines and the alert texts.
#include "model/model_fixture.h"
#include "settings_state_fixture.h"
#include "ui/settings/settings_scene_state.h"

#include <limits>

namespace {

using settingstest::liveDevice;
using settingstest::scene;
using ui::SceneApplyState;
using ui::SceneDetailState;
using ui::SceneListState;
using ui::SceneSummaryText;

// Stands for a stored level that is no number; the texts must show a dash for it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(SceneSummary, PercentTextRoundsHalvesAwayFromZeroAndShowsADashForNoNumber) {
    struct Case {
        float level;
        std::string text;
    };
    // 0.125 is the telling case: 12.5 becomes 13%, where rounding halves to even would give 12%.
    // 0.375 gives 38% under both rules. Values above 1 are not clamped, so 1.5 reads 150%. NaN and
    // infinity have no percentage and become a dash.
    const Case cases[] = {
        {0.375f, "38%"}, {0.4f, "40%"},  {0.125f, "13%"}, {0.f, "0%"},
        {1.f, "100%"},   {1.5f, "150%"}, {kNaN, "—"},     {std::numeric_limits<float>::infinity(), "—"}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::scenePercentText(c.level), c.text) << c.level;
}

TEST(SceneSummary, DeviceLinesValuesAndCounts) {
    DeviceBookmark speakers = modeltest::bookmark("Speakers", true, true);
    // The alias must win over the device's own name in the summary. The headphones below get a
    // changed name but no alias, so that name is the one shown.
    speakers.alias = "桌面音箱";
    DeviceBookmark headphones = modeltest::bookmark("Headphones", true, true);
    headphones.name = "有线耳机";
    DeviceBookmark microphone = modeltest::bookmark("Microphone", false, true);
    const std::vector<DeviceBookmark> catalog{speakers, headphones, microphone};
    // The headphones are in the catalog but not among the live devices, which is what makes them
    // offline.
    const std::vector<AudioDevice> devices{liveDevice(1, "Speakers", 0, 2),
                                           liveDevice(2, "Microphone", 1, 0)};

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*edit)(AudioScene&);
        std::string output, outputValue, input, inputValue;
    };
    // A known device that is not live keeps its name with an offline mark, while an id outside the
    // catalog gets a general text. The microphone chosen as output counts as offline although it
    // is plugged in, since it has no output side. An input without a volume reads "设备控制", and the
    // mute suffix is added even after a dash.
    const Case cases[] = {
        {"no devices and no input volume", [](AudioScene&) {}, "系统输出", "50%", "系统输入", "设备控制"},
        {"muted output at 0.4",
         [](AudioScene& s) {
             s.systemVolume = 0.4f;
             s.systemMuted = true;
         },
         "系统输出", "40% · 静音", "系统输入", "设备控制"},
        {"a muted input without a volume", [](AudioScene& s) { s.inputMuted = true; }, "系统输出", "50%",
         "系统输入", "设备控制 · 静音"},
        {"live devices under their display names",
         [](AudioScene& s) {
             s.outputDeviceID = "audio:Speakers";
             s.inputDeviceID = "audio:Microphone";
             s.inputVolume = 0.375f;
         },
         "桌面音箱", "50%", "Microphone", "38%"},
        {"an unplugged device", [](AudioScene& s) { s.outputDeviceID = "audio:Headphones"; },
         "有线耳机（离线）", "50%", "系统输入", "设备控制"},
        {"an id not in the catalog", [](AudioScene& s) { s.inputDeviceID = "audio:Gone"; }, "系统输出", "50%",
         "已保存设备 · 离线", "设备控制"},
        {"a device of the other direction only", [](AudioScene& s) { s.outputDeviceID = "audio:Microphone"; },
         "Microphone（离线）", "50%", "系统输入", "设备控制"},
        {"volumes that are no number",
         [](AudioScene& s) {
             s.systemVolume = kNaN;
             s.inputVolume = kNaN;
             s.inputMuted = true;
         },
         "系统输出", "—", "系统输入", "— · 静音"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, so one case's edits cannot leak into the next.
        AudioScene s = scene("A", "开会");
        c.edit(s);
        const SceneSummaryText text = SceneSummaryText::of(s, catalog, devices);
        EXPECT_EQ(text.output, (ui::SceneScopeLine{"输出", c.output, c.outputValue}));
        EXPECT_EQ(text.input, (ui::SceneScopeLine{"输入", c.input, c.inputValue}));
    }

    AudioScene s = scene("A", "开会");
    EXPECT_EQ(SceneSummaryText::of(s, catalog, devices).settings, "0 个应用设置 · 均衡器 0 · 增强 0");
    EXPECT_EQ(SceneSummaryText::of(s, catalog, devices).multiOutput, "多输出关闭 · 0 个设备 · 应用音量开启");
    s.apps = {{"a", AppLevel()}, {"b", AppLevel()}};
    DeviceEQ on;
    on.enabled = true;
    // Only enabled equalizers are counted, so x and z give 2 out of three entries. Likewise only
    // the true entry counts as a boost, which gives 1. The repeated x in the device list below
    // counts once, so three entries make 2 devices.
    s.equalizers = {{"x", on}, {"y", DeviceEQ()}, {"z", on}};
    s.boostedOutputs = std::map<std::string, bool>{{"x", true}, {"y", false}};
    s.multiOutput.enabled = true;
    s.multiOutput.devices = {"x", "y", "x"};
    s.processingEnabled = false;
    const SceneSummaryText text = SceneSummaryText::of(s, catalog, devices);
    EXPECT_EQ(text.settings, "2 个应用设置 · 均衡器 2 · 增强 1");
    EXPECT_EQ(text.multiOutput, "多输出开启 · 2 个设备 · 应用音量关闭") << "distinct ids";
}

TEST(SceneApply, TitleFromTheScenesSwitchAgainstTheCurrentOneAndDisabledWhileAnyApplies) {
    struct Case {
        bool sceneProcessing, currentProcessing;
        std::optional<std::string> applying;
        SceneApplyState expected;
    };
    // The title mentions the app volume switch only when applying would change it, and then names
    // the scene's value: on for true against false, off for false against true. A running switch
    // disables the control whichever scene it belongs to, but only the scene's own id marks it as
    // applying.
    const Case cases[] = {
        {true, true, std::nullopt, {false, "应用", true}},
        {false, false, std::nullopt, {false, "应用", true}},
        {true, false, std::nullopt, {false, "应用并开启应用音量", true}},
        {false, true, std::nullopt, {false, "应用并关闭应用音量", true}},
        {true, true, "B", {false, "应用", false}},
        {true, true, "A", {true, "应用", false}},
    };
    for (const Case& c : cases) {
        AudioScene s = scene("A", "开会");
        s.processingEnabled = c.sceneProcessing;
        EXPECT_EQ(SceneApplyState::of(s, c.currentProcessing, c.applying), c.expected)
            << c.sceneProcessing << c.currentProcessing << c.applying.value_or("-");
    }
}

TEST(SceneList, SaveNeedsSomethingBesidesWhiteSpace) {
    // The last two are the ideographic space and the line separator, so the check has to know
    // Unicode white space and not just ASCII.
    for (const char* text : {"", " ", "\t\n ", "\u3000", "\u2028"})
        EXPECT_FALSE(SceneListState::saveEnabled(text));
    for (const char* text : {"开会", "  开会 ", "a"})
        EXPECT_TRUE(SceneListState::saveEnabled(text)) << text;
}

// State objects are snapshots of the model. After each change to the model a test has to call of()
// again; an earlier result does not follow.
class SceneStateTest : public modeltest::ModelTest {
  protected:
    // Replaces the whole preferences value, not just the scenes. Other preferences a test needs,
    // such as a device list, must be set after this call or they are lost.
    void scenes(std::vector<AudioScene> list) {
        Preferences preferences;
        preferences.advanced = AdvancedPreferences();
        preferences.advanced->scenes = std::move(list);
        model->preferences = preferences;
    }
};

TEST_F(SceneStateTest, CardsInOrderWithArrowsDisabledAtTheEndsAndTheirStateLines) {
    start(false);
    EXPECT_TRUE(SceneListState::of(*model).cards.empty()) << "no advanced record";
    scenes({scene("A", "开会"), scene("B", "游戏"), scene("C", "音乐")});
    // The active scene and the one being applied are separate values. A keeps its line as the
    // current configuration while B shows that it is being switched to.
    model->activeSceneID = std::string("A");
    model->applyingSceneID = std::string("B");
    SceneListState state = SceneListState::of(*model);
    ASSERT_EQ(state.cards.size(), 3u);
    EXPECT_TRUE(state.showsStopNote);
    const bool up[] = {false, true, true};
    const bool down[] = {true, true, false};
    const std::optional<std::string> line[] = {"当前配置", "切换中", std::nullopt};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(state.cards[i].canMoveUp, up[i]);
        EXPECT_EQ(state.cards[i].canMoveDown, down[i]);
        EXPECT_EQ(state.cards[i].stateLine, line[i]);
        EXPECT_EQ(state.cards[i].apply.applying, i == 1);
        // All three controls are disabled although only B is being applied.
        EXPECT_FALSE(state.cards[i].apply.enabled);
    }
    EXPECT_EQ(state.cards[0].detailAccessibleName(), "开会 详情");
    EXPECT_EQ(state.cards[0].moveUpAccessibleName(), "上移 开会");
    EXPECT_EQ(state.cards[2].moveDownAccessibleName(), "下移 音乐");

    model->applyingSceneID = std::nullopt;
    // A remains the active scene, but the solo makes the live configuration differ from this
    // reference, so its line turns from current to adjusted.
    model->activeSceneReference = scene("A", "开会");
    model->soloAppID = std::string(modeltest::kMusic);
    state = SceneListState::of(*model);
    EXPECT_FALSE(state.showsStopNote);
    EXPECT_EQ(state.cards[0].stateLine, "已调整") << "a solo changes the configuration";
    EXPECT_TRUE(state.cards[1].apply.enabled);

    // A single scene is first and last at once, so both arrows are off.
    scenes({scene("A", "开会")});
    state = SceneListState::of(*model);
    EXPECT_FALSE(state.cards[0].canMoveUp);
    EXPECT_FALSE(state.cards[0].canMoveDown);
}

TEST_F(SceneStateTest, DetailOfAnUnknownSceneIsNotFound) {
    start(false);
    EXPECT_FALSE(SceneDetailState::of(*model, "A").found) << "no advanced record";
    scenes({scene("A", "开会")});
    EXPECT_FALSE(SceneDetailState::of(*model, "B").found);
    EXPECT_TRUE(SceneDetailState::of(*model, "A").found);
}

TEST_F(SceneStateTest, RenameIsEnabledOnlyForANewNameAfterTrimmingAndCutting) {
    start(false);
    // Exactly forty characters, the length at which a typed name is cut before it is compared with
    // the stored one.
    const std::string forty =
        "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    // Emoji clusters: a family of four joined by zero-width joiners, and a flag.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    // The family is seven code points and the flag two, yet each is one visible character. With 38
    // letters in front, scene C's name has 40 characters but 47 code points, so a cut by code
    // points would split it.
    const std::string clusters = family + "\U0001F1E8\U0001F1F3";
    scenes({scene("A", "开会"), scene("B", forty), scene("C", std::string(38, 'x') + clusters)});
    struct Case {
        const char* scene;
        std::string text;
        bool enabled;
    };
    // Text typed beyond forty characters is cut away, which leaves the stored name and nothing to
    // rename. The case with a leading space fixes the order: trimming first leaves the stored
    // forty, while cutting first would leave only 39 and wrongly count as new. Dropping three
    // bytes removes one whole Chinese character, since each takes three bytes in UTF-8. For C, an
    // added family is the 41st character and is cut, while 38 letters and a family make 39 and so
    // a new name.
    const Case cases[] = {
        {"A", "开会", false},
        {"A", "  开会 \n", false},
        {"A", "", false},
        {"A", " \t ", false},
        {"A", "开会 2", true},
        {"A", "开 会", true},
        {"B", forty, false},
        {"B", forty + "再多十个字", false},
        {"B", " " + forty + "加", false},
        {"B", forty.substr(0, forty.size() - 3), true},
        {"C", std::string(38, 'x') + clusters + family, false},
        {"C", std::string(38, 'x') + family, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SceneDetailState::of(*model, c.scene).renameEnabled(c.text), c.enabled);
    }
}

TEST_F(SceneStateTest, MultiOutputLinesOnePerDistinctIdWithNamesHelpOfflineAndLevels) {
    start(false);
    DeviceBookmark speakers = modeltest::bookmark("Speakers", true, true);
    speakers.alias = "桌面音箱";
    DeviceBookmark headphones = modeltest::bookmark("Headphones", true, true);
    DeviceBookmark microphone = modeltest::bookmark("Microphone", false, true);
    AudioScene s = scene("A", "开会");
    // Speakers appears twice and must give one line, at its first position. Gone has no bookmark
    // at all, and Microphone has one that is not for output.
    s.multiOutput.devices = {"audio:Speakers", "audio:Headphones", "audio:Gone", "audio:Microphone",
                             "audio:Speakers"};
    // Only one level is stored; the other lines fall back to 1.0.
    s.multiOutput.levels = {{"audio:Speakers", 0.25f}};
    scenes({s});
    // Has to come after scenes(), which would otherwise wipe the device list.
    model->preferences.edit().deviceList = DeviceListPreferences{{speakers, headphones, microphone}, {}};
    model->devices =
        std::vector<AudioDevice>{liveDevice(1, "Speakers", 0, 2), liveDevice(2, "Microphone", 1, 0)};
    const SceneDetailState state = SceneDetailState::of(*model, "A");
    // The third value is the help text. It repeats the name for a known output, but holds the raw
    // id when the name is only the general one, so that two unknown devices can still be told
    // apart.
    const std::vector<ui::SceneMultiOutputLine> expected{
        {"audio:Speakers", "桌面音箱", "桌面音箱", false, 0.25f},
        {"audio:Headphones", "Headphones", "Headphones", true, 1.0f},
        {"audio:Gone", "已保存设备", "audio:Gone", true, 1.0f},
        // Not an output bookmark.
        {"audio:Microphone", "已保存设备", "audio:Microphone", true, 1.0f},
    };
    EXPECT_EQ(state.multiOutput, expected);

    scenes({scene("A", "开会")});
    EXPECT_TRUE(SceneDetailState::of(*model, "A").multiOutput.empty());
}

TEST_F(SceneStateTest, AlertTextsAndEnablingWhileThisOrAnotherSceneApplies) {
    start(false);
    scenes({scene("A", "开会"), scene("B", "游戏")});
    SceneDetailState state = SceneDetailState::of(*model, "A");
    EXPECT_EQ(state.updateAlertMessage(),
              "将 开会 中的设备、音量与静音、应用设置、音效、多输出和应用音量开关替换为当前配置。");
    EXPECT_EQ(state.deleteAlertMessage(), "删除 开会 的已保存配置。");
    EXPECT_TRUE(state.updateEnabled);
    EXPECT_FALSE(state.applyingThis());

    // Deleting the scene that is being applied also stops the rest of the switch, so only then
    // does the alert say that finished device changes stay.
    model->applyingSceneID = std::string("A");
    state = SceneDetailState::of(*model, "A");
    EXPECT_EQ(state.deleteAlertMessage(), "删除 开会 并停止后续切换，已完成的设备切换会保留。");
    EXPECT_TRUE(state.applyingThis());
    EXPECT_FALSE(state.updateEnabled);
    EXPECT_EQ(state.stateLine, "切换中");

    // Another scene is being applied: the alert goes back to the plain text, but updating and
    // applying stay disabled.
    model->applyingSceneID = std::string("B");
    state = SceneDetailState::of(*model, "A");
    EXPECT_EQ(state.deleteAlertMessage(), "删除 开会 的已保存配置。");
    EXPECT_FALSE(state.applyingThis());
    EXPECT_FALSE(state.updateEnabled);
    EXPECT_FALSE(state.apply.enabled);

    EXPECT_EQ(ui::sceneCopiedNote("开会 副本"), "已复制为“开会 副本”，可在场景列表查看。");
    EXPECT_EQ(ui::kSceneUpdateAlertTitle, "用当前配置更新场景？");
    EXPECT_EQ(ui::kSceneDeleteAlertTitle, "删除场景？");
}

} // namespace

namespace {

// follow() takes the scene id and its stored name, and returns true when it replaced the field's
// text. It does so when either differs from what it last followed, never because of what the user
// typed.
TEST(SceneDetailFields, TheFieldFollowsTheStoredNameOnFirstShowAfterARenameAndForAnotherScene) {
    ui::SceneDetailFields fields;
    EXPECT_TRUE(fields.follow("A", "开会"));
    EXPECT_EQ(fields.name(), "开会") << "first show";

    fields.setName("开会 2");
    EXPECT_FALSE(fields.follow("A", "开会"));
    EXPECT_EQ(fields.name(), "开会 2") << "an unrelated turn keeps the typed text";

    EXPECT_TRUE(fields.follow("A", "开会（周一）"));
    EXPECT_EQ(fields.name(), "开会（周一）") << "renamed, here or elsewhere";

    // The note is bound to the scene that was copied: it survives typing and further turns on that
    // scene, and is dropped when follow() sees another id.
    fields.copied("开会（周一） 副本");
    EXPECT_EQ(fields.copiedNote(), "已复制为“开会（周一） 副本”，可在场景列表查看。");
    fields.setName("typed");
    EXPECT_FALSE(fields.follow("A", "开会（周一）"));
    EXPECT_TRUE(fields.copiedNote().has_value()) << "the note stays on this scene";

    EXPECT_TRUE(fields.follow("B", "游戏"));
    EXPECT_EQ(fields.name(), "游戏");
    EXPECT_EQ(fields.copiedNote(), std::nullopt) << "another scene drops the note";

    // Deleted: the field is left alone; a scene of the same name under another id still takes over.
    fields.setName("typed");
    // No stored name means the scene is gone. The typed text stays, and the call reports no
    // replacement.
    EXPECT_FALSE(fields.follow("B", std::nullopt));
    EXPECT_EQ(fields.name(), "typed");
    EXPECT_TRUE(fields.follow("C", "游戏"));
    EXPECT_EQ(fields.name(), "游戏");
    // Another scene of the same stored name still replaces what was typed.
    fields.setName("typed");
    // C and D share a stored name, so comparing names alone would miss the change and carry the
    // typed text over to the other scene.
    EXPECT_TRUE(fields.follow("D", "游戏"));
    EXPECT_EQ(fields.name(), "游戏");
}

} // namespace
