// Legible glass: nothing blurs what lies behind a window, so the panel's glass and the volume display's
// material must keep the theme's text readable over any desktop. Each is rendered over a black, a white
// and a striped backdrop; the painted colour is sampled across the stripes and its contrast (the WCAG
// ratio) against the theme's text colours computed: textPrimary at 7:1 or more, textSecondary, accent and
// mixerSecondary at 4.5:1 or more, in every theme, light and dark, density 0 to 1. The tint and the density
// stay visible as colour.
#include "look_fixture.h"
#include "platform/qt/screens.h"
#include "shell/volume_hud_controller.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/glass_host.h"
#include "ui/look/panel_glass_surface.h"
#include "ui/look/panel_theme_attached.h"

#include <QPainter>
#include <cmath>
#include <set>

namespace {

using looktest::LookTest;
using support::describe;
using support::pixel;
using support::QuickScene;

// The WCAG relative luminance and contrast ratio of two opaque colours.
double channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double relativeLuminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text colours the glass must carry, with the ratio each needs.
struct TextNeed {
    ThemeColor color;
    double ratio;
};
constexpr TextNeed kNeeds[] = {{ThemeColor::textPrimary, 7},
                               {ThemeColor::textSecondary, 4.5},
                               {ThemeColor::accent, 4.5},
                               {ThemeColor::mixerSecondary, 4.5}};

// Every need met by `painted` for the theme's colours of that appearance; the failures as text.
std::string unmetNeeds(const QColor& painted, AppearanceTheme theme, bool dark, bool increaseContrast) {
    std::string out;
    for (const TextNeed& need : kNeeds) {
        const QColor text = ui::toQColor(PanelTheme::color(need.color, theme, dark, increaseContrast));
        const double ratio = contrast(text, painted);
        if (ratio < need.ratio)
            out += std::string(name(need.color)) + " " + std::to_string(ratio) + ":1 on " +
                   describe(painted) + "; ";
    }
    return out;
}

enum class Backdrop { black, white, striped };
const char* label(Backdrop b) {
    return b == Backdrop::black ? "black" : b == Backdrop::white ? "white" : "striped";
}

// A backdrop picture: one colour, or stripes 10 wide of black, white, the desktop's blue and yellow.
QImage backdropImage(Backdrop backdrop, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (backdrop != Backdrop::striped) {
        image.fill(backdrop == Backdrop::black ? Qt::black : Qt::white);
        return image;
    }
    const QColor stripes[] = {Qt::black, QColor(0xe9c46a), Qt::white, QColor(0x3b6ea5)};
    QPainter p(&image);
    for (int x = 0, i = 0; x < size.width(); x += 10, ++i)
        p.fillRect(QRect(x, 0, 10, size.height()), stripes[i % 4]);
    return image;
}

// The same backdrop as QML, for a scene that renders the glass over it.
QByteArray backdropQml(Backdrop backdrop) {
    if (backdrop != Backdrop::striped)
        return QByteArray("import QtQuick\nRectangle { anchors.fill: parent; color: \"") +
               (backdrop == Backdrop::black ? "black" : "white") + "\" }\n";
    return R"(
import QtQuick
Item {
    anchors.fill: parent
    Repeater {
        model: 30
        Rectangle {
            required property int index
            x: index * 10; width: 10; height: 400
            color: ["black", "#e9c46a", "white", "#3b6ea5"][index % 4]
        }
    }
}
)";
}

// A window's picture drawn over a backdrop, as a compositor draws it.
QImage over(const QImage& window, Backdrop backdrop) {
    QImage out = backdropImage(backdrop, window.size() / window.devicePixelRatio());
    out.setDevicePixelRatio(window.devicePixelRatio());
    QPainter p(&out);
    p.drawImage(0, 0, window);
    return out;
}

// One colour at every sample point (they cross every stripe), or the first point that differs.
QColor uniformColor(const QImage& image, const std::vector<QPointF>& points, std::string& differs) {
    const QColor first = pixel(image, points.front());
    for (QPointF at : points)
        if (!support::sameColor(pixel(image, at), first, 1)) {
            differs = describe(pixel(image, at)) + " at " + std::to_string(at.x()) + "," +
                      std::to_string(at.y()) + " against " + describe(first);
            break;
        }
    return first;
}

int channelDistance(const QColor& a, const QColor& b) {
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class LegibleGlassTest : public LookTest {};

TEST_F(LegibleGlassTest, ThePaintedColourCarriesEveryTextColourAtEveryDensity) {
    for (AppearanceTheme theme : kAllThemes)
        for (bool dark : {false, true})
            for (int step = 0; step <= 100; ++step) {
                GlassMaterialInput in;
                in.theme = theme;
                in.dark = dark;
                in.density = step / 100.0;
                const QColor painted = ui::toQColor(paintedColor(updateMaterial(in)));
                EXPECT_EQ(unmetNeeds(painted, theme, dark, false), "")
                    << rawValue(theme) << (dark ? " dark " : " light ") << in.density;
            }
}

// Reduce transparency and increase contrast turn every theme's glass into its opaque background, which
// carries that theme's text colours (their high-contrast variants when the contrast is increased).
TEST_F(LegibleGlassTest, TheSolidGlassCarriesEveryThemesTextColours) {
    for (AppearanceTheme theme : kAllThemes)
        for (bool dark : {false, true})
            for (bool increase : {false, true})
                for (double density : {0.0, 0.35, 1.0}) {
                    GlassMaterialInput in;
                    in.theme = theme;
                    in.dark = dark;
                    in.density = density;
                    in.reduceTransparency = !increase;
                    in.increaseContrast = increase;
                    const QColor painted = ui::toQColor(paintedColor(updateMaterial(in)));
                    const std::string name = std::string(rawValue(theme)) + (dark ? " dark " : " light ") +
                                             (increase ? "contrast " : "reduce ") + std::to_string(density);
                    EXPECT_EQ(painted,
                              ui::toQColor(PanelTheme::color(ThemeColor::background, theme, dark, increase)))
                        << name << " " << describe(painted);
                    EXPECT_EQ(unmetNeeds(painted, theme, dark, increase), "") << name;
                }
}

TEST_F(LegibleGlassTest, ThePanelsGlassOverBlackWhiteAndStripes) {
    start();
    constexpr QSize kSize(300, 160);
    // Points across all the stripes, clear of the rounded corners and the edge.
    std::vector<QPointF> points;
    for (double x = 20; x < 280; x += 7)
        for (double y : {30.0, 80.0, 130.0})
            points.push_back({x + 0.5, y + 0.5});

    for (AppearanceTheme theme : kAllThemes)
        for (bool dark : {false, true}) {
            model->setAppearanceTheme(theme);
            platform::qt::SystemAppearance::shared().setDark(dark);
            std::map<double, QColor> byDensity;
            for (double density : {0.0, 0.2, 0.35, 0.5, 0.75, 1.0}) {
                model->setPanelGlassDensity(density);
                settle();
                std::set<QRgb> acrossBackdrops;
                for (Backdrop backdrop : {Backdrop::black, Backdrop::white, Backdrop::striped}) {
                    const std::string name = std::string(rawValue(theme)) + (dark ? " dark " : " light ") +
                                             std::to_string(density) + " over " + label(backdrop);
                    SCOPED_TRACE(name);
                    QuickScene scene(kSize);
                    auto under = scene.create(backdropQml(backdrop));
                    under->setParentItem(scene.window().contentItem());
                    ui::GlassHost host(scene.window(), scene.create("import QtQuick\nItem {}\n"),
                                       QSizeF(kSize), ui::GlassHost::Material::popover, bridge.get());
                    host.container()->setZ(1);
                    const QImage image = scene.grab();
                    std::string differs;
                    const QColor painted = uniformColor(image, points, differs);
                    EXPECT_EQ(differs, "") << "the backdrop shows through";
                    EXPECT_EQ(painted.alpha(), 255);
                    EXPECT_EQ(unmetNeeds(painted, theme, dark, false), "");
                    acrossBackdrops.insert(painted.rgb());
                    // Where the panel ends shows on a plain backdrop of either brightness.
                    if (backdrop != Backdrop::striped) {
                        const QColor edge = pixel(image, {150.5, 0.5});
                        const QColor plain = backdrop == Backdrop::black ? Qt::black : Qt::white;
                        EXPECT_GE(channelDistance(edge, plain), 20) << describe(edge);
                    }
                    byDensity[density] = painted;
                }
                EXPECT_EQ(acrossBackdrops.size(), 1u) << "the backdrop changes the glass";
            }
            // The density shows: thin glass is the neutral frost, dense glass the theme's background.
            const QColor background =
                ui::toQColor(PanelTheme::color(ThemeColor::background, theme, dark, false));
            EXPECT_TRUE(support::sameColor(byDensity[1.0], background, 1)) << describe(byDensity[1.0]);
            EXPECT_GE(channelDistance(byDensity[0.0], byDensity[1.0]), 6)
                << rawValue(theme) << (dark ? " dark" : " light");
        }
}

TEST_F(LegibleGlassTest, TheTintTellsTheThemesApartAtTheDefaultDensity) {
    for (bool dark : {false, true}) {
        std::set<QRgb> colours;
        for (AppearanceTheme theme : kAllThemes) {
            GlassMaterialInput in;
            in.theme = theme;
            in.dark = dark;
            colours.insert(ui::toQColor(paintedColor(updateMaterial(in))).rgb());
        }
        EXPECT_EQ(colours.size(), kAllThemes.size()) << (dark ? "dark" : "light");
    }
}

TEST_F(LegibleGlassTest, TheSolidOptionsAndTheEdgeHoldOverEveryBackdrop) {
    start();
    constexpr QSize kSize(240, 120);
    for (bool dark : {false, true})
        for (auto [reduce, increase] : {std::pair{true, false}, std::pair{false, true}}) {
            platform::qt::SystemAppearance::shared().setDark(dark);
            platform::qt::AccessibilityOptions::shared().setReduceTransparency(reduce);
            platform::qt::AccessibilityOptions::shared().setIncreaseContrast(increase);
            model->setPanelGlassDensity(0.0);
            settle();
            QuickScene scene(kSize);
            ui::GlassHost host(scene.window(), scene.create("import QtQuick\nItem {}\n"), QSizeF(kSize),
                               ui::GlassHost::Material::popover, bridge.get());
            const QImage window = scene.grab();
            for (Backdrop backdrop : {Backdrop::black, Backdrop::white, Backdrop::striped}) {
                const QImage image = over(window, backdrop);
                const QColor painted = pixel(image, {120.5, 60.5});
                EXPECT_TRUE(
                    support::sameColor(painted,
                                       ui::toQColor(PanelTheme::color(
                                           ThemeColor::background, AppearanceTheme::classic, dark, increase)),
                                       1))
                    << describe(painted);
                EXPECT_EQ(unmetNeeds(painted, AppearanceTheme::classic, dark, increase), "");
                // The hairline marks the edge against the glass inside it and against the backdrop.
                const QColor edge = pixel(image, {120.5, 0.5});
                EXPECT_GE(channelDistance(edge, painted), 20)
                    << describe(edge) << " against " << describe(painted);
                if (backdrop != Backdrop::striped) {
                    EXPECT_GE(channelDistance(edge, pixel(backdropImage(backdrop, kSize), {120.5, 0.5})), 20)
                        << describe(edge);
                }
            }
        }
}

// Without a model a window's background is a plain material; it too lets nothing through, in both
// appearances, and carries the primary and secondary text.
TEST_F(LegibleGlassTest, ThePlainMaterialsOverBlackWhiteAndStripes) {
    constexpr QSize kSize(240, 120);
    for (auto material : {ui::GlassHost::Material::popover, ui::GlassHost::Material::sidebar})
        for (bool dark : {false, true}) {
            platform::qt::SystemAppearance::shared().setDark(dark);
            QuickScene scene(kSize);
            ui::GlassHost host(scene.window(), scene.create("import QtQuick\nItem {}\n"), QSizeF(kSize),
                               material, nullptr);
            const QImage window = scene.grab();
            std::set<QRgb> acrossBackdrops;
            for (Backdrop backdrop : {Backdrop::black, Backdrop::white, Backdrop::striped}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(material)) +
                             (dark ? " dark over " : " light over ") + label(backdrop));
                const QImage image = over(window, backdrop);
                std::string differs;
                const QColor painted =
                    uniformColor(image, {{10.5, 10.5}, {60.5, 60.5}, {125.5, 30.5}, {230.5, 110.5}}, differs);
                EXPECT_EQ(differs, "") << "the backdrop shows through";
                acrossBackdrops.insert(painted.rgb());
                for (auto [member, ratio] :
                     {std::pair{ThemeColor::textPrimary, 7.0}, std::pair{ThemeColor::textSecondary, 4.5}})
                    EXPECT_GE(contrast(ui::toQColor(
                                           PanelTheme::color(member, AppearanceTheme::classic, dark, false)),
                                       painted),
                              ratio)
                        << name(member);
            }
            EXPECT_EQ(acrossBackdrops.size(), 1u);
        }
}

// ---- The volume display ----

class LegibleHUDTest : public LookTest {
  protected:
    LegibleHUDTest() {
        screens->setScreens({platform::qt::FakeScreens::withMenuBar(QRectF(0, 0, 1440, 900))});
        screens->setMouseLocation(QPointF(700, 400));
        previous_ = platform::qt::Screens::install(screens);
    }
    ~LegibleHUDTest() override {
        hud.reset();
        platform::qt::Screens::install(previous_);
    }

    std::shared_ptr<platform::qt::FakeScreens> screens = std::make_shared<platform::qt::FakeScreens>();
    std::unique_ptr<shell::VolumeHUDController> hud = std::make_unique<shell::VolumeHUDController>();

  private:
    std::shared_ptr<platform::qt::Screens> previous_;
};

TEST_F(LegibleHUDTest, TheDisplaysMaterialOverBlackWhiteAndStripes) {
    // Background points clear of the content, the border and the rounded corners.
    const std::vector<QPointF> points{{8.5, 30.5},  {8.5, 55.5},   {60.5, 8.5},  {140.5, 8.5},
                                      {220.5, 8.5}, {271.5, 42.5}, {90.5, 77.5}, {200.5, 77.5}};
    std::set<QRgb> glassColours;
    for (AppearanceTheme theme : kAllThemes)
        for (bool dark : {false, true})
            for (bool increase : {false, true})
                for (const char* style : {"glass", "dark"}) {
                    PanelTheme::setSelected(theme);
                    platform::qt::SystemAppearance::shared().setDark(dark);
                    platform::qt::AccessibilityOptions::shared().setIncreaseContrast(increase);
                    support::processQtEvents();
                    InterfaceSettings settings;
                    settings.hudStyle = style;
                    hud->show("外置耳机（USB）", 0.62f, false, AudioDirection::output, settings);
                    support::processQtEvents();
                    const bool darkColours = dark || std::string(style) == "dark";
                    const QImage window = support::grabItem(hud->panel()->quickWindow());
                    for (Backdrop backdrop : {Backdrop::black, Backdrop::white, Backdrop::striped}) {
                        const std::string name = std::string(rawValue(theme)) +
                                                 (dark ? " dark " : " light ") + style +
                                                 (increase ? " contrast" : "") + " over " + label(backdrop);
                        SCOPED_TRACE(name);
                        const QImage image = over(window, backdrop);
                        std::string differs;
                        const QColor painted = uniformColor(image, points, differs);
                        EXPECT_EQ(differs, "") << "the backdrop shows through";
                        EXPECT_EQ(unmetNeeds(painted, theme, darkColours, increase), "");
                        if (std::string(style) == "glass" && !increase) {
                            glassColours.insert(painted.rgb());
                            // The ultra-thin material: the glass's frost of that brightness.
                            EXPECT_EQ(painted, ui::toQColor(dark ? kGlassFrostDark : kGlassFrostLight))
                                << describe(painted);
                        }
                    }
                    hud->hide();
                }
    // Untinted: the glass style is one light and one dark colour whatever the theme.
    EXPECT_EQ(glassColours.size(), 2u);
}

} // namespace
