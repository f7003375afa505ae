// The panel's pages as plain state: destinations and navigation, the height it asks for, the header, the
// scene menu and the effects page's offline line.
#include "panel_state_fixture.h"
#include "ui/panel/panel_header_state.h"
#include "ui/panel/panel_navigation.h"
#include "ui/panel/scene_menu_state.h"

#include <limits>
#include <unordered_set>

namespace {

using paneltest::PanelStateTest;
using ui::PanelDestination;
using ui::PanelHeaderState;
using ui::PanelNavigation;
using ui::SceneMenuItem;
using ui::SceneMenuState;

// ---- Destinations and navigation ----

TEST(PanelDestinationTest, EqualAndHashedByCaseThenText) {
    // Both values carry the same text "x", so only the case can tell them apart. An equality that
    // compared the text alone would fail here.
    const PanelDestination effects = PanelDestination::outputEffects("x");
    const PanelDestination app = PanelDestination::app("x");
    EXPECT_EQ(effects, PanelDestination::outputEffects("x"));
    EXPECT_NE(effects, app);
    EXPECT_NE(app, PanelDestination::app("y"));
    const std::hash<PanelDestination> hash;
    EXPECT_EQ(hash(app), hash(PanelDestination::app("x")));
    // The language lets unequal values share a hash. This line asks for more: the case has to
    // enter the hash, or an application and an effects page with the same text would collide.
    EXPECT_NE(hash(app), hash(effects));
    // Four entries go in and app("x") is there twice, so three remain. The empty text counts as a
    // destination of its own.
    const std::unordered_set<PanelDestination> set{effects, app, PanelDestination::app("x"),
                                                   PanelDestination::app("")};
    EXPECT_EQ(set.size(), 3u);
}

// One navigation object runs through the whole test, so the page count adds up from step to step
// and every later expectation depends on the steps before it.
TEST(PanelNavigationTest, OpenBackAndTheRowToReveal) {
    PanelNavigation nav;
    EXPECT_TRUE(nav.onMixer());
    EXPECT_FALSE(nav.escapeIsPages());
    EXPECT_EQ(nav.takeRowToReveal(), std::nullopt);

    nav.open(PanelDestination::app("com.example.music"));
    EXPECT_EQ(nav.destination(), PanelDestination::app("com.example.music"));
    EXPECT_TRUE(nav.escapeIsPages());
    EXPECT_EQ(nav.pageChanges(), 1u);
    nav.back();
    EXPECT_TRUE(nav.onMixer());
    // Going back counts as a page change just as opening does: 1 after the open, 2 after the
    // return.
    EXPECT_EQ(nav.pageChanges(), 2u);
    // Leaving an application's page hands its id to the mixer, which can then scroll to that row.
    // Taking the id clears it, so a second call gets nothing.
    EXPECT_EQ(nav.takeRowToReveal(), "com.example.music");
    EXPECT_EQ(nav.takeRowToReveal(), std::nullopt) << "once";

    // Back from an effects page leaves the mixer at the top.
    nav.open(PanelDestination::outputEffects("audio:Speakers"));
    nav.back();
    EXPECT_EQ(nav.takeRowToReveal(), std::nullopt);
    // Back on the mixer changes no page.
    nav.back();
    // The count was 2, and opening and leaving the effects page made it 4. The second back found
    // the mixer already showing and added nothing.
    EXPECT_EQ(nav.pageChanges(), 4u);
    // Opening the page already open changes nothing either.
    nav.open(PanelDestination::app("a"));
    nav.open(PanelDestination::app("a"));
    // From 4, the first open gives 5, and the second names the same destination and is not
    // counted.
    EXPECT_EQ(nav.pageChanges(), 5u);
}

// What closes the page is a change from on to off, not the value off by itself. The navigation
// therefore has to remember the last value it was told, and a first report of off has nothing
// before it to differ from.
TEST(PanelNavigationTest, ProcessingTurnedOffClosesAnApplicationPageOnly) {
    struct Case {
        const char* what;
        // The loop dereferences this without a check, so each case has to name a page.
        std::optional<PanelDestination> page;
        // The values reported in this order once the page is open; {true, false} is the one
        // sequence here that contains a turn-off.
        std::vector<bool> turns;
        bool closed;
    };
    const Case cases[] = {
        {"application, turned off", PanelDestination::app("a"), {true, false}, true},
        {"application, off all along", PanelDestination::app("a"), {false, false}, false},
        {"application, first turn already off", PanelDestination::app("a"), {false}, false},
        {"application, stays on", PanelDestination::app("a"), {true, true}, false},
        {"effects, turned off", PanelDestination::outputEffects("d"), {true, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelNavigation nav;
        nav.open(*c.page);
        for (bool on : c.turns)
            nav.processingChanged(on);
        EXPECT_EQ(nav.onMixer(), c.closed);
        // A page closed by the turn-off leaves its row to reveal, as back() does. A page that
        // stays open leaves none.
        EXPECT_EQ(nav.takeRowToReveal().has_value(), c.closed);
    }
    // Each time it turns off again.
    PanelNavigation nav;
    // Here processing is reported on before the page opens, so the remembered value has to outlive
    // a change of page. The second round shows that one close does not use the rule up.
    nav.processingChanged(true);
    nav.open(PanelDestination::app("a"));
    nav.processingChanged(false);
    nav.processingChanged(true);
    nav.open(PanelDestination::app("a"));
    nav.processingChanged(false);
    EXPECT_TRUE(nav.onMixer());
}

// The height is header plus content, rounded up and capped: 52.3 + 210.1 = 262.4 gives 263, while
// 400 + 500 = 900 is cut to 760. If either part is missing or not finite, the whole limit is used.
TEST(PanelHeightTest, MeasuredSumRoundedUpAtMostTheLimit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::optional<double> header;
        std::optional<double> content;
        double height;
    };
    const Case cases[] = {
        {52.3, 210.1, 263},      {52, 210, 262},
        {400, 500, 760},         {std::nullopt, 210, 760},
        {52, std::nullopt, 760}, {std::nullopt, std::nullopt, 760},
        {nan, 210, 760},         {52, std::numeric_limits<double>::infinity(), 760},
    };
    for (const Case& c : cases) {
        // The -1 only stands for a missing value in the failure message; the call below gets the
        // real optionals.
        SCOPED_TRACE(testing::Message() << c.header.value_or(-1) << " + " << c.content.value_or(-1));
        EXPECT_EQ(ui::panelHeight(760, c.header, c.content), c.height);
    }
    // A different limit shows that 760 is not built in: 300 + 300 = 600 is cut to 568.
    EXPECT_EQ(ui::panelHeight(568, 300, 300), 568);
    // With the header unmeasured the answer is the limit, 1, even though the content alone is
    // larger.
    EXPECT_EQ(ui::panelHeight(1, std::nullopt, 5), 1);
}

// ---- Header and effects page ----

class PanelPagesStateTest : public PanelStateTest {
  public:
    const AudioDevice speakers = device(40, "Speakers", "扬声器", 0, 2, fourcc("bltn"));

    // Fills the model with one live output, which is also the current one, three remembered
    // devices and one application. The tests refer to the devices as audio:Speakers (live),
    // audio:Gone (remembered, not connected) and audio:Mic (remembered, not an output).
    void world() {
        model->devices = std::vector<AudioDevice>{speakers};
        model->outputID = speakers.id;
        DeviceBookmark aliased = remembered(speakers, false);
        // The alias differs from the device's own name, so the header test can tell which of the
        // two becomes the title.
        aliased.alias = "客厅";
        DeviceBookmark gone = modeltest::bookmark("Gone", true, true);
        gone.name = "旧音箱";
        DeviceBookmark inputOnly = modeltest::bookmark("Mic", false, true);
        setCatalog({aliased, gone, inputOnly});
        AudioApp music = modeltest::audioApp("com.example.music", true);
        music.name = "音乐";
        model->apps = std::vector<AudioApp>{music};
    }
    // The processing flag matters to the menu: a scene whose flag differs from the model's current
    // one gets a row that says applying it also turns application volume on or off.
    static AudioScene scene(std::string id, std::string name, bool processing = true) {
        AudioScene s;
        s.id = std::move(id);
        s.name = std::move(name);
        s.processingEnabled = processing;
        return s;
    }
};

// An application that is not in the list is titled by its raw id. A remembered output shows its
// alias or else its name, even when disconnected; an input-only or unknown device falls back to
// the general effects title.
TEST_F(PanelPagesStateTest, HeaderTitleByPage) {
    world();
    struct Case {
        std::optional<PanelDestination> page;
        const char* title;
    };
    const Case cases[] = {
        {std::nullopt, ""},
        {PanelDestination::app("com.example.music"), "音乐"},
        {PanelDestination::app("com.example.quit"), "com.example.quit"},
        {PanelDestination::outputEffects("audio:Speakers"), "客厅"},
        {PanelDestination::outputEffects("audio:Gone"), "旧音箱"},
        {PanelDestination::outputEffects("audio:Mic"), "输出音效"},
        {PanelDestination::outputEffects("audio:Unknown"), "输出音效"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const PanelHeaderState s = PanelHeaderState::make(*model, c.page);
        EXPECT_EQ(s.onMixer, !c.page);
        EXPECT_EQ(s.title, c.title);
    }
}

TEST_F(PanelPagesStateTest, HeaderCompactButtonAndSceneMenu) {
    world();
    PanelHeaderState s = PanelHeaderState::make(*model, std::nullopt);
    EXPECT_FALSE(s.compact);
    EXPECT_EQ(s.compactSymbol(), "rectangle.compress.vertical");
    EXPECT_EQ(s.compactHelp(), "切换为紧凑模式");
    EXPECT_EQ(s.compactAccessibleValue(), "已关闭");
    EXPECT_EQ(PanelHeaderState::compactAccessibleName(), "紧凑模式");
    EXPECT_FALSE(s.showsSceneMenu);

    interface().compact = true;
    // No scene is saved at this point, so the id being applied is the only reason for the menu to
    // show.
    model->applyingSceneID = std::string("S");
    // The header state is a value taken from the model, so it has to be made again after each
    // change.
    s = PanelHeaderState::make(*model, std::nullopt);
    EXPECT_EQ(s.compactSymbol(), "rectangle.expand.vertical");
    EXPECT_EQ(s.compactHelp(), "切换为标准模式");
    EXPECT_EQ(s.compactAccessibleValue(), "已开启");
    EXPECT_TRUE(s.showsSceneMenu) << "while a scene is applied";

    model->applyingSceneID = std::nullopt;
    advanced().scenes = {scene("S", "工作")};
    EXPECT_TRUE(PanelHeaderState::make(*model, std::nullopt).showsSceneMenu);
    // The saved scene is still there; the open page alone hides the menu.
    EXPECT_FALSE(PanelHeaderState::make(*model, PanelDestination::app("a")).showsSceneMenu)
        << "the back header";
}

TEST_F(PanelPagesStateTest, EffectsPageIsOfflineWithoutALiveOutputBookmark) {
    world();
    EXPECT_FALSE(ui::outputEffectsOffline(*model, "audio:Speakers"));
    EXPECT_TRUE(ui::outputEffectsOffline(*model, "audio:Gone"));
    EXPECT_TRUE(ui::outputEffectsOffline(*model, "audio:Mic")) << "not an output";
    EXPECT_TRUE(ui::outputEffectsOffline(*model, "audio:Unknown"));
    // The bookmark stays in the catalog while the live list is emptied, so being remembered does
    // not make an output count as online.
    model->devices = std::vector<AudioDevice>{};
    EXPECT_TRUE(ui::outputEffectsOffline(*model, "audio:Speakers"));
}

// ---- Scene menu ----

std::vector<std::string> texts(const SceneMenuState& s) {
    // Separators become a dash, so one comparison of the list checks the wording, the order and
    // the grouping of the rows.
    std::vector<std::string> result;
    for (const SceneMenuItem& item : s.items)
        result.push_back(item.kind == SceneMenuItem::Kind::separator ? "—" : item.text);
    return result;
}

TEST_F(PanelPagesStateTest, SceneMenuWhileApplyingWithoutScenes) {
    world();
    model->applyingSceneID = std::string("S");
    const SceneMenuState s = SceneMenuState::make(*model);
    EXPECT_EQ(s.title, "场景切换中…");
    EXPECT_EQ(texts(s),
              (std::vector<std::string>{"停止后续切换", "—", "暂无已保存的场景", "—", "管理场景…"}));
    // With the separators at 1 and 3, the rows that carry text sit at 0, 2 and 4.
    EXPECT_EQ(s.items[0].kind, SceneMenuItem::Kind::stop);
    EXPECT_EQ(s.items[2].kind, SceneMenuItem::Kind::placeholder);
    EXPECT_EQ(s.items[4].kind, SceneMenuItem::Kind::manage);
    EXPECT_EQ(s.help(),
              "一键应用已保存的设备、音量和音效配置。在设置的「场景」页保存和管理。当前：场景切换中…");
    EXPECT_EQ(s.accessibleName(), "快速场景，场景切换中…");
}

// Scene W wants processing on and Q wants it off. With processing on, Q's row announces that it
// turns application volume off; with processing off, W's row announces that it turns it on. The
// state of a scene is added at the end of its row.
TEST_F(PanelPagesStateTest, SceneMenuTitlesAndItems) {
    world();
    struct Case {
        const char* what;
        std::optional<std::string> applying;
        std::optional<std::string> active;
        bool drifted;
        bool processing;
        const char* title;
        std::vector<std::string> items;
        bool enabled;
    };
    const std::vector<std::string> plain{"应用 · 工作", "应用并关闭应用音量 · 安静", "—", "管理场景…"};
    const Case cases[] = {
        {"nothing active", std::nullopt, std::nullopt, false, true, "快速场景", plain, true},
        {"unknown active id", std::nullopt, std::string("gone"), false, true, "快速场景", plain, true},
        {"active, unchanged",
         std::nullopt,
         std::string("W"),
         false,
         true,
         "工作",
         {"应用 · 工作 · 当前配置", "应用并关闭应用音量 · 安静", "—", "管理场景…"},
         true},
        {"active, drifted",
         std::nullopt,
         std::string("Q"),
         true,
         true,
         "安静 · 已调整",
         {"应用 · 工作", "应用并关闭应用音量 · 安静 · 已调整", "—", "管理场景…"},
         true},
        {"processing off",
         std::nullopt,
         std::nullopt,
         false,
         false,
         "快速场景",
         {"应用并开启应用音量 · 工作", "应用 · 安静", "—", "管理场景…"},
         true},
        {"applying over the active one",
         std::string("Q"),
         std::string("W"),
         false,
         true,
         "场景切换中…",
         {"停止后续切换", "—", "应用 · 工作 · 当前配置", "应用并关闭应用音量 · 安静 · 切换中", "—",
          "管理场景…"},
         false},
        {"applying the active one again",
         std::string("W"),
         std::string("W"),
         false,
         true,
         "场景切换中…",
         {"停止后续切换", "—", "应用 · 工作 · 切换中", "应用并关闭应用音量 · 安静", "—", "管理场景…"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        advanced().scenes = {scene("W", "工作"), scene("Q", "安静", false)};
        model->preferences.edit().processingEnabled = c.processing;
        model->applyingSceneID = c.applying;
        model->activeSceneID = c.active;
        // The reference is taken after the processing flag is set and before this case's solo is,
        // so in the drifted case the solo is what sets the model apart from it.
        model->activeSceneReference = model->currentSceneSnapshot("");
        model->soloAppID = c.drifted ? std::optional<std::string>("com.example.music") : std::nullopt;
        const SceneMenuState s = SceneMenuState::make(*model);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(texts(s), c.items);
        for (const SceneMenuItem& item : s.items)
            if (item.kind == SceneMenuItem::Kind::scene) {
                // While any scene is being applied, all scene rows are disabled, not just the one
                // in progress.
                EXPECT_EQ(item.enabled, c.enabled);
                EXPECT_FALSE(item.sceneID.empty());
            }
        // The model's own wording of each scene's state agrees.
        for (const AudioScene& sc : advanced().scenes) {
            // A scene without a state only needs its row to exist; one with a state needs that
            // wording at the end of its row.
            const auto state = model->sceneState(sc);
            const bool listed = std::any_of(s.items.begin(), s.items.end(), [&](const SceneMenuItem& item) {
                return item.sceneID == sc.id && (!state || item.text.ends_with(" · " + *state));
            });
            EXPECT_TRUE(listed) << sc.name;
        }
    }
}

} // namespace
