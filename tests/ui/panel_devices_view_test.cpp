// The device cards, controls and rows driven with the real mouse over a running model on the simulated
// world: the output fader and mute change the device, boost and effects, the input's mute, disconnect
// protection and "恢复声音", a new default device's new fader, rows that select, connect and cancel (a
// scene's cancel stops the scene), an offline row, and a refresh that changes nothing draws nothing.
#include "panel_devices_scene.h"

#include <QAccessible>
#include <QPointer>
#include <QSignalSpy>

namespace {

// The part after "audio:" is the UID that deviceID() looks up in the simulated world, and the list
// names its row "row-" plus this whole string, here "row-audio:USB-Headset".
constexpr const char* kHeadsetOutputID = "audio:USB-Headset";

using PanelDevicesViewTest = paneltest::DeviceViewsTest;

// The steps share one running scene, so each builds on the one before. What a click does to the
// model or device is checked directly after it. What the card shows is checked only after
// settle(), which lets the change reach the QML properties.
TEST_F(PanelDevicesViewTest, TheOutputFaderMuteBoostAndEffectsActOnTheDevice) {
    showSections();
    QQuickItem* fader = item("deviceFader", "outputSection");
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(text(item("deviceName", "outputSection")), "MacBook Pro 扬声器");
    EXPECT_EQ(text(item("deviceCaption", "outputSection")), "系统输出");
    // This is the baseline for every "lower than" comparison below, so the test stops here if the
    // world starts with another volume.
    ASSERT_FLOAT_EQ(hardwareVolume("BuiltInSpeakers"), 0.5f);

    // A drag to the left lowers the speakers' own volume on every move.
    const double y = fader->height() / 2;
    scene->press(fader, {fader->width() / 2, y});
    scene->moveMouse(fader, {fader->width() * 0.35, y});
    // Read while the button is still down: a fader that wrote only on release would leave the
    // volume at 0.5 here.
    const float during = hardwareVolume("BuiltInSpeakers");
    EXPECT_LT(during, 0.5f);
    scene->moveMouse(fader, {fader->width() * 0.2, y});
    scene->release(fader, {fader->width() * 0.2, y});
    const float after = hardwareVolume("BuiltInSpeakers");
    EXPECT_LT(after, during);
    settle();
    EXPECT_FLOAT_EQ(model->systemVolume.get(), after);
    // The expected digits come from the volume read back, not from the pointer's position, so the
    // test doesn't depend on how the fader maps pixels to volume. A volume of 0.23 would have to
    // show as 23.
    EXPECT_EQ(text(item("levelDigits", "outputSection")).toInt(), static_cast<int>(std::lround(after * 100)));

    QQuickItem* mute = item("deviceMute", "outputSection");
    click(mute);
    EXPECT_TRUE(model->systemMuted.get());
    // Asks the simulated device itself, because the model's flag alone would not prove that the
    // mute reached the hardware.
    EXPECT_EQ(
        world->valueAs<UInt32>(deviceID("BuiltInSpeakers"), {fourcc("mute"), kAudioObjectPropertyScopeOutput,
                                                             kAudioObjectPropertyElementMain}),
        1u);
    settle();
    EXPECT_TRUE(mute->property("active").toBool());
    EXPECT_EQ(mute->property("symbol").toString(), "speaker.slash.fill");
    EXPECT_EQ(text(item("deviceCaption", "outputSection")), "输出已静音");

    QQuickItem* boost = item("boostButton", "outputSection");
    click(boost);
    // Boost is stored under the prefixed device ID, while hardwareVolume() and deviceID() take the
    // bare UID.
    EXPECT_TRUE(model->boostEnabled("audio:BuiltInSpeakers"));
    settle();
    EXPECT_TRUE(boost->property("active").toBool());
    EXPECT_EQ(boost->property("help").toString(), "关闭音量增强");

    click(item("effectsButton", "outputSection"));
    // The card only emits signals for effects and device management. The test scene's root records
    // them in `effectsID` and `managed`, so no page has to open.
    EXPECT_EQ(scene->root()->property("effectsID").toString(), "audio:BuiltInSpeakers");
    click(item("deviceButton", "outputSection"));
    EXPECT_EQ(scene->root()->property("managed").toInt(), 1);
}

TEST_F(PanelDevicesViewTest, TheInputCardMutesTheMicrophoneAndOpensTheManager) {
    showSections();
    EXPECT_EQ(text(item("deviceName", "inputSection")), "MacBook Pro 麦克风");
    EXPECT_EQ(text(item("devicePercentage", "inputSection")), "70%");
    click(item("deviceMute", "inputSection"));
    EXPECT_TRUE(model->inputMuted.get());
    settle();
    QQuickItem* caption = item("deviceCaption", "inputSection");
    EXPECT_EQ(text(caption), "输入已静音");
    // The expected colour is looked up for the window that shows the caption, so the check follows
    // the theme in force instead of a fixed RGB value.
    EXPECT_EQ(caption->property("color").value<QColor>(),
              ui::LookEnvironment::shared().color(ThemeColor::danger, &scene->window()));
    click(item("deviceButton", "inputSection"));
    EXPECT_EQ(scene->root()->property("managed").toInt(), 1);
    // The controls group is found as the direct parent of the percentage. Wrapping the percentage
    // in another item in QML would make this measure the wrong width.
    QQuickItem* controls = item("devicePercentage", "inputSection")->parentItem();
    EXPECT_GE(controls->width(), 160);
}

TEST_F(PanelDevicesViewTest, ProtectionDisablesTheOutputUntilTheSoundIsRestored) {
    showSections();
    holdOutput();
    settle();
    QQuickItem* row = item("protectionRow", "outputSection");
    ASSERT_TRUE(row->isVisible());
    QQuickItem* fader = item("deviceFader", "outputSection");
    QQuickItem* mute = item("deviceMute", "outputSection");
    EXPECT_FALSE(fader->isEnabled());
    EXPECT_FALSE(mute->isEnabled());
    // Aimed at 90% of the width, far from the current 0.5, so that a click getting through would
    // visibly raise the volume. A click in the middle could pass unnoticed.
    scene->click(fader, {fader->width() * 0.9, fader->height() / 2});
    click(mute);
    EXPECT_FLOAT_EQ(hardwareVolume("BuiltInSpeakers"), 0.5f);
    EXPECT_FALSE(model->systemMuted.get());
    // Boost, effects and the input stay usable.
    click(item("boostButton", "outputSection"));
    EXPECT_TRUE(model->boostEnabled("audio:BuiltInSpeakers"));
    click(item("deviceMute", "inputSection"));
    EXPECT_TRUE(model->inputMuted.get());

    // A QPointer, because restoring the sound may remove this button. It turns null if the item is
    // destroyed, where a raw pointer would dangle.
    QPointer<QQuickItem> resume = item("resumeButton", "outputSection");
    click(resume);
    EXPECT_FALSE(model->protectionActive());
    // Checked before settle(): the button has to outlive its own click handler, and its row may
    // disappear only on a later turn.
    EXPECT_FALSE(resume.isNull()) << "the row goes on the bridge's turn";
    settle();
    EXPECT_FALSE(row->isVisible());
    EXPECT_TRUE(fader->isEnabled());
    EXPECT_TRUE(mute->isEnabled());
    // The same click as during protection now raises the volume, which shows that the hold blocked
    // it earlier and not a badly chosen position.
    scene->click(fader, {fader->width() * 0.9, fader->height() / 2});
    EXPECT_GT(hardwareVolume("BuiltInSpeakers"), 0.5f);
}

TEST_F(PanelDevicesViewTest, ANewDefaultDeviceGetsANewFaderThatEndsTheDrag) {
    showSections();
    // The QPointer lets the test see the fader being destroyed. After that, the raw item must not
    // be used, so the later mouse events pass no item at all.
    QPointer<QQuickItem> fader = item("deviceFader", "outputSection");
    ASSERT_TRUE(fader);
    const double y = fader->height() / 2;
    scene->press(fader, {fader->width() / 2, y});
    scene->moveMouse(fader, {fader->width() * 0.4, y});
    // Taken after the move has written its value, so it is the last volume the drag may leave on
    // the speakers.
    const float speakers = hardwareVolume("BuiltInSpeakers");
    // The headset becomes the default mid-drag: the old fader goes, the drag writes nothing more.
    mixer->output()->select(kHeadsetOutputID);
    settle();
    ASSERT_EQ(model->outputID.get(), deviceID("USB-Headset"));
    // Destruction may need further event turns after settle(). The wait ends at its limit even if
    // the fader survives, so the expectation after it is what decides.
    support::processQtEventsUntil([&] { return fader.isNull(); }, 2);
    EXPECT_TRUE(fader.isNull());
    // Recording starts only now, because selecting the headset makes device calls of its own,
    // which would hide whether the orphaned drag still writes.
    world->recordCalls(true);
    scene->moveMouse(nullptr, {20, 40});
    scene->release(nullptr, {20, 40});
    EXPECT_TRUE(world->calls().empty());
    EXPECT_FLOAT_EQ(hardwareVolume("BuiltInSpeakers"), speakers);
    // The headset offers no volume to set, so its card shows a note in place of the level.
    EXPECT_EQ(text(item("deviceNote", "outputSection")), "音量由设备控制");
    EXPECT_FALSE(item("deviceLevel", "outputSection")->isVisible());
}

TEST_F(PanelDevicesViewTest, ALiveRowBecomesTheDefaultAtOnce) {
    showSections();
    QPointer<QQuickItem> row = item(QString("row-") + kHeadsetOutputID);
    ASSERT_TRUE(row);
    QQuickItem* button = item("rowButton", QString("row-") + kHeadsetOutputID);
    EXPECT_EQ(button->property("help").toString(), "将输出切换到USB 耳机");
    EXPECT_TRUE(button->isEnabled());
    click(button);
    // No settle() before this line: a device that is already live becomes the default within the
    // click itself, unlike the Bluetooth row, which first goes through a pending connection.
    EXPECT_EQ(model->outputID.get(), deviceID("USB-Headset"));
    EXPECT_FALSE(row.isNull()) << "not destroyed in its own handler";
    settle();
    support::processQtEventsUntil([&] { return row.isNull(); }, 2);
    EXPECT_TRUE(row.isNull()) << "the current output is never repeated";
    EXPECT_EQ(text(item("deviceName", "outputSection")), "USB 耳机");
    // The two devices trade places: the headset leaves the list for the card, and the former
    // default gets a row.
    EXPECT_NE(support::findItem(scene->root(), "row-audio:BuiltInSpeakers"), nullptr);
}

TEST_F(PanelDevicesViewTest, ABluetoothRowConnectsWithASpinnerAndItsCancel) {
    // The model is started explicitly here, since the headset has to be in the world and among the
    // shown devices before the sections are built.
    addSlowAirPods();
    start();
    const DeviceBookmark headset = showBluetoothOutput();
    // An empty ID would turn the row's name into a bare "row-" and make every lookup below
    // misleading.
    ASSERT_FALSE(headset.id.empty());
    showSections();
    settle();
    const QString name = QString("row-") + QString::fromStdString(headset.id);
    EXPECT_EQ(text(item("rowStatus", name)), "连接蓝牙");
    EXPECT_FALSE(item("rowSpinner", name)->isVisible());
    EXPECT_FALSE(item("rowCancel", name)->isVisible());

    QQuickItem* button = item("rowButton", name);
    click(button);
    // `pending` is keyed by direction, and false is the output side.
    EXPECT_TRUE(model->pending.contains(false));
    settle();
    EXPECT_TRUE(item("rowSpinner", name)->isVisible());
    QQuickItem* cancel = item("rowCancel", name);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_FALSE(button->isEnabled()) << "connecting";
    EXPECT_EQ(cancel->property("accessibleName").toString(), "取消连接 AirPods Pro");
    const QString progress = text(item("rowStatus", name));
    // How far the connection has got after settle() is not fixed, so each of the three progress
    // texts is accepted and the actual one is printed on failure.
    EXPECT_TRUE(progress == "正在连接…" || progress == "等待音频就绪…" || progress == "正在切换音频…")
        << progress.toStdString();

    click(cancel);
    // Cancelling drops the pending connection inside the click. The row's spinner and button
    // follow only after settle().
    EXPECT_FALSE(model->pending.contains(false));
    settle();
    EXPECT_FALSE(item("rowCancel", name)->isVisible());
    EXPECT_TRUE(button->isEnabled());

    // Again, until the world brings the headset into the card.
    click(button);
    settle();
    // The first settle() lets the new attempt begin, then the test clock jumps by 5 so that the
    // slow headset can finish connecting without real waiting, and the second settle() delivers
    // the result.
    time.advance(5);
    settle();
    support::processQtEventsUntil([&] { return support::findItem(scene->root(), name) == nullptr; }, 2);
    EXPECT_EQ(text(item("deviceName", "outputSection")), "AirPods Pro");
    EXPECT_EQ(support::findItem(scene->root(), name), nullptr);
}

TEST_F(PanelDevicesViewTest, AnUnpluggedWiredDeviceIsOfflineAndCannotBeClicked) {
    showSections();
    ASSERT_TRUE(world->removeDevice(deviceID("USB-Headset")));
    // The model has to look at the world again to notice the removal; only then can the row turn
    // offline.
    model->refresh(true);
    settle();
    const QString name = QString("row-") + kHeadsetOutputID;
    QQuickItem* button = item("rowButton", name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(text(item("rowStatus", name)), "离线");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->property("help").toString(), "USB 耳机 · 离线");
    // Taken after the removal and refresh, so a difference below could come only from the click.
    const AudioObjectID before = model->outputID.get();
    click(button);
    EXPECT_EQ(model->outputID.get(), before);
    EXPECT_FALSE(model->pending.contains(false));
}

TEST_F(PanelDevicesViewTest, ARefreshThatChangesNothingRendersNoFrame) {
    showSections();
    settle();
    // The frames the set-up asked for (an update request waits for the render loop's timer) come first.
    {
        QSignalSpy setUpFrames(&scene->window(), &QQuickWindow::afterRendering);
        // Each pass empties the spy and runs events for 0.1. The loop ends after the first pass
        // without a frame, so a late frame from the set-up can't be counted against the refresh
        // below.
        do {
            setUpFrames.clear();
            support::processQtEventsUntil([] { return false; }, 0.1);
        } while (!setUpFrames.isEmpty());
    }
    QSignalSpy frames(&scene->window(), &QQuickWindow::afterRendering);
    // Two separate promises are checked: the bridge applies no turn, and the window draws no
    // frame. An unneeded turn could otherwise go unnoticed when it happens to repaint nothing.
    const auto turns = mixer->output()->appliedTurns();
    model->refresh(false);
    settle();
    support::processQtEvents();
    EXPECT_EQ(mixer->output()->appliedTurns(), turns);
    EXPECT_EQ(frames.count(), 0);
    // A change does render.
    model->toggleSystemMute();
    settle();
    // The counterpart to the zero above: it proves that the spy does see frames, so the earlier
    // count means silence and not a dead connection.
    support::processQtEventsUntil([&] { return frames.count() > 0; }, 2);
    EXPECT_GT(frames.count(), 0);
}

TEST_F(PanelDevicesViewTest, TheCancelOfARowDuringASceneStopsTheScene) {
    addSlowAirPods();
    start();
    const DeviceBookmark headset = showBluetoothOutput();
    ASSERT_FALSE(headset.id.empty());
    showSections();
    // The scene is a copy of the present state with only the output replaced, so the connection to
    // the headset is what it has to wait for.
    AudioScene audioScene = model->currentSceneSnapshot("耳机");
    audioScene.outputDeviceID = headset.id;
    model->applyScene(audioScene);
    settle();
    // The slow headset keeps the scene waiting. Had it been applied at once, there would be
    // nothing left for the cancel to stop.
    ASSERT_TRUE(model->sceneToApply);
    const QString name = QString("row-") + QString::fromStdString(headset.id);
    QQuickItem* cancel = item("rowCancel", name);
    ASSERT_TRUE(cancel && cancel->isVisible());
    click(cancel);
    // Stopping only the connection would not do, since the scene would stay queued. The click
    // therefore clears the scene, its ID and the pending entries of both directions, without
    // waiting for a turn.
    EXPECT_FALSE(model->sceneToApply);
    EXPECT_FALSE(model->applyingSceneID.get());
    EXPECT_FALSE(model->pending.contains(false));
    EXPECT_FALSE(model->pending.contains(true));
}

TEST_F(PanelDevicesViewTest, WhatAssistiveTechnologiesRead) {
    showSections();
    // An item without an accessibility interface reads as two empty strings, so a control that
    // must have a name fails its comparison instead of crashing the test.
    auto read = [](QQuickItem* i) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(i);
        return a ? std::pair(a->text(QAccessible::Name), a->text(QAccessible::Description))
                 : std::pair(QString(), QString());
    };
    const std::pair<QString, QString> device = read(item("deviceButton", "outputSection"));
    EXPECT_EQ(device.first, "当前输出，MacBook Pro 扬声器");
    EXPECT_EQ(device.second, "打开设备管理");
    EXPECT_EQ(read(item("boostButton", "outputSection")),
              std::pair(QString("MacBook Pro 扬声器 音量增强"), QString("已关闭")));
    EXPECT_EQ(read(item("effectsButton", "outputSection")).first, "MacBook Pro 扬声器 音效");
    EXPECT_EQ(read(item("deviceMute", "outputSection")), std::pair(QString("输出静音"), QString("未静音")));
    EXPECT_EQ(read(item("deviceMute", "inputSection")), std::pair(QString("输入静音"), QString("未静音")));
    EXPECT_EQ(item("deviceMute", "outputSection")->property("help").toString(), "静音 · MacBook Pro 扬声器");
    EXPECT_EQ(read(item("deviceLevel", "outputSection")).first, "") << "the level is not read";
}

TEST_F(PanelDevicesViewTest, CompactModeTightensTheOutputCard) {
    // One row of expected values per mode: font pixel sizes for `name` and `digits`, item measures
    // for the rest, and `caption` for whether the caption shows while nothing is muted.
    struct Sizes {
        bool compact;
        double tile, name, digits, spacing;
        bool caption;
        double outputInset, inputInset;
    };
    // Standard comes first and compact last; the check after the loop relies on compact mode still
    // being on.
    for (const Sizes& expected :
         {Sizes{false, 36, 15, 31, 10, true, 13, 9}, Sizes{true, 28, 13, 21, 5, false, 8, 5}}) {
        const bool compact = expected.compact;
        // Only the first pass builds the scene. The second switches the mode on live items, so the
        // sizes have to react to the change and not just be right at creation.
        if (!model) showSections();
        model->updateInterface([compact](InterfaceSettings& i) { i.compact = compact; });
        settle();
        // Drawing a frame makes the layout finish; widths and positions read before it could still
        // be those of the previous mode.
        scene->grab();
        SCOPED_TRACE(compact ? "compact" : "standard");
        QQuickItem* name = item("deviceName", "outputSection");
        EXPECT_EQ(name->property("font").value<QFont>().pixelSize(), expected.name);
        EXPECT_EQ(item("levelDigits", "outputSection")->property("font").value<QFont>().pixelSize(),
                  expected.digits);
        EXPECT_EQ(item("outputTile", "outputSection")->width(), expected.tile);
        EXPECT_EQ(item("deviceCaption", "outputSection")->isVisible(), expected.caption);
        EXPECT_EQ(item("outputColumn", "outputSection")->property("spacing").toDouble(), expected.spacing);
        EXPECT_EQ(item("outputColumn", "outputSection")->y(), expected.outputInset);
        // The input card's content is taken as its last child, so an item added after it in QML
        // would shift this check to the wrong one.
        EXPECT_EQ(item("inputCard", "inputSection")->childItems().last()->y(), expected.inputInset);
    }
    // Muted, the caption comes back in compact mode.
    model->toggleSystemMute();
    settle();
    EXPECT_TRUE(item("deviceCaption", "outputSection")->isVisible());
    EXPECT_EQ(text(item("deviceCaption", "outputSection")), "输出已静音");
}

TEST_F(PanelDevicesViewTest, AnInputWithoutMuteShowsItsIconAndALongNameLeavesTheControlsTheirWidth) {
    showSections();
    // Set on the model directly; the simulated microphone itself is left as it was.
    model->inputMuteSupported = false;
    // Only the alias is changed, to a name far too long for the card, so that the name and the
    // controls compete for the same width.
    for (DeviceBookmark& b : model->preferences.edit().deviceList->devices)
        if (b.id == "audio:BuiltInMicrophone") b.alias = "会议室长桌中央那一支很长很长很长很长的全向麦克风";
    settle();
    scene->grab();
    EXPECT_FALSE(item("deviceMute", "inputSection")->isVisible());
    QQuickItem* icon = item("deviceIconPainter", "inputSection");
    ASSERT_NE(icon, nullptr);
    // The visible icon frame is two levels above its painter, which ties this lookup to the
    // nesting in QML.
    QQuickItem* frame = icon->parentItem()->parentItem();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->width(), 28);
    EXPECT_EQ(frame->height(), 28);
    // Neither side may squeeze out the other: the controls keep at least 160 and the device
    // button, which holds the name, at least 100.
    EXPECT_GE(item("devicePercentage", "inputSection")->parentItem()->width(), 160);
    EXPECT_GE(item("deviceButton", "inputSection")->width(), 100);
}

TEST_F(PanelDevicesViewTest, RowsUseTheMixerColoursAndAccentTheIconOfALiveDevice) {
    showSections();
    const auto colour = [this](ThemeColor c) {
        return ui::LookEnvironment::shared().color(c, &scene->window());
    };
    const QString row = QString("row-") + kHeadsetOutputID;
    // Looks the icon up anew at each call, since the row may be rebuilt between the live and the
    // offline check. The colour is held by the painter's parent.
    const auto iconColour = [&] {
        return item("deviceIconPainter", row)->parentItem()->property("color").value<QColor>();
    };
    EXPECT_EQ(item("rowName", row)->property("color").value<QColor>(), colour(ThemeColor::mixerSecondary));
    EXPECT_EQ(iconColour(), colour(ThemeColor::accent)) << "live";
    ASSERT_TRUE(world->removeDevice(deviceID("USB-Headset")));
    model->refresh(true);
    settle();
    EXPECT_EQ(item("rowStatus", row)->property("color").value<QColor>(), colour(ThemeColor::mixerSecondary));
    EXPECT_EQ(iconColour(), colour(ThemeColor::mixerSecondary)) << "offline";

    // A second remembered entry of the card's device is the current one among the rows: accent and "当前".
    auto& devices = model->preferences.edit().deviceList->devices;
    // Iterates over a copy, because push_back on the same vector inside the loop could reallocate
    // it and invalidate the loop's iterators.
    for (const DeviceBookmark& b : std::vector<DeviceBookmark>(devices))
        if (b.id == "audio:BuiltInSpeakers") {
            // The twin keeps every field except its ID and alias, so it still resolves to the
            // speakers, while its new ID gives it a row of its own.
            DeviceBookmark twin = b;
            twin.id = "audio:BuiltInSpeakers-twin";
            twin.alias = "书桌扬声器";
            devices.push_back(twin);
        }
    settle();
    const QString twin = "row-audio:BuiltInSpeakers-twin";
    ASSERT_NE(support::findItem(scene->root(), twin), nullptr);
    EXPECT_TRUE(item("rowCurrent", twin)->isVisible());
    EXPECT_EQ(item("rowName", twin)->property("color").value<QColor>(), colour(ThemeColor::accent));
}

} // namespace
