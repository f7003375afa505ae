// The disconnect-protection, call-ducking and multi-output pages in the launched delegate's settings window,
// driven with the real mouse: each control reaching the model or the file, and what it changes heard on the
// simulated devices.
#include "platform/qt/accessibility_options.h"
#include "platform/sim/sim_applications.h"
#include "shell/delegate_sound.h"
#include "shell/settings_fixture.h"
#include "support/qt_scene.h"
#include "ui/devices/application_chooser.h"
#include "ui/kit/panel_menu.h"

#include <QPointer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using ui::DeviceSettingsTab;
using ui::SettingsSection;

// Identifiers the simulated world is queried with: three output devices and two applications. They
// must match what the fixture sets up, since a UID that isn't there gives a failed lookup and not
// a new device.
constexpr const char* kHeadphones = "BuiltInHeadphoneOutputDevice";
constexpr const char* kSpeakers = "BuiltInSpeakerDevice";
constexpr const char* kDisplay = "DisplayAudio:UltraView27:6E2D";
constexpr const char* kMusic = "com.apple.Music";
constexpr const char* kMeeting = "com.tencent.meeting";

// Builds the identifier under which the model, the saved file and the pages' object names know a
// device, so kSpeakers becomes "audio:BuiltInSpeakerDevice". The simulated world takes the bare
// UID instead, and the two are not interchangeable.
std::string bookmarkID(const char* uid) {
    return std::string("audio:") + uid;
}

// Shared base of the tests below: it finds items by object name, moves the real mouse over them,
// and reads the outcome from three sides, namely the model, the saved file and the sound arriving
// at a device. After a step that changes something, the virtual time has to settle before the
// items are read.
class DeviceSettingsViewsTest : public shelltest::SettingsFixture {
  protected:
    DeviceSettingsViewsTest() : SettingsFixture("device-pages") {}
    // The base goes first, and the option is set before settling, so whatever moves during that
    // settling already follows it.
    void SetUp() override {
        SettingsFixture::SetUp();
        // The switches' knobs move at once: no animation runs on the wall clock beside the virtual one (the
        // look's reset puts the option back).
        platform::qt::AccessibilityOptions::shared().setReduceMotion(true);
        support::settle(time);
    }

    AppModel& model() const { return *delegate->model; }
    // Looks for a name inside one named owner, because rows and cards repeat the same inner names:
    // "multiOutputTick" exists in several cards. A missing owner or part gives nullptr, which many
    // callers dereference straight away, so a renamed item stops the test there.
    QQuickItem* part(const QString& owner, const QString& name) const {
        QQuickItem* o = item(owner);
        return o ? support::findItem(o, name) : nullptr;
    }
    QString text(const QString& name) const {
        QQuickItem* i = item(name);
        return i ? i->property("text").toString() : QStringLiteral("<none>");
    }
    // The call-ducking page's "添加" menu.
    ui::PanelMenu* addMenu() const {
        // The menu is looked up below the page item each time. It belongs to that page, so a
        // pointer kept from before leaving the page must be fetched again after coming back.
        QQuickItem* page = item("callDuckingPage");
        return page ? page->findChild<ui::PanelMenu*>(QStringLiteral("addCallAppMenu")) : nullptr;
    }
    // Clicks the row of an open menu with exactly that text.
    void choose(ui::PanelMenu* m, const QString& rowText) {
        // A failed assertion here leaves just this helper; the calling test carries on with
        // nothing chosen.
        ASSERT_TRUE(m && m->isOpen());
        // The index runs over all rows, including those that are not items, because rowRect counts
        // the same way. An index into the result of menuTexts could point at another row.
        const auto& rows = m->rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].text != rowText) continue;
            // The menu lives in a window of its own, so the events go there and the row's centre
            // is taken in that window's coordinates, not in those of the settings window.
            QQuickWindow& w = m->window()->quickWindow();
            const QPoint centre = m->rowRect(static_cast<int>(i)).center().toPoint();
            QTest::mouseMove(&w, centre);
            QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, centre);
            support::settle(time);
            return;
        }
        // Reached when no row has the text. It records a failure and returns, leaving the menu
        // open.
        ADD_FAILURE() << "no menu row " << rowText.toStdString();
    }
    // Keeps the order of the menu but drops rows of other kinds, so the result can be compared
    // with the plain list of choices.
    QStringList menuTexts(ui::PanelMenu* m) const {
        QStringList out;
        for (const ui::PanelMenuRow& r : m->rows())
            if (r.kind == ui::PanelMenuRow::Kind::item) out.push_back(r.text);
        return out;
    }
    // A fader moved with the mouse to a fraction of its track.
    void dragFader(QQuickItem* fader, double fraction) {
        // The press lands in the middle of the fader and the release at the given fraction. With a
        // width of 200 and a fraction of 0.6 the mouse goes from x = 100 to x = 120. Points are
        // rounded to whole pixels, so callers check a range or a step and not the exact fraction.
        ASSERT_NE(fader, nullptr);
        // Scrolling comes before the points are computed: it shifts the item in the scene, and
        // points taken earlier would miss it.
        scrollTo(fader);
        QQuickWindow& w = window().quickWindow();
        const double y = fader->height() / 2;
        const QPoint from = fader->mapToScene(QPointF(fader->width() / 2, y)).toPoint();
        const QPoint to = fader->mapToScene(QPointF(fader->width() * fraction, y)).toPoint();
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&w, to);
        QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, to);
        support::settle(time);
    }
    // Reads a property of the device's output scope from the simulated world. If there is no value
    // the result is T(-1): -1 for a Float32, but 4294967295 for a UInt32. Neither is a normal
    // volume or mute value.
    template <class T> T output(const char* uid, AudioObjectPropertySelector selector) const {
        return world
            ->valueAs<T>(world->deviceWithUID(uid),
                         {selector, kAudioObjectPropertyScopeOutput, kAudioObjectPropertyElementMain})
            .value_or(T(-1));
    }
    // Lets one second of virtual time pass before reading, so that a write put off by a short
    // delay has reached the disk. Content that isn't valid JSON makes parse throw, which fails the
    // test.
    nlohmann::json savedFile() {
        time.advance(1.0);
        support::settle(time);
        return nlohmann::json::parse(env.read(env.settingsFile()));
    }
    // Returns a copy of the settings in force at that moment. Call it again after a change, and
    // don't keep a reference into the result beyond the statement, as the copy is gone by then.
    const AdvancedPreferences advanced() const { return model().effectiveAdvanced(); }

    // Listens to what a given device plays; tone(440) is used below as the measure of the music
    // and tone(300) as that of the call.
    shelltest::DelegateSound sound{world, time};
};

// ---- Disconnect protection ----

TEST_F(DeviceSettingsViewsTest, ProtectionTurnedOnFromThePageKeepsTheSpeakersSilentUntilTheSoundIsRestored) {
    open(SettingsSection::devices, DeviceSettingsTab::protection);
    EXPECT_EQ(text("protectionSummaryStatus"),
              QStringLiteral("开启后默认保护耳机，可单独关闭不需要的设备。"));
    click(QStringLiteral("protectionSwitch"));
    ASSERT_TRUE(model().protectionSettings().enabled);
    const auto& protectedIDs = model().protectionSettings().deviceIDs;
    // The switch alone was clicked, so the headphones can have entered the list just through the
    // default choice.
    EXPECT_NE(std::find(protectedIDs.begin(), protectedIDs.end(), bookmarkID(kHeadphones)),
              protectedIDs.end())
        << "headphones are protected by default";
    EXPECT_TRUE(
        part("protectionRow_" + QString::fromStdString(bookmarkID(kHeadphones)), "protectionRowSwitch")
            ->property("checked")
            .toBool());
    EXPECT_TRUE(text("protectionSummaryStatus").startsWith(QStringLiteral("已保护 ")));
    EXPECT_FALSE(item("protectionBanner")->isVisible());

    // Volume and mute are noted before protection acts on the speakers. They are the values that
    // must be back after the sound is restored.
    const float speakerVolume = output<Float32>(kSpeakers, fourcc("volm"));
    const UInt32 speakerMute = output<UInt32>(kSpeakers, fourcc("mute"));
    // Armed while the music plays on the headphones, then unplugged.
    model().refresh(true);
    // Proves that the music really plays on the headphones beforehand; without it, silence from
    // the speakers later would prove nothing.
    EXPECT_GT(sound.heard(kHeadphones).tone(440), 0.05);
    model().refresh(true);
    ASSERT_TRUE(world->removeDevice(world->deviceWithUID(kHeadphones)));
    // The removal is followed by a refresh, which lets the model see that the device has gone and
    // start holding the sound.
    model().refresh(true);
    support::settle(time);
    ASSERT_TRUE(model().protectionActive());
    EXPECT_TRUE(item("protectionBanner")->isVisible());
    // The limit is 500 times below the 0.05 that counts as audible here, so a merely lowered tone
    // would fail.
    EXPECT_LT(sound.heard(kSpeakers).tone(440), 1e-4) << "nothing from the speakers";

    // The button removes its own banner.
    click(QStringLiteral("resumeButton"));
    EXPECT_FALSE(model().protectionActive());
    EXPECT_FALSE(item("protectionBanner")->isVisible());
    // Silence must leave no trace in the device: both the volume and the mute flag have to equal
    // the values read before the unplugging.
    EXPECT_FLOAT_EQ(output<Float32>(kSpeakers, fourcc("volm")), speakerVolume);
    EXPECT_EQ(output<UInt32>(kSpeakers, fourcc("mute")), speakerMute);
    EXPECT_GT(sound.heard(kSpeakers).tone(440), 0.05) << "the speakers play again";
    // A button that removes the banner it sits in could leave bindings or handlers working on
    // items that are gone; Qt would report that as a warning.
    EXPECT_TRUE(support::qtWarnings().empty());
}

TEST_F(DeviceSettingsViewsTest, AKindCorrectionMovesTheRowToTheClosedOtherOutputsAndBack) {
    open(SettingsSection::devices, DeviceSettingsTab::protection);
    // The row keeps this name in both lists. Its place is therefore told by its ancestor, and the
    // row is looked up anew after each move instead of being held by pointer.
    const QString row = "protectionRow_" + QString::fromStdString(bookmarkID(kHeadphones));
    QQuickItem* others = item("otherOutputsList");
    ASSERT_NE(item(row), nullptr);
    EXPECT_FALSE(others->isAncestorOf(item(row)));
    EXPECT_TRUE(part(row, "protectionStatusLine")->property("text").toString().startsWith("耳机 · "));
    // The starting count is remembered, so the checks below speak of one more or one less and
    // don't depend on how many headphones the world has.
    const int headphones = text("headphoneCount").toInt();

    // Opens the row's own kind menu and picks a choice. The row and its menu are found afresh on
    // each call, because a correction moves the row to the other list.
    auto correct = [&](const QString& choice) {
        click(part(row, "protectionKindMenu"), row);
        auto* kinds = item(row)->findChild<ui::PanelMenu*>(QStringLiteral("protectionKindChoices"));
        EXPECT_EQ(menuTexts(kinds), (QStringList{"设为耳机", "设为其他设备", "恢复自动识别"}));
        choose(kinds, choice);
    };
    correct(QStringLiteral("设为其他设备"));
    const auto overrides = model().protectionSettings().headphoneOverrides;
    ASSERT_TRUE(overrides);
    // False here means "not headphones". The lookup uses at(), so a missing entry throws and isn't
    // mistaken for false.
    EXPECT_EQ(overrides->at(bookmarkID(kHeadphones)), false);
    EXPECT_EQ(text("headphoneCount").toInt(), headphones - 1);
    ASSERT_NE(item(row), nullptr);
    EXPECT_TRUE(others->isAncestorOf(item(row)));
    // The row exists but isn't visible: Qt Quick counts an item as invisible when one of its
    // ancestors is.
    EXPECT_FALSE(item(row)->isVisible()) << "the section is still closed";
    QQuickItem* button = item("otherOutputsButton");
    // The open or closed state is also read through the accessibility interface, which is what a
    // screen reader would announce.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description), "已收起");

    click(button, "otherOutputsButton");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description), "已展开");
    ASSERT_TRUE(item(row)->isVisible());
    EXPECT_TRUE(part(row, "protectionStatusLine")->property("text").toString().startsWith("其他音频设备 · "));

    // Another tab and back: the section is closed again.
    controller().navigator().selectDeviceTab(2);
    support::settle(time);
    controller().navigator().selectDeviceTab(3);
    support::settle(time);
    // The old page's items go as the event loop would let them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Lookups go by name, so the old page's items have to be deleted first; otherwise the row
    // found could still be the one from the earlier visit.
    EXPECT_FALSE(item(row)->isVisible());
    click(QStringLiteral("otherOutputsButton"));
    // The earlier pointer belongs to the page that was just deleted, so the list must be fetched
    // again before it is used.
    others = item("otherOutputsList");
    ASSERT_TRUE(item(row)->isVisible());
    // A frame lays the opened section out, as one comes before any click of a person.
    support::grabItem(window().quickWindow());

    correct(QStringLiteral("恢复自动识别"));
    EXPECT_FALSE(others->isAncestorOf(item(row)));
    EXPECT_EQ(text("headphoneCount").toInt(), headphones);
    EXPECT_TRUE(part(row, "protectionStatusLine")->property("text").toString().startsWith("耳机 · "));
    EXPECT_TRUE(support::qtWarnings().empty());
}

// Starts from a mixed set, with the hint hidden and the other outputs shown, then forces the two
// extremes by giving all outputs the same kind.
TEST_F(DeviceSettingsViewsTest, TheHintShowsWithoutHeadphonesAndTheOtherOutputsOnlyWhenThereAreAny) {
    open(SettingsSection::devices, DeviceSettingsTab::protection);
    EXPECT_FALSE(item("noHeadphonesHint")->isVisible());
    EXPECT_TRUE(item("otherOutputsSection")->isVisible());
    // Taken as a copy, so the loop below, which changes the model for each entry, walks over a
    // list that stays put.
    const std::vector<DeviceBookmark> outputs = model().outputBookmarks();
    for (bool headphones : {false, true}) {
        SCOPED_TRACE(headphones ? "all headphones" : "no headphones");
        for (const DeviceBookmark& b : outputs)
            model().setProtectionHeadphoneOverride(b.id, headphones);
        support::settle(time);
        // With five outputs, say, the first round expects 0 headphones, the hint and the other
        // section; the second expects 5 and neither of the two.
        EXPECT_EQ(text("headphoneCount").toInt(), headphones ? static_cast<int>(outputs.size()) : 0);
        EXPECT_EQ(item("noHeadphonesHint")->isVisible(), !headphones);
        EXPECT_EQ(item("otherOutputsSection")->isVisible(), !headphones);
    }
    EXPECT_TRUE(support::qtWarnings().empty());
}

// ---- Call ducking ----

TEST_F(DeviceSettingsViewsTest, CallAppsComeFromTheMenuOrTheChooserAndAReAddedOneGoesLast) {
    // The bundle is registered before the page and the chooser are opened, and it lies one folder
    // below /Applications to cover the nested search.
    platform::BundleSpec zoom;
    zoom.path = "/Applications/Utilities/Zoom.app";
    zoom.info["CFBundleIdentifier"] = std::string("us.zoom.xos");
    world->applications().addBundle(zoom);
    open(SettingsSection::calls);
    EXPECT_FALSE(item("callDuckingSwitch")->property("checked").toBool());
    EXPECT_EQ(text("callDuckingPercent"), "25%");
    EXPECT_DOUBLE_EQ(item("callDuckingSlider")->property("value").toDouble(), 0.25);
    EXPECT_TRUE(item("noCallApps")->isVisible());

    ui::PanelMenu* add = addMenu();
    ASSERT_NE(add, nullptr);
    click(QStringLiteral("addCallApp"));
    ASSERT_TRUE(add->isOpen());
    const QStringList offered = menuTexts(add);
    EXPECT_TRUE(offered.contains("腾讯会议"));
    EXPECT_TRUE(offered.contains("音乐"));
    // The row that leads to the chooser comes last, after the applications.
    EXPECT_EQ(offered.back(), "选择其他应用…");
    for (const AudioApp& app : model().apps.get())
        if (app.isSystemService) {
            EXPECT_FALSE(offered.contains(QString::fromStdString(app.name))) << app.name;
        }
    // The picks are meeting, music, meeting. The list grows to two and the third pick moves the
    // meeting behind the music instead of adding it twice, which leaves music, meeting.
    choose(add, "腾讯会议");
    click(QStringLiteral("addCallApp"));
    choose(add, "音乐");
    click(QStringLiteral("addCallApp"));
    choose(add, "腾讯会议");
    EXPECT_EQ(advanced().callDucking->triggerAppIDs, (std::vector<std::string>{kMusic, kMeeting}));
    EXPECT_FALSE(item("noCallApps")->isVisible());

    // The chooser lists the bundles under /Applications, one folder down too.
    click(QStringLiteral("addCallApp"));
    choose(add, "选择其他应用…");
    // A QPointer turns null when its object is deleted. A plain pointer couldn't show later that
    // the chooser has gone.
    QPointer<ui::ApplicationChooser> chooser = window().quickWindow().findChild<ui::ApplicationChooser*>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(chooser->window().isVisible());
    EXPECT_EQ(chooser->window().parentWindow(), &window());
    EXPECT_EQ(chooser->names(), (QStringList{"Brevaly", "Google Chrome", "TencentMeeting", "Zoom"}));
    QQuickWindow& chooserWindow = chooser->window().quickWindow();
    QQuickItem* confirm = support::findItem(chooserWindow.contentItem(), "chooserConfirm");
    EXPECT_FALSE(confirm->isEnabled()) << "nothing selected";
    // Entries count from 0 in the order of the names just checked, so entry 3 is Zoom. A further
    // bundle sorted before it would shift this number.
    QQuickItem* entry = support::findItem(chooserWindow.contentItem(), "applicationEntry_3");
    ASSERT_NE(entry, nullptr);
    // The chooser is a separate window, so the click is sent to it directly, at a point mapped
    // into its own scene.
    QTest::mouseClick(&chooserWindow, Qt::LeftButton, Qt::NoModifier,
                      entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
    support::settle(time);
    ASSERT_TRUE(confirm->isEnabled());
    // The page is left before the chooser ends: the identifier is still added.
    controller().navigator().selectSection(0);
    support::settle(time);
    QTest::mouseClick(&chooserWindow, Qt::LeftButton, Qt::NoModifier,
                      confirm->mapToScene(QPointF(confirm->width() / 2, confirm->height() / 2)).toPoint());
    support::settle(time);
    EXPECT_TRUE(chooser.isNull()) << "it went once it ended";
    EXPECT_EQ(advanced().callDucking->triggerAppIDs.back(), "us.zoom.xos");

    // Names: the listed application's, the bundle's file name, else the bare identifier.
    model().setCallDucking(CallDuckingChange::addCallApp("org.example.gone"));
    controller().navigator().selectSection(5);
    support::settle(time);
    // Coming back to the section gives a new page, and the menu pointer from the first visit must
    // not be used again.
    add = addMenu();
    // Zoom was added from its bundle and takes its name from Zoom.app; the music app carries its
    // listed name; the third identifier matches nothing and is shown as it is.
    EXPECT_EQ(part("callAppRow_us.zoom.xos", "callAppName")->property("text").toString(), "Zoom");
    EXPECT_EQ(part("callAppRow_com.apple.Music", "callAppName")->property("text").toString(), "音乐");
    EXPECT_EQ(part("callAppRow_org.example.gone", "callAppName")->property("text").toString(),
              "org.example.gone");

    // A cancelled chooser adds nothing; "minus.circle" removes its own row.
    click(QStringLiteral("addCallApp"));
    choose(add, "选择其他应用…");
    auto* second = window().quickWindow().findChild<ui::ApplicationChooser*>();
    ASSERT_NE(second, nullptr);
    QTest::keyClick(&second->window().quickWindow(), Qt::Key_Escape);
    support::settle(time);
    // Still four: music, meeting, Zoom and the unknown identifier. The escape key ended the
    // chooser without adding a fifth.
    EXPECT_EQ(advanced().callDucking->triggerAppIDs.size(), 4u);
    click(part("callAppRow_org.example.gone", "removeCallApp"), "removeCallApp");
    EXPECT_EQ(advanced().callDucking->triggerAppIDs,
              (std::vector<std::string>{kMusic, kMeeting, "us.zoom.xos"}));
    EXPECT_EQ(item("callAppRow_org.example.gone"), nullptr);
    EXPECT_TRUE(support::qtWarnings().empty());
}

TEST_F(DeviceSettingsViewsTest, TheSliderStoresStepsOfFiveAndTheTextFollowsTheStoredLevel) {
    open(SettingsSection::calls);
    QQuickItem* slider = item("callDuckingSlider");
    dragFader(slider, 0.6);
    const float dragged = advanced().callDucking->remainingVolume;
    // A multiple of 0.05 times 20 is a whole number, as 0.6 gives 12, so this checks the step
    // without fixing which pixel the mouse reached.
    EXPECT_FLOAT_EQ(dragged * 20, std::round(dragged * 20)) << dragged;
    EXPECT_EQ(text("callDuckingPercent"), QString::number(static_cast<int>(dragged * 100.0f)) + "%");

    // In order: 0.125 lies halfway between two steps and goes up to 0.15; 1.7 is held at 1.0; 0.35
    // is already a step and stays. NaN must be ignored, so it expects the 0.35 of the case before
    // it, and the order of the cases matters.
    struct Case {
        double moved;
        float stored;
        const char* shown;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{0.125, 0.15f, "15%"}, Case{1.7, 1.0f, "100%"}, Case{0.35, 0.35f, "35%"},
                          Case{nan, 0.35f, "35%"}}) {
        SCOPED_TRACE(c.moved);
        // Emits the slider's signal directly, since a mouse on the track can't deliver values such
        // as 1.7 or NaN.
        QMetaObject::invokeMethod(slider, "moved", Q_ARG(double, c.moved));
        support::settle(time);
        EXPECT_FLOAT_EQ(advanced().callDucking->remainingVolume, c.stored);
        EXPECT_EQ(text("callDuckingPercent"), c.shown);
    }
    EXPECT_FLOAT_EQ(savedFile().at("advanced").at("callDucking").at("remainingVolume").get<float>(), 0.35f);

    // A stored level that is no number shows the default.
    model().preferences.edit().advanced->callDucking->remainingVolume =
        std::numeric_limits<float>::quiet_NaN();
    model().setProcessing(false);
    support::settle(time);
    // A stored NaN is treated differently from a moved one: the moved one left 35% standing,
    // whereas here there is no usable level left and the default of 25% appears in both text and
    // slider.
    EXPECT_EQ(text("callDuckingPercent"), "25%");
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 0.25);
    EXPECT_TRUE(item("processingWarning")->isVisible());
}

TEST_F(DeviceSettingsViewsTest, DuringACallThePlayerIsHeardLoweredUntilDuckingIsPaused) {
    open(SettingsSection::calls);
    // The undisturbed level is measured first, and the later checks are relative to it. At a level
    // of 0.1, ducking would have to give 0.025 and pausing 0.1, each within 0.003.
    const double direct = sound.heard(kHeadphones).tone(440);
    ASSERT_GT(direct, 0.05);
    EXPECT_FALSE(item("pauseCallDucking")->isVisible());
    click(QStringLiteral("addCallApp"));
    choose(addMenu(), "腾讯会议");
    click(QStringLiteral("callDuckingSwitch"));
    ASSERT_TRUE(advanced().callDucking->enabled);
    // The refresh lets the model notice the running call; the sound is measured after that.
    model().refresh(true);
    support::settle(time);
    ASSERT_TRUE(model().callState->active);
    EXPECT_NEAR(sound.heard(kHeadphones).tone(440), 0.25 * direct, 3e-3) << "lowered to 25 %";
    // The call and the music play on the same device, so the two tones are looked at separately to
    // show that ducking doesn't lower the whole mix.
    EXPECT_GT(sound.heard(kHeadphones).tone(300), 0.02) << "the call itself keeps its level";

    ASSERT_TRUE(item("pauseCallDucking")->isVisible());
    EXPECT_EQ(text("pauseCallDucking"), "暂停本次通话降音");
    click(QStringLiteral("pauseCallDucking"));
    EXPECT_TRUE(model().callState->paused);
    EXPECT_EQ(text("pauseCallDucking"), "恢复通话降音");
    EXPECT_NEAR(sound.heard(kHeadphones).tone(440), direct, 3e-3) << "full level while paused";
}

TEST_F(DeviceSettingsViewsTest, TheWarningShowsOnlyWhileProcessingIsOff) {
    open(SettingsSection::calls);
    // Going on, off and on again covers both directions: the warning must appear and also
    // disappear.
    for (bool processing : {true, false, true}) {
        model().setProcessing(processing);
        support::settle(time);
        EXPECT_EQ(item("processingWarning")->isVisible(), !processing) << processing;
    }
    EXPECT_TRUE(support::qtWarnings().empty());
}

// ---- Multi-output ----

TEST_F(DeviceSettingsViewsTest, ThreeTickedOutputsAreHeardAndAFaderLowersItsOwnDevice) {
    open(SettingsSection::devices, DeviceSettingsTab::multi);
    EXPECT_EQ(text("multiOutputSummary"), "已选 0 个 · 在线 0 个 · 离线 0 个");
    // Object name of a device's card, for example "multiOutputCard_audio:BuiltInSpeakerDevice".
    auto card = [&](const char* uid) { return "multiOutputCard_" + QString::fromStdString(bookmarkID(uid)); };

    // On with one: refused, the switch stays off.
    click(part(card(kHeadphones), "multiOutputTick"), card(kHeadphones));
    EXPECT_TRUE(part(card(kHeadphones), "multiOutputFader")->isVisible()) << "a picked card has its fader";
    EXPECT_FALSE(part(card(kSpeakers), "multiOutputFader")->isVisible());
    click(QStringLiteral("multiOutputSwitch"));
    EXPECT_EQ(model().errorMessage.get(), std::optional<std::string>("请先勾选至少两个输出设备。"));
    // The switch must show the model's state after the refusal, not the position the click would
    // have given it.
    EXPECT_FALSE(item("multiOutputSwitch")->property("checked").toBool());
    click(QStringLiteral("settingsErrorClose"));

    for (const char* uid : {kSpeakers, kDisplay})
        click(part(card(uid), "multiOutputTick"), card(uid));
    click(QStringLiteral("multiOutputSwitch"));
    ASSERT_TRUE(advanced().multiOutput.enabled);
    EXPECT_EQ(text("multiOutputSummary"), "已选 3 个 · 在线 3 个 · 离线 0 个");
    EXPECT_EQ(part(card(kSpeakers), "multiOutputPercent")->property("text").toString(), "100%");
    // Levels with all three faders at their starting position, kept per device so each is later
    // compared with itself.
    std::map<std::string, double> heard;
    for (const char* uid : {kHeadphones, kSpeakers, kDisplay}) {
        heard[uid] = sound.heard(uid).tone(440);
        EXPECT_GT(heard[uid], 0.01) << uid;
    }

    // The helper presses in the middle, so with a fraction of 0.5 press and release fall on the
    // same point. The drop from 100% comes from where the fader is pressed, not from a distance
    // travelled.
    dragFader(part(card(kSpeakers), "multiOutputFader"), 0.5);
    const float level = advanced().multiOutput.levels.at(bookmarkID(kSpeakers));
    EXPECT_GT(level, 0.3f);
    EXPECT_LT(level, 0.7f);
    // The stored level acts as a plain factor on the sound: at 0.5 the speakers must give half
    // their earlier tone.
    EXPECT_NEAR(sound.heard(kSpeakers).tone(440) / heard[kSpeakers], level, 0.03);
    EXPECT_NEAR(sound.heard(kDisplay).tone(440), heard[kDisplay], 2e-3) << "the others keep theirs";

    // Unticked down to one: off.
    click(part(card(kDisplay), "multiOutputTick"), card(kDisplay));
    // Two outputs remain, which is the minimum, so it stays on; the next untick leaves one and
    // switches it off.
    EXPECT_TRUE(advanced().multiOutput.enabled);
    click(part(card(kSpeakers), "multiOutputTick"), card(kSpeakers));
    EXPECT_FALSE(advanced().multiOutput.enabled);
    EXPECT_FALSE(item("multiOutputSwitch")->property("checked").toBool());
    EXPECT_EQ(savedFile().at("advanced").at("multiOutput").at("devices"),
              nlohmann::json::array({bookmarkID(kHeadphones)}));
}

TEST_F(DeviceSettingsViewsTest, APickedDeviceThatGoesKeepsItsCardAndFaderMarkedOffline) {
    open(SettingsSection::devices, DeviceSettingsTab::multi);
    auto card = [&](const char* uid) { return "multiOutputCard_" + QString::fromStdString(bookmarkID(uid)); };
    // One ticked output is enough here: cards and the summary depend on what is picked, even while
    // multi-output itself is off.
    click(part(card(kHeadphones), "multiOutputTick"), card(kHeadphones));
    EXPECT_FALSE(part(card(kHeadphones), "multiOutputOffline")->isVisible());
    ASSERT_TRUE(world->removeDevice(world->deviceWithUID(kHeadphones)));
    model().refresh(true);
    support::settle(time);
    EXPECT_TRUE(part(card(kHeadphones), "multiOutputOffline")->isVisible());
    EXPECT_TRUE(part(card(kHeadphones), "multiOutputFader")->isVisible());
    EXPECT_FALSE(part(card(kSpeakers), "multiOutputOffline")->isVisible());
    // The lost device still counts as picked and moves from online to offline, so the two parts
    // keep adding up to the total.
    EXPECT_EQ(text("multiOutputSummary"), "已选 1 个 · 在线 0 个 · 离线 1 个");
    EXPECT_TRUE(support::qtWarnings().empty());
}

TEST_F(DeviceSettingsViewsTest, AFifthOutputIsRefusedAndARepeatedOrphanShowsOneCardThatRemovesItself) {
    open(SettingsSection::devices, DeviceSettingsTab::multi);
    std::vector<std::string> outputs;
    for (const DeviceBookmark& b : model().outputBookmarks())
        outputs.push_back(b.id);
    // Four picks are allowed and a fifth must be refused, so fewer than five outputs would leave
    // nothing to test and outputs[4] would be out of range.
    ASSERT_GE(outputs.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const QString card = "multiOutputCard_" + QString::fromStdString(outputs[i]);
        click(part(card, "multiOutputTick"), card);
    }
    EXPECT_EQ(model().errorMessage.get(), std::optional<std::string>("最多同时选择四个输出设备。"));
    // The refused fifth pick replaces nothing: the first four stay, in the order they were ticked.
    EXPECT_EQ(advanced().multiOutput.devices, std::vector<std::string>(outputs.begin(), outputs.begin() + 4));
    EXPECT_FALSE(part("multiOutputCard_" + QString::fromStdString(outputs[4]), "multiOutputTick")
                     ->property("checked")
                     .toBool());

    // Writes the list directly, as a settings file might hold it, to get what clicks don't
    // produce: an identifier without a device, and that twice.
    auto& multi = model().preferences.edit().advanced->multiOutput;
    multi.devices = {outputs[0], "audio:Gone", outputs[1], "audio:Gone"};
    support::settle(time);
    // Four entries but three different ones: two present outputs and one absent. The repeated
    // identifier is counted once.
    EXPECT_EQ(text("multiOutputSummary"), "已选 3 个 · 在线 2 个 · 离线 1 个");
    EXPECT_NE(item("multiOutputOrphan_audio:Gone"), nullptr);
    int orphanCards = 0;
    // Searches the whole page by name prefix, because finding a single item by name wouldn't
    // reveal a second card with the same one.
    for (QQuickItem* i : support::allItems(item("multiOutputPage")))
        if (i->objectName().startsWith("multiOutputOrphan_")) ++orphanCards;
    EXPECT_EQ(orphanCards, 1) << "one card per id";
    click(part("multiOutputOrphan_audio:Gone", "removeOrphan"), "removeOrphan");
    // One click takes out both copies of the identifier; if one stayed, the card would come back.
    // The two real outputs keep their order.
    EXPECT_EQ(advanced().multiOutput.devices, (std::vector<std::string>{outputs[0], outputs[1]}));
    EXPECT_EQ(item("multiOutputOrphan_audio:Gone"), nullptr);
    EXPECT_EQ(text("multiOutputSummary"), "已选 2 个 · 在线 2 个 · 离线 0 个");
    EXPECT_TRUE(support::qtWarnings().empty());
}

} // namespace
