// The panel's banners, scene menu and pages driven with the real mouse over a running model on the simulated
// world: a Bluetooth connection that fails and its notice, the call-ducking card (heard), scenes applied and
// stopped from the menu, an application's page (its ear, output and offline behaviour heard) and the effects
// page of a device that is gone.
#include "panel_pages_scene.h"

#include <QAccessible>
#include <QFont>
#include <QPointer>
#include <functional>

namespace {

// The same device appears in three forms: the bare address for the simulated Bluetooth side, the
// prefixed id for its bookmark, and the address with ":output" for the live audio device. Mixing
// them up makes a lookup miss.
constexpr const char* kAddress = "AC-DE-48-23-45-67";
constexpr const char* kAirPodsID = "bluetooth:AC-DE-48-23-45-67";
constexpr const char* kAirPodsOutput = "AC-DE-48-23-45-67:output";
constexpr const char* kSpeakersID = "audio:BuiltInSpeakers";
constexpr const char* kHeadsetID = "audio:USB-Headset";
constexpr const char* kCall = "com.example.call";
constexpr const char* kBluetoothSettings = "x-apple.systempreferences:com.apple.BluetoothSettings";

class PanelPagesViewTest : public paneltest::PagesTest {
  protected:
    // Paired AirPods, not connected; `reachable` false: a connection runs into the page timeout.
    void addAirPods(bool reachable, double audioAfter = 0) {
        // Starts from the shared paired device and changes only how a connection behaves. The
        // tests call this before start(), so the device is already in the world when the model
        // comes up.
        platform::BluetoothDeviceSpec airPods = modeltest::pairedAirPods();
        airPods.connect.reachable = reachable;
        // Seconds between the connection and the arrival of its audio device. A value above zero
        // leaves a span in which a scene or a selection is still pending.
        airPods.connect.audioAfter = audioAfter;
        world->bluetooth().addDevice(airPods);
    }
    // Returns a copy, so it stays usable when the catalog changes. An unknown id records a failure
    // and gives an empty bookmark; the test goes on from there.
    DeviceBookmark bookmark(const std::string& id) const {
        for (const DeviceBookmark& b : model->catalogEntries())
            if (b.id == id) return b;
        ADD_FAILURE() << "no bookmark " << id;
        return {};
    }
    // Moves the clock a quarter second at a time until `done` holds, at most `limit` seconds.
    template <class Done> bool until(Done done, double limit) {
        // The deadline is on the simulated clock, so no real time is spent waiting: a limit of 10
        // means about 40 steps of 0.25. A condition that already holds advances nothing.
        const double end = time.uptime() + limit;
        while (!done() && time.uptime() < end)
            time.advance(0.25);
        // Lets the views catch up before the caller looks at them, then asks again, so the result
        // describes the state after that turn.
        settle();
        return done();
    }
    // Separators have no text and come out as empty strings, which is why the expected lists
    // contain "".
    std::vector<QString> sceneRows() {
        std::vector<QString> rows;
        for (const QVariant& row : scenes->items())
            rows.push_back(row.toMap().value("text").toString());
        return rows;
    }
    // Looks the row up by its full wording, state suffix included. A missing row records a
    // failure, so an EXPECT_FALSE on the result cannot pass silently because of a wrong text.
    bool sceneRowEnabled(const QString& rowText) {
        for (const QVariant& row : scenes->items())
            if (row.toMap().value("text").toString() == rowText) return row.toMap().value("enabled").toBool();
        ADD_FAILURE() << "no row " << rowText.toStdString();
        return false;
    }
};

// ---- Device connection notice ----

TEST_F(PanelPagesViewTest, AFailedBluetoothConnectionShowsTheNoticeWhichRetriesOpensTheSettingsAndCloses) {
    addAirPods(false);
    start();
    showBanners();
    // The flag picks the direction: false selects the device as output, true as input.
    model->selectBookmark(bookmark(kAirPodsID), false);
    // The notice comes only when the connection attempt has run out of time, so the clock has to
    // be moved well ahead.
    ASSERT_TRUE(until([&] { return model->deviceConnectionNotice->has_value(); }, 40));
    ASSERT_TRUE(shown("deviceConnectionNotice"));
    EXPECT_EQ(text(item("noticeTitle")), "未能连接 AirPods Pro");
    EXPECT_EQ(text(item("noticeMessage")),
              "Mac 尚未获得可用的音频输出。请确认设备已开机并靠近 Mac，再重试连接；"
              "若仍不成功，可在蓝牙设置中检查配对状态。");
    EXPECT_EQ(text(item("noticeRetry")), "重试连接");
    EXPECT_EQ(item("noticeDismiss")->property("accessibleName").toString(), "关闭设备连接提示");

    click(item("noticeBluetooth"));
    // The exact list also shows that the earlier steps opened nothing. Opening the settings leaves
    // the notice up, so it can still be closed below.
    EXPECT_EQ(desktop->openedURLs(), std::vector<std::string>{kBluetoothSettings});

    // The click leads to the removal of the very button that was clicked. A QPointer becomes null
    // when its item is destroyed, so it can be tested afterwards where a plain pointer could
    // dangle.
    QPointer<QQuickItem> close = item("noticeDismiss");
    click(close);
    // The model drops the notice within the click, while the item lives until settle(). Removing
    // it at once would destroy the button during its own click handling.
    EXPECT_FALSE(model->deviceConnectionNotice->has_value());
    EXPECT_TRUE(close) << "the banner goes on the bridge's turn";
    settle();
    EXPECT_FALSE(shown("deviceConnectionNotice"));

    // It fails again; now the headset answers, and the retry connects it and makes it the output.
    model->selectBookmark(bookmark(kAirPodsID), false);
    ASSERT_TRUE(until([&] { return model->deviceConnectionNotice->has_value(); }, 40));
    ASSERT_TRUE(shown("deviceConnectionNotice"));
    // Changed after the failure and before the retry, so the same button press that would have
    // failed again now succeeds.
    world->bluetooth().setConnectBehaviour(kAddress, {1, 0, true, false});
    click(item("noticeRetry"));
    // Pending connections are keyed by direction and bookmark id, with "false:" for an output.
    EXPECT_EQ(model->connectionLabels->count(std::string("false:") + kAirPodsID), 1u) << "connecting";
    // The live id is looked up at every step, because the audio device does not exist until the
    // connection is made.
    ASSERT_TRUE(until([&] { return model->outputID.get() == liveDevice(kAirPodsOutput); }, 10));
    // The condition above would also hold if both ids were 0, so this makes sure a real device was
    // found.
    EXPECT_NE(liveDevice(kAirPodsOutput), 0u);
    EXPECT_FALSE(model->deviceConnectionNotice->has_value());
    EXPECT_FALSE(shown("deviceConnectionNotice"));
}

// The model is not started here: the notices are written straight into it, which leaves the
// banner's own state as the only thing under test.
TEST_F(PanelPagesViewTest, TheDetailIsCollapsedWhenTheBannerComesAndKeptAcrossAReplacement) {
    showBanners();
    DeviceConnectionNotice n{kHeadsetID,
                             "USB 耳机",
                             true,
                             DeviceConnectionNotice::Kind::selectionFailed,
                             std::string("\n  写入默认设备失败 (-50)  \n"),
                             false};
    model->deviceConnectionNotice = n;
    settle();
    EXPECT_EQ(text(item("noticeTitle")), "未能切换到 USB 耳机");
    EXPECT_EQ(text(item("noticeRetry")), "重试切换");
    QQuickItem* toggle = item("noticeDetailToggle");
    ASSERT_TRUE(toggle->isVisible());
    EXPECT_FALSE(shown("noticeDetail"));
    click(toggle);
    ASSERT_TRUE(shown("noticeDetail"));
    // The line breaks and spaces around the stored detail are trimmed for display.
    EXPECT_EQ(text(item("noticeDetail")), "写入默认设备失败 (-50)");

    // Replacing the notice while the banner is up changes the text but does not collapse the
    // detail the user has opened.
    n.detail = "写入默认设备失败 (-10851)";
    model->deviceConnectionNotice = n;
    settle();
    EXPECT_TRUE(shown("noticeDetail")) << "kept while shown";
    EXPECT_EQ(text(item("noticeDetail")), "写入默认设备失败 (-10851)");

    click(item("noticeDismiss"));
    ASSERT_FALSE(model->deviceConnectionNotice->has_value());
    settle();
    ASSERT_FALSE(shown("deviceConnectionNotice"));
    // The same notice as before it was dismissed. The detail was open then, so this shows that the
    // open state goes away with the banner.
    model->deviceConnectionNotice = n;
    settle();
    EXPECT_TRUE(shown("noticeDetailToggle"));
    EXPECT_FALSE(shown("noticeDetail")) << "collapsed when shown anew";

    // Trimming leaves nothing of this detail, so it counts as none and the toggle is not offered.
    n.detail = " \n\t ";
    model->deviceConnectionNotice = n;
    settle();
    EXPECT_FALSE(shown("noticeDetailToggle")) << "a blank detail";

    // Expanded, then replaced by a notice without detail: the group goes, and comes back collapsed.
    n.detail = "写入默认设备失败 (-50)";
    model->deviceConnectionNotice = n;
    settle();
    click(item("noticeDetailToggle"));
    ASSERT_TRUE(shown("noticeDetail"));
    // The banner itself stays up this time and only the detail goes. That alone has to reset the
    // open state, or the next detail would appear already expanded.
    n.detail = std::nullopt;
    model->deviceConnectionNotice = n;
    settle();
    n.detail = "写入默认设备失败 (-10851)";
    model->deviceConnectionNotice = n;
    settle();
    EXPECT_TRUE(shown("noticeDetailToggle"));
    EXPECT_FALSE(shown("noticeDetail")) << "collapsed when the group comes back";
}

// Sizes, weights and colours of the banners' texts, the title row aligned at its top, and which texts the
// user can select.
TEST_F(PanelPagesViewTest, TheBannersTextsHaveTheirFontsColoursAndSelection) {
    start();
    // The call card, the scene's notice and the device notice are all put up together, so that
    // each text in the table exists at the same time.
    model->callState = CallDuckingState{true, false, std::nullopt};
    model->transientNotice = std::string("已应用场景 · 工作");
    showBanners();
    model->deviceConnectionNotice = DeviceConnectionNotice{
        kHeadsetID,         "USB 耳机", false, DeviceConnectionNotice::Kind::selectionFailed,
        std::string("-50"), false};
    settle();
    // The detail has to be open, or its text would fail the visibility check below.
    click(item("noticeDetailToggle"));
    // The expected colours come from the theme attached to the scene's root, so the test follows
    // the current look and has no colour values of its own.
    auto* theme = qobject_cast<ui::PanelThemeAttached*>(
        qmlAttachedPropertiesObject<ui::PanelThemeQml>(scene->root(), true));
    ASSERT_NE(theme, nullptr);
    struct Case {
        const char* name;
        int pixelSize;
        QFont::Weight weight;
        QColor colour;
        bool selectable;
    };
    const Case cases[] = {
        {"noticeTitle", 12, QFont::Medium, theme->textPrimary(), false},
        {"noticeMessage", 11, QFont::Normal, theme->textPrimary(), true},
        {"noticeDetail", 11, QFont::Normal, theme->textSecondary(), true},
        {"callText", 11, QFont::Normal, theme->textPrimary(), false},
        {"transientNoticeText", 10, QFont::Normal, theme->accent(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem* i = item(c.name);
        ASSERT_NE(i, nullptr);
        EXPECT_TRUE(i->isVisible());
        const QFont font = i->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        EXPECT_EQ(font.weight(), c.weight);
        EXPECT_EQ(i->property("color").value<QColor>(), c.colour);
        // An item without this property reads as false, so plain texts and text fields can share
        // the one check.
        EXPECT_EQ(i->property("selectByMouse").toBool(), c.selectable);
    }
    for (const char* button : {"noticeRetry", "noticeBluetooth"}) {
        EXPECT_EQ(item(button)->property("pixelSize").toReal(), 11) << button;
        EXPECT_EQ(item(button)->property("color").value<QColor>(), theme->accent()) << button;
    }
    EXPECT_EQ(item("noticeDetailToggle")->property("color").value<QColor>(), theme->textSecondary());
    EXPECT_EQ(item("noticeDetailToggle")->property("pixelSize").toReal(), 11);
    // Draws a frame first so that the layout has run; positions read earlier could be out of date.
    scene->grab();
    QQuickItem* detailText = item("noticeDetail");
    QQuickItem* toggle = item("noticeDetailToggle");
    // The detail starts 11 below the toggle's bottom edge: 8 of spacing and 3 of its own. Both y
    // values are relative to the parent, so this holds while the two items share one.
    EXPECT_EQ(detailText->y(), toggle->y() + toggle->height() + 8 + 3) << "3 points above the detail";
    const qreal top = item("noticeDismiss")->y();
    EXPECT_EQ(item("noticeTitle")->y(), top);
    EXPECT_EQ(item("noticeSymbol")->y(), top);
}

// ---- Automation status and scenes ----

TEST_F(PanelPagesViewTest, TheCallCardDucksTheMusicAndItsPauseBringsItBack) {
    // The started world can be listened to here, which the level checks below depend on.
    startHeard();
    // The call plays at 500 and the music is measured at 1000, so the call's own sound does not
    // count towards the music's level.
    const AudioObjectID call = world->addProcess(support::player(700, support::tone(500, -12), kCall));
    model->setCallDucking(CallDuckingChange::addCallApp(kCall));
    model->setCallDucking(CallDuckingChange::enabled(true));
    showBanners();
    // The reference level is measured with ducking already enabled but no call running, which also
    // shows that enabling it changes nothing visible.
    const double music = heard("BuiltInSpeakers").tone(1000);
    ASSERT_GT(music, 0.05);
    EXPECT_FALSE(shown("automationStatus"));

    world->setProcessRunning(call, true, true); // the call takes the microphone
    // The model is told to look again after the simulated process changes, before the card is
    // expected.
    model->refresh(false);
    settle();
    ASSERT_TRUE(shown("callCard"));
    EXPECT_EQ(text(item("callText")), "通话降音中");
    EXPECT_EQ(text(item("callButton")), "暂停");
    // Ducking brings the music to about a quarter: for a reference of 0.2 the check accepts 0.03
    // to 0.07.
    EXPECT_NEAR(heard("BuiltInSpeakers").tone(1000), 0.25 * music, 0.1 * music) << "ducked";

    click(item("callButton"));
    EXPECT_TRUE(model->callState->paused);
    // Listened to before settle(): the sound has to come back with the click itself, while the
    // card's texts follow on the next turn.
    EXPECT_NEAR(heard("BuiltInSpeakers").tone(1000), music, 0.05 * music) << "back";
    settle();
    EXPECT_EQ(text(item("callText")), "通话降音已暂停");
    EXPECT_EQ(text(item("callButton")), "恢复");
    click(item("callButton"));
    settle();
    EXPECT_EQ(text(item("callText")), "通话降音中");
}

TEST_F(PanelPagesViewTest, ASceneFromTheMenuSwitchesTheDefaultsAndItsNoticeFollowsTheCallCard) {
    start();
    const AudioObjectID call = world->addProcess(support::player(700, support::tone(500, -12), kCall));
    model->setCallDucking(CallDuckingChange::addCallApp(kCall));
    model->setCallDucking(CallDuckingChange::enabled(true));
    // The scene is saved while the built-in speakers and microphone are the defaults. Moving both
    // directions to the headset afterwards is what makes it count as adjusted.
    model->saveScene("工作", std::nullopt);
    model->selectBookmark(bookmark(kHeadsetID), false);
    model->selectBookmark(bookmark("audio:USB-Headset"), true);
    ASSERT_EQ(model->outputID.get(), liveDevice("USB-Headset"));
    world->setProcessRunning(call, true, true);
    model->refresh(false);
    showBanners();
    ASSERT_TRUE(shown("sceneMenu"));
    EXPECT_EQ(text(item("sceneMenuTitle")), "工作 · 已调整");
    EXPECT_EQ(sceneRows(), (std::vector<QString>{"应用 · 工作 · 已调整", "", "管理场景…"}));

    // The row is chosen by its exact wording, so the state suffix has to match what the menu shows
    // at that moment.
    chooseScene("应用 · 工作 · 已调整");
    EXPECT_EQ(model->outputID.get(), liveDevice("BuiltInSpeakers"));
    EXPECT_EQ(model->inputID.get(), liveDevice("BuiltInMicrophone"));
    // Checks the simulated system as well as the model, since the model's own ids could change
    // without the real default following.
    EXPECT_EQ(world->defaultDevice(false), liveDevice("BuiltInSpeakers"));
    settle();
    ASSERT_TRUE(shown("callCard"));
    ASSERT_TRUE(shown("transientNotice"));
    EXPECT_EQ(text(item("transientNoticeText")), "已应用场景 · 工作");
    scene->grab();
    EXPECT_LT(item("callCard")->y(), item("transientNotice")->y()) << "the card first";
    EXPECT_EQ(text(item("sceneMenuTitle")), "工作");
    EXPECT_EQ(sceneRows().front(), "应用 · 工作 · 当前配置");
    // The scene's notice expires after its duration, while the card stays because the call is
    // still running.
    time.advance(AppModel::noticeDuration);
    settle();
    EXPECT_FALSE(shown("transientNotice"));
    EXPECT_TRUE(shown("callCard"));

    // One application's volume is part of what a scene records, so changing it alone marks the
    // scene as adjusted.
    model->setAppVolume(modeltest::kMusic, 0.4f);
    settle();
    EXPECT_EQ(sceneRows().front(), "应用 · 工作 · 已调整");
    EXPECT_EQ(text(item("sceneMenuTitle")), "工作 · 已调整");

    chooseScene("管理场景…");
    // The test scene counts these requests on its root item, so 1 means that the row asked exactly
    // once.
    EXPECT_EQ(scene->root()->property("scenesManaged").toInt(), 1);
}

TEST_F(PanelPagesViewTest, ALateBluetoothOutputKeepsTheSceneApplyingUntilStoppedWithWhatSwitched) {
    addAirPods(true, 3);
    start();
    // The snapshot is edited by hand because the Bluetooth output is not connected yet and so
    // cannot be the current device when a scene is saved.
    AudioScene late = model->currentSceneSnapshot("蓝牙");
    late.outputDeviceID = kAirPodsID;
    late.inputDeviceID = kHeadsetID;
    // The preferences are taken as a local value, extended and handed back through
    // updateAdvanced(), so the scene arrives by the same way as any other change of settings.
    AdvancedPreferences advanced = model->effectiveAdvanced();
    advanced.scenes.push_back(late);
    model->updateAdvanced(advanced);
    showBanners();
    ASSERT_TRUE(shown("sceneMenu"));
    // The scene is only stored and was never applied, so it is not the active one and the title
    // stays general.
    EXPECT_EQ(text(item("sceneMenuTitle")), "快速场景");

    chooseScene("应用 · 蓝牙");
    // The headset is present and takes over as input immediately. The output has to wait 3 seconds
    // for its audio, and that keeps the scene in progress.
    ASSERT_TRUE(model->applyingSceneID.get());
    EXPECT_EQ(model->inputID.get(), liveDevice("USB-Headset")) << "the input switched at once";
    settle();
    EXPECT_EQ(text(item("sceneMenuTitle")), "场景切换中…");
    EXPECT_EQ(sceneRows(),
              (std::vector<QString>{"停止后续切换", "", "应用 · 蓝牙 · 切换中", "", "管理场景…"}));
    EXPECT_FALSE(sceneRowEnabled("应用 · 蓝牙 · 切换中"));

    // Stopping cancels what is still pending and rolls nothing back: the input stays on the
    // headset and the output was never moved.
    chooseScene("停止后续切换");
    EXPECT_FALSE(model->applyingSceneID.get());
    EXPECT_TRUE(model->connectionLabels->empty()) << "the pending output is cancelled";
    EXPECT_EQ(model->inputID.get(), liveDevice("USB-Headset")) << "what switched stays";
    EXPECT_EQ(model->outputID.get(), liveDevice("BuiltInSpeakers"));
    settle();
    EXPECT_EQ(text(item("sceneMenuTitle")), "快速场景");
    EXPECT_TRUE(sceneRowEnabled("应用 · 蓝牙"));
    // Well past the 3 seconds after which the audio would have arrived, so a connection that had
    // not really been cancelled would show here.
    time.advance(10);
    EXPECT_EQ(model->outputID.get(), liveDevice("BuiltInSpeakers")) << "nothing switches later";
}

// Every change the drift check sees reaches the title on its own, and undoing it clears " · 已调整"; the
// label keeps its size whatever the name, and names the title to assistive technology and in its help. A
// stop row chosen after the scene finished stops nothing: the user's own connection goes on.
TEST_F(PanelPagesViewTest, TheSceneTitleFollowsEachDriftAndAStaleStopCancelsNoConnection) {
    addAirPods(true, 3);
    start();
    model->saveScene("工作日的一个相当长的场景名称", std::nullopt);
    showBanners();
    const QString name = "工作日的一个相当长的场景名称";
    // Saving a scene also makes it the active one, so its name is the title without having been
    // applied.
    ASSERT_EQ(scenes->title(), name);
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    };
    // Both levels are read before any change, so that each undo can return to the saved values. An
    // input that reports no volume is treated as full.
    const float volume = model->systemVolume.get();
    const float input = model->inputVolume->value_or(1.0f);
    // The cases run one after another on the same model, so each undo has to restore the saved
    // state completely, or the next case would start out adjusted.
    const Case cases[] = {
        {"solo", [&] { model->toggleSolo(modeltest::kMusic); },
         [&] { model->toggleSolo(modeltest::kMusic); }},
        {"output volume", [&] { model->setSystemVolume(volume / 2); },
         [&] { model->setSystemVolume(volume); }},
        {"output mute", [&] { model->toggleSystemMute(); }, [&] { model->toggleSystemMute(); }},
        {"input volume", [&] { model->setInputVolume(input / 2); }, [&] { model->setInputVolume(input); }},
        {"output device", [&] { model->selectBookmark(bookmark(kHeadsetID), false); },
         [&] { model->selectBookmark(bookmark(kSpeakersID), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        settle();
        // The menu's state and the label on screen are checked separately, because the label could
        // miss an update that the state has made.
        EXPECT_EQ(scenes->title(), name + " · 已调整");
        EXPECT_EQ(text(item("sceneMenuTitle")), name + " · 已调整");
        c.undo();
        settle();
        EXPECT_EQ(scenes->title(), name);
    }

    scene->grab();
    QQuickItem* menu = item("sceneMenu");
    EXPECT_EQ(menu->height(), 28);
    // The long name has to be cut to fit this width; the full name remains available through the
    // accessible name and the help checked below.
    EXPECT_LE(menu->width(), 110);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "快速场景，" + name);
    const QObject* help = menu->findChild<QObject*>("sceneMenuHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->property("text").toString(),
              "一键应用已保存的设备、音量和音效配置。在设置的「场景」页保存和管理。当前：" + name);

    // Started by the user and not by a scene, so there is a pending connection that a stray stop
    // could cancel.
    model->selectBookmark(bookmark(kAirPodsID), false);
    ASSERT_FALSE(model->connectionLabels->empty()) << "connecting";
    // With no scene in progress the menu has no stop row to click, so the id is passed directly,
    // as a menu left open would do. It is refused and returns false.
    EXPECT_FALSE(scenes->choose(QString("stop")));
    EXPECT_FALSE(model->connectionLabels->empty()) << "still connecting";
}

// ---- Application page ----

TEST_F(PanelPagesViewTest, TheEarAndTheOutputChoicesChangeWhatTheDevicesPlay) {
    startHeard();
    showDetail(modeltest::kMusic);
    // The second argument of tone() is the channel, 0 for left and 1 for right. Both have to be
    // audible first, or the silence checked later would prove nothing.
    const shelltest::Heard both = heard("BuiltInSpeakers");
    ASSERT_GT(both.tone(1000, 0), 0.05);
    ASSERT_GT(both.tone(1000, 1), 0.05);
    EXPECT_FALSE(shown("earHint"));

    click(item("segment_2", "earControl"));
    EXPECT_EQ(model->level(modeltest::kMusic).singleEar, PlaybackChannel::right);
    const shelltest::Heard right = heard("BuiltInSpeakers");
    // The two limits lie a factor of 500 apart, so a channel that is merely quieter passes neither
    // check.
    EXPECT_LT(right.tone(1000, 0), 1e-4) << "left silent";
    EXPECT_GT(right.tone(1000, 1), 0.05);
    settle();
    EXPECT_TRUE(shown("earHint"));

    // The empty id after the dash is the row that follows the default output. The pointer is kept
    // to check that this same row loses its mark.
    QQuickItem* follow = item("option-");
    EXPECT_TRUE(shown("optionCheck", "option-"));
    click(item("optionButton", QString("option-") + kHeadsetID));
    EXPECT_EQ(model->level(modeltest::kMusic).outputDeviceID, std::optional<std::string>(kHeadsetID));
    // The right channel is the one to listen to, because the single ear chosen above still applies
    // on the new device.
    EXPECT_GT(heard("USB-Headset").tone(1000, 1), 0.05) << "on the headset";
    EXPECT_LT(heard("BuiltInSpeakers").tone(1000, 1), 1e-4) << "no longer on the speakers";
    settle();
    EXPECT_FALSE(support::findItem(follow, "optionCheck")->isVisible());
    EXPECT_TRUE(shown("optionCheck", QString("option-") + kHeadsetID));

    // Offline behaviour: with the switch on, the unplugged headset's share plays on the default output.
    ASSERT_TRUE(shown("fallbackSwitch"));
    EXPECT_FALSE(item("fallbackSwitch")->property("checked").toBool());
    click(item("fallbackSwitch"));
    EXPECT_EQ(model->level(modeltest::kMusic).followSystemWhenOffline, std::optional<bool>(true));
    // The application stays assigned to the headset after it is unplugged; only the switch turned
    // on above sends its sound to the speakers.
    ASSERT_TRUE(world->removeDevice(liveDevice("USB-Headset")));
    model->refresh(false);
    EXPECT_GT(heard("BuiltInSpeakers").tone(1000, 1), 0.05) << "follows the system";
    settle();
    EXPECT_TRUE(item("fallbackSwitch")->property("checked").toBool());
    EXPECT_EQ(text(item("appOfflineNotice")), "指定输出离线 · 已设跟随系统");
    EXPECT_TRUE(shown("reconnectionText"));
    EXPECT_TRUE(shown("optionOffline", QString("option-") + kHeadsetID));
    EXPECT_FALSE(shown("offlineBluetoothSettings")) << "not a Bluetooth device";
}

TEST_F(PanelPagesViewTest, AnOfflineBluetoothOutputShowsTheCaptionTheReconnectionTextAndItsSettings) {
    // The device could be connected, but nothing asks for it, so it is paired and offline for the
    // whole test.
    addAirPods(true);
    start();
    model->setAppOutput(modeltest::kMusic, std::string(kAirPodsID));
    showDetail(modeltest::kMusic);
    const QString row = QString("option-") + kAirPodsID;
    // The switch to follow the system was never turned on, so the caption reports the default
    // behaviour, which is silence.
    EXPECT_EQ(text(item("appOfflineNotice")), "指定输出离线 · 已设静音");
    EXPECT_EQ(text(item("reconnectionText")), "设备重新连接后，将自动恢复指定输出。");
    EXPECT_TRUE(shown("optionOffline", row));
    EXPECT_EQ(item("optionButton", row)->property("accessibleName").toString(), "AirPods Pro，离线");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item("optionButton", row));
    ASSERT_NE(a, nullptr);
    // The choice is kept while the device is away, so assistive technology still has to hear this
    // row as the selected one.
    EXPECT_TRUE(a->state().selected);
    click(item("offlineBluetoothSettings"));
    EXPECT_EQ(desktop->openedURLs(), std::vector<std::string>{kBluetoothSettings});
    click(item("manageDevices"));
    EXPECT_EQ(scene->root()->property("managed").toInt(), 1);
}

TEST_F(PanelPagesViewTest, AQuitApplicationShowsTheNoteAloneOrItsSavedControlsNamedByItsID) {
    start();
    // Nothing is saved for this id and it is not running, so there are no settings to show and the
    // note stands alone.
    showDetail("com.example.gone");
    EXPECT_EQ(text(item("unavailableNote")), "应用当前不可用 · 下次出现时可使用已保存的配置。");
    for (const char* group : {"volumeCard", "earSection", "outputSection", "manageMulti", "offlineBehaviour"})
        EXPECT_FALSE(shown(group)) << group;

    // Setting a volume gives the application a saved configuration, and that alone brings the
    // controls back although it still is not running.
    model->setAppVolume("com.example.gone", 0.5f);
    settle();
    EXPECT_TRUE(shown("unavailableNote"));
    EXPECT_TRUE(shown("volumeCard"));
    EXPECT_TRUE(shown("earSection"));
    EXPECT_TRUE(shown("outputSection"));
    // No display name is known for an application that is not running, so the control is named by
    // the id.
    EXPECT_TRUE(item("appMuteButton")->property("accessibleName").toString().contains("com.example.gone"));
    click(item("appMuteButton"));
    EXPECT_TRUE(model->level("com.example.gone").muted);
}

TEST_F(PanelPagesViewTest, TheStatusLineFollowsThePhaseAndMultiOutputOffersItsSettings) {
    start();
    showDetail(modeltest::kMusic);
    EXPECT_FALSE(shown("statusWarning")) << "active";
    EXPECT_FALSE(shown("unavailableNote"));
    EXPECT_FALSE(shown("manageMulti"));

    model->setProcessing(false);
    settle();
    EXPECT_EQ(text(item("statusWarning")), "处理已暂停 · 设置未生效");
    // Turned back on so that the multi-output part below is not seen through a paused state.
    model->setProcessing(true);

    AdvancedPreferences advanced = model->effectiveAdvanced();
    advanced.multiOutput.enabled = true;
    advanced.multiOutput.devices = {kSpeakersID, kHeadsetID};
    model->updateAdvanced(advanced);
    settle();
    // The row with the empty id stands for the default output, so its title changes once that
    // default is a group of devices.
    EXPECT_EQ(text(item("optionTitle", "option-")), "多输出组合（默认）");
    ASSERT_TRUE(shown("manageMulti"));
    click(item("manageMulti"));
    EXPECT_EQ(scene->root()->property("multi").toInt(), 1);
}

// ---- Effects page ----

TEST_F(PanelPagesViewTest, TheEffectsPageWarnsWhileItsDeviceIsGoneAndKeepsTheEditor) {
    start();
    showEffects("audio:Nowhere");
    EXPECT_TRUE(shown("effectsOffline"));
    EXPECT_TRUE(shown("effectsEqualizer"));
    // The editor is still bound to the requested id although no such device is known, so its
    // settings stay within reach while it is away.
    EXPECT_EQ(item("effectsEqualizer")->property("deviceID").toString(), "audio:Nowhere");

    showEffects(kHeadsetID);
    EXPECT_FALSE(shown("effectsOffline"));
    // The id is kept in a variable because it is needed again to bring the same device back after
    // it has been removed.
    const AudioObjectID headset = liveDevice("USB-Headset");
    ASSERT_TRUE(world->removeDevice(headset));
    model->refresh(false);
    settle();
    // The page stays open throughout, so the warning has to follow the model's refresh in both
    // directions without being opened again.
    EXPECT_TRUE(shown("effectsOffline"));
    world->restoreDevice(headset);
    model->refresh(false);
    settle();
    EXPECT_FALSE(shown("effectsOffline"));
}

} // namespace
