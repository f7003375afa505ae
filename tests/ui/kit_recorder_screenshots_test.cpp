// The shortcut recorder's three looks for people to look at (scripts/screenshots collects them): without a
// shortcut, showing ⌥⌘M, and recording, on the window background, in every theme, light and dark, plain,
// with increased contrast and with reduce transparency. Each picture is also checked: the fill inside each
// recorder is its state's colour, its title has ink of its text colour, and only the recording one has the
// accent border.
#include "look_fixture.h"
#include "model/panel_theme.h"
#include "ui/kit/kit_modules.h"
#include "ui/kit/recorder_button.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/panel_theme_attached.h"

#include <cmath>
#include <string>

namespace {

using looktest::LookTest;
using support::QuickScene;

const QByteArray kSheet = R"(
import QtQuick
import Brevaly.Look
import Brevaly.Kit
Rectangle {
    width: 408; height: 48
    color: PanelTheme.background
    Row {
        x: 12; y: 12; spacing: 12
        ShortcutRecorder { objectName: "none" }
        ShortcutRecorder { objectName: "set" }
        ShortcutRecorder { objectName: "recording" }
    }
}
)";

// How far apart two colours are: the largest channel difference.
int distance(const QColor& a, const QColor& b) {
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class RecorderScreenshotTest : public LookTest {};

TEST_F(RecorderScreenshotTest, TheThreeStatesInEveryThemeModeContrastAndTransparency) {
    for (const support::LookVariant& look : support::everyLook()) {
        SCOPED_TRACE(look.name());
        const bool dark = look.dark;
        look.apply();
        QuickScene scene({408, 48});
        ui::useKitModules(scene.engine());
        auto sheet = scene.create(kSheet);
        ASSERT_NE(sheet, nullptr);
        sheet->setParentItem(scene.window().contentItem());
        auto* none = qobject_cast<RecorderButton*>(support::findItem(sheet.get(), "none"));
        auto* set = qobject_cast<RecorderButton*>(support::findItem(sheet.get(), "set"));
        auto* recording = qobject_cast<RecorderButton*>(support::findItem(sheet.get(), "recording"));
        ASSERT_TRUE(none && set && recording);
        set->setShortcut(Shortcut{46, 2304, "M"});
        recording->setShortcut(Shortcut{46, 2304, "M"});
        scene.show();
        scene.click(recording, {60, 12});
        ASSERT_TRUE(recording->recording());

        const QImage image = scene.grab();
        support::saveScreenshot(image, "recorder-" + look.name());

        const auto theme = [&](ThemeColor member) {
            return ui::toQColor(PanelTheme::color(member, look.theme, dark, look.increaseContrast));
        };
        const QColor page = theme(ThemeColor::background);
        struct Expected {
            RecorderButton* button;
            QColor fill;
            QColor text;
        };
        const Expected expected[] = {
            {none, support::over(theme(ThemeColor::subdued), 0.45, page), theme(ThemeColor::textSecondary)},
            {set, theme(ThemeColor::accentSurface), theme(ThemeColor::accent)},
            {recording, theme(ThemeColor::accentSurface), theme(ThemeColor::accent)},
        };
        EXPECT_EQ(none->title(), QStringLiteral("点击设置"));
        EXPECT_EQ(set->title(), QStringLiteral("⌥⌘M"));
        EXPECT_EQ(recording->title(), QStringLiteral("按下组合键…"));
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.button->objectName().toStdString());
            const QPointF origin = e.button->mapToScene({0, 0});
            const QColor fill = support::pixel(image, origin + QPointF(6, 12));
            EXPECT_TRUE(support::sameColor(fill, e.fill, 2)) << support::describe(fill);
            // The title's strokes reach its colour: the nearest pixel of the middle band is close to it.
            int nearest = 255;
            for (int y = 6; y < 18; ++y)
                for (int x = 14; x < 106; ++x)
                    nearest =
                        std::min(nearest, distance(support::pixel(image, origin + QPointF(x, y)), e.text));
            EXPECT_LE(nearest, 12) << "no ink of the text colour";
        }
        // Only the recording one has the accent border.
        const auto edge = [&](RecorderButton* button) {
            return distance(support::pixel(image, button->mapToScene({0, 12})), theme(ThemeColor::accent));
        };
        EXPECT_LT(edge(recording) + 20, edge(set)) << "the recording border is not the accent";
        recording->finish();

        // Another shortcut in the same state is drawn anew.
        const auto picture = [&](const QImage& of) {
            const QPointF origin = set->mapToScene({0, 0});
            return of.copy(QRect(origin.toPoint(), set->size().toSize()));
        };
        set->setShortcut(Shortcut{0, 4608, "A"});
        EXPECT_NE(picture(scene.grab()), picture(image)) << "the title ⌃⇧A was not drawn";
    }
}

} // namespace
