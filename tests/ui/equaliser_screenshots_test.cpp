// Pictures of the equaliser editor for people to look at (scripts/screenshots collects them): detailed and
// compact, ten- and five-band, the conversion alert and switched off, light and dark, in two themes; and the
// equaliser window of the launched delegate in its states and looks. Each editor picture is checked for its
// background, each window picture for its size and the theme's accent on the enabled switch.
#include "equaliser_scene.h"
#include "look_fixture.h"
#include "shell/delegate_fixture.h"
#include "ui/equaliser/equalizer_editor_bridge.h"
#include "ui/equaliser/equalizer_window.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/panel_theme_attached.h"

namespace {

using looktest::LookTest;

using equalisertest::kSpeakers;

// Renders the equaliser editor, then the launched application's equaliser window, over a table of
// settings crossed with themes and light or dark. The editor test writes a setting to the model
// and builds a fresh scene on the fixture's bridge for each picture, so an open alert does not
// carry over. The window test keeps one delegate and one model throughout, so what a state leaves
// there is still present for the next. Both let pending work settle after a change and wait for
// the switch's knob before grabbing, since an earlier frame could catch the slide halfway.
class EqualiserScreenshotTest : public LookTest {};

// The switch's knob slides to its side once the editor's first turn is in (0.13 s): wait for it there.
void awaitSwitchKnob(QQuickItem* root, bool on) {
    // The assertion below returns from this helper only: a missing knob marks the test failed, but
    // the caller goes on to its grab.
    QQuickItem* knob = support::findItem(root, QStringLiteral("switchKnob"));
    ASSERT_NE(knob, nullptr);
    // The knob's x is compared exactly, 16 for on and 2 for off, so both numbers must follow the
    // switch's layout.
    support::processQtEventsUntil([&] { return knob->x() == (on ? 16 : 2); }, 2);
}

TEST_F(EqualiserScreenshotTest, EditorInItsStatesAndLooks) {
    start();
    DeviceEQ ten = EqualizerPreset::builtIn()[4].eq;
    // Index 7 is the 4 kHz band. The cut gives the curve a dip beside the preset's bass lift, and
    // the setting no longer equals the built-in one.
    ten.bands[7] = -4.5f;
    DeviceEQ five;
    five.enabled = true;
    five.bands = {5, 3, 0, -2, -4};
    // Copied after the band edit, so this state differs from the ten-band one in its switch alone.
    DeviceEQ off = ten;
    off.enabled = false;
    // The alert row is a five-band one because a ten-band setting has nothing to convert.
    const struct {
        const char* name;
        DeviceEQ eq;
        bool detailed, alert;
    } states[] = {{"detailed-ten", ten, true, false},   {"detailed-five", five, true, false},
                  {"detailed-alert", five, true, true}, {"detailed-off", off, true, false},
                  {"compact-ten", ten, false, false},   {"compact-five", five, false, false}};
    for (AppearanceTheme theme : {AppearanceTheme::classic, AppearanceTheme::ocean})
        for (bool dark : {false, true}) {
            support::LookVariant look;
            look.theme = theme;
            look.dark = dark;
            look.apply();
            for (const auto& s : states) {
                model->setEQ(kSpeakers, s.eq);
                settle();
                auto scene = equalisertest::editorScene(*bridge, s.detailed);
                ASSERT_NE(scene->root(), nullptr);
                QQuickItem* view = support::findItem(scene->root(), "view");
                ASSERT_NE(view, nullptr);
                scene->show();
                settle();
                // As high as the editor is once its rows are in.
                const int height = static_cast<int>(view->implicitHeight()) + 40;
                scene->window().resize(660, height);
                // The scene's text gives the root a height of 1000 of its own, so it is set along
                // with the window's.
                scene->root()->setHeight(height);
                settle();
                if (s.alert) {
                    auto* editor = view->property("editor").value<ui::EqualizerEditorBridge*>();
                    ASSERT_NE(editor, nullptr);
                    editor->requestConversion();
                    settle();
                }
                awaitSwitchKnob(view, s.eq.enabled);
                const QImage image = scene->grab();
                const std::string name = std::string("equaliser-") + s.name + "-" + look.name();
                support::saveScreenshot(image, name);
                // The sampled point {3, 3} lies in the 20-wide margin around the view, where the
                // scene draws only its background rectangle.
                const QColor background =
                    ui::toQColor(PanelTheme::color(ThemeColor::background, theme, dark, false));
                EXPECT_TRUE(support::sameColor(support::pixel(image, {3, 3}), background, 1)) << name;
            }
        }
}

class EqualiserWindowScreenshotTest : public shelltest::LaunchedDelegateFixture {
  protected:
    EqualiserWindowScreenshotTest() : LaunchedDelegateFixture("equaliser-window-screenshots") {}
};

TEST_F(EqualiserWindowScreenshotTest, TheWindowInItsStatesAndLooks) {
    AppModel& model = *delegate->model;
    // Calling front() on an empty list is undefined, so the test stops here if the launch left no
    // outputs.
    ASSERT_FALSE(model.outputBookmarks().empty());
    const std::string speakers = model.outputBookmarks().front().id;
    DeviceEQ ten = EqualizerPreset::builtIn()[4].eq;
    ten.bands[7] = -4.5f;
    DeviceEQ five;
    five.enabled = true;
    five.bands = {5, 3, 0, -2, -4};
    const struct {
        const char* name;
        DeviceEQ eq;
        bool alert, lower;
    } states[] = {{"ten", ten, false, false},
                  {"ten-lower", ten, false, true},
                  {"five", five, false, false},
                  {"alert", five, true, false}};
    for (AppearanceTheme theme : {AppearanceTheme::classic, AppearanceTheme::amber})
        for (AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
            // The look is set through the model, as the window belongs to the running application;
            // the palette lookups below must use the same theme and darkness.
            model.setAppearanceTheme(theme);
            model.setAppearanceMode(mode);
            const bool dark = mode == AppearanceMode::dark;
            for (const auto& s : states) {
                model.setEQ(speakers, s.eq);
                model.openEqualizer(speakers);
                support::settle(time);
                auto* window = dynamic_cast<ui::EqualizerWindow*>(model.equalizerController.get());
                ASSERT_NE(window, nullptr);
                if (s.alert) {
                    QQuickItem* view = window->editor();
                    ASSERT_NE(view, nullptr);
                    view->property("editor").value<ui::EqualizerEditorBridge*>()->requestConversion();
                    support::settle(time);
                }
                if (s.lower) {
                    // Scrolled to the end, with a saved preset picked for renaming.
                    QQuickItem* view = window->editor();
                    auto* editor = view->property("editor").value<ui::EqualizerEditorBridge*>();
                    editor->setPresetName(QStringLiteral("夜间"));
                    editor->savePreset();
                    support::settle(time);
                    // A frame lays the columns out (positioners wait for the next frame's polish).
                    support::grabItem(window->window().quickWindow());
                    QQuickItem* scroller =
                        support::findItem(window->root(), QStringLiteral("equaliserScroller"));
                    ASSERT_NE(scroller, nullptr);
                    // The last scroll position is the content's height less the visible height:
                    // 1100 of content in a 700 high scroller would give 400.
                    scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() -
                                                          scroller->height());
                    support::settle(time);
                }
                awaitSwitchKnob(window->root(), s.eq.enabled);
                const QImage picture = support::grabItem(window->window().quickWindow());
                const std::string name = std::string("equaliser-window-") + s.name + "-" +
                                         (theme == AppearanceTheme::classic ? "classic" : "amber") +
                                         (dark ? "-dark" : "-light");
                support::saveScreenshot(picture, name);
                SCOPED_TRACE(name);
                // The grab counts device pixels. Dividing by the ratio gives the window's own
                // size, so 1320 by 1440 at a ratio of 2 passes as 660 by 720.
                EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(660, 720));
                // The alert may cover the switch and scrolling may move it out of view, so its
                // colour is checked only in the plain states.
                if (s.alert || s.lower) continue;
                // The switch is on: its capsule carries the theme's accent.
                QQuickItem* toggle = support::findItem(window->root(), QStringLiteral("equaliserSwitch"));
                ASSERT_NE(toggle, nullptr);
                const QColor accent = ui::toQColor(PanelTheme::color(ThemeColor::accent, theme, dark, false));
                bool found = false;
                // Walks along the switch's middle row, at pixel centres, until one pixel matches.
                // A single fixed point could fall on the knob instead of the capsule.
                for (int x = 0; x < static_cast<int>(toggle->width()) && !found; ++x)
                    found = support::sameColor(
                        support::pixel(picture, toggle->mapToScene({x + 0.5, toggle->height() / 2})), accent,
                        8);
                EXPECT_TRUE(found);
            }
        }
}

} // namespace
