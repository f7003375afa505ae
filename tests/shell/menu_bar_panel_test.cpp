// The panel's placement under the status button and its height limit (pure geometry, y growing downwards),
// and the launched panel following the application's appearance, shown or hidden.
#include "model/panel_theme.h"
#include "platform/app_appearance.h"
#include "platform/qt/accessibility_options.h"
#include "platform/qt/system_appearance.h"
#include "shell/delegate_fixture.h"
#include "shell/menu_bar_panel.h"
#include "support/qt_scene.h"
#include "ui/look/appearance_palette.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <QQmlComponent>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using shell::MenuBarPanel;

// The expected frames follow from a panel 400 wide centred under the button, a 6-point gap below
// it and 6-point margins to the visible frame. For the middle button the centre is 700 + 12 = 712,
// so the left edge is 712 - 200 = 512, and the top is 24 + 6 = 30.
TEST(MenuBarPanelPlacement, StaysInsideTheVisibleFrameWithItsMargins) {
    struct Case {
        const char* name;
        QRectF anchor;
        QRectF visible;
        double height;
        QRectF frame;
    };
    // A 1440 × 900 screen with the 24-point strip at its top.
    const QRectF visible(0, 24, 1440, 876);
    // At the far right the centred edge would be 1212, so the right margin pulls it back to 1440 -
    // 6 - 400 = 1034. In the 400-wide frame that limit is -6, and the left margin's 6 wins over
    // it. Heights are cut at the bottom margin: 900 - 30 - 6 = 864, or 824 when the lower anchor
    // puts the top at 70. On the 30-point screen the space left is -6, which becomes 1 so that the
    // frame is not empty.
    const Case cases[] = {
        {"button at the far right", {1400, 0, 24, 24}, visible, 500, {1034, 30, 400, 500}},
        {"button at the far left", {4, 0, 24, 24}, visible, 500, {6, 30, 400, 500}},
        {"button in the middle", {700, 0, 24, 24}, visible, 500, {512, 30, 400, 500}},
        {"visible frame 400 wide: the left margin wins",
         {188, 0, 24, 24},
         {0, 24, 400, 876},
         500,
         {6, 30, 400, 500}},
        {"height above the space is cut to it", {700, 0, 24, 24}, visible, 2000, {512, 30, 400, 864}},
        {"anchor lower than the visible top", {700, 40, 24, 24}, visible, 2000, {512, 70, 400, 824}},
        {"a 30-point screen gives a 1-point panel",
         {700, 0, 24, 24},
         {0, 24, 1440, 6},
         760,
         {512, 30, 400, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuBarPanel::placement(c.anchor, c.visible, c.height), c.frame);
    }
}

TEST(MenuBarPanelPlacement, TheHeightLimitIsTheVisibleHeightLess32AtMost760AndAtLeast1) {
    struct Case {
        std::optional<platform::qt::Screen> screen;
        double limit;
    };
    // The full frame is 24 points taller than the visible one, so a limit taken from the wrong
    // rectangle shows: 700 must give 700 - 32 = 668, not 692.
    const auto screen = [](double visibleHeight) {
        return platform::qt::Screen{QRectF(0, 0, 1440, visibleHeight + 24),
                                    QRectF(0, 24, 1440, visibleHeight)};
    };
    // 792 is the exact point where the cap of 760 is reached, and 33 the one where the floor of 1
    // is. Below that the difference turns negative (6 - 32 = -26) and the floor holds. Without a
    // screen the cap itself is the limit.
    const Case cases[] = {
        {std::nullopt, 760}, {screen(876), 760}, {screen(792), 760}, {screen(700), 668},
        {screen(33), 1},     {screen(6), 1},     {screen(0), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuBarPanel::heightLimit(c.screen), c.limit)
            << (c.screen ? c.screen->visibleFrame.height() : -1);
}

class MenuBarPanelAppearance : public shelltest::LaunchedDelegateFixture {
  protected:
    MenuBarPanelAppearance() : LaunchedDelegateFixture("panel-appearance") {}

    void TearDown() override {
        // The probe goes before the base fixture's teardown, because it was created by the panel's
        // engine and hangs in the panel's content.
        probe_.reset();
        LaunchedDelegateFixture::TearDown();
    }

    // A themed view in the panel's content, as the panel's views are: a square of the card colour.
    QQuickItem& probe() {
        // Made on the first call and kept, so later calls give the same item with its live
        // bindings.
        if (probe_) return *probe_;
        QQmlComponent component(&delegate->panel->engine());
        component.setData("import QtQuick\nimport Brevaly.Look\n"
                          "Rectangle { x: 20; y: 20; width: 40; height: 40; color: PanelTheme.card\n"
                          "            property bool dark: PanelTheme.dark }\n",
                          QUrl());
        probe_.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_NE(probe_, nullptr) << component.errorString().toStdString();
        // This sets the visual parent, which puts the item in the scene; ownership stays with
        // probe_.
        probe_->setParentItem(support::findItem(delegate->panel->contentRoot(), "panelContent"));
        return *probe_;
    }

  private:
    std::unique_ptr<QQuickItem> probe_;
};

TEST_F(MenuBarPanelAppearance, ThePanelFollowsTheApplicationsAppearanceShownAndHidden) {
    struct Step {
        const char* what;
        // True changes the appearance with the panel left on screen by the step before; false
        // hides it first and shows it after the change.
        bool whileShown;
        std::function<void(AppModel&)> change;
        bool dark;
    };
    // The mode is captured by value, since the inner lambda outlives this call.
    const auto mode = [](AppearanceMode m) { return [m](AppModel& model) { model.setAppearanceMode(m); }; };
    // The order matters, as each step starts from the state the last one left. The system's own
    // changes come after the mode is set to system, so that they decide the result.
    const std::vector<Step> steps = {
        {"light to begin with", false, [](AppModel&) {}, false},
        {"dark while hidden", false, mode(AppearanceMode::dark), true},
        {"light while shown", true, mode(AppearanceMode::light), false},
        {"dark while shown", true, mode(AppearanceMode::dark), true},
        {"light while hidden", false, mode(AppearanceMode::light), false},
        {"the system's (light) while hidden", false, mode(AppearanceMode::system), false},
        {"the system turns dark while hidden", false,
         [](AppModel&) { platform::qt::SystemAppearance::shared().setDark(true); }, true},
        {"the system turns light while shown", true,
         [](AppModel&) { platform::qt::SystemAppearance::shared().setDark(false); }, false},
    };
    // One probe is made before the first step and lives through them all, so a match shows that
    // its bindings were updated, not that it was created with the right colours.
    QQuickItem& view = probe();
    // What the window shows in the probe and on the bare glass, per appearance.
    std::map<bool, std::pair<QColor, QColor>> pictures;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.whileShown) delegate->panel->orderOut();
        support::settle(time);
        step.change(*delegate->model);
        support::settle(time);
        if (!step.whileShown) {
            // A change made while hidden must not bring the panel up by itself.
            EXPECT_FALSE(delegate->panel->isVisible());
            delegate->show();
            support::settle(time);
        }
        ASSERT_TRUE(delegate->panel->isVisible());
        EXPECT_EQ(view.property("dark").toBool(), step.dark);
        // The expected colour is looked up directly for the classic theme, apart from the view's
        // binding. The comparison through rgb() leaves alpha out.
        const QColor card = ui::toQColor(
            PanelTheme::color(ThemeColor::card, AppearanceTheme::classic, step.dark, false), 1.0);
        EXPECT_EQ(view.property("color").value<QColor>().rgb(), card.rgb());
        // The first frame shown has it, the glass included.
        const QImage shown = support::grabItem(delegate->panel->quickWindow());
        // The first point lies within the probe, which spans 20 to 60 both ways in its parent; the
        // second lies well outside it.
        const std::pair<QColor, QColor> seen{support::pixel(shown, {40, 40}),
                                             support::pixel(shown, {200, 200})};
        // The first light and the first dark step have nothing of their own kind to compare with;
        // later steps must match them within a tolerance of 1.
        if (const auto earlier = pictures.find(step.dark); earlier != pictures.end()) {
            EXPECT_TRUE(support::sameColor(seen.first, earlier->second.first, 1))
                << support::describe(seen.first);
            EXPECT_TRUE(support::sameColor(seen.second, earlier->second.second, 1))
                << support::describe(seen.second);
        }
        // Light and dark must also differ in both places, or a window that did not repaint could
        // pass the comparison above.
        if (const auto other = pictures.find(!step.dark); other != pictures.end()) {
            EXPECT_FALSE(support::sameColor(seen.first, other->second.first, 1))
                << support::describe(seen.first);
            EXPECT_FALSE(support::sameColor(seen.second, other->second.second, 1))
                << support::describe(seen.second);
        }
        // emplace keeps an entry that is already there, so the first picture per appearance stays
        // the reference and small differences cannot add up from step to step.
        pictures.emplace(step.dark, seen);
    }
}

// An edge of 3 is positive yet too close, so a rule that corrected negative edges alone would pass
// the far-left case (-184) and fail here.
TEST(MenuBarPanelPlacement, ALeftEdgeWithinTheMarginMovesToIt) {
    // The centred left edge would be 3, inside the 6-point margin.
    EXPECT_EQ(MenuBarPanel::placement({191, 0, 24, 24}, {0, 24, 1440, 876}, 500), QRectF(6, 30, 400, 500));
}

} // namespace
