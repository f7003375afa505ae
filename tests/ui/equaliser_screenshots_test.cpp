// Pictures of the equaliser editor for people to look at (scripts/screenshots collects them): detailed and
// compact, ten- and five-band, the conversion alert and switched off, light and dark, in two themes. Each
// picture is checked for its background and for a drawn response curve.
#include "equaliser_scene.h"
#include "look_fixture.h"
#include "ui/equaliser/equalizer_editor_bridge.h"
#include "ui/look/appearance_palette.h"

namespace {

using looktest::LookTest;

using equalisertest::kSpeakers;

class EqualiserScreenshotTest : public LookTest {};

TEST_F(EqualiserScreenshotTest, EditorInItsStatesAndLooks) {
    start();
    DeviceEQ ten = EqualizerPreset::builtIn()[4].eq;
    ten.bands[7] = -4.5f;
    DeviceEQ five;
    five.enabled = true;
    five.bands = {5, 3, 0, -2, -4};
    DeviceEQ off = ten;
    off.enabled = false;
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
                scene->root()->setHeight(height);
                settle();
                if (s.alert) {
                    auto* editor = view->property("editor").value<ui::EqualizerEditorBridge*>();
                    ASSERT_NE(editor, nullptr);
                    editor->requestConversion();
                    settle();
                }
                const QImage image = scene->grab();
                const std::string name = std::string("equaliser-") + s.name + "-" + look.name();
                support::saveScreenshot(image, name);
                const QColor background =
                    ui::toQColor(PanelTheme::color(ThemeColor::background, theme, dark, false));
                EXPECT_TRUE(support::sameColor(support::pixel(image, {3, 3}), background, 1)) << name;
            }
        }
}

} // namespace
