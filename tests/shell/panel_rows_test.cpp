// The applications' rows in the running panel, used with the real mouse and heard on the devices: the
// fader, mute and solo change what the default output plays, the route menu's ear and output move the
// sound, an unplugged own output shows offline, the choice in force asks nothing of the model, and a tap
// that fails shows its reason in a popover whose retry makes it play again.
#include "delegate_fixture.h"
#include "delegate_sound.h"
#include "panel_scroll.h"
#include "platform/sim/sim_world.h"
#include "support/qt_scene.h"
#include "ui/kit/panel_menu.h"
#include "ui/kit/panel_popover.h"
#include "ui/panel/app_bridge.h"
#include "ui/panel/panel_bridge.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace {

using shelltest::Heard;

constexpr const char* kMusic = "com.apple.Music";
constexpr const char* kMeeting = "com.tencent.meeting";
constexpr const char* kHeadphones = "BuiltInHeadphoneOutputDevice";
constexpr const char* kUSB = "AppleUSBAudioEngine:Generic:USB Audio Interface:14100000:1,2";
constexpr double kMusicTone = 440, kMeetingTone = 300;
constexpr double kMusicLevel = 0.25, kHeadphoneVolume = 0.35;
// Below this a tone is not heard (what the analysis leaks from the other tones is far under it).
constexpr double kSilent = 1e-3;

class PanelRowsTest : public shelltest::LaunchedDelegateFixture {
  protected:
    PanelRowsTest() : LaunchedDelegateFixture("panel-rows") {}

    void SetUp() override {
        LaunchedDelegateFixture::SetUp();
        delegate->model->togglePanel();
        settle();
        ASSERT_TRUE(delegate->panel->isVisible());
    }

    // The delegate's work done, and the engine's sessions past setting up.
    void settle() {
        support::settle(time);
        if (!advance) return;
        time.advance(0.5);
        support::settle(time);
    }
    // One frame now, so that the positioners have laid out what changed.
    void frame() { (void)window().grabWindow(); }
    // Whether settle() lets virtual time pass (the model's own refreshes reconcile too).
    bool advance = true;
    QQuickWindow& window() { return delegate->panel->quickWindow(); }
    QQuickItem* root() { return delegate->panel->contentRoot(); }

    // The row of an application, found by its bridge item's id.
    QQuickItem* row(const std::string& appID) {
        for (QQuickItem* item : support::allItems(root())) {
            if (item->objectName() != "appVolumeRow") continue;
            auto* app = item->property("app").value<ui::AppBridge*>();
            if (app && app->appID().toStdString() == appID) return item;
        }
        return nullptr;
    }
    // A named part of a row: the shown one when the layouts both have it.
    QQuickItem* part(const std::string& appID, const char* name) {
        QQuickItem* r = row(appID);
        if (!r) return nullptr;
        QQuickItem* found = nullptr;
        for (QQuickItem* item : support::allItems(r)) {
            if (item->objectName() != QLatin1String(name)) continue;
            if (item->isVisible()) return item;
            if (!found) found = item;
        }
        return found;
    }
    ui::AppBridge* app(const std::string& appID) {
        return delegate->panelBridge()->app(QString::fromStdString(appID));
    }
    QPoint at(QQuickItem* item, QPointF point) { return item->mapToScene(point).toPoint(); }
    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        shelltest::revealInPanel(root(), item);
        QTest::mouseClick(&window(), Qt::LeftButton, Qt::NoModifier,
                          at(item, {item->width() / 2, item->height() / 2}));
        settle();
    }
    // Drags the fader of a row from its knob's side to a fraction of its width.
    void dragFader(const std::string& appID, double fraction) {
        QQuickItem* fader = part(appID, "nativeVolumeFader");
        ASSERT_NE(fader, nullptr);
        shelltest::revealInPanel(root(), fader);
        const double y = fader->height() / 2;
        QTest::mousePress(&window(), Qt::LeftButton, Qt::NoModifier, at(fader, {fader->width() * 0.5, y}));
        QTest::mouseMove(&window(), at(fader, {fader->width() * (0.5 + fraction) / 2, y}));
        QTest::mouseMove(&window(), at(fader, {fader->width() * fraction, y}));
        QTest::mouseRelease(&window(), Qt::LeftButton, Qt::NoModifier,
                            at(fader, {fader->width() * fraction, y}));
        settle();
    }
    ui::PanelMenu* openMenu(const std::string& appID) {
        QQuickItem* r = row(appID);
        if (!r) return nullptr;
        auto* menu = r->property("routeMenu").value<ui::PanelMenu*>();
        click(part(appID, "appRouteMenu"));
        return menu && menu->isOpen() ? menu : nullptr;
    }
    // Clicks the menu's row with that text (exactly).
    void choose(ui::PanelMenu& menu, const QString& text) {
        const auto& rows = menu.rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].text != text) continue;
            QQuickWindow& w = menu.window()->quickWindow();
            const QPoint centre = menu.rowRect(static_cast<int>(i)).center().toPoint();
            QTest::mouseMove(&w, centre);
            QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, centre);
            settle();
            return;
        }
        ADD_FAILURE() << "no menu row " << text.toStdString();
    }
    const ui::PanelMenuRow* menuRow(ui::PanelMenu& menu, const QString& text) {
        for (const ui::PanelMenuRow& r : menu.rows())
            if (r.text == text) return &r;
        return nullptr;
    }
    QString text(const std::string& appID, const char* name) {
        QQuickItem* item = part(appID, name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    bool shown(const std::string& appID, const char* name) {
        QQuickItem* item = part(appID, name);
        return item && item->isVisible();
    }
    // Lets the sessions play a moment, so that they report they are past setting up.
    void play() {
        settle();
        sound.heard(kHeadphones);
        settle();
    }
    double music(const char* uid = kHeadphones, UInt32 channel = 0) {
        return sound.heard(uid).tone(kMusicTone, channel);
    }

    shelltest::DelegateSound sound{world, time};
};

TEST_F(PanelRowsTest, TheRowsFaderMuteAndSoloChangeWhatTheDefaultOutputPlays) {
    ASSERT_NE(row(kMusic), nullptr);
    ASSERT_NE(row(kMeeting), nullptr);
    EXPECT_NEAR(music(), kMusicLevel * kHeadphoneVolume, 2e-3);

    // The fader: the level stored and heard.
    dragFader(kMusic, 0.4);
    const double level = delegate->model->effectiveLevel(kMusic).volume;
    EXPECT_GT(level, 0.2);
    EXPECT_LT(level, 0.6);
    EXPECT_NEAR(music(), kMusicLevel * kHeadphoneVolume * level, 3e-3);
    EXPECT_EQ(text(kMusic, "appVolumePercentage"), QString::number(std::lround(level * 100)) + "%");

    // Mute silences it; the button says so.
    QQuickItem* mute = part(kMusic, "appMuteButton");
    click(mute);
    EXPECT_TRUE(delegate->model->level(kMusic).muted);
    EXPECT_LT(music(), kSilent);
    EXPECT_TRUE(mute->property("active").toBool());
    EXPECT_EQ(mute->property("symbol").toString(), "speaker.slash.fill");
    EXPECT_EQ(mute->property("accessibleValue").toString(), "已静音");
    EXPECT_EQ(text(kMusic, "appBadge"), "已静音");

    // Dragging a muted application's fader unmutes it.
    dragFader(kMusic, 0.8);
    EXPECT_FALSE(delegate->model->level(kMusic).muted);
    EXPECT_EQ(mute->property("symbol").toString(), "speaker.wave.2");
    const double louder = delegate->model->effectiveLevel(kMusic).volume;
    EXPECT_GT(louder, level);
    EXPECT_NEAR(music(), kMusicLevel * kHeadphoneVolume * louder, 3e-3);

    // Solo on the meeting silences the music; pressed again, both play.
    const double meeting = sound.heard(kHeadphones).tone(kMeetingTone);
    ASSERT_GT(meeting, 1e-2);
    click(part(kMeeting, "appSoloButton"));
    EXPECT_EQ(delegate->model->soloAppID.get(), std::optional<std::string>(kMeeting));
    Heard solo = sound.heard(kHeadphones);
    EXPECT_LT(solo.tone(kMusicTone), kSilent);
    EXPECT_NEAR(solo.tone(kMeetingTone), meeting, 2e-3);
    settle(); // the sessions report that they play
    EXPECT_EQ(text(kMusic, "appBadge"), "独听中静音");
    EXPECT_EQ(text(kMeeting, "appBadge"), "独听");
    EXPECT_TRUE(part(kMusic, "appVolumeControl")->property("muted").toBool()) << "the silenced look";
    EXPECT_EQ(part(kMeeting, "appSoloButton")->property("accessibleValue").toString(), "已开启");
    click(part(kMeeting, "appSoloButton"));
    EXPECT_EQ(delegate->model->soloAppID.get(), std::nullopt);
    const Heard after = sound.heard(kHeadphones);
    EXPECT_NEAR(after.tone(kMusicTone), kMusicLevel * kHeadphoneVolume * louder, 3e-3);
    EXPECT_NEAR(after.tone(kMeetingTone), meeting, 2e-3);
    EXPECT_FALSE(shown(kMusic, "appBadge"));
}

TEST_F(PanelRowsTest, TheRouteMenuMovesTheSoundToOneEarAndToAnotherDevice) {
    ui::PanelMenu* menu = openMenu(kMusic);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menuRow(*menu, "双耳"), nullptr);
    EXPECT_TRUE(menuRow(*menu, "双耳")->checked);
    EXPECT_TRUE(menuRow(*menu, "跟随系统")->checked);
    choose(*menu, "仅左耳");
    EXPECT_FALSE(menu->isOpen());
    const Heard left = sound.heard(kHeadphones);
    EXPECT_NEAR(left.tone(kMusicTone, 0), kMusicLevel * kHeadphoneVolume, 3e-3);
    EXPECT_LT(left.tone(kMusicTone, 1), kSilent) << "the right channel is silent";
    EXPECT_TRUE(shown(kMusic, "routePillEar"));
    EXPECT_EQ(text(kMusic, "routePillEar"), "仅左耳");
    EXPECT_TRUE(shown(kMusic, "routePillDot"));
    EXPECT_EQ(text(kMusic, "routePillRoute"), "跟随系统");

    // The USB device plays it, under its name; the headphones no longer do.
    menu = openMenu(kMusic);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menuRow(*menu, "仅左耳")->checked);
    choose(*menu, "USB Audio Interface");
    EXPECT_EQ(text(kMusic, "routePillRoute"), "USB Audio Interface");
    EXPECT_GT(music(kUSB), 1e-2);
    EXPECT_LT(music(kHeadphones), kSilent);

    // The checked items ask nothing of the model.
    int requests = 0;
    delegate->model->onEngineRequest = [&](const AudioEngine::Request&) { ++requests; };
    const platform::CancelHandle saveTask = delegate->model->saveTask;
    advance = false;
    for (const char* checked : {"仅左耳", "USB Audio Interface"}) {
        menu = openMenu(kMusic);
        ASSERT_NE(menu, nullptr);
        choose(*menu, checked);
    }
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(delegate->model->saveTask, saveTask) << "no save scheduled";
    advance = true;

    // Unplugged: still checked, marked offline, and the row says the sound is held back.
    ASSERT_TRUE(world->removeDevice(world->deviceWithUID(kUSB)));
    time.advance(2); // the engine sets the session up again after the device went
    EXPECT_LT(music(kHeadphones), kSilent) << "held back, not sent to the system output";
    settle();
    menu = openMenu(kMusic);
    ASSERT_NE(menu, nullptr);
    const ui::PanelMenuRow* offline = menuRow(*menu, "USB Audio Interface（离线）");
    ASSERT_NE(offline, nullptr);
    EXPECT_TRUE(offline->checked);
    menu->close();
    settle();
    EXPECT_EQ(text(kMusic, "appNotice"), "指定输出离线 · 暂时静音");
    EXPECT_TRUE(shown(kMusic, "appStatusLine"));
    EXPECT_FALSE(shown(kMusic, "appReasonButton"));
    delegate->model->onEngineRequest = nullptr;
}

TEST_F(PanelRowsTest, AFailedTapShowsItsReasonAndRetryMakesItPlay) {
    world->failAlways(platform::FaultMatch{platform::Call::createProcessTap}, kAudioHardwareUnspecifiedError);
    dragFader(kMusic, 0.5);
    ASSERT_TRUE(app(kMusic)->failed());
    EXPECT_EQ(text(kMusic, "appNotice"), "处理失败 · 静音及音量设置未生效");
    EXPECT_EQ(part(kMusic, "appStatusSymbol")->property("name").toString(), "exclamationmark.circle.fill");
    ASSERT_TRUE(shown(kMusic, "appReasonButton"));
    EXPECT_FALSE(shown(kMeeting, "appReasonButton"));

    auto* popover = row(kMusic)->property("errorPopover").value<ui::PanelPopover*>();
    ASSERT_NE(popover, nullptr);
    click(part(kMusic, "appReasonButton"));
    ASSERT_TRUE(popover->isOpen());
    EXPECT_TRUE(delegate->panel->isVisible()) << "the popover keeps the panel";
    QQuickItem* content = popover->window()->quickWindow().contentItem();
    QQuickItem* message = support::findItem(content, "processingErrorMessage");
    QQuickItem* error = support::findItem(content, "processingErrorText");
    ASSERT_TRUE(message && error);
    EXPECT_EQ(message->property("text").toString(), "处理失败 · 静音及音量设置未生效");
    EXPECT_FALSE(error->property("text").toString().isEmpty());
    EXPECT_EQ(error->property("text").toString(), app(kMusic)->errorText());
    EXPECT_NEAR(popover->window()->frame().width(), 280, 1);

    QQuickWindow& popoverWindow = popover->window()->quickWindow();
    auto press = [&](const char* name) {
        QQuickItem* button = support::findItem(content, name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(&popoverWindow, Qt::LeftButton, Qt::NoModifier,
                          button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
        settle();
    };
    press("processingPermissionButton");
    ASSERT_FALSE(desktop->openedURLs().empty());
    EXPECT_EQ(desktop->openedURLs().back(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_AudioCapture");

    // Fault cleared: the retry builds it, it plays, and the reason leaves with the failure.
    world->clearFaults();
    if (!popover->isOpen()) click(part(kMusic, "appReasonButton"));
    ASSERT_TRUE(popover->isOpen());
    press("processingRetryButton");
    settle();
    EXPECT_FALSE(app(kMusic)->failed());
    EXPECT_FALSE(shown(kMusic, "appReasonButton"));
    EXPECT_FALSE(popover->isOpen());
    const double level = delegate->model->effectiveLevel(kMusic).volume;
    EXPECT_NEAR(music(), kMusicLevel * kHeadphoneVolume * level, 3e-3);
}

} // namespace

namespace {

using LayoutCase = std::tuple<bool, bool>; // compact, icons

class PanelRowsLayoutTest : public PanelRowsTest, public ::testing::WithParamInterface<LayoutCase> {};

// Compact: one line, the identity at most 104 wide, no badge, the compact pill; without icons nothing is
// indented.
TEST_P(PanelRowsLayoutTest, CompactAndIconsChangeOnlyTheirSizesAndInsets) {
    const auto [compact, icons] = GetParam();
    delegate->model->updateInterface([&](InterfaceSettings& interface) {
        interface.compact = compact;
        interface.showAppIcons = icons;
    });
    delegate->model->toggleSolo(kMeeting);
    play();
    frame();
    QQuickItem* music = row(kMusic);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->property("compact").toBool(), compact);
    EXPECT_EQ(shown(kMusic, "appBadge"), !compact) << "the badge is left out when compact";
    EXPECT_EQ(shown(kMusic, "appSliderLine"), !compact);
    EXPECT_EQ(shown(kMusic, "appIcon"), icons);
    QQuickItem* identity = part(kMusic, "appIdentity");
    QQuickItem* fader = part(kMusic, "nativeVolumeFader");
    ASSERT_TRUE(identity && fader && fader->isVisible());
    const double inset = compact ? 6 : 8;
    EXPECT_DOUBLE_EQ(identity->mapToItem(music, {0, 0}).y(), inset);
    if (compact) {
        EXPECT_LE(identity->width(), 104);
        // One line: the fader beside the identity.
        EXPECT_NEAR(fader->mapToItem(music, {0, fader->height() / 2}).y(),
                    identity->mapToItem(music, {0, identity->height() / 2}).y(), 1);
        EXPECT_TRUE(shown(kMusic, "routePillCompactSymbol"));
        EXPECT_FALSE(shown(kMusic, "routePillRoute"));
        EXPECT_NEAR(music->height(), 28 + 2 * inset, 1);
    } else {
        EXPECT_DOUBLE_EQ(part(kMusic, "appSliderLine")->mapToItem(music, {0, 0}).x(), icons ? 25 : 0);
        EXPECT_TRUE(shown(kMusic, "routePillRoute"));
        EXPECT_FALSE(shown(kMusic, "routePillCompactSymbol"));
    }
    QQuickItem* mute = part(kMusic, "appMuteButton");
    EXPECT_DOUBLE_EQ(mute->width(), 28);
    EXPECT_DOUBLE_EQ(mute->height(), 28);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PanelRowsLayoutTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

TEST_F(PanelRowsTest, TheBadgeStandsBesideTheNameWhenBothFitElseUnderIt) {
    delegate->model->toggleSolo(kMeeting);
    play();
    frame();
    QQuickItem* music = row(kMusic);
    QQuickItem* identity = part(kMusic, "appIdentity");
    QQuickItem* badge = part(kMusic, "appBadge");
    ASSERT_TRUE(music && identity && badge);
    EXPECT_TRUE(music->property("badgeBeside").toBool());
    EXPECT_GE(badge->mapToItem(music, {0, 0}).x(), identity->mapToItem(music, {identity->width(), 0}).x());
    const double oneLine = music->height();

    // Narrow: under the identity, indented past the icon; the row grows by the badge's line.
    music->setWidth(150);
    settle();
    frame();
    EXPECT_FALSE(music->property("badgeBeside").toBool());
    EXPECT_GE(badge->mapToItem(music, {0, 0}).y(), identity->mapToItem(music, {0, identity->height()}).y());
    EXPECT_DOUBLE_EQ(badge->mapToItem(music, {0, 0}).x(), 33);
    EXPECT_GT(music->height(), oneLine);
    EXPECT_EQ(badge->property("text").toString(), "独听中静音");
    EXPECT_GE(badge->width(), badge->implicitWidth()) << "never cut";
}

TEST_F(PanelRowsTest, TheHoverChevronAppearsWithoutMovingAnything) {
    QQuickItem* chevron = part(kMusic, "appIdentityChevron");
    QQuickItem* name = part(kMusic, "appName");
    QQuickItem* pill = part(kMusic, "appRouteMenu");
    ASSERT_TRUE(chevron && name && pill);
    EXPECT_EQ(chevron->opacity(), 0);
    const QPointF chevronAt = chevron->mapToScene({0, 0}), nameAt = name->mapToScene({0, 0}),
                  pillAt = pill->mapToScene({0, 0});
    QTest::mouseMove(&window(), at(name, {4, name->height() / 2}));
    settle();
    EXPECT_TRUE(row(kMusic)->property("hoveringName").toBool());
    EXPECT_EQ(chevron->opacity(), 1);
    EXPECT_EQ(chevron->mapToScene({0, 0}), chevronAt);
    EXPECT_EQ(name->mapToScene({0, 0}), nameAt);
    EXPECT_EQ(pill->mapToScene({0, 0}), pillAt);
}

TEST_F(PanelRowsTest, AMenuTallerThanThePanelShowsWholeAndAClickInItKeepsThePanel) {
    delegate->panel->setFrame(QRectF(delegate->panel->frame().topLeft(), QSizeF(400, 120)));
    settle();
    ui::PanelMenu* menu = openMenu(kMusic);
    ASSERT_NE(menu, nullptr);
    const QRectF frame = menu->window()->frame();
    EXPECT_GT(frame.height(), delegate->panel->frame().height());
    EXPECT_NEAR(frame.height(), menu->size().height(), 1);
    const QRect screen = window().screen()->availableGeometry();
    EXPECT_TRUE(QRectF(screen).contains(frame)) << "whole on the screen";
    // A click on the section title chooses nothing and keeps both open.
    choose(*menu, "播放声道");
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(delegate->panel->isVisible());
    menu->close();
    settle();
    EXPECT_TRUE(delegate->panel->isVisible());
}

TEST_F(PanelRowsTest, AHoveredRowKeepsItsHoverAndMenuWhileAnApplicationAppearsAboveIt) {
    const std::vector<std::string> before = delegate->panelBridge()->listedIDs();
    ASSERT_FALSE(before.empty());
    const std::string last = before.back();
    QQuickItem* hovered = row(last);
    QQuickItem* pill = part(last, "appRouteMenu");
    ASSERT_TRUE(hovered && pill);
    // The click that opens the menu leaves the pointer on the pill.
    ui::PanelMenu* menu = openMenu(last);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(pill->property("hovered").toBool());

    platform::ProcessSpec process;
    process.pid = 990;
    process.bundleID = "com.example.Radio";
    process.executable = "/Applications/Radio";
    process.runningOutput = true;
    process.signal = support::tone(700, -12);
    world->addProcess(process);
    time.advance(2);
    settle();
    const std::vector<std::string> after = delegate->panelBridge()->listedIDs();
    ASSERT_EQ(after.size(), before.size() + 1);
    const auto added = std::find(after.begin(), after.end(), "com.example.Radio");
    ASSERT_NE(added, after.end());
    ASSERT_LT(added - after.begin(), std::find(after.begin(), after.end(), last) - after.begin())
        << "the new application is listed above";
    EXPECT_EQ(row(last), hovered) << "the same row";
    EXPECT_EQ(part(last, "appRouteMenu"), pill);
    EXPECT_TRUE(pill->property("hovered").toBool());
    EXPECT_TRUE(menu->isOpen());
    EXPECT_EQ(hovered->property("routeMenu").value<ui::PanelMenu*>(), menu);
}

} // namespace

namespace {

// The menu and the popover belong to their row: when it leaves the list they close with it, a turn later,
// and nothing warns.
TEST_F(PanelRowsTest, TheMenuAndThePopoverGoWithTheirRow) {
    world->failAlways(platform::FaultMatch{platform::Call::createProcessTap}, kAudioHardwareUnspecifiedError);
    dragFader(kMusic, 0.5);
    ASSERT_TRUE(app(kMusic)->failed());
    QPointer<ui::PanelPopover> popover = row(kMusic)->property("errorPopover").value<ui::PanelPopover*>();
    click(part(kMusic, "appReasonButton"));
    ASSERT_TRUE(popover && popover->isOpen());
    QPointer<ui::PanelMenu> menu = openMenu(kMeeting);
    ASSERT_TRUE(menu);

    delegate->model->setProcessing(false);
    settle();
    frame(); // the scene lets go of what the rows drew
    // The list deletes its rows later, as the event loop would; their menu and popover go with them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_EQ(row(kMusic), nullptr);
    EXPECT_EQ(row(kMeeting), nullptr);
    EXPECT_TRUE(!popover || !popover->isOpen());
    EXPECT_TRUE(!menu || !menu->isOpen());
    EXPECT_TRUE(delegate->panel->isVisible());
}

} // namespace
