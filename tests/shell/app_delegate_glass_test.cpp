// The launched delegate's panel on glass: what the panel window shows is the model's tinted glass, which
// re-tints with the model's theme and density, nothing of the root hides it, and the rounded corners stay
// clear. The update window's host is the model's glass while the delegate lives and a plain fill after.
#include "delegate_fixture.h"
#include "model/panel_theme.h"
#include "platform/app_appearance.h"
#include "platform/qt/accessibility_options.h"
#include "platform/qt/application.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/system_appearance.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_desktop.h"
#include "shell/app_delegate.h"
#include "support/installed_world.h"
#include "support/qt_scene.h"
#include "support/qt_shell_environment.h"
#include "support/qt_test_support.h"
#include "support/virtual_time.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_glass_surface.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

using platform::qt::Application;
using platform::qt::SimulatedMenuBar;
using support::pixel;

class DelegateGlassTest : public shelltest::LaunchedDelegateFixture {
  protected:
    DelegateGlassTest() : LaunchedDelegateFixture("delegate-glass") {}

    void showPanel() {
        delegate->show();
        support::settle(time);
        ASSERT_TRUE(delegate->panel->isVisible());
    }
    // What the panel window shows, root and all.
    QImage panelPicture() { return support::grabItem(delegate->panel->quickWindow()); }
    // The glass alone, without anything above it.
    QImage glassPicture() {
        return support::grabItem(delegate->panel->quickWindow(), delegate->panelHost()->glass());
    }
};

TEST_F(DelegateGlassTest, ThePanelShowsTheModelsGlassAndItFollowsThemeAndDensity) {
    showPanel();
    ui::PanelGlassSurface* glass = delegate->panelHost()->glass();
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(delegate->panel->contentRoot()->parentItem(), delegate->panelHost()->container());
    // Left of the content column, where only the glass lies.
    const QPointF centre(10, 100);

    struct Step {
        const char* what;
        std::function<void(AppModel&)> change;
    };
    const std::vector<Step> steps = {
        {"classic at the stored density", [](AppModel&) {}},
        {"ocean", [](AppModel& m) { m.setAppearanceTheme(AppearanceTheme::ocean); }},
        {"ocean, denser", [](AppModel& m) { m.setPanelGlassDensity(0.9); }},
        {"iris, denser", [](AppModel& m) { m.setAppearanceTheme(AppearanceTheme::iris); }},
        {"iris, thin", [](AppModel& m) { m.setPanelGlassDensity(0.0); }},
    };
    std::vector<QColor> seen;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*delegate->model);
        support::settle(time);
        const QImage shown = panelPicture();
        const QColor c = pixel(shown, centre);
        // Nothing of the root lies over the glass: the window shows the glass's own pixel.
        EXPECT_TRUE(support::sameColor(c, pixel(glassPicture(), centre), 1)) << support::describe(c);
        EXPECT_GT(c.alpha(), 0);
        // Outside the rounded corner the window stays clear.
        EXPECT_EQ(pixel(shown, {1, 1}).alpha(), 0);
        for (const QColor& earlier : seen)
            EXPECT_FALSE(support::sameColor(c, earlier, 1)) << support::describe(c);
        seen.push_back(c);
    }
    EXPECT_EQ(glass->theme(), QStringLiteral("iris"));
    EXPECT_DOUBLE_EQ(glass->density(), 0.0);
}

TEST_F(DelegateGlassTest, TheUpdateWindowsHostIsTheModelsGlassWhileTheDelegateLivesAndAPlainFillAfter) {
    ASSERT_TRUE(delegate->updateWindow() && delegate->updateWindow()->contentHost);
    const ui::UpdateWindowController::ContentHost contentHost = delegate->updateWindow()->contentHost;
    QQuickWindow window;
    auto withModel = contentHost(window, std::make_unique<QQuickItem>(), QSizeF(420, 300));
    ASSERT_NE(withModel->glass(), nullptr);
    EXPECT_EQ(withModel->fill(), nullptr);
    delegate->model->setAppearanceTheme(AppearanceTheme::ocean);
    support::settle(time);
    EXPECT_EQ(withModel->glass()->theme(), QStringLiteral("ocean"));
    withModel.reset();

    delegate->applicationWillTerminate();
    support::settle(time);
    delegate.reset();
    QQuickWindow later;
    const auto without = contentHost(later, std::make_unique<QQuickItem>(), QSizeF(420, 300));
    EXPECT_EQ(without->glass(), nullptr);
    ASSERT_NE(without->fill(), nullptr);
    EXPECT_EQ(without->fill()->material(), static_cast<int>(ui::GlassHost::Material::popover));
}

} // namespace
