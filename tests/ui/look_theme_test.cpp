// PanelTheme in QML: colours resolve per window (own override, else the application's appearance, else
// the system's), follow the theme the model sets, the system appearance and increase contrast, and a
// theme assigned again changes nothing.
#include "look_fixture.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/panel_theme_attached.h"

#include <QSignalSpy>

namespace {

using looktest::LookTest;
using support::QuickScene;

// Three bands of 20 pixels each, so the tests read the accent at x 10, the background at x 30 and
// the border at x 50, each in the middle of its band.
const QByteArray kSwatch = R"(
import QtQuick
import Brevaly.Look
Item {
    width: 60; height: 20
    readonly property color accent: PanelTheme.accent
    Rectangle { objectName: "swatch"; width: 20; height: 20; color: PanelTheme.accent }
    Rectangle { x: 20; width: 20; height: 20; color: PanelTheme.background }
    Rectangle { x: 40; width: 20; height: 20; color: PanelTheme.border }
}
)";

// Turns a packed colour value into a QColor for comparison. Most tests here give the expected
// value as a number instead of asking PanelTheme for it, so a wrong entry in its table is noticed.
QColor rgb(std::uint32_t value) {
    return ui::toQColor(value);
}

class ThemeTest : public LookTest {};

// The scene exists before the theme changes and is not loaded again, so the second grab shows
// whether living bindings were told of the change.
TEST_F(ThemeTest, AThemedItemRecoloursWhenTheModelPicksAnotherTheme) {
    start();
    auto scene = QuickScene::fromText(kSwatch, {}, {60, 20});
    QImage before = scene->grab();
    EXPECT_TRUE(support::sameColor(support::pixel(before, {10, 10}), rgb(0x286b60)))
        << support::describe(support::pixel(before, {10, 10}));
    EXPECT_TRUE(support::sameColor(support::pixel(before, {30, 10}), rgb(0xf2f3ef)));

    bridge->setAppearanceTheme("ocean");
    settle();
    QImage after = scene->grab();
    EXPECT_TRUE(support::sameColor(support::pixel(after, {10, 10}), rgb(0x175ccd)))
        << support::describe(support::pixel(after, {10, 10}));
    EXPECT_TRUE(support::sameColor(support::pixel(after, {30, 10}), rgb(0xf3f7fc)));
    EXPECT_EQ(bridge->themeID(), "ocean");
}

// Watches the changed signal of the attached object that the swatch's own binding uses. Assigning
// a theme directly and through the bridge are both tried, since both end at the same selection.
TEST_F(ThemeTest, AssigningThePublishedThemeAgainEmitsNothing) {
    start();
    auto scene = QuickScene::fromText(kSwatch, {}, {60, 20});
    // The argument false asks for an existing attached object only. If the binding had made none,
    // the result would be null and the assertion below would stop the test, where a newly created
    // object would hide that.
    auto* attached = qobject_cast<ui::PanelThemeAttached*>(
        qmlAttachedPropertiesObject<ui::PanelThemeQml>(support::findItem(scene->root(), "swatch"), false));
    ASSERT_NE(attached, nullptr);
    QSignalSpy spy(attached, &ui::PanelThemeAttached::changed);
    PanelTheme::setSelected(AppearanceTheme::classic);
    bridge->setAppearanceTheme("classic");
    settle();
    EXPECT_EQ(spy.count(), 0);
    PanelTheme::setSelected(AppearanceTheme::amber);
    PanelTheme::setSelected(AppearanceTheme::amber);
    // Nothing runs between the assignments and this check, so the one signal must have been sent
    // inside the first call.
    EXPECT_EQ(spy.count(), 1);
    // Changes that leave this window's colours as they were: the application turns light over a light
    // system, then the system turns dark under the light application.
    bridge->setAppearanceMode("light");
    settle();
    platform::qt::SystemAppearance::shared().setDark(true);
    support::processQtEvents();
    // Still the one from amber: the signal reports a change in the colours this window resolves
    // to, not in the settings they are resolved from.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(attached->dark());
}

// Two windows show the same QML under a light application, and only one gets an override. Each
// source of the appearance is set so that it disagrees with the one that should win over it.
TEST_F(ThemeTest, AWindowWithItsOwnDarkStyleResolvesDarkInALightApplication) {
    start();
    bridge->setAppearanceMode("light");
    settle();
    auto light = QuickScene::fromText(kSwatch, {}, {60, 20});
    auto dark = QuickScene::fromText(kSwatch, {}, {60, 20});
    ui::LookEnvironment::setWindowAppearance(&dark->window(), true);
    platform::qt::SystemAppearance::shared().setDark(true); // the application's light wins over it
    support::processQtEvents();
    EXPECT_TRUE(support::sameColor(support::pixel(light->grab(), {10, 10}), rgb(0x286b60)));
    EXPECT_TRUE(support::sameColor(support::pixel(dark->grab(), {10, 10}), rgb(0x91caba)));
    EXPECT_TRUE(support::sameColor(support::pixel(dark->grab(), {30, 10}), rgb(0x181e1d)));

    // An empty optional removes the override. Passing false would be an override too, one that
    // holds the window light whatever the application does.
    ui::LookEnvironment::setWindowAppearance(&dark->window(), std::nullopt);
    support::processQtEvents();
    EXPECT_TRUE(support::sameColor(support::pixel(dark->grab(), {10, 10}), rgb(0x286b60)))
        << "without its override the window follows the application";
}

// Sets no appearance for the window or the application at first, so the dark system decides. The
// light mode chosen afterwards has to win although the system stays dark.
TEST_F(ThemeTest, TheSystemAppearanceAppliesWhileTheApplicationFollowsIt) {
    start();
    auto scene = QuickScene::fromText(kSwatch, {}, {60, 20});
    platform::qt::SystemAppearance::shared().setDark(true);
    support::processQtEvents();
    EXPECT_TRUE(support::sameColor(support::pixel(scene->grab(), {10, 10}), rgb(0x91caba)));
    bridge->setAppearanceMode("light");
    settle();
    EXPECT_TRUE(support::sameColor(support::pixel(scene->grab(), {10, 10}), rgb(0x286b60)))
        << "the application's light appearance over the dark system";
}

// The background is checked with the same value as without increased contrast, as it has no
// variant of its own; accent and border do change.
TEST_F(ThemeTest, IncreaseContrastSwitchesToTheHighVariants) {
    start();
    auto scene = QuickScene::fromText(kSwatch, {}, {60, 20});
    platform::qt::AccessibilityOptions::shared().setIncreaseContrast(true);
    support::processQtEvents();
    QImage image = scene->grab();
    EXPECT_TRUE(support::sameColor(support::pixel(image, {10, 10}), rgb(0x145448)));
    EXPECT_TRUE(support::sameColor(support::pixel(image, {50, 10}), rgb(0x687a70)));
    EXPECT_TRUE(support::sameColor(support::pixel(image, {30, 10}), rgb(0xf2f3ef)))
        << "no contrast background";
}

TEST_F(ThemeTest, AStoredThemeThatNamesNoThemeShowsClassic) {
    {
        // The settings must be on disk before start() reads them. The stored id differs from the
        // valid "ocean" only in its capital letter, so the test also shows that ids are matched
        // exactly.
        Preferences preferences;
        AdvancedPreferences advanced;
        advanced.interface.themeID = "Ocean";
        preferences.advanced = advanced;
        PreferencesStore(folder.path() / "settings.json").save(preferences);
    }
    start();
    // Both the selection in use and the id the bridge reports have to be the fallback, or the
    // settings page could mark a theme that is not shown.
    EXPECT_EQ(PanelTheme::selected(), AppearanceTheme::classic);
    EXPECT_EQ(bridge->themeID(), "classic");
}

// The gradient is built under the starting theme and ocean is picked afterwards, so the fill must
// also follow a change of its colours.
TEST_F(ThemeTest, TheOutputCardGradientRunsDiagonallyBetweenTheThemesStops) {
    start();
    auto scene = QuickScene::fromText(R"(
import QtQuick
import Brevaly.Look
Item {
    width: 100; height: 100
    PanelGradientFill {
        anchors.fill: parent
        startColor: PanelTheme.mixerGradientStart
        endColor: PanelTheme.mixerGradientEnd
        borderColor: PanelTheme.outputBorder
        borderWidth: 2
    }
}
)",
                                      {}, {100, 100});
    bridge->setAppearanceTheme("ocean");
    settle();
    // The border is 2 wide, so the points at 3 and 96 lie just inside it. There the gradient is
    // already a little way past its stop, which the tolerance of 6 allows for.
    const QImage image = scene->grab();
    // Near the top-leading corner the start stop, near the bottom-trailing one the end stop; the other two
    // corners meet halfway.
    EXPECT_TRUE(support::sameColor(support::pixel(image, {3, 3}), rgb(0x2463d5), 6))
        << support::describe(support::pixel(image, {3, 3}));
    EXPECT_TRUE(support::sameColor(support::pixel(image, {96, 96}), rgb(0x174699), 6));
    // These corners are compared with each other: a gradient running straight across or straight
    // down would give them opposite ends and fail.
    EXPECT_TRUE(support::sameColor(support::pixel(image, {96, 3}), support::pixel(image, {3, 96}), 2));
    EXPECT_TRUE(support::sameColor(support::pixel(image, {50, 0.5}), rgb(0x6099f0), 3))
        << "border inside the edge";
}

// A C++ item reads the system colours through the environment and reads them again on every change: the
// system appearance, increase contrast, its window's own appearance; QML reads the same values.
TEST_F(ThemeTest, SystemColoursFollowEveryChangeForCppItemsAndQml) {
    start();
    auto scene = QuickScene::fromText(R"(
import QtQuick
import Brevaly.Look
Item {
    width: 40; height: 20
    Rectangle { objectName: "separator"; width: 20; height: 20; color: PanelTheme.separator }
    Rectangle { x: 20; width: 20; height: 20; color: PanelTheme.secondaryLabel }
}
)",
                                      {}, {40, 20});
    QQuickItem* item = support::findItem(scene->root(), "separator");
    ui::LookEnvironment& environment = ui::LookEnvironment::shared();
    // Written only by the callback below, so a right value in it proves that the callback ran
    // after the latest change.
    std::uint32_t seen = 0;
    int refreshes = 0;
    environment.watch(item, [&] {
        seen = environment.color(SystemColor::separator, item->window());
        ++refreshes;
    });
    // Checks one state along three paths: the value the callback stored, a direct read through the
    // environment, and the pixels QML drew. It processes no events itself, so the caller must let
    // the change arrive first.
    const auto expect = [&](bool dark, bool contrast, const char* when) {
        EXPECT_EQ(seen, systemColor(SystemColor::separator, dark, contrast)) << when;
        EXPECT_EQ(environment.color(SystemColor::secondaryLabel, item->window()),
                  systemColor(SystemColor::secondaryLabel, dark, contrast))
            << when;
        const QImage image = scene->grab();
        EXPECT_TRUE(support::sameColor(support::pixel(image, {10, 10}),
                                       rgb(systemColor(SystemColor::separator, dark, contrast)), 1))
            << when;
        EXPECT_TRUE(support::sameColor(support::pixel(image, {30, 10}),
                                       rgb(systemColor(SystemColor::secondaryLabel, dark, contrast)), 1))
            << when;
    };
    platform::qt::SystemAppearance::shared().setDark(true);
    support::processQtEvents();
    expect(true, false, "the system turned dark");
    platform::qt::AccessibilityOptions::shared().setIncreaseContrast(true);
    support::processQtEvents();
    expect(true, true, "increase contrast");
    // The system is still dark and contrast still increased. The window's override replaces only
    // the dark part, hence false and true in the check below.
    ui::LookEnvironment::setWindowAppearance(&scene->window(), false);
    support::processQtEvents();
    expect(false, true, "the window's own light appearance");
    // One refresh for each of the three changes at least; further calls are allowed.
    EXPECT_GE(refreshes, 3);
    // The same read works for theme colours and combines the window's light appearance with the
    // increased contrast.
    EXPECT_EQ(environment.color(ThemeColor::accent, item->window()),
              PanelTheme::color(ThemeColor::accent, AppearanceTheme::classic, false, true));
}

} // namespace
