// The volume display: its screen and place, its 1.3 s on virtual time, switched off, its texts, and a window
// that takes neither the focus nor clicks.
#include "platform/qt/screens.h"
#include "platform/qt/window.h"
#include "shell/volume_hud_controller.h"
#include "support/qt_shell_environment.h"
#include "support/qt_test_support.h"
#include "support/virtual_time.h"
#include "ui/look/look_environment.h"

#include <QQuickItem>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <string>

namespace {

using platform::qt::FakeScreens;
using platform::qt::Screen;
using shell::VolumeHUDController;

// Drives a volume HUD controller against two fake screens and virtual time. Tests change the
// settings or the mouse position, call the show helper, then read the panel's frame and the
// properties and named items of its view. The screen source is process-wide, so it is swapped in
// by SetUp and put back by TearDown. The controller is created with the fixture, before that swap.
class VolumeHUDTest : public support::QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        // The second screen stands to the right of the main one and loses 40 at its bottom, so its
        // visible frame differs from its full frame. The mouse starts on the main screen.
        screens->setScreens({FakeScreens::withMenuBar(QRectF(0, 0, 1440, 900)),
                             Screen{QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1040)}});
        screens->setMouseLocation(QPointF(100, 100));
        previous_ = platform::qt::Screens::install(screens);
    }
    void TearDown() override {
        // The controller goes first, while the fake screens are still installed, so nothing of it
        // outlives them into the next test.
        hud.reset();
        platform::qt::Screens::install(previous_);
        QtTest::TearDown();
    }
    void show(float volume = 0.5f, bool muted = false, AudioDirection direction = AudioDirection::output) {
        hud->show("外置耳机", volume, muted, direction, settings);
        support::settle(time);
    }
    // The panel is null until a show gets through, so a missing panel counts as not shown.
    bool shown() const { return hud->panel() && hud->panel()->isVisible(); }
    // Needs an earlier show that got through, as the view is used unchecked. A misspelt property
    // name reads as an empty string.
    QString text(const char* property) const { return hud->view()->property(property).toString(); }

    support::VirtualTime time;
    std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>();
    InterfaceSettings settings;
    std::unique_ptr<VolumeHUDController> hud = std::make_unique<VolumeHUDController>();

  private:
    std::shared_ptr<platform::qt::Screens> previous_;
};

TEST_F(VolumeHUDTest, TheScreenUnderTheMouseAndThePositionPlaceIt) {
    // Frames follow from the visible frame and the 280 x 84 size. On the second screen x = 2400 -
    // 140 = 2260; centred y = (1040 - 84) / 2 = 478, top is 36 below the edge, bottom leaves 60:
    // 1040 - 84 - 60 = 896. An unknown position counts as bottom. The pair 1440 and 1439.5 matters
    // because QRectF::contains accepts its own edges, so a plain lookup would give 1440 to the
    // main screen.
    struct Case {
        QPointF mouse;
        std::string position;
        QRectF frame;
    };
    // The second screen's visible frame is (1440, 0, 1920, 1040): centre x 2400.
    const std::vector<Case> cases{
        {{2000, 500}, "center", {2260, 478, 280, 84}},
        {{2000, 500}, "top", {2260, 36, 280, 84}},
        {{2000, 500}, "bottom", {2260, 896, 280, 84}},
        {{2000, 500}, "sideways", {2260, 896, 280, 84}},
        // The second screen's first column is its own, not the main screen's right edge.
        {{1440, 500}, "center", {2260, 478, 280, 84}},
        {{1439.5, 500}, "center", {580, 420, 280, 84}},
        // The main screen's visible frame starts under the strip (24).
        {{100, 100}, "top", {580, 60, 280, 84}},
        // Off every screen: the main one.
        {{-50, -50}, "bottom", {580, 756, 280, 84}},
    };
    // One controller serves all cases with no hide in between, so each show has to place the
    // display anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        screens->setMouseLocation(c.mouse);
        settings.hudPosition = c.position;
        show();
        EXPECT_TRUE(shown());
        EXPECT_EQ(hud->panel()->frame(), c.frame);
    }
}

TEST_F(VolumeHUDTest, WithoutAnyScreenNothingIsShown) {
    screens->setScreens({});
    show();
    EXPECT_FALSE(shown());
    // Longer than the 1.3 s display time, so a show that was merely put off would turn up here.
    time.advance(2);
    support::settle(time);
    EXPECT_FALSE(shown());
}

TEST_F(VolumeHUDTest, ABurstStaysUpUntilOnePointThreeSecondsAfterTheLastShow) {
    show();
    time.advance(1.0);
    support::settle(time);
    show(0.6f);
    time.advance(1.0);
    support::settle(time);
    show(0.7f);
    // Shows fall at 0, 1.0 and 2.0 s, and this reaches 3.29 s. If the second show's hide were
    // still pending it would fire at 2.3 s and the display would already be gone.
    time.advance(1.29);
    support::settle(time);
    EXPECT_TRUE(shown());
    EXPECT_EQ(text("valueText"), QStringLiteral("70%"));
    time.advance(0.01);
    support::settle(time);
    EXPECT_FALSE(shown());
}

TEST_F(VolumeHUDTest, SwitchedOffItShowsNothingAndKeepsAShownDisplaysHideHideEndsItAtOnce) {
    settings.hudEnabled = false;
    show();
    EXPECT_EQ(hud->panel(), nullptr);
    settings.hudEnabled = true;
    show();
    ASSERT_TRUE(shown());
    settings.hudEnabled = false;
    time.advance(1.0);
    // A show while switched off changes neither the text nor the countdown: the display still ends
    // at 1.0 + 0.3 = 1.3 s after the first show, not at 2.3 s.
    show(0.9f);
    EXPECT_EQ(text("valueText"), QStringLiteral("50%"));
    time.advance(0.3);
    support::settle(time);
    EXPECT_FALSE(shown());

    settings.hudEnabled = true;
    show();
    hud->hide();
    EXPECT_FALSE(shown());
    // The cancelled hide does not fire into a later show.
    time.advance(1.0);
    support::settle(time);
    show();
    // 1.5 s after the hidden show, but only 0.5 s into this one. A surviving old hide would have
    // fired at 1.3 s and closed it.
    time.advance(0.5);
    support::settle(time);
    EXPECT_TRUE(shown());
}

TEST_F(VolumeHUDTest, TextsSymbolsAndStyle) {
    struct Case {
        float volume;
        bool muted;
        AudioDirection direction;
        const char* value;
        const char* symbol;
    };
    // NaN fails every comparison, so an ordinary clamp lets it through; it has to end as 0% all
    // the same. Other values are limited to 0..1 and halves round up: 0.125 is 12.5 and reads 13%.
    // The symbol depends on direction and muting, not on the level, so 0% keeps the wave.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases{
        {0.125f, false, AudioDirection::output, "13%", "speaker.wave.2.fill"},
        {0.124f, false, AudioDirection::output, "12%", "speaker.wave.2.fill"},
        {0.5f, true, AudioDirection::output, "静音", "speaker.slash.fill"},
        {0.5f, false, AudioDirection::input, "50%", "mic.fill"},
        {0.5f, true, AudioDirection::input, "静音", "mic.slash.fill"},
        {1.7f, false, AudioDirection::output, "100%", "speaker.wave.2.fill"},
        {-0.2f, false, AudioDirection::output, "0%", "speaker.wave.2.fill"},
        {nan, false, AudioDirection::output, "0%", "speaker.wave.2.fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        show(c.volume, c.muted, c.direction);
        EXPECT_EQ(text("valueText"), QString::fromUtf8(c.value));
        EXPECT_EQ(text("symbolName"), QString::fromUtf8(c.symbol));
    }
    // The muted bar is empty.
    show(0.8f, true);
    auto* fill = hud->view()->findChild<QQuickItem*>("fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->width(), 0);
    show(0.5f, false);
    fill = hud->view()->findChild<QQuickItem*>("fill");
    // The full bar is the panel's width less 18 on each side, 244, so half volume fills 122.
    EXPECT_DOUBLE_EQ(fill->width(), (280 - 36) * 0.5);

    // Dark only for exactly "dark"; names are plain text.
    for (const auto& [style, dark] : std::vector<std::pair<std::string, bool>>{
             {"dark", true}, {"glass", false}, {"Dark", false}, {"", false}}) {
        settings.hudStyle = style;
        show();
        EXPECT_EQ(hud->view()->property("dark").toBool(), dark) << style;
        // Outside the dark style the expected value is no appearance at all, not false. Dark runs
        // first, so an appearance left on a reused window would be caught by the glass case.
        EXPECT_EQ(ui::LookEnvironment::windowAppearance(&hud->panel()->quickWindow()),
                  dark ? std::optional<bool>(true) : std::nullopt)
            << style;
        // Both backgrounds must exist in either style, as they are used unchecked; the style only
        // decides which is visible.
        EXPECT_EQ(hud->view()->findChild<QQuickItem*>("glass")->isVisible(), !dark) << style;
        EXPECT_EQ(hud->view()->findChild<QQuickItem*>("solidCard")->isVisible(), dark) << style;
    }
    // Called directly because the helper has a fixed device name. With automatic format detection,
    // this name would be drawn as bold markup.
    hud->show("<b>耳机</b>", 0.5f, false, AudioDirection::output, settings);
    auto* name = hud->view()->findChild<QQuickItem*>("deviceName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("textFormat").toInt(), 0 /* Text.PlainText */);
}

// One content per style, made on its first show and given the new values on every later one; only the
// shown style's content is visible.
TEST_F(VolumeHUDTest, EachStyleKeepsItsOneContentAcrossShows) {
    std::map<std::string, QQuickItem*> contents;
    const struct {
        const char* style;
        float volume;
        bool muted;
        const char* value;
    } shows[] = {{"glass", 0.5f, false, "50%"},
                 {"glass", 0.25f, false, "25%"},
                 {"dark", 0.3f, true, "静音"},
                 {"glass", 0.75f, false, "75%"},
                 {"dark", 0.4f, false, "40%"}};
    // The order covers a repeat within a style, a switch away and a return. Dark goes from muted
    // to unmuted, so a stale flag or text in a kept content would show.
    for (const auto& s : shows) {
        SCOPED_TRACE(std::string(s.style) + " " + s.value);
        settings.hudStyle = s.style;
        show(s.volume, s.muted);
        QQuickItem* view = hud->view();
        ASSERT_NE(view, nullptr);
        // emplace inserts only at a style's first show; later it returns the stored entry, so the
        // comparison is with the view from that first show.
        auto [known, fresh] = contents.emplace(s.style, view);
        EXPECT_EQ(known->second, view) << "the style's content is kept";
        EXPECT_EQ(text("valueText"), QString::fromUtf8(s.value));
        EXPECT_EQ(view->property("muted").toBool(), s.muted);
        EXPECT_EQ(view->property("dark").toBool(), std::string(s.style) == "dark");
        for (const auto& [style, content] : contents)
            EXPECT_EQ(content->isVisible(), content == view) << style;
    }
    EXPECT_EQ(contents.size(), 2u);
}

TEST_F(VolumeHUDTest, TheRowAndTheBarSitCentredInsideTheInset) {
    show();
    auto* content = hud->view()->findChild<QQuickItem*>("content");
    auto* track = hud->view()->findChild<QQuickItem*>("track");
    ASSERT_NE(content, nullptr);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(content->x(), 18);
    // The tolerance covers an odd remaining height: half of it is not a whole number, and the
    // position is rounded by up to 0.5.
    EXPECT_EQ(content->width(), 280 - 36);
    // Centred to the whole pixel.
    EXPECT_NEAR(content->y(), (84 - content->height()) / 2, 0.5);
    // Keeps the content clear of the inset vertically as well, which limits its height to under 84
    // - 36 = 48.
    EXPECT_GT(content->y(), 18);
    EXPECT_EQ(track->height(), 5);
    // The bar closes the content: its lower edge is the content's own, with no space below.
    EXPECT_EQ(track->y() + track->height(), content->height());
}

TEST_F(VolumeHUDTest, TheWindowTakesNeitherTheFocusNorClicks) {
    show();
    platform::qt::Window& window = *hud->panel();
    EXPECT_EQ(window.level(), 25);
    EXPECT_FALSE(window.canBecomeKey());
    EXPECT_TRUE(window.ignoresMouseEvents());
    // The window's own answers above and the Qt flags are checked separately, since the flags are
    // what the platform window acts on.
    EXPECT_TRUE(window.quickWindow().flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window.quickWindow().flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(window.collectionBehavior(), 321u);
    EXPECT_EQ(window.frame().size(), QSizeF(280, 84));
}

} // namespace
