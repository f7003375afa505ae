// The mixer's bridges over a running model on the simulated world: values reach QML on the Qt turn after
// the model's and only changed ones notify; the fader writes only to the device it was shown for; rows
// select, connect and cancel; the page's end-solo and "开启".
#include "audio/hal.h"
#include "look_fixture.h"
#include "ui/panel/mixer_bridge.h"

#include <QPointer>
#include <QSignalSpy>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

using looktest::LookTest;
using ui::DeviceSectionBridge;
using ui::MixerBridge;

// A row's bookmark id is "audio:" followed by the device's UID. select(), cancel() and the row
// lists take this prefixed form, while deviceID() and hardwareVolume() take the bare UID
// "USB-Headset".
constexpr const char* kHeadsetOutputID = "audio:USB-Headset";

// Tests change something through a bridge or straight on the model, call settle(), then read the
// bridge. Model values written by a bridge call are often checked before settle(), because those
// change at once while the bridge's own values follow later.
class PanelDevicesBridgeTest : public LookTest {
  protected:
    // The bridge was built on *model, so it is destroyed here, before the base fixture's
    // destructor runs.
    ~PanelDevicesBridgeTest() override { mixer.reset(); }

    // start() comes first because the bridge's constructor dereferences model. A test that needs a
    // Bluetooth device adds it to the world before calling this.
    void startMixer() {
        start();
        mixer = std::make_unique<MixerBridge>(*model);
    }
    DeviceSectionBridge& output() const { return *mixer->output(); }
    DeviceSectionBridge& input() const { return *mixer->input(); }
    // Searches the model's device list, not the world's, so a list assigned by a test changes what
    // is found here. Returns 0 when no device has the UID.
    AudioObjectID deviceID(const std::string& uid) const {
        for (const AudioDevice& d : model->devices.get())
            if (d.uid == uid) return d.id;
        return 0;
    }
    // Reads the output side from the HAL instead of the model, so it shows whether a write reached
    // the device. A device without a volume gives -1, which matches no level the tests expect.
    float hardwareVolume(const std::string& uid) const {
        return HAL::volume(deviceID(uid), false).value_or(-1.0f);
    }
    // The fader row's device: (object id, UID); (0, "") without one.
    static std::pair<uint, QString> faderDevice(DeviceSectionBridge& section) {
        auto* list = section.fader();
        // With no row there is no device to name, and the id 0 tells the caller that the fader is
        // gone.
        if (list->rowCount() != 1) return {0, {}};
        const QModelIndex at = list->index(0);
        return {list->data(at, list->role("deviceID")).toUInt(),
                list->data(at, list->role("deviceUID")).toString()};
    }
    // Ids in display order, so comparing with a list also proves that nothing else is shown.
    QStringList rowIDs(DeviceSectionBridge& section) const {
        QStringList ids;
        for (const ui::DeviceRowState& row : section.rowStates())
            ids << QString::fromStdString(row.bookmark.id);
        return ids;
    }
    // Puts output protection into force by writing the preferences directly, latched to a device
    // that is not in the list. An existing advanced block is kept, so its other settings survive.
    // The bridge shows the result only after settle().
    void holdOutput() {
        auto& prefs = model->preferences.edit();
        if (!prefs.advanced) prefs.advanced = AdvancedPreferences();
        DisconnectProtection protection;
        protection.enabled = true;
        protection.latchedDeviceID = "audio:Gone";
        prefs.advanced->protection = protection;
    }

    // Paired AirPods that connect in 1.5 s and bring their audio 3 s after that.
    static platform::BluetoothDeviceSpec slowAirPods() {
        platform::BluetoothDeviceSpec airPods = modeltest::pairedAirPods();
        airPods.connect.after = 1.5;
        airPods.connect.audioAfter = 3;
        return airPods;
    }

    // Shows the remembered Bluetooth device (hidden when a scan finds it) as an output; returns it.
    DeviceBookmark showBluetoothOutput() {
        DeviceBookmark headset;
        for (const DeviceBookmark& b : model->catalogEntries())
            if (b.bluetoothAddress) headset = b;
        // The first flag is the direction, false for output, and the second is the visibility.
        // Without a Bluetooth entry the returned bookmark has an empty id, which callers check
        // before relying on it.
        if (!headset.id.empty()) model->setDeviceVisible(headset, false, true);
        return headset;
    }

    // Null until startMixer(), so output() and input() must not be used before it.
    std::unique_ptr<MixerBridge> mixer;
};

TEST_F(PanelDevicesBridgeTest, ShowsTheDefaultsAndTheOtherShownDevices) {
    startMixer();
    EXPECT_TRUE(output().hasCard());
    EXPECT_EQ(output().name(), "MacBook Pro 扬声器");
    EXPECT_TRUE(output().hasFader());
    // The level is the volume in percent: 0.5 on the device reads as 50.
    EXPECT_EQ(output().level(), 50);
    EXPECT_EQ(output().faderLabel(), "系统输出音量");
    EXPECT_EQ(faderDevice(output()),
              std::make_pair(uint(deviceID("BuiltInSpeakers")), QString("BuiltInSpeakers")));
    EXPECT_EQ(rowIDs(output()), QStringList{kHeadsetOutputID}) << "the current output is not repeated";
    EXPECT_EQ(input().name(), "MacBook Pro 麦克风");
    EXPECT_EQ(input().level(), 70);
    EXPECT_TRUE(mixer->hasInputSection());
    EXPECT_EQ(output().placeholder(), "无可用输出设备");
}

TEST_F(PanelDevicesBridgeTest, ADeviceThatIsNotShownCannotBeSelected) {
    startMixer();
    const AudioObjectID before = model->outputID.get();
    // This id belongs to a real device, but one that the output section does not list; the next
    // call uses an id that matches no device at all.
    output().select("audio:BuiltInMicrophone"); // an input only
    input().select(kHeadsetOutputID + QString("-nope"));
    EXPECT_EQ(model->outputID.get(), before);
    // A refused selection is silent: it neither switches the device nor reports an error.
    EXPECT_FALSE(model->errorMessage.get());
    // Hidden, a remembered output is not offered either.
    for (const DeviceBookmark& b : model->catalogEntries())
        if (b.id == kHeadsetOutputID) model->setDeviceVisible(b, false, false);
    output().select(kHeadsetOutputID);
    EXPECT_EQ(model->outputID.get(), before);
    settle();
    // The current output sits in the card and the headset is now hidden, so no rows remain.
    EXPECT_TRUE(output().rowStates().empty());
}

TEST_F(PanelDevicesBridgeTest, OnlyChangedValuesNotifyOnTheNextQtTurn) {
    startMixer();
    // The spies are attached after startMixer(), so signals from the initial fill are not counted.
    QSignalSpy volume(&output(), &DeviceSectionBridge::volumeChanged);
    QSignalSpy level(&output(), &DeviceSectionBridge::levelChanged);
    QSignalSpy name(&output(), &DeviceSectionBridge::nameChanged);
    QSignalSpy muted(&output(), &DeviceSectionBridge::mutedChanged);
    QSignalSpy inputTurns(&input(), &DeviceSectionBridge::turnApplied);
    QSignalSpy pageTurns(mixer.get(), &MixerBridge::turnApplied);

    output().setVolume(deviceID("BuiltInSpeakers"), "BuiltInSpeakers", 0.25);
    // Runs the model's turn without the Qt events, which separates the model's change from the
    // bridge's notification.
    time.pump();
    EXPECT_EQ(volume.count(), 0) << "not inside the model's notification";
    support::processQtEvents();
    EXPECT_EQ(volume.count(), 1);
    EXPECT_EQ(level.count(), 1);
    EXPECT_EQ(name.count(), 0);
    EXPECT_EQ(muted.count(), 0);
    // A change to the output volume must not cause a turn in the input section or on the page.
    EXPECT_EQ(inputTurns.count(), 0);
    EXPECT_EQ(pageTurns.count(), 0);
    EXPECT_DOUBLE_EQ(output().volume(), 0.25);
    EXPECT_EQ(output().level(), 25);

    // A refresh that changes nothing: no signal, no list change.
    const auto rowCounts = output().rows()->counts();
    // The counters are copied before the refresh and compared afterwards, so a row that was
    // replaced by an equal one would still show up as an insertion.
    const auto faderCounts = output().fader()->counts();
    const auto turns = output().appliedTurns();
    model->refresh(false);
    settle();
    EXPECT_EQ(output().appliedTurns(), turns);
    EXPECT_EQ(volume.count(), 1);
    EXPECT_EQ(output().rows()->counts().changed, rowCounts.changed);
    EXPECT_EQ(output().fader()->counts().inserted, faderCounts.inserted);
}

TEST_F(PanelDevicesBridgeTest, TheFaderWritesOnlyToTheDeviceItWasShownFor) {
    startMixer();
    // This pair stands for a fader the user is holding: it keeps naming the old device after the
    // section has moved on.
    const auto [id, uid] = faderDevice(output());
    // The UID is wrong here and the object id in the next call; a write needs both to match the
    // shown device.
    output().setVolume(id, "USB-Headset", 0.9);
    output().setVolume(id + 1000, uid, 0.9);
    EXPECT_FLOAT_EQ(hardwareVolume("BuiltInSpeakers"), 0.5f);
    output().setVolume(id, uid, 0.3);
    EXPECT_FLOAT_EQ(hardwareVolume("BuiltInSpeakers"), 0.3f);

    // A new default device mid-drag (one without a volume): the old fader's moves write nothing, and its
    // row is gone.
    output().select(kHeadsetOutputID);
    settle();
    ASSERT_EQ(model->outputID.get(), deviceID("USB-Headset"));
    // Recording starts after the switch, so an empty list means the stale move made no call to the
    // world, not merely that the volume came out the same.
    world->recordCalls(true);
    output().setVolume(id, uid, 0.8);
    EXPECT_TRUE(world->calls().empty());
    EXPECT_FALSE(model->errorMessage.get());
    EXPECT_EQ(faderDevice(output()).first, 0u);
    // The row is removed and not emptied in place, since the headset offers no volume to show.
    EXPECT_EQ(output().fader()->counts().removed, 1);
    EXPECT_EQ(output().note(), "音量由设备控制");
    EXPECT_EQ(rowIDs(output()), QStringList{"audio:BuiltInSpeakers"});
}

TEST_F(PanelDevicesBridgeTest, ANewDeviceUnderTheSameObjectIDGetsANewFader) {
    startMixer();
    const auto [id, uid] = faderDevice(output());
    const int inserted = output().fader()->counts().inserted;
    std::vector<AudioDevice> devices = model->devices.get();
    for (AudioDevice& d : devices)
        if (d.id == id) d.uid = "Replacement";
    // Only the model's list changes; the world still has the same object. That is why
    // hardwareVolume("Replacement") finds the old id and reads the untouched 0.5.
    model->devices = devices;
    settle();
    EXPECT_EQ(faderDevice(output()), std::make_pair(id, QString("Replacement")));
    EXPECT_EQ(output().fader()->counts().inserted, inserted + 1) << "a new fader, which ends a drag";
    output().setVolume(id, uid, 0.9);
    EXPECT_FLOAT_EQ(hardwareVolume("Replacement"), 0.5f) << "the old fader's moves write nothing";
}

TEST_F(PanelDevicesBridgeTest, TheInputFaderSetsTheMicrophoneOnly) {
    startMixer();
    const auto [id, uid] = faderDevice(input());
    ASSERT_EQ(uid, "BuiltInMicrophone");
    input().setVolume(id, uid, 0.4);
    // The flag true selects the input side, which hardwareVolume() does not read.
    EXPECT_FLOAT_EQ(HAL::volume(id, true).value_or(-1.0f), 0.4f);
    EXPECT_FLOAT_EQ(hardwareVolume("BuiltInSpeakers"), 0.5f);
    settle();
    EXPECT_EQ(input().level(), 40);
    EXPECT_EQ(output().level(), 50);
}

// Each published field the sections and the page show, changed alone (as a refresh or another window
// changes it), reaches them on the next Qt turn. In an order that leaves each row's view in place.
TEST_F(PanelDevicesBridgeTest, EachFieldTheyShowReachesThemAlone) {
    world->bluetooth().addDevice(slowAirPods());
    startMixer();
    const DeviceBookmark airPods = showBluetoothOutput();
    ASSERT_TRUE(airPods.bluetoothAddress);
    // An app that is not yet shown on the page, so hasApps() starts false and the "statuses" case
    // below can turn it true.
    model->apps = std::vector<AudioApp>{modeltest::audioApp("quiet", false)};
    settle();
    ASSERT_FALSE(mixer->hasApps());
    // An empty string means a row without a status, and "(none)" means no such row, so a missing
    // row cannot pass for a quiet one.
    const auto rowStatus = [this](const std::string& id) {
        for (const ui::DeviceRowState& r : output().rowStates())
            if (r.bookmark.id == id) return r.status().value_or("");
        return std::string("(none)");
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> shown;
    };
    // The changes are not undone between cases, so later ones build on earlier ones: "statuses"
    // makes hasApps() true, and "apps" needs that to show it turning false. The cases that read a
    // row's status come before "output id" and "devices", which change the rows.
    const Case cases[] = {
        {"system volume", [this] { model->systemVolume = 0.3f; }, [this] { return output().level() == 30; }},
        {"volume supported", [this] { model->volumeSupported = false; },
         [this] { return !output().hasFader(); }},
        {"system muted", [this] { model->systemMuted = true; }, [this] { return output().muted(); }},
        {"mute supported", [this] { model->muteSupported = false; }, [this] { return !output().canMute(); }},
        {"input volume", [this] { model->inputVolume = 0.3f; }, [this] { return input().level() == 30; }},
        {"input muted", [this] { model->inputMuted = true; }, [this] { return input().muted(); }},
        {"input mute supported", [this] { model->inputMuteSupported = false; },
         [this] { return !input().canMute(); }},
        {"connection labels",
         [this] {
             // The key is the direction, a colon and the bookmark id, here
             // "false:audio:USB-Headset" for the output side.
             model->connectionLabels =
                 std::map<std::string, std::string>{{std::string("false:") + kHeadsetOutputID, "正在连接…"}};
         },
         [&] { return rowStatus(kHeadsetOutputID) == "正在连接…"; }},
        {"bluetooth addresses",
         [this] { model->connectedBluetoothAddresses = std::set<std::string>{"AC-DE-48-23-45-67"}; },
         [&] { return rowStatus(airPods.id) == "等待音频"; }},
        {"preferences", [this] { model->preferences.edit().setBoost("audio:BuiltInSpeakers", true); },
         [this] { return output().boosted(); }},
        {"solo", [this] { model->soloAppID = std::string("quiet"); },
         [this] { return mixer->showsEndSolo(); }},
        {"statuses",
         [this] {
             // A pending status is enough to bring the app "quiet" onto the page.
             AppAudioStatusTable statuses;
             statuses["quiet"].pending = true;
             model->statuses = statuses;
         },
         [this] { return mixer->hasApps(); }},
        {"apps", [this] { model->apps = std::vector<AudioApp>{}; }, [this] { return !mixer->hasApps(); }},
        {"output id", [this] { model->outputID = deviceID("USB-Headset"); },
         [this] { return output().name() == "USB 耳机"; }},
        {"input id", [this] { model->inputID = 0; }, [this] { return !input().hasCard(); }},
        {"devices", [this] { model->devices = std::vector<AudioDevice>{}; },
         [this] { return !output().hasDevice(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this check a case could pass on a value that was already there and prove nothing
        // about its own change.
        ASSERT_FALSE(c.shown()) << "shown before the change";
        c.change();
        settle();
        EXPECT_TRUE(c.shown());
    }
}

TEST_F(PanelDevicesBridgeTest, ProtectionDropsTheOutputFaderAndResumeRestores) {
    startMixer();
    holdOutput();
    settle();
    EXPECT_TRUE(output().showsProtectionRow());
    EXPECT_FALSE(output().faderEnabled());
    EXPECT_FALSE(output().muteEnabled());
    EXPECT_TRUE(input().faderEnabled());
    const auto [id, uid] = faderDevice(output());
    // Called directly, past the disabled control, so the bridge itself has to refuse the value.
    output().setVolume(id, uid, 0.9);
    EXPECT_FLOAT_EQ(hardwareVolume("BuiltInSpeakers"), 0.5f) << "a value reaching the binding is dropped";
    // Confirms that the write attempt did not lift the protection; otherwise the resume below
    // would have nothing to prove.
    ASSERT_TRUE(model->protectionActive());

    output().resumeProtectedAudio();
    settle();
    EXPECT_FALSE(model->protectionActive());
    EXPECT_FALSE(output().showsProtectionRow());
    EXPECT_TRUE(output().faderEnabled());
}

TEST_F(PanelDevicesBridgeTest, MuteAndBoostAreOneOperationEach) {
    startMixer();
    output().toggleMute();
    settle();
    EXPECT_TRUE(model->systemMuted.get());
    EXPECT_TRUE(output().muted());
    EXPECT_EQ(output().muteSymbol(), "speaker.slash.fill");
    EXPECT_EQ(output().caption(), "输出已静音");

    input().toggleMute();
    settle();
    EXPECT_TRUE(model->inputMuted.get());
    EXPECT_TRUE(input().captionDanger());

    output().toggleBoost();
    settle();
    EXPECT_TRUE(model->boostEnabled("audio:BuiltInSpeakers"));
    EXPECT_TRUE(output().boosted());
    EXPECT_EQ(output().boostHelp(), "关闭音量增强");
}

TEST_F(PanelDevicesBridgeTest, RowsConnectABluetoothHeadsetAndCancel) {
    world->bluetooth().addDevice(slowAirPods());
    startMixer();
    const DeviceBookmark headset = showBluetoothOutput();
    ASSERT_FALSE(headset.id.empty());
    settle();
    const QString id = QString::fromStdString(headset.id);
    ASSERT_TRUE(rowIDs(output()).contains(id));
    // Looks the row up again on each call and returns a copy, because the states change between
    // steps. If the row is gone, it returns a default state.
    auto row = [&] {
        for (const ui::DeviceRowState& r : output().rowStates())
            if (r.bookmark.id == headset.id) return r;
        return ui::DeviceRowState();
    };
    EXPECT_EQ(row().status(), "连接蓝牙");

    // The connection answers within the model's turn; its audio comes 3 s later. Another bookmark's cancel
    // does nothing; this row's cancels this direction only.
    output().select(id);
    settle();
    EXPECT_EQ(row().status(), "等待音频就绪…");
    EXPECT_TRUE(row().busy());
    output().cancel(kHeadsetOutputID);
    // pending is keyed by direction, with false for output, so the input section's cancel must
    // leave this entry alone.
    EXPECT_TRUE(model->pending.contains(false));
    input().cancel(id);
    EXPECT_TRUE(model->pending.contains(false));
    output().cancel(id);
    EXPECT_FALSE(model->pending.contains(false));
    settle();
    EXPECT_EQ(row().status(), "等待音频") << "the link it brought up counts before the next scan";

    // Its audio arrives and it comes into the card.
    output().select(id);
    settle();
    // Four seconds cover the 3 s between the connection and its audio.
    time.advance(4);
    settle();
    // The audio arrives as a device of its own, whose UID is the Bluetooth address plus ":output".
    EXPECT_EQ(model->outputID.get(), deviceID("AC-DE-48-23-45-67:output"));
    EXPECT_EQ(output().name(), "AirPods Pro");
    EXPECT_FALSE(rowIDs(output()).contains(id));
}

TEST_F(PanelDevicesBridgeTest, CancelDuringASceneStopsTheScene) {
    world->bluetooth().addDevice(slowAirPods());
    startMixer();
    const DeviceBookmark headset = showBluetoothOutput();
    AudioScene scene = model->currentSceneSnapshot("耳机");
    // The scene differs from the current state only in its output, a headset that is not connected
    // yet, so applying it has to wait and can be cancelled midway.
    scene.outputDeviceID = headset.id;
    model->applyScene(scene);
    settle();
    ASSERT_TRUE(model->sceneToApply);
    ASSERT_TRUE(model->pending.contains(false));
    output().cancel(QString::fromStdString(headset.id));
    // Cancelling the row takes the waiting scene with it, so it cannot be applied later if the
    // headset's audio does arrive. The model is clear at once, without settle().
    EXPECT_FALSE(model->sceneToApply);
    EXPECT_FALSE(model->applyingSceneID.get());
    EXPECT_FALSE(model->pending.contains(false));
}

TEST_F(PanelDevicesBridgeTest, EndSoloAndEnableProcessing) {
    startMixer();
    EXPECT_FALSE(mixer->showsEndSolo());
    model->toggleSolo(modeltest::kMusic);
    settle();
    EXPECT_TRUE(mixer->showsEndSolo());
    mixer->endSolo();
    EXPECT_FALSE(model->soloAppID.get());
    settle();
    EXPECT_FALSE(mixer->showsEndSolo());
    // Ending is not a toggle: a second call must not start a solo again.
    mixer->endSolo(); // without a solo: nothing
    EXPECT_FALSE(model->soloAppID.get());

    model->setProcessing(false);
    settle();
    EXPECT_FALSE(mixer->hasApps());
    EXPECT_TRUE(mixer->offersEnable());
    EXPECT_EQ(mixer->hintText(), "独立应用音量已关闭");
    mixer->enableProcessing();
    // The preference changes inside the call, while the offer to enable goes only after settle().
    EXPECT_TRUE(model->preferences->processingEnabled);
    settle();
    EXPECT_FALSE(mixer->offersEnable());
}

TEST_F(PanelDevicesBridgeTest, HidingInputsRemovesTheInputSection) {
    startMixer();
    QSignalSpy spy(mixer.get(), &MixerBridge::hasInputSectionChanged);
    model->updateInterface([](InterfaceSettings& i) { i.showInput = false; });
    settle();
    EXPECT_FALSE(mixer->hasInputSection());
    // One change gives exactly one notification.
    EXPECT_EQ(spy.count(), 1);
}

} // namespace

namespace {

// Each button here triggers a change that removes the button itself: selecting a device takes its
// row out of the Repeater, and enabling processing deactivates the Loader. If the item were
// destroyed during the click, its onClicked handler would still be running on a deleted object.
TEST_F(PanelDevicesBridgeTest, ControlsThatRemoveThemselvesOutliveTheirHandlers) {
    startMixer();
    // With processing off, offersEnable is true and the Loader creates the button that the test
    // clicks.
    model->setProcessing(false);
    settle();
    auto scene = support::QuickScene::fromText(R"(
import QtQuick
import Brevaly.Look
import Brevaly.Panel
Column {
    id: root
    required property MixerBridge mixer
    width: 300
    Text { objectName: "card"; text: root.mixer.output.name; textFormat: Text.PlainText }
    Repeater {
        model: root.mixer.output.rows
        delegate: PanelActionButton {
            required property string bookmarkID
            required property string name
            objectName: "row-" + bookmarkID
            text: name
            onClicked: root.mixer.output.select(bookmarkID)
        }
    }
    Loader {
        active: root.mixer.offersEnable
        sourceComponent: PanelActionButton { objectName: "enable"; text: "开启"
                                             onClicked: root.mixer.enableProcessing() }
    }
}
)",
                                               {{"mixer", QVariant::fromValue(mixer.get())}}, {300, 200});
    scene->show();
    // A QPointer turns null when its item is destroyed, which is how the test sees the moment of
    // deletion.
    QPointer<QQuickItem> row = support::findItem(scene->root(), QString("row-") + kHeadsetOutputID);
    QPointer<QQuickItem> enable = support::findItem(scene->root(), "enable");
    ASSERT_TRUE(row && enable);

    scene->click(row, {10, 10});
    // The model has switched already during the click, while the row, which follows the bridge, is
    // still alive.
    EXPECT_EQ(model->outputID.get(), deviceID("USB-Headset"));
    EXPECT_FALSE(row.isNull()) << "the row goes on the bridge's turn, not in the click";
    scene->click(enable, {10, 10});
    EXPECT_TRUE(model->preferences->processingEnabled);
    EXPECT_FALSE(enable.isNull());
    settle();
    // An item taken out of the scene may be deleted in a later pass of the event loop, so this
    // waits for both pointers to clear.
    support::processQtEventsUntil([&] { return row.isNull() && enable.isNull(); }, 2);
    EXPECT_TRUE(row.isNull());
    EXPECT_TRUE(enable.isNull());
    EXPECT_EQ(support::findItem(scene->root(), "card")->property("text").toString(), "USB 耳机");
    // The former output is no longer in the card, so it comes back as a row.
    EXPECT_NE(support::findItem(scene->root(), "row-audio:BuiltInSpeakers"), nullptr);
}

} // namespace
