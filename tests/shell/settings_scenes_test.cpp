// The settings window's scene list and scene detail pages in the launched delegate, driven with the real
// mouse and keys: saving, the state lines, applying (heard on the headphones), the summary texts, a scene
// that waits for a Bluetooth headset, copying, renaming, updating and deleting through their alerts, and
// which control takes Esc.
#include "delegate_sound.h"
#include "settings_fixture.h"
#include "support/qt_scene.h"
#include "ui/settings/settings_window_controller.h"

#include <QInputMethodEvent>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using ui::SettingsSection;

// Saves, applies, edits and deletes scenes through the settings window's list and detail pages,
// and compares the view's texts with the model, the settings file and the sound heard. Most steps
// go from a simulated click or key through the view to the model, and each helper ends by settling
// the fake time, so that the view has caught up when the next line reads it. Changes made directly
// on the model need a settle of their own. A scene's id is copied to a string as soon as it is
// needed, since the vector of scenes changes when scenes are added, moved or deleted.
constexpr const char* kHeadphones = "BuiltInHeadphoneOutputDevice";
constexpr const char* kMusic = "com.apple.Music";
constexpr const char* kHeadsetAddress = "ac-de-48-23-45-67";
// The music's tone through the headphones' volume, at the application's full level.
constexpr double kDirect = 0.25 * 0.35;

// Adds to the settings fixture what the scene pages need: lookups limited to one card or alert,
// typing into fields, and a scene that stays waiting for its headset.
class SettingsScenesTest : public shelltest::SettingsFixture {
  protected:
    SettingsScenesTest() : SettingsFixture("settings-scenes") {}

    // Returns a reference into the preferences, so it shows the present list on each call and
    // should not be held across an edit. The static empty vector gives the reference something
    // lasting to point to when there is no advanced block.
    const std::vector<AudioScene>& scenes() const {
        static const std::vector<AudioScene> none;
        const auto& advanced = delegate->model->preferences->advanced;
        return advanced ? advanced->scenes : none;
    }
    // A missing item yields a marker with its name, so that a comparison fails with a readable
    // message and not with a null pointer.
    QString text(const QString& name) const {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<none: %1>").arg(name);
    }
    // An absent item counts as not shown, so a false result covers both a hidden item and one that
    // was never created.
    bool shown(const QString& name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // The music's stored level; none stored is the full level.
    static float musicIn(const std::map<std::string, AppLevel>& apps) {
        const auto music = apps.find(kMusic);
        return music != apps.end() ? music->second.volume : 1.0f;
    }
    // Hides both click overloads of the base fixture, so that clicks by name in these tests take
    // the route through clickItem, which draws a frame first.
    void click(const QString& name) { clickItem(item(name)); }
    static QString id(const AudioScene& scene) { return QString::fromStdString(scene.id); }
    // The cards repeat their items' names, so a lookup in the whole window could return another
    // scene's button. The search starts at the card of the given scene.
    QQuickItem* inCard(const QString& sceneID, const QString& name) const {
        return support::findItem(item("sceneCard_" + sceneID), name);
    }
    bool shownIn(const QString& sceneID, const QString& name) const {
        QQuickItem* found = inCard(sceneID, name);
        return found && found->isVisible();
    }

    // A real click at the item's centre once the layouts have placed it (a frame polishes them).
    void clickItem(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        support::grabItem(window().quickWindow());
        ASSERT_TRUE(target->isVisible());
        scrollTo(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window().quickWindow(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        support::settle(time);
    }
    // Replaces a text field's text by typing: a click into it, select all, the keys, then the turns.
    void type(const QString& field, const QString& keys) {
        // The field itself is a wrapper; the item that takes the keys and holds the text is found
        // inside it.
        QQuickItem* input = support::findItem(item(field), QStringLiteral("textFieldInput"));
        clickItem(input);
        QQuickWindow* w = &window().quickWindow();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        // Selecting all and deleting happens even when there are no keys to type, so an empty
        // string clears the field.
        QTest::keyClick(w, Qt::Key_Backspace);
        // Sends one event per UTF-16 unit, with the character as its text because Chinese
        // characters have no key code. A character outside the basic plane would arrive as two
        // halves, so emoji have to be entered by another way.
        for (const QChar c : keys)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        support::settle(time);
    }
    // The key goes to the window, which passes it to the item with the focus, so the field meant
    // must have been clicked or typed into before.
    void pressReturn() {
        QTest::keyClick(&window().quickWindow(), Qt::Key_Return);
        support::settle(time);
    }
    void pressEscape() {
        QTest::keyClick(&window().quickWindow(), Qt::Key_Escape);
        support::settle(time);
    }
    // One of the detail page's alerts and a button of it.
    QObject* alert(const char* name) const {
        // Works only while the detail page exists, since the page is dereferenced without a check.
        // The alert is found as a QObject child because it is not one of the page's visual items.
        return item("sceneDetailPage")->findChild<QObject*>(QString::fromLatin1(name));
    }
    QQuickItem* alertButton(const char* alertName, const char* button) const {
        // The alert's visual content is reached through its contentItem property, as a search
        // through the page's items would not find the buttons.
        auto* content = alert(alertName)->property("contentItem").value<QQuickItem*>();
        return support::findItem(content, QString::fromLatin1(button));
    }
    void openScene(const QString& sceneID) {
        controller().navigator().openScene(sceneID);
        support::settle(time);
    }
    std::string bookmarkNamed(const std::string& name) const {
        for (const DeviceBookmark& b : delegate->model->catalogEntries())
            if (b.name == name) return b.id;
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // string, so the failure is recorded and an empty id goes back to the caller.
        ADD_FAILURE() << "no remembered device " << name;
        return {};
    }
    // A scene like the current configuration whose output is the paired headset, whose audio comes 8 s
    // after it connects; applied from its card. Returns its id.
    QString applyHeadsetScene() {
        // The scan and the settle come before the name lookup, so that the headset is among the
        // remembered devices.
        delegate->model->scanBluetooth();
        support::settle(time);
        const std::string headset = bookmarkNamed("Lin的AirPods Pro");
        delegate->model->saveScene("耳机", std::nullopt);
        delegate->model->saveScene("办公", std::nullopt);
        // The scene is changed after it is saved: it is the current configuration in all but its
        // output, so applying it has to wait for the headset. The second scene stays as an
        // ordinary neighbour to compare with.
        delegate->model->preferences.edit().advanced->scenes.front().outputDeviceID = headset;
        platform::BluetoothConnectSpec slow;
        slow.after = 0.5;
        slow.audioAfter = 8;
        world->bluetooth().setConnectBehaviour(kHeadsetAddress, slow);
        // Lets the view build the cards for the two new scenes before one of their buttons is
        // looked up and clicked.
        support::settle(time);
        const QString sceneID = id(scenes().front());
        clickItem(inCard(sceneID, "sceneApplyButton"));
        return sceneID;
    }
    // Moves the clock past the debounce before reading, so that the parsed file holds the latest
    // change.
    nlohmann::json savedFile() {
        time.advance(1.0);
        support::settle(time);
        return nlohmann::json::parse(env.read(env.settingsFile()));
    }
};

TEST_F(SettingsScenesTest, SavingGivesTheCurrentConfigurationAChangedVolumeAdjustsItAndApplyingBringsItBack) {
    shelltest::DelegateSound sound{world, time};
    open(SettingsSection::scenes);
    EXPECT_TRUE(shown("scenesEmpty"));

    // Spaces only: nothing to save.
    type("sceneNameField", "   ");
    EXPECT_FALSE(item("sceneSaveButton")->isEnabled());
    type("sceneNameField", "开会");
    ASSERT_TRUE(item("sceneSaveButton")->isEnabled());
    click("sceneSaveButton");
    // Stops the test if nothing was saved, since front on an empty vector is undefined.
    ASSERT_EQ(scenes().size(), 1u);
    const QString meeting = id(scenes().front());
    EXPECT_EQ(scenes().front().name, "开会");
    EXPECT_EQ(text("sceneState_" + meeting), QStringLiteral("当前配置"));
    // Saving empties the field, which in turn switches the save button off again, so a second
    // click cannot store the scene twice.
    EXPECT_EQ(support::findItem(item("sceneNameField"), "textFieldInput")->property("text").toString(), "");
    EXPECT_FALSE(item("sceneSaveButton")->isEnabled());
    EXPECT_FALSE(shown("scenesEmpty"));

    // The scene was saved with the music at full level, so 0.5 makes the current configuration
    // differ from it and the state line must say so.
    delegate->model->setAppVolume(kMusic, 0.5f);
    support::settle(time);
    EXPECT_EQ(text("sceneState_" + meeting), QStringLiteral("已调整"));
    EXPECT_NEAR(sound.heard(kHeadphones).tone(440), 0.5 * kDirect, 2e-3);

    clickItem(inCard(meeting, "sceneApplyButton"));
    // Applying restores the full level. It may be stored as 1.0 or as no entry at all, and musicIn
    // treats the two alike.
    EXPECT_FLOAT_EQ(musicIn(delegate->model->preferences->apps), 1.0f);
    EXPECT_EQ(text("sceneState_" + meeting), QStringLiteral("当前配置"));
    // The tone doubles from 0.04375 back to 0.0875, which shows that applying reached the sound
    // and not only the preferences.
    EXPECT_NEAR(sound.heard(kHeadphones).tone(440), kDirect, 2e-3);
}

TEST_F(SettingsScenesTest, TheApplyTitleComparesTheScenesSwitchWithTheCurrentOne) {
    open(SettingsSection::scenes);
    delegate->model->saveScene("开", std::nullopt);
    // Switched off between the two saves, so the scenes differ in this setting: the first stores
    // it on, the second off.
    delegate->model->setProcessing(false);
    delegate->model->saveScene("关", std::nullopt);
    support::settle(time);
    const QString on = id(scenes()[0]);
    const QString off = id(scenes()[1]);
    struct Case {
        bool processing;
        QString on, off;
    };
    for (const Case& c :
         {Case{false, "应用并开启应用音量", "应用"}, Case{true, "应用", "应用并关闭应用音量"}}) {
        // With the switch off, applying the first scene would turn it on, so its title says so,
        // while the second changes nothing and reads plainly. With the switch on, the two change
        // places.
        delegate->model->setProcessing(c.processing);
        support::settle(time);
        EXPECT_EQ(inCard(on, "sceneApplyButton")->property("text").toString(), c.on) << c.processing;
        EXPECT_EQ(inCard(off, "sceneApplyButton")->property("text").toString(), c.off) << c.processing;
    }
    // The arrows are off at the ends and move the scene.
    EXPECT_FALSE(inCard(on, "sceneUp_" + on)->isEnabled());
    EXPECT_FALSE(inCard(off, "sceneDown_" + off)->isEnabled());
    clickItem(inCard(off, "sceneUp_" + off));
    // Checked in the model: the second of the two scenes must now come first, not just be drawn
    // above the other.
    EXPECT_EQ(id(scenes()[0]), off);
}

TEST_F(SettingsScenesTest, TheSummaryOfScenesInTheFile) {
    // The file as the product writes it, with a remembered sound card that is not plugged in and scenes
    // made from the saved one.
    delegate->model->saveScene("模板", std::nullopt);
    nlohmann::json file = savedFile();
    // A copy, because the scenes array it comes from is replaced further down.
    const nlohmann::json base = file["advanced"]["scenes"][0];
    // Builds one scene from the saved one. The optional device and volume keys are erased so that
    // leaving them out is the starting point, and the given fields are merged last so that they
    // win over the defaults set here.
    auto scene = [&](const char* id, const nlohmann::json& fields) {
        nlohmann::json s = base;
        s["id"] = s["name"] = id;
        s["systemVolume"] = 0.5;
        s["systemMuted"] = false;
        s.erase("outputDeviceID");
        s.erase("inputDeviceID");
        s.erase("inputVolume");
        s.update(fields);
        return s;
    };
    // Starts from a remembered device, so that the fields not named here stay valid, and gets an
    // id and an output of its own. Without inputUID it is an output only.
    nlohmann::json gone = file["deviceList"]["devices"][0];
    gone.update({{"id", "audio:Gone-01"}, {"name", "旧声卡"}, {"outputUID", "Gone-01"}});
    gone.erase("inputUID");
    file["deviceList"]["devices"].push_back(gone);
    file["advanced"]["scenes"] = {
        scene("no-input", nlohmann::json::object()),
        scene("muted",
              {{"systemVolume", 0.4}, {"systemMuted", true}, {"inputVolume", 0.375}, {"inputMuted", true}}),
        scene("unplugged", {{"outputDeviceID", "audio:Gone-01"}}),
        scene("unknown", {{"outputDeviceID", "audio:Nowhere"}, {"inputDeviceID", "audio:Nowhere"}}),
        scene("counts",
              {{"apps", {{"a", {{"volume", 1}, {"muted", false}}}, {"b", {{"volume", 1}, {"muted", false}}}}},
               {"boostedOutputs", {{"x", true}, {"y", false}}},
               {"multiOutput",
                {{"enabled", true}, {"devices", {"m", "n", "m"}}, {"levels", nlohmann::json::object()}}},
               {"processingEnabled", false}})};
    stop(); // which writes the file at once
    // Written only after the delegate has stopped; its own last save would otherwise replace these
    // scenes.
    env.writeSettings(file.dump());
    launch();
    // Five scenes loaded means that none of the hand-made entries was dropped, so the rows below
    // find their cards.
    ASSERT_EQ(scenes().size(), 5u);
    // A level that is no number (the file cannot hold one).
    AudioScene nan;
    nan.id = nan.name = "nan";
    nan.systemVolume = std::numeric_limits<float>::quiet_NaN();
    // Added in memory after the launch, since JSON has no number for it and a trip through the
    // file would lose the value.
    delegate->model->preferences.edit().advanced->scenes.push_back(nan);
    open(SettingsSection::scenes);

    struct Row {
        const char* scene;
        const char* line; // output or input
        QString device, value;
    };
    // An absent input volume reads as controlled by the device. 0.375 is 37.5 % and is shown
    // rounded up as 38 %. An id that is still in the device list keeps its remembered name when
    // offline, while one that is in no list gets a general text. The level that is no number
    // becomes a dash.
    const Row rows[] = {
        {"no-input", "sceneSummaryOutput", "系统输出", "50%"},
        {"no-input", "sceneSummaryInput", "系统输入", "设备控制"},
        {"muted", "sceneSummaryOutput", "系统输出", "40% · 静音"},
        {"muted", "sceneSummaryInput", "系统输入", "38% · 静音"},
        {"unplugged", "sceneSummaryOutput", "旧声卡（离线）", "50%"},
        {"unknown", "sceneSummaryOutput", "已保存设备 · 离线", "50%"},
        {"unknown", "sceneSummaryInput", "已保存设备 · 离线", "设备控制"},
        {"nan", "sceneSummaryOutput", "系统输出", "—"},
    };
    for (const Row& r : rows) {
        QQuickItem* line = support::findItem(inCard(r.scene, "sceneSummary_" + QString(r.scene)), r.line);
        ASSERT_NE(line, nullptr) << r.scene << " " << r.line;
        EXPECT_EQ(support::findItem(line, "sceneSummaryDevice")->property("text").toString(), r.device)
            << r.scene << " " << r.line;
        EXPECT_EQ(support::findItem(line, "sceneSummaryValue")->property("text").toString(), r.value)
            << r.scene << " " << r.line;
    }
    // Two applications, a and b, give 2. Of the boosted outputs x is true and y false, so 1
    // counts. The devices m, n and m again give 2, because a repeated id is counted once.
    QQuickItem* counts = inCard("counts", "sceneSummary_counts");
    EXPECT_EQ(support::findItem(counts, "sceneSummarySettings")->property("text").toString(),
              QStringLiteral("2 个应用设置 · 均衡器 0 · 增强 1"));
    EXPECT_EQ(support::findItem(counts, "sceneSummaryMultiOutput")->property("text").toString(),
              QStringLiteral("多输出开启 · 2 个设备 · 应用音量关闭"));
    EXPECT_TRUE(support::qtWarnings().empty());
}

TEST_F(SettingsScenesTest, ASceneWaitingForTheHeadsetShowsItsProgressUntilStopped) {
    open(SettingsSection::scenes);
    // The headset's audio is 8.5 s away, 0.5 to connect and 8 more, so the scene is still in
    // progress for the checks that follow.
    const QString headset = applyHeadsetScene();
    const QString office = id(scenes()[1]);
    ASSERT_EQ(delegate->model->applyingSceneID.get(), std::optional(headset.toStdString()));
    EXPECT_EQ(text("sceneState_" + headset), QStringLiteral("切换中"));
    EXPECT_TRUE(shownIn(headset, "sceneApplyIndicator"));
    EXPECT_FALSE(inCard(headset, "sceneApplyButton")->isVisible());
    // While one scene is being applied the others cannot be started, and after the stop they can
    // be again.
    EXPECT_FALSE(inCard(office, "sceneApplyButton")->isEnabled());
    EXPECT_TRUE(shown("scenesStopNote"));

    clickItem(inCard(headset, "sceneStopButton"));
    EXPECT_FALSE(delegate->model->applyingSceneID.get());
    EXPECT_TRUE(inCard(headset, "sceneApplyButton")->isVisible());
    EXPECT_FALSE(shownIn(headset, "sceneApplyIndicator"));
    EXPECT_TRUE(inCard(office, "sceneApplyButton")->isEnabled());
    EXPECT_FALSE(shown("scenesStopNote"));
    // The headset's connection ends later; nothing is applied then.
    time.advance(10);
    // Ten seconds are longer than the 8.5 the headset needs, so its late arrival falls in this
    // step and must not take up the stopped scene again.
    support::settle(time);
    EXPECT_FALSE(delegate->model->applyingSceneID.get());
    EXPECT_TRUE(support::qtWarnings().empty());
}

TEST_F(SettingsScenesTest, CopyingFromTheListOpensTheCopy) {
    open(SettingsSection::scenes);
    delegate->model->saveScene("开会", std::nullopt);
    support::settle(time);
    const QString source = id(scenes().front());
    clickItem(inCard(source, "sceneDuplicate_" + source));
    ASSERT_EQ(scenes().size(), 2u);
    const QString copy = id(scenes()[1]);
    EXPECT_NE(copy, source);
    // Copying from the list moves to the new scene's page, unlike the copy button on the detail
    // page, which stays where it is.
    EXPECT_EQ(controller().navigator().sceneID(), copy);
    EXPECT_EQ(support::findItem(item("sceneRenameField"), "textFieldInput")->property("text").toString(),
              QString::fromStdString(scenes()[1].name));
    // The name shows itself as help after the hover delay, and opens its scene.
    click("settingsBackButton");
    // The list has just come back, so a frame is drawn to place the name before the pointer is
    // moved onto it.
    support::grabItem(window().quickWindow());
    QQuickItem* name = item("sceneOpen_" + source);
    QTest::mouseMove(&window().quickWindow(), name->mapToScene(QPointF(10, 10)).toPoint());
    // Moves the fake clock past the hover delay; no real waiting is involved.
    time.advance(1.1);
    support::settle(time);
    bool helpShown = false;
    // The same text stands in the scene's card, so items below the view's root are left out. What
    // remains is the help, which is shown outside that root.
    for (QQuickItem* i : support::allItems(window().quickWindow().contentItem()))
        if (!controller().root()->isAncestorOf(i) && i->isVisible() &&
            i->property("text").toString() == QStringLiteral("开会"))
            helpShown = true;
    EXPECT_TRUE(helpShown);
    clickItem(item("sceneOpen_" + source));
    EXPECT_EQ(controller().navigator().sceneID(), source);
}

TEST_F(SettingsScenesTest, AnUnknownSceneShowsOnlyThatItIsGone) {
    open(SettingsSection::scenes);
    // No scene was saved, so the page opens for an id that the list does not have and must hide
    // the fields that would act on it.
    openScene("no-such-scene");
    EXPECT_TRUE(shown("sceneGone"));
    EXPECT_FALSE(shown("sceneRenameField"));
    EXPECT_FALSE(shown("sceneDeleteButton"));
}

TEST_F(SettingsScenesTest, RenamingTrimsCutsAndRefusesABlankName) {
    // Forty characters are the longest name that is kept, so the full name can be stored and
    // anything added to it is cut.
    const QString forty = QString(40, QChar(u'甲'));
    delegate->model->saveScene(forty.toStdString(), std::nullopt);
    open(SettingsSection::scenes);
    const QString sceneID = id(scenes().front());
    openScene(sceneID);
    // The button stays off for what would store the same name.
    for (const QString& same : {forty, "  " + forty + "  ", forty + QString(10, QChar(u'乙'))}) {
        // The second name is trimmed back to the forty characters and the third is cut from 50 to
        // 40, so all three end as the name already stored and there is nothing to rename.
        type("sceneRenameField", same);
        EXPECT_FALSE(item("sceneRenameButton")->isEnabled()) << same.toStdString();
    }
    type("sceneRenameField", "周会");
    ASSERT_TRUE(item("sceneRenameButton")->isEnabled());
    click("sceneRenameButton");
    EXPECT_EQ(scenes().front().name, "周会");

    // 50 characters of emoji clusters, committed by the input method: the first 40 are stored and shown.
    QString family = QString::fromUtf8("👨‍👩‍👧");
    // The family is one visible character made of three emoji and two joiners, 8 UTF-16 units, and
    // the headphones take 2. Fifty alternating ones are 250 units, and the first forty are 200. A
    // limit counted in units would cut far too early, perhaps in the middle of a family.
    QString fifty;
    for (int i = 0; i < 50; ++i)
        fifty += i % 2 ? family : QString::fromUtf8("🎧");
    // Clears the field and leaves the focus in it, which the input method event below depends on.
    type("sceneRenameField", "");
    QInputMethodEvent commit;
    commit.setCommitString(fifty);
    // The whole text arrives in one event, as from an input method. The helper type would split
    // each emoji into single units.
    QCoreApplication::sendEvent(window().quickWindow().focusObject(), &commit);
    support::settle(time);
    pressReturn();
    QString first40;
    for (int i = 0; i < 40; ++i)
        first40 += i % 2 ? family : QString::fromUtf8("🎧");
    EXPECT_EQ(QString::fromStdString(scenes().front().name), first40);
    EXPECT_EQ(support::findItem(item("sceneRenameField"), "textFieldInput")->property("text").toString(),
              first40);

    // Return skips the button's test: the model refuses a blank name in the banner.
    type("sceneRenameField", "   ");
    pressReturn();
    // The blank name reaches the model this way although the button would have been off, so the
    // model needs its own refusal, and the stored name must stay as it was.
    EXPECT_EQ(delegate->model->errorMessage.get(), std::optional<std::string>("请为场景输入名称。"));
    EXPECT_TRUE(shown("settingsErrorBanner"));
    EXPECT_EQ(QString::fromStdString(scenes().front().name), first40);
}

TEST_F(SettingsScenesTest, UpdatingAsksFirstAndCancelChangesNothing) {
    delegate->model->saveScene("开会", std::nullopt);
    open(SettingsSection::scenes);
    const QString sceneID = id(scenes().front());
    openScene(sceneID);
    // Makes the current configuration differ from the saved scene, so that cancelling and
    // confirming lead to different stored levels: 1.0 and 0.5.
    delegate->model->setAppVolume(kMusic, 0.5f);
    support::settle(time);
    EXPECT_EQ(text("sceneDetailState"), QStringLiteral("已调整"));

    click("sceneUpdateButton");
    ASSERT_TRUE(alert("sceneUpdateAlert")->property("visible").toBool());
    EXPECT_EQ(
        support::findItem(alert("sceneUpdateAlert")->property("contentItem").value<QQuickItem*>(),
                          "alertMessage")
            ->property("text")
            .toString(),
        QStringLiteral("将 开会 中的设备、音量与静音、应用设置、音效、多输出和应用音量开关替换为当前配置。"));
    clickItem(alertButton("sceneUpdateAlert", "alertCancel"));
    EXPECT_FALSE(alert("sceneUpdateAlert")->property("visible").toBool());
    // The stored level is read from the scene and not from the preferences, because the
    // preferences are at 0.5 either way.
    EXPECT_FLOAT_EQ(musicIn(scenes().front().apps), 1.0f);
    EXPECT_EQ(text("sceneDetailState"), QStringLiteral("已调整"));

    click("sceneUpdateButton");
    clickItem(alertButton("sceneUpdateAlert", "alertConfirm"));
    EXPECT_FLOAT_EQ(musicIn(scenes().front().apps), 0.5f);
    // Updating replaces the scene's contents in place. The id must survive, since the open page
    // finds the scene by it.
    EXPECT_EQ(scenes().front().id, sceneID.toStdString());
    EXPECT_EQ(scenes().front().name, "开会");
    EXPECT_EQ(text("sceneDetailState"), QStringLiteral("当前配置"));

    // "复制场景" stays on the page and names the copy.
    click("sceneCopyButton");
    // The source scene stays open, so the note is what tells where the copy went; its name is read
    // from the second entry, the new scene.
    EXPECT_EQ(controller().navigator().sceneID(), sceneID);
    EXPECT_EQ(
        text("sceneCopiedNote"),
        QStringLiteral("已复制为“%1”，可在场景列表查看。").arg(QString::fromStdString(scenes()[1].name)));
}

TEST_F(SettingsScenesTest, DeletingTheSceneBeingAppliedStopsItAndThePageStays) {
    open(SettingsSection::scenes);
    const QString headset = applyHeadsetScene();
    openScene(headset);
    EXPECT_EQ(text("sceneDetailState"), QStringLiteral("切换中"));
    EXPECT_TRUE(shown("sceneDetailStopNote"));
    // The scene cannot be updated while it is being applied, but deleting stays possible, and the
    // alert's text then says that the switching stops.
    EXPECT_FALSE(item("sceneUpdateButton")->isEnabled());

    click("sceneDeleteButton");
    EXPECT_EQ(support::findItem(alert("sceneDeleteAlert")->property("contentItem").value<QQuickItem*>(),
                                "alertMessage")
                  ->property("text")
                  .toString(),
              QStringLiteral("删除 耳机 并停止后续切换，已完成的设备切换会保留。"));
    clickItem(alertButton("sceneDeleteAlert", "alertConfirm"));
    // Both must be empty: the scene in progress and the one still waiting to be applied. With one
    // left over, the deleted scene could go on when the headset arrives.
    EXPECT_FALSE(delegate->model->applyingSceneID.get());
    EXPECT_FALSE(delegate->model->sceneToApply);
    EXPECT_EQ(scenes().size(), 1u);
    // The navigator still holds the deleted id, so the page stays open and shows that the scene is
    // gone until the back button is used.
    EXPECT_TRUE(controller().navigator().showsScene());
    EXPECT_TRUE(shown("sceneGone"));

    click("settingsBackButton");
    // The card must be gone altogether and not just hidden, hence the comparison with null and not
    // a visibility check.
    EXPECT_EQ(item("sceneCard_" + headset), nullptr);
    EXPECT_NE(item("sceneCard_" + id(scenes().front())), nullptr);
    EXPECT_TRUE(support::qtWarnings().empty());
}

TEST_F(SettingsScenesTest, ARecordingRecorderAndAnOpenAlertTakeEscBeforeThePage) {
    delegate->model->saveScene("开会", std::nullopt);
    open(SettingsSection::scenes);
    const QString sceneID = id(scenes().front());
    openScene(sceneID);

    // Esc belongs to the innermost thing that is active. With the recorder recording, the first
    // press ends the recording and must leave the page open.
    click("sceneRecorder_" + sceneID);
    ASSERT_TRUE(item("sceneRecorder_" + sceneID)->property("recording").toBool());
    pressEscape();
    EXPECT_FALSE(item("sceneRecorder_" + sceneID)->property("recording").toBool());
    EXPECT_TRUE(controller().navigator().showsScene());

    click("sceneDeleteButton");
    ASSERT_TRUE(alert("sceneDeleteAlert")->property("visible").toBool());
    // Here Esc closes the alert. The scene still being in the list afterwards shows that it counts
    // as cancel and not as confirm.
    pressEscape();
    EXPECT_FALSE(alert("sceneDeleteAlert")->property("visible").toBool());
    EXPECT_TRUE(controller().navigator().showsScene());
    EXPECT_EQ(scenes().size(), 1u);

    // With no recorder and no alert left to take it, the same key now leaves the scene.
    pressEscape();
    EXPECT_FALSE(controller().navigator().showsScene());
}

TEST_F(SettingsScenesTest, TheDetailShowsTheSummaryAndTheSavedMultiOutputDevicesOnePerId) {
    delegate->model->saveScene("开会", std::nullopt);
    delegate->model->saveScene("多输出", std::nullopt);
    const std::string headphones = "audio:BuiltInHeadphoneOutputDevice";
    std::string headphonesName;
    // The expected name comes from the catalog, so the test does not depend on how a display name
    // is put together.
    for (const DeviceBookmark& b : delegate->model->catalogEntries())
        if (b.id == headphones) headphonesName = b.displayName();
    ASSERT_FALSE(headphonesName.empty());
    {
        // The reference points into the vector of scenes, so the block ends its use before the
        // window opens and anything else touches the list.
        AudioScene& s = delegate->model->preferences.edit().advanced->scenes[1];
        s.systemVolume = 0.4f;
        s.systemMuted = true;
        s.inputVolume = std::nullopt;
        s.processingEnabled = true;
        s.multiOutput.enabled = false;
        // The headphones are listed twice and have no level, and the missing device has 0.25. The
        // page should make two lines of this, with 1.0 for the device that has no level of its
        // own.
        s.multiOutput.devices = {headphones, "audio:Gone", headphones};
        s.multiOutput.levels = {{"audio:Gone", 0.25f}};
    }
    open(SettingsSection::scenes);
    const QString plain = id(scenes()[0]);
    const QString multi = id(scenes()[1]);
    // Only the active scene has a state line.
    EXPECT_FALSE(shownIn(plain, "sceneState_" + plain));
    // The second scene was saved last and is the active one, so its card has the line.
    EXPECT_TRUE(shownIn(multi, "sceneState_" + multi));
    openScene(plain);
    // This scene has no multi-output devices saved, so the card for them does not appear at all.
    EXPECT_FALSE(shown("sceneMultiOutputCard"));
    click("sceneCopyButton");
    ASSERT_TRUE(shown("sceneCopiedNote"));

    // Another scene while the page stays: its name in the field, the note gone.
    openScene(multi);
    // The page is reused for the other scene, so the note about the earlier copy has to be cleared
    // and must not be carried along.
    EXPECT_FALSE(shown("sceneCopiedNote"));
    EXPECT_EQ(support::findItem(item("sceneRenameField"), "textFieldInput")->property("text").toString(),
              QStringLiteral("多输出"));
    QQuickItem* summary = item("sceneDetailSummary");
    // The output and input lines use the same names for their parts, so the line is found first
    // and the part inside it.
    auto line = [&](const char* scope, const char* part) {
        return support::findItem(support::findItem(summary, scope), part)->property("text").toString();
    };
    EXPECT_EQ(line("sceneSummaryOutput", "sceneSummaryValue"), QStringLiteral("40% · 静音"));
    EXPECT_EQ(line("sceneSummaryInput", "sceneSummaryValue"), QStringLiteral("设备控制"));
    EXPECT_EQ(support::findItem(summary, "sceneSummaryMultiOutput")->property("text").toString(),
              QStringLiteral("多输出关闭 · 2 个设备 · 应用音量开启"));

    ASSERT_TRUE(shown("sceneMultiOutputCard"));
    struct Line {
        std::string id;
        QString name;
        bool offline;
        double level;
    };
    const Line lines[] = {{headphones, QString::fromStdString(headphonesName), false, 1.0},
                          {"audio:Gone", QStringLiteral("已保存设备"), true, 0.25}};
    int shownLines = 0;
    // The prefix ends in an underscore, so it matches the rows named after a device id and leaves
    // out their inner parts, such as the name and the level.
    for (QQuickItem* i : support::allItems(item("sceneMultiOutputCard")))
        if (i->objectName().startsWith("sceneMultiOutput_") && i->isVisible()) ++shownLines;
    EXPECT_EQ(shownLines, 2) << "one line per id";
    for (const Line& l : lines) {
        // Adds the device id to any failure below, as the same checks run for both lines.
        SCOPED_TRACE(l.id);
        QQuickItem* row = item("sceneMultiOutput_" + QString::fromStdString(l.id));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(support::findItem(row, "sceneMultiOutputName")->property("text").toString(), l.name);
        EXPECT_EQ(support::findItem(row, "sceneMultiOutputOffline")->isVisible(), l.offline);
        EXPECT_DOUBLE_EQ(support::findItem(row, "sceneMultiOutputLevel")->property("value").toDouble(),
                         l.level);
    }
    EXPECT_TRUE(support::qtWarnings().empty());
}

} // namespace
