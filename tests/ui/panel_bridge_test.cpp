// The panel's application items as QML sees them: the list in the mixer's order, applied on the Qt turn
// after the model's; per item only the changed values notify; each invokable is one model operation, and
// the choice in force none; an item outlives its row until the list has applied; app(id) for any id.
#include "audio/audio_device.h"
#include "look_fixture.h"
#include "ui/panel/panel_bridge.h"

#include <QMetaProperty>
#include <QPointer>
#include <QSignalSpy>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <functional>
#include <map>

// A statically linked plugin has to be referenced, or the linker may drop it and import
// Brevaly.Panel fails at run time. The macro stands outside the namespace because it declares a
// function that the plugin defines globally.
Q_IMPORT_QML_PLUGIN(Brevaly_PanelPlugin)

namespace {

using modeltest::audioApp;
using modeltest::kMusic;
using support::QuickScene;

constexpr const char* kVideo = "com.example.video";
constexpr const char* kChat = "com.example.chat";

// Adds a panel bridge and a count of engine requests to the look fixture. Two steps carry a change
// to the items: time.pump() runs the model's turn, and processing Qt events runs the turn in which
// the list applies it. Tests that call them separately look at the state in between; the others
// call settle().
class PanelBridgeTest : public looktest::LookTest {
  protected:
    // Four applications cover the cases of the list: two that play, a service and a silent one.
    // They are set before the bridge is made, so its first list is complete without a turn. The
    // request hook is replaced by a counter here; a test that needs the hook as start() leaves it
    // must build the panel itself.
    void startPanel() {
        start();
        model->onEngineRequest = [this](const AudioEngine::Request&) { ++requests; };
        setApps({audioApp(kMusic, true), audioApp(kVideo, true), audioApp("com.apple.chime", true, true),
                 audioApp(kChat, false)});
        panel = std::make_unique<ui::PanelBridge>(*model);
    }
    void setApps(std::vector<AudioApp> apps) {
        // The name is made different from the id, so a test can tell an item that knows its
        // application from one that falls back to the id.
        for (AudioApp& a : apps)
            a.name = a.id + " 名称";
        model->apps = std::move(apps);
    }
    // The listed item of an id (without asking app(id), which keeps it); null when not listed.
    ui::AppBridge* item(const char* id) {
        // Finds the row by its appID role and reads the item from the same row, the way a delegate
        // gets it. Roles are looked up by name, so their numbers do not matter here.
        const auto* list = panel->apps();
        for (int i = 0; i < list->rowCount(); ++i)
            if (list->data(list->index(i), list->role("appID")).toString() == id)
                return qvariant_cast<ui::AppBridge*>(list->data(list->index(i), list->role("app")));
        return nullptr;
    }
    std::unique_ptr<ui::PanelBridge> panel;
    int requests = 0;
};

// Follows one application onto the list: the silent one is absent, gets a stored level, and
// appears one Qt turn after the model's. Music and video keep their places before it.
TEST_F(PanelBridgeTest, ListsTheMixersApplicationsInOrderOnTheQtTurnAfterTheModels) {
    startPanel();
    EXPECT_EQ(panel->listedIDs(), (std::vector<std::string>{kMusic, kVideo})) << "no service, no silent one";

    // The silent one gets a stored level: it is listed from the next Qt turn on, in the model's order.
    model->setAppVolume(kChat, 0.5f);
    time.pump();
    EXPECT_EQ(panel->listedIDs().size(), 2u) << "not inside the model's notification";
    support::processQtEvents();
    EXPECT_EQ(panel->listedIDs(), (std::vector<std::string>{kMusic, kVideo, kChat}));
    const auto* list = panel->apps();
    ASSERT_EQ(list->rowCount(), 3);
    const QModelIndex last = list->index(2);
    EXPECT_EQ(list->data(last, list->role("appID")).toString(), kChat);
    auto* chat = qvariant_cast<ui::AppBridge*>(list->data(last, list->role("app")));
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->name(), QString("com.example.chat 名称"));
    EXPECT_DOUBLE_EQ(chat->volume(), 0.5);
    // The silent application was set last, so back() is its entry. The item's state is then
    // compared with one computed afresh from the model, which covers the values not checked
    // singly.
    const AudioApp listed = model->apps->back();
    EXPECT_EQ(chat->state(), ui::AppPanelState::make(*model, kChat, &listed));

    // Processing off empties the list.
    model->setProcessing(false);
    settle();
    EXPECT_TRUE(panel->listedIDs().empty());
}

// The spies are never cleared, so each count is the total since the start and an unchanged number
// means no further signal.
TEST_F(PanelBridgeTest, OnlyTheValuesThatChangedNotifyOncePerModelTurn) {
    startPanel();
    ui::AppBridge* music = item(kMusic);
    ASSERT_NE(music, nullptr);
    QSignalSpy volume(music, &ui::AppBridge::volumeChanged);
    QSignalSpy muted(music, &ui::AppBridge::mutedChanged);
    QSignalSpy symbol(music, &ui::AppBridge::muteSymbolChanged);
    QSignalSpy help(music, &ui::AppBridge::muteHelpChanged);
    QSignalSpy value(music, &ui::AppBridge::muteAccessibleValueChanged);
    QSignalSpy name(music, &ui::AppBridge::nameChanged);
    QSignalSpy route(music, &ui::AppBridge::routeTextChanged);

    // The mute goes on and off within one turn and the volume moves twice. Items are compared with
    // what they last showed, so the volume notifies once, with 0.3, and the mute not at all.
    model->toggleAppMute(kMusic);
    model->setAppVolume(kMusic, 0.2f); // clears the mute again within the turn
    model->setAppVolume(kMusic, 0.3f);
    time.pump();
    EXPECT_EQ(volume.count(), 0) << "on the next Qt turn";
    support::processQtEvents();
    EXPECT_EQ(volume.count(), 1);
    EXPECT_EQ(muted.count() + symbol.count() + help.count() + value.count(), 0) << "mute back as it was";
    // The level is stored as a float, and 0.3f widened to double is not 0.3. The literal needs its
    // f for the comparison to hold; 0.5 elsewhere is exact in both types.
    EXPECT_DOUBLE_EQ(music->volume(), 0.3f);

    model->toggleAppMute(kMusic);
    settle();
    // One change of the mute moves four values, each with a signal of its own.
    EXPECT_EQ(muted.count(), 1);
    EXPECT_EQ(symbol.count(), 1);
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(value.count(), 1);
    EXPECT_TRUE(music->muted());
    EXPECT_EQ(music->muteSymbol(), "speaker.slash.fill");
    EXPECT_EQ(music->muteAccessibleValue(), "已静音");

    // A turn that changes nothing an item shows.
    model->systemVolume = 0.25f;
    model->errorMessage = std::string("保存设置失败：磁盘已满");
    settle();
    EXPECT_EQ(volume.count(), 1);
    EXPECT_EQ(muted.count(), 1);
    EXPECT_EQ(name.count() + route.count(), 0);
}

// The model is read straight after each call with no turn between, so the operations have to act
// at once; only the notifications wait.
TEST_F(PanelBridgeTest, EachInvokableIsOneModelOperationAndTheChoiceInForceIsNone) {
    startPanel();
    ui::AppBridge* music = item(kMusic);
    ASSERT_NE(music, nullptr);
    // Sets the level while nothing is muted; the second setVolume below does the same on a muted
    // item and has to lift the mute.
    music->setVolume(0.4);
    EXPECT_FLOAT_EQ(model->level(kMusic).volume, 0.4f);
    music->toggleMute();
    EXPECT_TRUE(model->level(kMusic).muted);
    music->setVolume(0.5);
    EXPECT_FALSE(model->level(kMusic).muted) << "moving the fader unmutes";
    music->toggleSolo();
    EXPECT_EQ(model->soloAppID.get(), std::optional<std::string>(kMusic));
    music->toggleSolo();
    EXPECT_EQ(model->soloAppID.get(), std::nullopt);
    music->chooseEar(static_cast<int>(PlaybackChannel::left));
    EXPECT_EQ(model->level(kMusic).singleEar, PlaybackChannel::left);
    music->chooseOutput("audio:USB-Headset");
    EXPECT_EQ(model->level(kMusic).outputDeviceID, std::optional<std::string>("audio:USB-Headset"));
    settle();

    // The choices in force change nothing: no settings change, no engine request.
    const Preferences before = model->preferences.get();
    // Taken after settle(), so the requests of the choices above are already counted and only
    // those of the repeated choices could raise the number.
    const int sent = requests;
    music->chooseEar(static_cast<int>(PlaybackChannel::left));
    music->chooseOutput("audio:USB-Headset");
    // An empty result means that no change was recorded, which is stricter than equal preferences:
    // a choice written again with the same value would leave them equal too.
    EXPECT_TRUE(model->flushChanges().empty());
    EXPECT_EQ(model->preferences.get(), before);
    EXPECT_EQ(requests, sent);

    // Back to both ears and the system output.
    music->chooseEar(static_cast<int>(PlaybackChannel::stereo));
    music->chooseOutput("");
    // Both defaults are stored as no value. Choosing stereo clears the single ear and an empty id
    // clears the output, so an application back at its defaults looks as if it had never been set.
    EXPECT_EQ(model->level(kMusic).singleEar, std::nullopt);
    EXPECT_EQ(model->level(kMusic).outputDeviceID, std::nullopt);
    settle();
    music->chooseOutput("");
    EXPECT_TRUE(model->flushChanges().empty());

    // No such ear: refused with a warning.
    failOnQtWarnings = false;
    music->chooseEar(3);
    music->chooseEar(-1);
    EXPECT_EQ(support::qtWarnings().size(), 2u);
    support::clearQtWarnings();
    EXPECT_EQ(model->level(kMusic).singleEar, std::nullopt);

    // Retry reconciles; the permission opens the system pane; open asks for the detail page.
    const int beforeRetry = requests;
    music->retry();
    EXPECT_EQ(requests, beforeRetry + 1);
    music->openAudioPermission();
    EXPECT_EQ(desktop->openedURLs().back(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_AudioCapture");
    QSignalSpy open(panel.get(), &ui::PanelBridge::open);
    // The signal is emitted by hand, as QML would do it, on the item. The spy sits on the panel,
    // so this checks that the panel passes it on with the id.
    emit music->open(music->appID());
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).toString(), kMusic);
}

// A delegate may still read its item while the model has already dropped the application. Hence
// the item has to survive the model's turn and may go only when the list has applied without it.
TEST_F(PanelBridgeTest, AnItemOutlivesItsRowUntilTheListHasApplied) {
    startPanel();
    // A QPointer turns null when its object is destroyed, so the test can ask about the item's
    // life without touching freed memory.
    QPointer<ui::AppBridge> video = item(kVideo);
    ASSERT_TRUE(video);
    setApps({audioApp(kMusic, true)});
    time.pump();
    EXPECT_TRUE(video) << "still listed until the Qt turn";
    support::processQtEvents();
    EXPECT_EQ(panel->listedIDs(), (std::vector<std::string>{kMusic}));
    // Waits for the deletion instead of expecting it at once, as it may come in a later pass of
    // the event loop.
    support::processQtEventsUntil([&] { return video.isNull(); }, 2);
    EXPECT_TRUE(video.isNull()) << "released once the list applied without it";
    EXPECT_EQ(panel->itemCount(), 1u);
}

// Shows the difference between reading the list and asking app(id): an item handed out by app(id)
// stays, even when its application leaves the list or was never on it.
TEST_F(PanelBridgeTest, AppGivesAnyIdsItemAndKeepsIt) {
    startPanel();
    // Read from the list first, so the call below has to return this very object and not a second
    // one for the same id.
    ui::AppBridge* listed = item(kMusic);
    EXPECT_EQ(panel->app(kMusic), listed) << "the listed item itself";

    // An id that is not running: named by its id, kept while it stays unlisted.
    QPointer<ui::AppBridge> quit = panel->app("com.example.quit");
    ASSERT_TRUE(quit);
    EXPECT_FALSE(quit->running());
    EXPECT_EQ(quit->name(), "com.example.quit");
    EXPECT_EQ(quit->volumeLabel(), "com.example.quit 音量");
    // A second request returns the same object, so all holders of an id share one item.
    EXPECT_EQ(panel->app("com.example.quit"), quit.data());
    quit->setVolume(0.6);
    settle();
    EXPECT_DOUBLE_EQ(quit->volume(), 0.6f) << "it follows the model like a listed one";
    EXPECT_TRUE(quit->saved());

    // A listed item asked for stays after its application leaves the list.
    QPointer<ui::AppBridge> video = panel->app(kVideo);
    setApps({audioApp(kMusic, true)});
    settle();
    // Gives a deferred deletion the chance to run, so that the item's survival means something.
    support::processQtEvents();
    ASSERT_TRUE(video);
    EXPECT_FALSE(video->running());
    EXPECT_TRUE(quit);
}

// Whichever model field moves an item, each value notifies exactly when it changed, and the item then
// equals a fresh evaluation of its application.
TEST_F(PanelBridgeTest, EachValueNotifiesExactlyWhenAnyModelFieldChangesIt) {
    startPanel();
    model->engine->onStatusChanges = nullptr;  // the statuses are the test's own
    ui::AppBridge* music = panel->app(kMusic); // kept through the steps that unlist it
    ASSERT_EQ(music, item(kMusic));
    const QMetaObject* meta = music->metaObject();
    std::vector<QMetaProperty> properties;
    std::map<int, std::unique_ptr<QSignalSpy>> spies; // by notify signal
    // Starting at propertyOffset leaves out what is inherited, such as objectName. Properties
    // without a notify signal cannot announce a change and are skipped.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (!p.hasNotifySignal()) continue;
        properties.push_back(p);
        // Several properties may share one notify signal; a single spy per signal then counts it
        // once.
        if (!spies.count(p.notifySignalIndex()))
            spies[p.notifySignalIndex()] = std::make_unique<QSignalSpy>(music, p.notifySignal());
    }
    // Guards against a loop that found few signals and therefore checks little.
    ASSERT_GT(spies.size(), 30u);

    // Device ids are numbers given by the system, so the headset is found by its uid. The step
    // that makes it the default output needs this number.
    AudioObjectID headset = 0;
    for (const AudioDevice& d : AudioDevice::all())
        if (d.uid == "USB-Headset") headset = d.id;
    ASSERT_NE(headset, 0u);
    // Replaces the whole status table with one entry for music. A route warning is set only in the
    // active case, so the steps also move that value back and forth.
    auto status = [&](bool active, bool pending, std::optional<std::string> error) {
        AppAudioStatus s;
        s.active = active;
        s.pending = pending;
        s.message = "处理中";
        s.error = std::move(error);
        if (active) s.routeWarning = "部分输出不可用";
        AppAudioStatusTable table;
        table[kMusic] = s;
        model->statuses = table;
    };
    // The title the output menu shows for an id, or an empty string when the id is not offered.
    auto outputTitle = [&](const char* id) {
        const auto* list = music->outputChoices();
        for (int i = 0; i < list->rowCount(); ++i)
            if (list->data(list->index(i), list->role("deviceID")).toString() == id)
                return list->data(list->index(i), list->role("title")).toString();
        return QString();
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* phase;
    };
    // Each step starts from where the last one ended, so the order counts: the headset becomes the
    // application's own output before it is unplugged, and following the system while offline
    // means something only after that. The last text of a step is the phase the item must report.
    const Step steps[] = {
        {"being set up (statuses)", [&] { status(false, true, std::nullopt); }, "pending"},
        {"in effect with a warning", [&] { status(true, false, std::nullopt); }, "active"},
        {"failed", [&] { status(false, false, "tap failed"); }, "error"},
        {"in effect again", [&] { status(true, false, std::nullopt); }, "active"},
        {"another application solo (solo id)", [&] { model->soloAppID = std::string(kVideo); }, "active"},
        {"itself solo", [&] { model->soloAppID = std::string(kMusic); }, "active"},
        {"no solo", [&] { model->soloAppID = std::nullopt; }, "active"},
        {"muted (settings)", [&] { model->toggleAppMute(kMusic); }, "active"},
        {"volume", [&] { model->setAppVolume(kMusic, 0.3f); }, "active"},
        {"one ear", [&] { model->setPlaybackChannel(PlaybackChannel::right, kMusic); }, "active"},
        {"the headset hidden from the output list",
         [&] {
             for (DeviceBookmark& b : model->preferences.edit().deviceList->devices)
                 if (b.id == "audio:USB-Headset") b.showOutput = false;
         },
         "active"},
        {"the headset the default output (default output id)", [&] { model->outputID = headset; }, "active"},
        {"own output", [&] { model->setAppOutput(kMusic, std::string("audio:USB-Headset")); }, "active"},
        {"its device unplugged (devices)",
         [&] {
             // The list is copied, changed and assigned back as a whole, since the assignment is
             // what tells the observers; the step that renames the application does the same.
             std::vector<AudioDevice> devices = model->devices.get();
             std::erase_if(devices, [](const AudioDevice& d) { return d.uid == "USB-Headset"; });
             model->devices = devices;
         },
         "active"},
        {"following the system while offline", [&] { model->setAppFallback(kMusic, true); }, "active"},
        {"back to the system output and multi-output on",
         [&] {
             model->setAppOutput(kMusic, std::nullopt);
             auto& prefs = model->preferences.edit();
             // The advanced settings are optional and may be absent, so they are created before
             // the multi-output fields are reached through them.
             if (!prefs.advanced) prefs.advanced = AdvancedPreferences();
             prefs.advanced->multiOutput.enabled = true;
             prefs.advanced->multiOutput.devices = {"audio:A", "audio:B"};
         },
         "active"},
        {"renamed, with an icon of its own (applications)",
         [&] {
             std::vector<AudioApp> apps = model->apps.get();
             apps.front().name = "音乐";
             apps.front().icon = platform::Image{"/tmp/music.png", ""};
             model->apps = apps;
         },
         "active"},
        {"processing off", [&] { model->setProcessing(false); }, "paused"},
    };
    EXPECT_EQ(music->phase().toStdString(), "idle");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::vector<QVariant> before;
        for (const QMetaProperty& p : properties)
            before.push_back(p.read(music));
        for (auto& [signal, spy] : spies)
            spy->clear();
        step.change();
        settle();
        std::map<int, bool> changed;
        // Properties sharing a signal are combined with or: if one of two changed, the signal is
        // due, and due exactly once.
        for (std::size_t i = 0; i < properties.size(); ++i)
            changed[properties[i].notifySignalIndex()] |= before[i] != properties[i].read(music);
        for (auto& [signal, spy] : spies)
            EXPECT_EQ(spy->count(), changed[signal] ? 1 : 0) << meta->method(signal).name().constData();
        const AudioApp* listed = nullptr;
        for (const AudioApp& a : model->apps.get())
            if (a.id == kMusic) listed = &a;
        EXPECT_EQ(music->state(), ui::AppPanelState::make(*model, kMusic, listed));
        EXPECT_EQ(music->phase().toStdString(), step.phase);
        // The device is gone from the model's list, yet the route still has its name and the menu
        // still offers it, marked as offline. The chosen output thus stays visible while it is
        // unplugged.
        if (std::string(step.name) == "its device unplugged (devices)") {
            EXPECT_EQ(music->routeText(), "USB 耳机");
            EXPECT_EQ(outputTitle("audio:USB-Headset"), "USB 耳机（离线）");
        }
    }
}

// "重试" lets the engine build a failed application at once, without waiting for its retry schedule.
TEST_F(PanelBridgeTest, RetryBuildsAFailedApplicationAtOnce) {
    start();
    // The failure is arranged before the volume is set, as the new level is what makes the engine
    // build something for the application. The panel is made only afterwards and must show the
    // failure from its first reading.
    fakes.failAlways(kMusic, AudioFailure("建立失败", false));
    model->setAppVolume(kMusic, 0.5f);
    settle();
    // From here on a build would succeed, but the item still reports the old failure until retry()
    // asks for a new attempt.
    fakes.clearFailures();
    panel = std::make_unique<ui::PanelBridge>(*model);
    ui::AppBridge* music = item(kMusic);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->failed());
    EXPECT_EQ(music->errorText(), "建立失败");
    music->retry();
    settle();
    EXPECT_EQ(fakes.liveCount(), 1u);
    EXPECT_FALSE(music->failed());
    EXPECT_EQ(music->errorText(), "");
}

// The route menu as PanelMenu rows: both sections in order with their checks, the note, the divider and
// the settings item; each row's value goes back to the same operations as the invokables.
TEST_F(PanelBridgeTest, TheRouteMenuRowsCarryTheirChecksAndTheirValuesActOnTheItemsID) {
    startPanel();
    ui::AppBridge* music = item(kMusic);
    ASSERT_NE(music, nullptr);
    // Writes each row as kind:text with a tick when checked. A row without a kind counts as an
    // item.
    auto rows = [&] {
        std::vector<std::string> out;
        for (const QVariant& row : music->routeMenuItems()) {
            const QVariantMap map = row.toMap();
            const QString kind = map.value("kind", "item").toString();
            out.push_back(kind.toStdString() + ":" + map.value("text").toString().toStdString() +
                          (map.value("checked").toBool() ? " ✓" : ""));
        }
        return out;
    };
    // Looks a row's value up by its text, so the choices below use whatever the menu really
    // carries. A text that is in no row gives an invalid QVariant, which chooseRouteItem refuses
    // with a warning.
    auto valueOf = [&](const QString& text) {
        for (const QVariant& row : music->routeMenuItems())
            if (row.toMap().value("text").toString() == text) return row.toMap().value("value");
        return QVariant();
    };
    std::vector<std::string> expected = {
        "section:播放声道", "item:双耳 ✓",    "item:仅左耳", "item:仅右耳", "text:单耳模式下，单声道设备静音",
        "section:输出设备", "item:跟随系统 ✓"};
    for (const ui::OutputChoice& output : music->state().outputs)
        expected.push_back("item:" + output.menuTitle);
    expected.push_back("divider:");
    expected.push_back("item:应用设置…");
    EXPECT_EQ(rows(), expected);
    // Without an output, front() below would be undefined.
    ASSERT_FALSE(music->state().outputs.empty());

    QSignalSpy menuChanged(music, &ui::AppBridge::routeMenuItemsChanged);
    music->chooseRouteItem(valueOf("仅右耳"));
    EXPECT_EQ(model->level(kMusic).singleEar, PlaybackChannel::right);
    // A copy, not a reference: the item's state is replaced when the choice takes effect, and the
    // title and id are needed after that.
    const ui::OutputChoice first = music->state().outputs.front();
    music->chooseRouteItem(valueOf(QString::fromStdString(first.menuTitle)));
    EXPECT_EQ(model->level(kMusic).outputDeviceID, std::optional<std::string>(first.device.id));
    settle();
    // Two choices were made, one in each section, before the turn ended.
    EXPECT_EQ(menuChanged.count(), 1) << "once for the turn";
    // Index 3 is the right ear and index 6 the row that follows the system: section, both ears,
    // left, right, note, section, follow. The follow row has lost its tick, since an output was
    // chosen.
    EXPECT_EQ(rows()[3], "item:仅右耳 ✓");
    EXPECT_EQ(rows()[6], "item:跟随系统");

    // The checked rows ask nothing of the model; follow and open do what they say.
    const int sent = requests;
    music->chooseRouteItem(valueOf("仅右耳"));
    music->chooseRouteItem(valueOf(QString::fromStdString(first.menuTitle)));
    EXPECT_TRUE(model->flushChanges().empty());
    EXPECT_EQ(requests, sent);
    music->chooseRouteItem(valueOf("跟随系统"));
    EXPECT_EQ(model->level(kMusic).outputDeviceID, std::nullopt);
    // This spy is on the item itself; that the panel passes the signal on is checked with the
    // invokables.
    QSignalSpy open(music, &ui::AppBridge::open);
    music->chooseRouteItem(valueOf("应用设置…"));
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).toString(), kMusic);

    // A value that is no row of the menu is refused with a warning.
    failOnQtWarnings = false;
    // The four values fail in different ways: no value at all, an ear that is not a number, a
    // number that is no ear, and an operation the menu does not have.
    for (const QVariant& bad : {QVariant(), QVariant("ear:x"), QVariant("ear:9"), QVariant("volume:1")})
        music->chooseRouteItem(bad);
    EXPECT_EQ(support::qtWarnings().size(), 4u);
    support::clearQtWarnings();
    EXPECT_EQ(model->level(kMusic).singleEar, PlaybackChannel::right);
}

// A minimal list in the way the panel uses it: each delegate receives its item through the role
// app and binds to it directly. The objectName carries the id, so a row can be found from C++.
constexpr const char* kRows = R"(
import QtQuick
import Brevaly.Panel
Column {
    id: root
    required property PanelBridge panel
    width: 300
    Repeater {
        model: root.panel.apps
        delegate: Text {
            required property AppBridge app
            objectName: "row-" + app.appID
            text: app.name + " " + app.muteAccessibleValue + " " + app.routeText
            textFormat: Text.PlainText
            MouseArea { anchors.fill: parent; onClicked: parent.app.toggleMute() }
        }
    }
}
)";

TEST_F(PanelBridgeTest, DelegatesFollowTheirItemsAndLeaveWithoutWarnings) {
    startPanel();
    // The root declares panel as required, so it has to be supplied while the scene is created;
    // setting it later would be too late.
    auto scene = QuickScene::fromText(kRows, {{"panel", QVariant::fromValue(panel.get())}}, {300, 200});
    scene->show();
    QPointer<QQuickItem> video = support::findItem(scene->root(), QString("row-") + kVideo);
    QQuickItem* music = support::findItem(scene->root(), QString("row-") + kMusic);
    ASSERT_TRUE(video && music);
    // Goes the whole way round: the click reaches the MouseArea, the item mutes the application in
    // the model, and after settle() the delegate's text shows it.
    scene->click(music, {5, 5});
    EXPECT_TRUE(model->level(kMusic).muted);
    settle();
    EXPECT_TRUE(music->property("text").toString().contains("已静音"));

    setApps({audioApp(kMusic, true)});
    settle();
    // The delegate goes when its row is removed. Warnings still fail the test here, so a binding
    // that read an item already gone would be noticed.
    support::processQtEventsUntil([&] { return video.isNull(); }, 2);
    EXPECT_TRUE(video.isNull());
    // The same pointer as before: removing another row must not rebuild the one that stays.
    EXPECT_EQ(support::findItem(scene->root(), QString("row-") + kMusic), music);
}

} // namespace
