// The mixer's device cards on the launched delegate's own model and engine, heard on the simulated devices:
// the output fader and mute change what the headphones play, boost makes them louder, and with the
// headphones unplugged under disconnect protection the speakers stay silent until "恢复声音"; the mixer
// page's "结束独听" lets the others be heard again and its "开启" brings per-application levels back.
#include "delegate_fixture.h"
#include "delegate_sound.h"
#include "support/qt_scene.h"
#include "ui/panel/mixer_bridge.h"
#include "ui/panel/panel_bridge.h"

#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

// Presses real panel controls and judges them by the tones in captured device output, so the path
// from QML through bridges and model to the engine is tested as one. Set-up launches a delegate,
// wraps its model in two bridges and binds a QML scene to them. A test then clicks, calls
// sound.heard(), and calls settle() before reading QML state. The music is the 440 Hz tone and the
// meeting the 300 Hz one. The scene has to go before the bridges, and the bridges before the
// delegate.
Q_IMPORT_QML_PLUGIN(Brevaly_PanelPlugin)

namespace {

constexpr const char* kHeadphones = "BuiltInHeadphoneOutputDevice";
constexpr const char* kSpeakers = "BuiltInSpeakerDevice";
constexpr const char* kMusic = "com.apple.Music";
constexpr const char* kMeeting = "com.tencent.meeting";

// The card reads only the mixer; panel is declared although unused here, because show() hands both
// bridges to whichever document it loads.
const QByteArray kCard = R"(
import QtQuick
import Brevaly.Look
import Brevaly.Panel
Item {
    id: root
    required property MixerBridge mixer
    property PanelBridge panel
    width: 360; height: 200
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    CurrentDeviceCard {
        objectName: "outputSection"; x: 10; y: 10; width: 340; section: root.mixer.output
    }
}
)";

// The reverse of kCard: MixerView is given the panel bridge alone, and mixer is declared to
// receive what show() passes.
const QByteArray kPage = R"(
import QtQuick
import Brevaly.Look
import Brevaly.Panel
Item {
    id: root
    required property MixerBridge mixer
    required property PanelBridge panel
    width: 360; height: 600
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    MixerView { x: 10; y: 10; width: 340; panel: root.panel }
}
)";

class DeviceSectionSoundTest : public shelltest::LaunchedDelegateFixture {
  protected:
    DeviceSectionSoundTest() : LaunchedDelegateFixture("device-sound") {}
    // Closing again after TearDown does nothing, since the three pointers are null by then.
    ~DeviceSectionSoundTest() override { close(); }
    // The base goes first: it launches the delegate whose model show() wraps.
    void SetUp() override {
        LaunchedDelegateFixture::SetUp();
        show(kCard);
    }
    // The bridges refer to the delegate's model, so they must be gone before the base stops and
    // drops the delegate.
    void TearDown() override {
        close();
        LaunchedDelegateFixture::TearDown();
    }
    // A scene over the delegate's model in place of the one shown.
    void show(const QByteArray& document) {
        // Without this, assigning the new mixer would destroy the old bridge while the old scene
        // is still bound to it.
        close();
        mixer = std::make_unique<ui::MixerBridge>(*delegate->model);
        panel = std::make_unique<ui::PanelBridge>(*delegate->model);
        // The variants carry bare pointers; the fixture keeps ownership of both bridges and must
        // keep them alive as long as the scene.
        scene = support::QuickScene::fromText(
            document,
            {{"mixer", QVariant::fromValue(mixer.get())}, {"panel", QVariant::fromValue(panel.get())}},
            {360, 600});
        ASSERT_NE(scene->root(), nullptr);
        scene->show();
        // Parks the pointer right of the content, which ends at x = 350, so no control starts out
        // hovered.
        scene->moveMouse(nullptr, {355, 595});
        settle();
    }
    void close() {
        scene.reset();
        mixer.reset();
        panel.reset();
    }
    // The delegate's pending work runs on the virtual clock first, then Qt events carry its
    // results into the scene.
    void settle() {
        support::settle(time);
        support::processQtEvents();
    }
    // An ASSERT cannot be used in a function that returns a value, so a missing item is recorded
    // as a failure and null is returned; callers that go on to use the item check it themselves.
    QQuickItem* item(const QString& name) const {
        QQuickItem* found = support::findItem(scene->root(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void click(QQuickItem* i) { scene->click(i, {i->width() / 2, i->height() / 2}); }
    // Reads the simulated device itself rather than the bridge, so it shows what a click really
    // wrote. The fallback of -1 lies outside the 0 to 1 volume range and fails a check such as
    // "above 0.5".
    float volume(const std::string& uid) const {
        return world
            ->valueAs<Float32>(world->deviceWithUID(uid), {fourcc("volm"), kAudioObjectPropertyScopeOutput,
                                                           kAudioObjectPropertyElementMain})
            .value_or(-1.0f);
    }

    shelltest::DelegateSound sound{world, time};
    std::unique_ptr<ui::MixerBridge> mixer;
    std::unique_ptr<ui::PanelBridge> panel;
    std::unique_ptr<support::QuickScene> scene;
};

TEST_F(DeviceSectionSoundTest, TheOutputFaderAndMuteChangeWhatTheHeadphonesPlay) {
    ASSERT_EQ(mixer->output()->name(), "外置耳机");
    EXPECT_NEAR(sound.heard(kHeadphones).tone(440), 0.25 * 0.35, 2e-3);

    QQuickItem* fader = item("deviceFader");
    ASSERT_NE(fader, nullptr);
    // The volume that 80 % of the width gives depends on the fader's geometry, so the test reads
    // it back and derives the tone from it: a volume of 0.8 would give 0.25 * 0.8 = 0.2.
    scene->click(fader, {fader->width() * 0.8, fader->height() / 2});
    const float raised = volume(kHeadphones);
    EXPECT_GT(raised, 0.5f);
    EXPECT_NEAR(sound.heard(kHeadphones).tone(440), 0.25 * raised, 3e-3);

    click(item("deviceMute"));
    EXPECT_LT(sound.heard(kHeadphones).toneDB(440), -60);
    settle();
    click(item("deviceMute"));
    EXPECT_NEAR(sound.heard(kHeadphones).tone(440), 0.25 * raised, 3e-3);
}

TEST_F(DeviceSectionSoundTest, BoostMakesTheHeadphonesLouder) {
    const double before = sound.heard(kHeadphones).tone(440);
    // Guards the ratio below: from silence, 1.5 times zero would be exceeded by any residue.
    ASSERT_GT(before, 0.05);
    QQuickItem* boost = item("boostButton");
    click(boost);
    const double boosted = sound.heard(kHeadphones).tone(440);
    // +6 dB is a factor of about 2, so 1.5 leaves a margin while still ruling out an unchanged
    // level.
    EXPECT_GT(boosted, 1.5 * before) << "about +6 dB";
    settle();
    EXPECT_TRUE(boost->property("active").toBool());
    click(boost);
    EXPECT_NEAR(sound.heard(kHeadphones).tone(440), before, 3e-3);
}

TEST_F(DeviceSectionSoundTest, UnpluggedHeadphonesKeepTheSpeakersSilentUntilTheSoundIsRestored) {
    AppModel& model = *delegate->model;
    model.setProtectionEnabled(true);
    // Armed at the next refresh, and the music is heard playing on the headphones.
    model.refresh(true);
    EXPECT_GT(sound.heard(kHeadphones).tone(440), 0.05) << "music on the headphones";
    model.refresh(true);
    // The armed ID is the device UID behind an "audio:" prefix. It is checked before the
    // unplugging, so a failure to arm is not mistaken for a failure to protect.
    ASSERT_EQ(model.armedProtectionID, std::optional<std::string>(std::string("audio:") + kHeadphones));
    ASSERT_TRUE(world->removeDevice(world->deviceWithUID(kHeadphones)));
    model.refresh(true);
    settle();
    ASSERT_TRUE(model.protectionActive());
    EXPECT_LT(sound.heard(kSpeakers).tone(440), 1e-4) << "nothing from the speakers";
    settle();
    EXPECT_TRUE(item("protectionRow")->isVisible());
    QQuickItem* fader = item("deviceFader");
    EXPECT_FALSE(fader->isEnabled());
    EXPECT_FALSE(item("deviceMute")->isEnabled());
    const float held = volume(kSpeakers);
    // The click lands on a disabled fader; an unchanged speaker volume shows that it was ignored.
    scene->click(fader, {fader->width() * 0.9, fader->height() / 2});
    EXPECT_FLOAT_EQ(volume(kSpeakers), held);

    click(item("resumeButton"));
    EXPECT_FALSE(model.protectionActive());
    EXPECT_GT(sound.heard(kSpeakers).tone(440), 0.05) << "the speakers play again";
    settle();
    EXPECT_FALSE(item("protectionRow")->isVisible());
    EXPECT_TRUE(item("deviceFader")->isEnabled());
    EXPECT_TRUE(item("deviceMute")->isEnabled());
}

TEST_F(DeviceSectionSoundTest, EndingTheSoloLetsTheOthersBeHeardAgain) {
    show(kPage);
    const double meeting = sound.heard(kHeadphones).tone(300);
    // The meeting must be audible first, or its silence under the solo would prove nothing.
    ASSERT_GT(meeting, 0.02);
    delegate->model->toggleSolo(kMusic);
    EXPECT_LT(sound.heard(kHeadphones).tone(300), 1e-3) << "only the music plays";
    settle();
    QQuickItem* endSolo = item("endSolo");
    // Tests the pointer too, because item() only records a missing control and lets the test run
    // on.
    ASSERT_TRUE(endSolo && endSolo->isVisible());
    click(endSolo);
    EXPECT_FALSE(delegate->model->soloAppID.get());
    EXPECT_NEAR(sound.heard(kHeadphones).tone(300), meeting, 3e-3);
    settle();
    EXPECT_FALSE(endSolo->isVisible());
}

TEST_F(DeviceSectionSoundTest, EnableBringsTheApplicationLevelsBack) {
    show(kPage);
    delegate->model->setAppVolume(kMeeting, 0.5f);
    const double halved = sound.heard(kHeadphones).tone(300);
    delegate->model->setProcessing(false);
    const double unprocessed = sound.heard(kHeadphones).tone(300);
    // Without processing the meeting plays at its own level, ideally twice the halved one.
    EXPECT_GT(unprocessed, 1.5 * halved) << "no per-application level while off";
    settle();
    QQuickItem* enable = item("enableProcessing");
    ASSERT_TRUE(enable && enable->isVisible());
    click(enable);
    EXPECT_TRUE(delegate->model->preferences->processingEnabled);
    // Nobody sets the volume again, so matching the halved level shows that the 0.5 outlived the
    // time processing was off.
    EXPECT_NEAR(sound.heard(kHeadphones).tone(300), halved, 3e-3) << "the engine runs the taps again";
    settle();
    EXPECT_FALSE(item("appsHint")->isVisible());
    EXPECT_GT(panel->listedIDs().size(), 0u) << "the applications are listed again";
}

} // namespace
