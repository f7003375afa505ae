// Pictures of the shell for people to look at (scripts/screenshots collects them): the launched panel
// hanging under its status button at two heights, light and dark, and the volume display in both styles,
// both directions, muted or not, with and without increased contrast, each over a striped desktop. Each
// picture is also checked for what a broken one would lack: its size and place, the button's symbol, the
// glass down to the panel's rounded bottom, the display's background, its symbol, its texts and its bar.
#include "delegate_fixture.h"
#include "model/panel_theme.h"
#include "platform/app_appearance.h"
#include "platform/qt/accessibility_options.h"
#include "platform/qt/screens.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/system_appearance.h"
#include "shell/volume_hud_controller.h"
#include "support/look_state.h"
#include "support/qt_scene.h"
#include "support/qt_test_support.h"
#include "support/virtual_time.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/glass_material.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <QFont>
#include <QPainter>
#include <QQuickWindow>
#include <QRawFont>
#include <gtest/gtest.h>
#include <map>

namespace {

using platform::qt::FakeScreens;
using platform::qt::SimulatedMenuBar;
using support::describe;
using support::pixel;
using support::sameColor;

using support::resetLook;

double luminance(const QColor& c) {
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

// Whether some pixel of a picture's rectangle (logical points) lies more than `distance` (of 255, in any
// channel) from `background`.
bool inkIn(const QImage& image, const QRectF& area, const QColor& background, int distance = 60) {
    for (double y = area.top(); y < area.bottom(); y += 1)
        for (double x = area.left(); x < area.right(); x += 1)
            if (!sameColor(pixel(image, {x, y}), background, distance)) return true;
    return false;
}

// ---- The panel ----

class PanelScreenshotTest : public shelltest::LaunchedDelegateFixture {
  protected:
    PanelScreenshotTest() : LaunchedDelegateFixture("shell-screenshots") {}
};

TEST_F(PanelScreenshotTest, ThePanelHangsUnderItsButtonAtTwoHeightsLightAndDark) {
    shell::MenuBarPanel& panel = *delegate->panel;
    platform::qt::StatusButton& button = this->button();
    platform::qt::Window& strip = SimulatedMenuBar::system().window();
    const auto screen = platform::qt::Screens::current().screenContaining(button.globalRect());
    ASSERT_TRUE(screen);
    const QRectF visible = screen->visibleFrame;
    // Two heights the content may ask for, both within the limit of this screen.
    const double heights[] = {320, std::min(520.0, shell::MenuBarPanel::heightLimit())};
    ASSERT_GT(heights[1], heights[0]);

    for (bool dark : {false, true}) {
        platform::qt::SystemAppearance::shared().setDark(dark);
        support::settle(time);
        panel.resize(heights[0]);
        delegate->show();
        support::settle(time);
        ASSERT_TRUE(panel.isVisible());
        for (double height : heights) {
            const std::string name =
                "panel-under-strip-" + std::to_string(static_cast<int>(height)) + (dark ? "-dark" : "-light");
            SCOPED_TRACE(name);
            // The content asks for the height while the panel is shown: it is placed again at once.
            panel.resize(height);
            support::settle(time);
            const QRectF buttonRect = button.globalRect();
            const QRectF frame = panel.frame();
            EXPECT_EQ(frame, shell::MenuBarPanel::placement(buttonRect, visible, height));
            EXPECT_EQ(frame.height(), height);
            EXPECT_EQ(frame.top(), buttonRect.bottom() + shell::MenuBarPanel::kMargin) << "hangs under it";
            // The button sits at the strip's right end: the right margin holds the panel in.
            EXPECT_EQ(frame.right(), visible.right() - shell::MenuBarPanel::kMargin);

            // The strip and the panel on the desktop, from the screen's top down to 40 under the panel.
            const QRectF area(screen->frame.left(), screen->frame.top(), screen->frame.width(),
                              frame.bottom() + 40 - screen->frame.top());
            const QImage desktopImage =
                support::desktopPicture(area, {&strip.quickWindow(), &panel.quickWindow()});
            support::saveScreenshot(desktopImage, name);

            // The button shows its symbol on the strip.
            const QImage stripImage = support::grabItem(strip.quickWindow());
            const QRectF buttonInStrip(button.mapToScene({0, 0}), button.size());
            EXPECT_TRUE(inkIn(stripImage, buttonInStrip.adjusted(3, 3, -3, -3), strip.quickWindow().color()))
                << "the button is blank";

            // The glass fills the window down to its rounded bottom; the corners stay clear.
            const QImage panelImage = support::grabItem(panel.quickWindow());
            ASSERT_EQ(panelImage.size(), frame.size().toSize());
            // Left of the content column, where only the glass (and the header's faint tint) lies.
            for (QPointF inside : {QPointF(10, 40), QPointF(10, height / 2), QPointF(10, height - 8)}) {
                const QColor glass = pixel(panelImage, inside);
                EXPECT_GT(glass.alpha(), 0) << "no glass at " << inside.y();
                // Dark glass in the dark appearance, light glass in the light one.
                if (dark) {
                    EXPECT_LT(luminance(glass), 0.3) << describe(glass);
                } else {
                    EXPECT_GT(luminance(glass), 0.6) << describe(glass);
                }
            }
            for (QPointF corner : {QPointF(0.5, 0.5), QPointF(399.5, 0.5), QPointF(0.5, height - 0.5),
                                   QPointF(399.5, height - 0.5)})
                EXPECT_EQ(pixel(panelImage, corner).alpha(), 0)
                    << "corner " << corner.x() << ", " << corner.y();
            // Under the panel the wallpaper shows again.
            const QPointF under(frame.center().x() - area.left(), frame.bottom() + 4 - area.top());
            const QColor wallpaper = support::desktopPicture(area, {}).pixel(under.toPoint());
            EXPECT_TRUE(sameColor(pixel(desktopImage, under), wallpaper, 0))
                << describe(pixel(desktopImage, under));
        }
        delegate->toggle();
        support::settle(time);
        ASSERT_FALSE(panel.isVisible());
    }
}

// ---- The volume display ----

class HUDScreenshotTest : public support::QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        resetLook();
        screens->setScreens({FakeScreens::withMenuBar(QRectF(0, 0, 1440, 900))});
        screens->setMouseLocation(QPointF(700, 400));
        previous_ = platform::qt::Screens::install(screens);
    }
    void TearDown() override {
        hud.reset();
        platform::qt::Screens::install(previous_);
        resetLook();
        QtTest::TearDown();
    }

    support::VirtualTime time;
    std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>();
    std::unique_ptr<shell::VolumeHUDController> hud = std::make_unique<shell::VolumeHUDController>();

  private:
    std::shared_ptr<platform::qt::Screens> previous_;
};

TEST_F(HUDScreenshotTest, BothStylesBothDirectionsMutedOrNotWithAndWithoutIncreasedContrast) {
    // Geometry of the content: an inset of 18, a row 20 high, 12 of spacing, then the bar 5 high, the row
    // and the bar centred inside the inset.
    constexpr double kInset = 18, kBarWidth = 280 - 2 * kInset;
    constexpr double kTop = (84 - (20 + 12 + 5)) / 2.0, kBarTop = kTop + 20 + 12;
    constexpr float kVolume = 0.62f;
    const AppearanceTheme theme = AppearanceTheme::classic;

    for (bool contrast : {false, true}) {
        platform::qt::AccessibilityOptions::shared().setIncreaseContrast(contrast);
        for (const char* style : {"glass", "dark"}) {
            const bool darkStyle = std::string(style) == "dark";
            // The glass style follows the application's appearance, light here.
            const bool dark = darkStyle;
            const auto color = [&](ThemeColor member) {
                return ui::toQColor(PanelTheme::color(member, theme, dark, contrast));
            };
            // The symbol of each direction and mute, to tell them apart.
            std::map<std::string, QImage> symbols;
            for (AudioDirection direction : {AudioDirection::output, AudioDirection::input})
                for (bool muted : {false, true}) {
                    const std::string name = std::string("hud-") + style +
                                             (direction == AudioDirection::output ? "-output" : "-input") +
                                             (muted ? "-muted" : "") + (contrast ? "-contrast" : "");
                    SCOPED_TRACE(name);
                    InterfaceSettings settings;
                    settings.hudStyle = style;
                    const std::string device =
                        direction == AudioDirection::output ? "外置耳机（USB）" : "MacBook Pro 麦克风";
                    hud->show(device, kVolume, muted, direction, settings);
                    support::settle(time);
                    ASSERT_NE(hud->panel(), nullptr);
                    QQuickWindow& window = hud->panel()->quickWindow();
                    ASSERT_TRUE(window.isVisible());

                    // Its place: centred at the bottom of the visible frame.
                    const QRectF frame = hud->panel()->frame();
                    EXPECT_EQ(frame, QRectF(580, 900 - 144, 280, 84));
                    const QRectF area = frame.adjusted(-24, -24, 24, 24);
                    support::saveScreenshot(support::desktopPicture(area, {&window}), name);

                    const QImage image = support::grabItem(window);
                    ASSERT_EQ(image.size(), QSize(280, 84));
                    EXPECT_EQ(pixel(image, {0.5, 0.5}).alpha(), 0) << "rounded corner";

                    // The background: a solid card in the dark style and with increased contrast, else
                    // the untinted ultra-thin material, opaque over the stripes; dark in the dark style,
                    // light otherwise.
                    const QColor background = pixel(image, {8, 42});
                    if (darkStyle || contrast) {
                        EXPECT_TRUE(sameColor(background, color(ThemeColor::card), 2))
                            << describe(background);
                    } else {
                        EXPECT_TRUE(sameColor(background, ui::toQColor(kGlassFrostLight), 1))
                            << describe(background);
                    }
                    if (darkStyle) {
                        EXPECT_LT(luminance(background), 0.3) << describe(background);
                    } else {
                        EXPECT_GT(luminance(background), 0.6) << describe(background);
                    }
                    const QColor border = pixel(image, {140, 0.5});
                    EXPECT_GT(border.alpha(), 0) << "the border";

                    // The symbol, the device's name and the value text all leave ink on the background,
                    // in the text colour that stands out from it.
                    const QRectF symbolArea(kInset, kTop + 2, 16, 16);
                    const QRectF nameArea(kInset + 26, kTop, 80, 20);
                    const QRectF valueArea(280 - kInset - 30, kTop, 30, 20);
                    for (const auto& [what, at] :
                         {std::pair{"symbol", symbolArea}, std::pair{"name", nameArea},
                          std::pair{"value", valueArea}})
                        EXPECT_TRUE(inkIn(image, at, background)) << what << " is blank";
                    EXPECT_EQ(hud->view()->property("valueText").toString(),
                              muted ? QStringLiteral("静音") : QStringLiteral("62%"));
                    // Real glyphs, not empty boxes: the fonts of both texts hold every character shown.
                    for (const char* text : {"deviceName", "valueText"}) {
                        QQuickItem* item = support::findItem(hud->view(), QString::fromUtf8(text));
                        ASSERT_NE(item, nullptr) << text;
                        const QRawFont font = QRawFont::fromFont(item->property("font").value<QFont>());
                        for (char32_t c : item->property("text").toString().toUcs4())
                            EXPECT_TRUE(c == U' ' || font.supportsCharacter(c))
                                << text << " lacks U+" << std::hex << static_cast<unsigned>(c);
                    }
                    symbols[std::to_string(int(direction)) + (muted ? "m" : "")] =
                        image.copy(symbolArea.toAlignedRect());

                    // The bar: the accent over 62 % of the track, an empty track when muted.
                    const double barY = kBarTop + 2.5;
                    const QColor filled = pixel(image, {kInset + kBarWidth * 0.3, barY});
                    const QColor track = pixel(image, {kInset + kBarWidth * 0.9, barY});
                    if (muted) {
                        EXPECT_TRUE(sameColor(filled, track, 2))
                            << describe(filled) << " against " << describe(track);
                    } else {
                        EXPECT_TRUE(sameColor(filled, color(ThemeColor::accent), 2)) << describe(filled);
                    }
                    EXPECT_FALSE(sameColor(track, color(ThemeColor::accent), 30)) << describe(track);
                    EXPECT_FALSE(sameColor(track, background, 2)) << "the track is invisible";
                }
            // Four different symbols.
            for (auto a = symbols.begin(); a != symbols.end(); ++a)
                for (auto b = std::next(a); b != symbols.end(); ++b)
                    EXPECT_NE(a->second, b->second) << style << ": " << a->first << " and " << b->first;
            hud->hide();
        }
    }
}

// The display in both styles in every theme, light and dark, plain, with increased contrast and with reduce
// transparency, each over the striped desktop, and all of them on one sheet (hud-themes.png): a row per
// theme and appearance, a column per style and option. Each shows the theme's accent in its bar and its
// background stays one colour across the stripes.
TEST_F(HUDScreenshotTest, BothStylesInEveryThemeModeContrastAndTransparency) {
    const std::vector<support::LookVariant> looks = support::everyLook();
    constexpr int kCellWidth = 280 + 48, kCellHeight = 84 + 48;
    QImage sheet(kCellWidth * 6, kCellHeight * 10, QImage::Format_ARGB32);
    sheet.fill(QColor(0x808080));
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const support::LookVariant& look = looks[i];
        look.apply();
        for (const char* style : {"glass", "dark"}) {
            const std::string name = std::string("hud-") + style + "-" + look.name();
            SCOPED_TRACE(name);
            InterfaceSettings settings;
            settings.hudStyle = style;
            hud->show("外置耳机（USB）", 0.62f, false, AudioDirection::output, settings);
            support::settle(time);
            QQuickWindow& window = hud->panel()->quickWindow();
            const QRectF area = hud->panel()->frame().adjusted(-24, -24, 24, 24);
            const QImage picture = support::desktopPicture(area, {&window});
            support::saveScreenshot(picture, name);
            // Row: theme and appearance; column: style, then plain, contrast, solid.
            const int row = static_cast<int>(i / 3),
                      column = (std::string(style) == "dark" ? 3 : 0) + int(i % 3);
            painter.drawImage(column * kCellWidth, row * kCellHeight, picture);
            // Its caption on the margin above it.
            const QString caption = QString::fromStdString(std::string(style) + " · " + look.name());
            const QRectF label(column * kCellWidth + 4, row * kCellHeight + 4, 180, 14);
            painter.fillRect(label, QColor(255, 255, 255, 220));
            QFont font(ui::PanelThemeAttached::fontFamily());
            font.setPixelSize(10);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(label.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);

            const bool dark = look.dark || std::string(style) == "dark";
            const QImage image = support::grabItem(window);
            const QColor accent =
                ui::toQColor(PanelTheme::color(ThemeColor::accent, look.theme, dark, look.increaseContrast));
            const QColor filled = pixel(image, {18 + 244 * 0.3, (84 - 37) / 2.0 + 32 + 2.5});
            EXPECT_TRUE(sameColor(filled, accent, 2)) << describe(filled);
            const QColor background = pixel(image, {8, 42});
            EXPECT_EQ(background.alpha(), 255);
            EXPECT_TRUE(sameColor(pixel(image, {8, 20}), background, 1));
            EXPECT_TRUE(sameColor(pixel(image, {272, 60}), background, 1));
        }
        hud->hide();
    }
    painter.end();
    support::saveScreenshot(sheet, "hud-themes");
}

} // namespace
