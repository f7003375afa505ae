// What an application's row, controls, route menu and detail page show, from the model alone: the row's
// silenced, failed, badge and notice rules, the pill, the menu's checks and the detail page's groups.
#include "audio/application_identity.h"
#include "model/model_fixture.h"
#include "ui/panel/app_detail_state.h"
#include "ui/panel/app_panel_state.h"
#include "ui/panel/mixer_row_state.h"

#include <optional>
#include <string>

namespace {

using modeltest::kMusic;
using Phase = AppAudioPresentation::Phase;
using ui::AppDetailState;
using ui::AppPanelState;
using ui::MixerRowState;

// Ids as the preferences store them, with a prefix before the device's UID or Bluetooth address.
// The cases compare them as plain strings, so each must match its bookmark's id exactly.
constexpr const char* kHeadset = "audio:USB-Headset";
constexpr const char* kUnplugged = "audio:Unplugged-DAC";
constexpr const char* kPhones = "bluetooth:11-22-33-44-55-66";
// SetUp adds no bookmark with this id, so an application routed here has an own output that
// nothing in the catalog describes.
constexpr const char* kGone = "audio:Nowhere";
constexpr const char* kSpeaker = "bluetooth:AA-BB-CC-DD-EE-FF";

// none() and text() give expected values the same type as the optional fields under test, so "no
// badge" and "a badge with this text" go through one EXPECT_EQ.
std::optional<std::string> none() {
    return std::nullopt;
}
std::optional<std::string> text(const char* value) {
    return std::string(value);
}

// Feeds MixerRowState hand-built inputs, without a model. Paused, pending and failed come first:
// they clear quiet and badge, and their message becomes the notice. Otherwise the badge goes to
// another application's solo, then the own mute, then the own solo, and the notice to the offline
// text before the status warning.
TEST(MixerRowStateTest, TheFirstRuleThatAppliesDecidesQuietBadgeAndNotice) {
    const AppRoutePresentation follows{"跟随系统", std::nullopt};
    const AppRoutePresentation offline{"USB DAC", std::string("指定输出离线 · 暂时静音")};
    // The last two members are the error and the route warning. Only this status carries a
    // warning, so a case expecting that text shows that it came from the status and not from the
    // route.
    const AppAudioPresentation active{Phase::active, "处理中", std::nullopt, std::string("输出不可用")};
    const AppAudioPresentation idle{Phase::idle, "原始音量", std::nullopt, std::nullopt};
    const AppAudioPresentation pending{Phase::pending, "正在建立处理 · 设置尚未生效", std::nullopt,
                                       std::nullopt};
    const AppAudioPresentation failed{Phase::error, "处理失败 · 静音及音量设置未生效",
                                      std::string("tap failed"), std::nullopt};
    // Three values of one optional setting: plain leaves followSystemWhenOffline unset, follow
    // sets true, stay sets false. On an offline output unset must act like false and silence the
    // row; only true keeps it playing.
    AppLevel plain;
    AppLevel muted;
    muted.muted = true;
    AppLevel follow;
    follow.followSystemWhenOffline = true;
    AppLevel stay;
    stay.followSystemWhenOffline = false;
    struct Case {
        const char* name;
        AppLevel level;
        AppRoutePresentation route;
        AppAudioPresentation status;
        std::optional<std::string> solo;
        bool quiet, failed;
        std::optional<std::string> badge, notice;
    };
    // Quiet and badge are separate results. Offline output alone gives quiet with no badge,
    // because the notice explains it, while a solo on an offline output keeps its solo badge and
    // is quiet all the same. The mute badge also differs by phase: one wording while active,
    // another while idle.
    const Case cases[] = {
        {"plain active shows the route warning", plain, follows, active, none(), false, false, none(),
         text("输出不可用")},
        {"idle has no warning", plain, follows, idle, none(), false, false, none(), none()},
        {"muted while active", muted, follows, active, none(), true, false, text("已静音"),
         text("输出不可用")},
        {"muted while idle", muted, follows, idle, none(), true, false, text("设为静音"), none()},
        {"another solo wins over the mute", muted, follows, active, text("com.other"), true, false,
         text("独听中静音"), text("输出不可用")},
        {"the solo one itself", plain, follows, active, text(kMusic), false, false, text("独听"),
         text("输出不可用")},
        {"a muted solo shows the mute", muted, follows, active, text(kMusic), true, false, text("已静音"),
         text("输出不可用")},
        {"offline output silences and wins over the warning", plain, offline, active, none(), true, false,
         none(), text("指定输出离线 · 暂时静音")},
        {"offline output that follows the system plays", follow, offline, active, none(), false, false,
         none(), text("指定输出离线 · 暂时静音")},
        {"offline output with follow off", stay, offline, idle, none(), true, false, none(),
         text("指定输出离线 · 暂时静音")},
        {"a solo silenced by its offline output", plain, offline, active, text(kMusic), true, false,
         text("独听"), text("指定输出离线 · 暂时静音")},
        {"failed ignores mute, solo and offline", muted, offline, failed, text(kMusic), false, true, none(),
         text("处理失败 · 静音及音量设置未生效")},
        {"pending ignores another solo", muted, follows, pending, text("com.other"), false, false, none(),
         text("正在建立处理 · 设置尚未生效")},
        {"paused ignores everything", muted, offline,
         AppAudioPresentation{Phase::paused, "处理已暂停 · 设置未生效", std::nullopt, std::nullopt},
         text("com.other"), false, false, none(), text("处理已暂停 · 设置未生效")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the row's own id. The solo id is compared with it, so kMusic means
        // this row is the solo one and "com.other" means it is silenced by another.
        const MixerRowState state(c.level, c.route, c.status, c.solo, kMusic);
        EXPECT_EQ(state.quiet, c.quiet);
        EXPECT_EQ(state.failed, c.failed);
        EXPECT_EQ(state.badge, c.badge);
        EXPECT_EQ(state.notice, c.notice);
        // The level and route must come through unchanged whatever the phase, since code further
        // on reads the stored settings back from the row.
        EXPECT_EQ(state.level, c.level);
        EXPECT_EQ(state.route, c.route);
    }
}

// The test world's model with a connected Bluetooth speaker and three more remembered outputs: an unplugged
// USB DAC, unplugged Bluetooth headphones and the speaker; the music player is the one application.
class AppStateTest : public modeltest::ModelTest {
  protected:
    // world() has to be static: it runs to build the base class's argument, before any part of
    // this object exists.
    AppStateTest() : ModelTest(world()) {}
    static platform::Scenario world() {
        platform::Scenario scenario = modeltest::modelWorld();
        // This UID must be the one SetUp erases and bookmarks again. It is what ties the connected
        // speaker to the remembered one.
        platform::DeviceSpec speaker = support::outputDevice("AA-BB-CC-DD-EE-FF:output", 2, fourcc("blue"));
        speaker.name = "蓝牙音箱";
        scenario.devices.push_back(speaker);
        return scenario;
    }

    // What setStatus puts in the table for the music player. With none there is no entry at all,
    // which differs from plain: an entry with a message but no flag set.
    enum class Status { none, plain, pending, activeWarning, error, errorPending };
    // Where the application's own output stands: live is connected, offline is remembered but
    // unplugged, gone is an id with no bookmark behind it.
    enum class Own { none, live, offline, gone };

    // The order matters: the model has to start and be pumped before its device list can be
    // edited, and the last pump lets it take in the edited bookmarks before a test body runs.
    void SetUp() override {
        start();
        pump();
        auto& prefs = model->preferences.edit();
        // The list is dereferenced below, so SetUp stops here if the model has not created it.
        ASSERT_TRUE(prefs.deviceList.has_value());
        // The DAC keeps the id that bookmark() gives it, which has to equal kUnplugged. The two
        // Bluetooth bookmarks have their ids replaced by the address-based constants.
        DeviceBookmark dac = modeltest::bookmark("Unplugged-DAC", true, true);
        dac.name = "USB DAC";
        DeviceBookmark phones = modeltest::bookmark("11-22-33-44-55-66:output", true, true);
        phones.id = kPhones;
        phones.name = "Phones";
        // The alias differs from the name so that the tests can tell which one is displayed; the
        // pill and the menu are expected to show the alias.
        phones.alias = "我的耳机";
        phones.bluetoothAddress = "11-22-33-44-55-66";
        DeviceBookmark speaker = modeltest::bookmark("AA-BB-CC-DD-EE-FF:output", true, true);
        speaker.id = kSpeaker;
        speaker.name = "蓝牙音箱";
        speaker.bluetoothAddress = "AA-BB-CC-DD-EE-FF";
        // Drops any entry already held for the connected speaker, so that the bookmark added
        // below, with the id kSpeaker, is the only one for that UID. Otherwise the speaker could
        // appear twice, under two ids.
        std::erase_if(prefs.deviceList->devices, [](const DeviceBookmark& b) {
            return b.outputUID == std::optional<std::string>("AA-BB-CC-DD-EE-FF:output");
        });
        prefs.deviceList->devices.push_back(dac);
        prefs.deviceList->devices.push_back(phones);
        prefs.deviceList->devices.push_back(speaker);
        pump();
    }

    // Returns a copy, so a caller may alter it without touching the model. ASSERT macros need a
    // void function, so a player that is not listed records a failure and yields an empty AudioApp
    // instead.
    AudioApp music() const {
        for (const AudioApp& a : model->apps.get())
            if (a.id == kMusic) return a;
        ADD_FAILURE() << "the music player is not listed";
        return {};
    }

    // Builds a new table and replaces the old one whole, so no status survives from the case
    // before.
    void setStatus(Status status) {
        AppAudioStatusTable table;
        AppAudioStatus s;
        // Differs from the message expected when there is no entry, which lets the plain case
        // prove that an idle application shows its status's own message.
        s.message = "待播放";
        switch (status) {
        case Status::none:
            break;
        case Status::plain:
            table[kMusic] = s;
            break;
        case Status::pending:
            s.pending = true;
            table[kMusic] = s;
            break;
        case Status::activeWarning:
            s.active = true;
            s.message = "处理中";
            s.routeWarning = "部分输出不可用";
            table[kMusic] = s;
            break;
        case Status::error:
            s.error = "创建进程捕获失败（Core Audio -50）";
            table[kMusic] = s;
            break;
        // Both flags are set to check precedence: the error must win, giving Phase::error and not
        // Phase::pending.
        case Status::errorPending:
            s.error = "创建进程捕获失败（Core Audio -50）";
            s.pending = true;
            table[kMusic] = s;
            break;
        }
        model->statuses = table;
    }

    static std::optional<std::string> ownID(Own own) {
        switch (own) {
        case Own::live:
            return std::string(kHeadset);
        case Own::offline:
            return std::string(kUnplugged);
        case Own::gone:
            return std::string(kGone);
        case Own::none:
            break;
        }
        return std::nullopt;
    }

    // The pointer passed to make() refers to a local copy that dies on return, so the state handed
    // back must not depend on it afterwards.
    AppPanelState panel() {
        const AudioApp app = music();
        return AppPanelState::make(*model, kMusic, &app);
    }
};

// Runs a table of settings through the real model and checks the whole panel state. The defaults
// in Case describe an application with nothing stored, so each entry names only what differs.
// Designated initializers must follow the order in which the members are declared.
TEST_F(AppStateTest, PhaseRowPillAndMenuChecksFollowTheModel) {
    struct Case {
        const char* name;
        bool processing = true;
        Status status = Status::none;
        bool muted = false;
        std::optional<std::string> solo{};
        Own own = Own::none;
        std::optional<bool> follow{};
        PlaybackChannel ear = PlaybackChannel::stereo;
        bool multi = false;
        // Expected.
        Phase phase = Phase::idle;
        std::string message = "原始音量";
        bool error = false;
        bool quiet = false;
        std::optional<std::string> badge{}, notice{};
        std::string pill = "跟随系统";
        bool highlighted = false;
        std::string checkedOutput{}; // empty: the follow item
    };
    std::vector<Case> cases;
    auto add = [&](Case c) { cases.push_back(std::move(c)); };
    add({.name = "nothing stored, no status"});
    // Paused outranks everything else at once: no error, no quiet, no badge. The route is not
    // hidden, though: the pill still names the chosen DAC, is highlighted, and the menu keeps it
    // checked.
    add({.name = "processing off over a failure, mute, solo and an offline output",
         .processing = false,
         .status = Status::error,
         .muted = true,
         .solo = "com.other",
         .own = Own::offline,
         .phase = Phase::paused,
         .message = "处理已暂停 · 设置未生效",
         .notice = "处理已暂停 · 设置未生效",
         .pill = "USB DAC",
         .highlighted = true,
         .checkedOutput = kUnplugged});
    add({.name = "a plain status is idle with its own message",
         .status = Status::plain,
         .message = "待播放"});
    add({.name = "muted while idle",
         .status = Status::plain,
         .muted = true,
         .message = "待播放",
         .quiet = true,
         .badge = "设为静音"});
    // The mute is stored but not yet in effect, so the row claims neither quiet nor a mute badge.
    // The mute button itself still shows as active.
    add({.name = "pending",
         .status = Status::pending,
         .muted = true,
         .phase = Phase::pending,
         .message = "正在建立处理 · 设置尚未生效",
         .notice = "正在建立处理 · 设置尚未生效"});
    add({.name = "active with a warning",
         .status = Status::activeWarning,
         .phase = Phase::active,
         .message = "处理中",
         .notice = "部分输出不可用"});
    add({.name = "muted while active",
         .status = Status::activeWarning,
         .muted = true,
         .phase = Phase::active,
         .message = "处理中",
         .quiet = true,
         .badge = "已静音",
         .notice = "部分输出不可用"});
    add({.name = "another solo",
         .status = Status::activeWarning,
         .muted = true,
         .solo = "com.other",
         .phase = Phase::active,
         .message = "处理中",
         .quiet = true,
         .badge = "独听中静音",
         .notice = "部分输出不可用"});
    add({.name = "solo itself",
         .status = Status::activeWarning,
         .solo = kMusic,
         .phase = Phase::active,
         .message = "处理中",
         .badge = "独听",
         .notice = "部分输出不可用"});
    // Solo does not override the output: with the DAC unplugged and no follow setting the row is
    // silenced, and the offline notice displaces the status warning.
    add({.name = "solo on an offline output",
         .status = Status::activeWarning,
         .solo = kMusic,
         .own = Own::offline,
         .phase = Phase::active,
         .message = "处理中",
         .quiet = true,
         .badge = "独听",
         .notice = "指定输出离线 · 暂时静音",
         .pill = "USB DAC",
         .highlighted = true,
         .checkedOutput = kUnplugged});
    // Same offline DAC with follow on: the row is not quiet and the notice says that the system
    // output is used, yet the pill and the checked item stay on the DAC, because the stored choice
    // has not changed.
    add({.name = "offline output following the system",
         .status = Status::activeWarning,
         .own = Own::offline,
         .follow = true,
         .phase = Phase::active,
         .message = "处理中",
         .notice = "指定输出离线 · 跟随系统",
         .pill = "USB DAC",
         .highlighted = true,
         .checkedOutput = kUnplugged});
    add({.name = "failed",
         .status = Status::error,
         .muted = true,
         .solo = kMusic,
         .own = Own::offline,
         .phase = Phase::error,
         .message = "处理失败 · 静音及音量设置未生效",
         .error = true,
         .notice = "处理失败 · 静音及音量设置未生效",
         .pill = "USB DAC",
         .highlighted = true,
         .checkedOutput = kUnplugged});
    add({.name = "failed and pending",
         .status = Status::errorPending,
         .phase = Phase::error,
         .message = "处理失败 · 静音及音量设置未生效",
         .error = true,
         .notice = "处理失败 · 静音及音量设置未生效"});
    add({.name = "live own output",
         .status = Status::activeWarning,
         .own = Own::live,
         .phase = Phase::active,
         .message = "处理中",
         .notice = "部分输出不可用",
         .pill = "USB 耳机",
         .highlighted = true,
         .checkedOutput = kHeadset});
    // With no bookmark to take a name from, the pill falls back to a generic label. The "-" equals
    // no device id, so it expects no output to be checked; the follow item is not checked either,
    // since an own output is still stored.
    add({.name = "own output gone from the catalog",
         .own = Own::gone,
         .quiet = true,
         .notice = "指定输出离线 · 暂时静音",
         .pill = "指定输出",
         .highlighted = true,
         .checkedOutput = "-"});
    // The list set below is A, B, A. The pill counts distinct devices, so it must say 2 and not 3.
    add({.name = "multi-output a, b, a", .multi = true, .pill = "多输出 · 2", .highlighted = true});
    // The route text stays at its default, so here the highlight comes from the single ear alone.
    add({.name = "one ear", .ear = PlaybackChannel::left, .highlighted = true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is shared by all cases, so every input is written again on each pass, defaults
        // included. Skipping one would let a mute, solo or output leak into the next case.
        auto& prefs = model->preferences.edit();
        prefs.processingEnabled = c.processing;
        AppLevel level;
        level.muted = c.muted;
        level.outputDeviceID = ownID(c.own);
        level.followSystemWhenOffline = c.follow;
        // Stereo is stored as an unset singleEar, the same as an application whose channel was
        // never chosen.
        if (c.ear != PlaybackChannel::stereo) level.singleEar = c.ear;
        prefs.apps[kMusic] = level;
        if (!prefs.advanced) prefs.advanced = AdvancedPreferences();
        prefs.advanced->multiOutput.enabled = c.multi;
        // The list is filled for every case while enabled varies. That shows that remembered
        // devices alone change neither the pill nor the follow title.
        prefs.advanced->multiOutput.devices = {"audio:A", "audio:B", "audio:A"};
        model->soloAppID = c.solo;
        setStatus(c.status);

        const AppPanelState s = panel();
        EXPECT_EQ(s.presentation.phase, c.phase);
        EXPECT_EQ(s.presentation.message, c.message);
        // errorMessage() gives the phase's message even when nothing failed; errorText() has a
        // value only in the error phase.
        EXPECT_EQ(s.errorMessage(), c.message);
        EXPECT_EQ(s.errorText().has_value(), c.error);
        EXPECT_EQ(s.row.quiet, c.quiet);
        EXPECT_EQ(s.row.failed, c.phase == Phase::error);
        EXPECT_EQ(s.statusSymbol, c.phase == Phase::error ? "exclamationmark.circle.fill" : "info.circle");
        EXPECT_EQ(s.row.badge, c.badge);
        EXPECT_EQ(s.row.notice, c.notice);
        EXPECT_EQ(s.pill.routeText, c.pill);
        EXPECT_EQ(s.pill.highlighted, c.highlighted);
        // The buttons reflect what is stored, not what is heard: a paused or failed application
        // that is set to mute has an active mute button although its row is not quiet.
        EXPECT_EQ(s.mute.active, c.muted);
        EXPECT_EQ(s.solo.active, c.solo == kMusic);
        EXPECT_EQ(s.followChecked, c.own == Own::none);
        EXPECT_EQ(s.followTitle, c.multi ? "多输出组合" : "跟随系统");
        // Keeps the loop below from passing on an empty or shortened list.
        EXPECT_GE(s.outputs.size(), 3u);
        for (const ui::OutputChoice& o : s.outputs)
            EXPECT_EQ(o.checked, o.device.id == c.checkedOutput) << o.device.id;
        for (const ui::EarChoice& e : s.ears)
            EXPECT_EQ(e.checked, e.channel == c.ear) << e.title;
        // The caption depends on the own output alone, so it is expected even while processing is
        // paused or has failed.
        EXPECT_EQ(s.offlineCaption.has_value(), c.own == Own::offline || c.own == Own::gone);
    }
}

// Sets mute, solo, left ear and an offline output together, then clears them, so that both
// wordings of each control are checked against one application name.
TEST_F(AppStateTest, TextsOfTheIdentityControlsPillAndMenu) {
    AppLevel level;
    level.singleEar = PlaybackChannel::left;
    level.muted = true;
    level.outputDeviceID = std::string(kPhones);
    model->preferences.edit().apps[kMusic] = level;
    model->soloAppID = std::string(kMusic);
    const AudioApp app = music();
    AppPanelState s = AppPanelState::make(*model, kMusic, &app);
    const std::string& name = app.name;
    EXPECT_EQ(s.name, name);
    EXPECT_EQ(s.identityHelp, name + " · 应用设置");
    EXPECT_EQ(s.identityAccessibleName, "打开 " + name + " 的应用设置");
    EXPECT_EQ(s.volumeLabel, name + " 音量");
    // The mute toggle's help and accessible name give the action a press would take, while the
    // last text gives the present state. The solo toggle below keeps one accessible name in both
    // states.
    EXPECT_EQ(s.mute,
              (ui::IconToggleState{true, "speaker.slash.fill", "取消静音", name + " 取消静音", "已静音"}));
    EXPECT_EQ(s.solo, (ui::IconToggleState{true, "headphones", "结束独听", name + " 独听", "已开启"}));
    EXPECT_EQ(s.pill.earText, "仅左耳");
    EXPECT_TRUE(s.pill.oneEar);
    EXPECT_EQ(s.pill.routeText, "我的耳机");
    // The compact pill shows either a letter for the single ear or a symbol, never both: here the
    // text is set and the symbol is empty, and with both ears it is the other way round.
    EXPECT_EQ(s.pill.compactText, "左");
    EXPECT_EQ(s.pill.compactSymbol, "");
    EXPECT_EQ(s.pill.help, "我的耳机 · 仅左耳 · 选择声道或输出设备");
    EXPECT_EQ(s.pill.accessibleName, name + " 声道与输出");
    EXPECT_EQ(s.pill.accessibleValue, "我的耳机 · 仅左耳");
    // This states the offline policy, not the mute button: follow is unset, so silence is the
    // fallback. The last test expects the same caption for an application that is not muted.
    EXPECT_EQ(s.offlineCaption, text("指定输出离线 · 已设静音"));

    // The menu: the three ears, then every route choice in catalog order with its offline mark.
    EXPECT_EQ(s.ears[0].title, "双耳");
    EXPECT_EQ(s.ears[1].title, "仅左耳");
    EXPECT_EQ(s.ears[2].title, "仅右耳");
    std::vector<std::string> titles;
    for (const ui::OutputChoice& o : s.outputs)
        titles.push_back(o.menuTitle);
    // The expected titles come from the model's own route choices, so order and offline marks are
    // checked without listing the catalog here. The three fixed titles after it guard against both
    // sides being wrong in the same way.
    std::vector<std::string> expected;
    for (const DeviceBookmark& b : model->routeChoices(kMusic))
        expected.push_back(BluetoothAudio::resolve(b, false, model->devices) ? b.displayName()
                                                                             : b.displayName() + "（离线）");
    EXPECT_EQ(titles, expected);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "USB DAC（离线）"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "我的耳机（离线）"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "USB 耳机"), titles.end());

    // Unmuted, not solo, both ears, following: the other texts.
    model->preferences.edit().apps[kMusic] = AppLevel();
    model->soloAppID = std::nullopt;
    // The state is a snapshot, so it has to be made again after each change to the preferences or
    // the solo.
    s = AppPanelState::make(*model, kMusic, &app);
    EXPECT_EQ(s.mute, (ui::IconToggleState{false, "speaker.wave.2", "静音", name + " 静音", "未静音"}));
    EXPECT_EQ(s.solo, (ui::IconToggleState{false, "headphones", "独听此应用，暂时静音其他应用",
                                           name + " 独听", "已关闭"}));
    EXPECT_EQ(s.pill.compactText, "");
    EXPECT_EQ(s.pill.compactSymbol, "arrow.triangle.branch");
    EXPECT_FALSE(s.pill.oneEar);
    EXPECT_EQ(s.pill.help, "跟随系统 · 双耳 · 选择声道或输出设备");
    EXPECT_EQ(s.offlineCaption, none());
    level = AppLevel();
    level.singleEar = PlaybackChannel::right;
    level.outputDeviceID = std::string(kUnplugged);
    level.followSystemWhenOffline = true;
    model->preferences.edit().apps[kMusic] = level;
    s = AppPanelState::make(*model, kMusic, &app);
    EXPECT_EQ(s.pill.compactText, "右");
    EXPECT_EQ(s.offlineCaption, text("指定输出离线 · 已设跟随系统"));
}

// Removes one icon source at a time: first the application's own icon, then the one looked up from
// its bundle path, and last the generic window symbol.
TEST_F(AppStateTest, IconIsTheApplicationsElseItsBundlesElseTheWindowSymbol) {
    AudioApp app = music();
    app.icon = platform::Image{"/tmp/icon.png", ""};
    app.path = "/Applications/Music.app";
    EXPECT_EQ(AppPanelState::make(*model, kMusic, &app).icon, *app.icon);
    app.icon.reset();
    // Both sides use the same lookup, so this checks which source is chosen rather than what the
    // image looks like. The lookup must return a value for this path, as it is dereferenced.
    EXPECT_EQ(AppPanelState::make(*model, kMusic, &app).icon, *ApplicationIdentity::icon(*app.path));
    app.path.reset();
    EXPECT_EQ(AppPanelState::make(*model, kMusic, &app).icon, (platform::Image{"", "macwindow"}));
    // Not running: named by its id.
    const AppPanelState gone = AppPanelState::make(*model, "com.example.quit", nullptr);
    EXPECT_EQ(gone.name, "com.example.quit");
    EXPECT_EQ(gone.volumeLabel, "com.example.quit 音量");
    EXPECT_EQ(gone.icon, (platform::Image{"", "macwindow"}));
    EXPECT_FALSE(gone.running);
}

// Checks which groups the detail page shows. Controls need a running application or saved
// settings, so they disappear only when both are absent. Each case rebuilds its inputs, and an own
// output is used only when saved is true.
TEST_F(AppStateTest, DetailPageGroupsByRunningSavedPhaseAndOutput) {
    struct Case {
        const char* name;
        bool running = true;
        bool saved = true;
        bool processing = true;
        Status status = Status::none;
        Own own = Own::none;
        std::optional<std::string> ownID{}; // overrides `own`
        PlaybackChannel ear = PlaybackChannel::stereo;
        bool multi = false;
        bool follow = false;
        // Expected.
        bool note = false, error = false;
        std::optional<std::string> warning{};
        bool controls = true, hint = false, manageMulti = false, fallback = false, offline = false,
             bluetooth = false;
    };
    std::vector<Case> cases;
    auto add = [&](Case c) { cases.push_back(std::move(c)); };
    add({.name = "quit without saved settings",
         .running = false,
         .saved = false,
         .note = true,
         .controls = false});
    add({.name = "quit with saved settings", .running = false, .note = true});
    add({.name = "running without saved settings", .saved = false});
    // The unavailable note displaces the failure: the status table holds an error, but an
    // application that is not running must not show it.
    add({.name = "quit and failing: only the note", .running = false, .status = Status::error, .note = true});
    add({.name = "processing off", .processing = false, .warning = "处理已暂停 · 设置未生效"});
    add({.name = "being set up", .status = Status::pending, .warning = "正在建立处理 · 设置尚未生效"});
    add({.name = "failed", .status = Status::error, .error = true});
    // This status carries a route warning, yet the page expects no status warning. Only the paused
    // and pending phases fill that field, and a failure goes through showsError instead.
    add({.name = "active", .status = Status::activeWarning});
    add({.name = "one ear", .ear = PlaybackChannel::right, .hint = true});
    add({.name = "multi-output without an own output", .multi = true, .manageMulti = true});
    // An own output replaces the multi-output default, so the management entry gives way to the
    // fallback switch, although multi-output is still enabled.
    add({.name = "multi-output with an own output", .own = Own::live, .multi = true, .fallback = true});
    // The Bluetooth settings entry needs both conditions, a Bluetooth output and its being
    // offline. The live speaker and the unplugged DAC below each meet one and must not show it.
    add({.name = "offline Bluetooth output",
         .ownID = std::string(kPhones),
         .follow = true,
         .fallback = true,
         .offline = true,
         .bluetooth = true});
    add({.name = "live Bluetooth output", .ownID = std::string(kSpeaker), .fallback = true});
    add({.name = "offline wired output", .own = Own::offline, .fallback = true, .offline = true});
    add({.name = "own output gone", .own = Own::gone, .fallback = true, .offline = true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& prefs = model->preferences.edit();
        prefs.processingEnabled = c.processing;
        // "Not saved" means no entry in the map, which is not the same as an entry with default
        // values, so the old one is erased first.
        prefs.apps.erase(kMusic);
        if (c.saved) {
            AppLevel level;
            level.outputDeviceID = c.ownID ? c.ownID : ownID(c.own);
            if (c.ear != PlaybackChannel::stereo) level.singleEar = c.ear;
            if (c.follow) level.followSystemWhenOffline = true;
            prefs.apps[kMusic] = level;
        }
        if (!prefs.advanced) prefs.advanced = AdvancedPreferences();
        prefs.advanced->multiOutput.enabled = c.multi;
        setStatus(c.status);
        // The player stays listed in the model even in the quit cases; passing a null pointer to
        // make() is what stands for an application that is not running.
        const AudioApp app = music();
        const AppDetailState d =
            AppDetailState::make(*model, AppPanelState::make(*model, kMusic, c.running ? &app : nullptr));
        EXPECT_EQ(d.unavailableNote,
                  c.note ? text("应用当前不可用 · 下次出现时可使用已保存的配置。") : none());
        EXPECT_EQ(d.showsError, c.error);
        EXPECT_EQ(d.statusWarning, c.warning);
        EXPECT_EQ(d.showsControls, c.controls);
        EXPECT_EQ(d.earHint.has_value(), c.hint);
        EXPECT_EQ(d.showsManageMulti, c.manageMulti);
        EXPECT_EQ(d.showsFallback, c.fallback);
        EXPECT_EQ(d.fallbackOn, c.follow);
        EXPECT_EQ(d.offline, c.offline);
        EXPECT_EQ(d.showsBluetoothSettings, c.bluetooth);
        // Stops before options[0] is read. That first entry is the default route and has no
        // device; every later entry must have one.
        ASSERT_FALSE(d.options.empty());
        EXPECT_EQ(d.options[0].title, c.multi ? "多输出组合（默认）" : "跟随系统输出");
        EXPECT_FALSE(d.options[0].device.has_value());
        const std::optional<std::string> own = d.panel.row.level.outputDeviceID;
        // With an own output that is gone, neither this default entry nor any device entry is
        // selected, because the stored id matches none of them.
        EXPECT_EQ(d.options[0].selected, !own);
        for (std::size_t i = 1; i < d.options.size(); ++i) {
            const ui::AppDetailOption& o = d.options[i];
            ASSERT_TRUE(o.device.has_value());
            EXPECT_EQ(o.selected, own == o.device->id) << o.title;
            EXPECT_EQ(o.title, o.device->displayName());
            // This takes the offline flag as given and checks only the wording it leads to. The
            // next test pins the flag itself for one unplugged and one connected device.
            EXPECT_EQ(o.accessibleName, o.offline ? o.title + "，离线" : o.title);
        }
    }
}

TEST_F(AppStateTest, DetailOptionsMarkOfflineDevicesAndTheHintText) {
    AppLevel level;
    level.singleEar = PlaybackChannel::left;
    level.outputDeviceID = std::string(kUnplugged);
    model->preferences.edit().apps[kMusic] = level;
    const AudioApp app = music();
    const AppDetailState d = AppDetailState::make(*model, AppPanelState::make(*model, kMusic, &app));
    EXPECT_EQ(d.earHint, text("左右声道将合并到所选耳，单声道设备会静音。"));
    // The checks in the loop run only when a device turns up, so these flags prove that both were
    // really met.
    bool sawDac = false, sawHeadset = false;
    for (const ui::AppDetailOption& o : d.options) {
        // The default route has no device to look at.
        if (!o.device) continue;
        if (o.device->id == kUnplugged) {
            sawDac = true;
            EXPECT_TRUE(o.offline);
            EXPECT_TRUE(o.selected);
            EXPECT_EQ(o.accessibleName, "USB DAC，离线");
        }
        if (o.device->id == kHeadset) {
            sawHeadset = true;
            EXPECT_FALSE(o.offline);
            EXPECT_FALSE(o.selected);
            EXPECT_EQ(o.accessibleName, "USB 耳机");
        }
    }
    EXPECT_TRUE(sawDac && sawHeadset);
    EXPECT_EQ(d.panel.offlineCaption, text("指定输出离线 · 已设静音"));
}

} // namespace
