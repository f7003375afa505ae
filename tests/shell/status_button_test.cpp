// The status button as the delegate sets it up: the look's "waveform" symbol in the strip's ink, the tooltip
// after the pointer rests on it, a button named "Brevaly" for assistive technologies whose press toggles the
// panel (the strip a menu bar whose titles are menu items), and the strip following the dark appearance.
#include "delegate_fixture.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/system_appearance.h"
#include "support/look_state.h"
#include "support/qt_scene.h"
#include "ui/look/panel_symbol.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::qt::SimulatedMenuBar;
using platform::qt::StatusButton;

class StatusButtonTest : public shelltest::DelegateFixture {
  protected:
    StatusButtonTest() : DelegateFixture("status-button") {}
    void SetUp() override {
        DelegateFixture::SetUp();
        support::resetLook();
        env.writeDefaults({{"hasLaunched", true}});
    }
    void TearDown() override {
        support::resetLook();
        DelegateFixture::TearDown();
    }

    QQuickWindow& strip() const { return SimulatedMenuBar::system().window().quickWindow(); }
    QPoint buttonCentre() const { return button().mapToScene(QPointF(12, 12)).toPoint(); }

    // The button's picture (without the strip under it), checked against the look's mask in `ink`.
    void expectSymbolIn(const QColor& ink) {
        support::processQtEvents();
        const QImage picture = support::grabItem(strip(), &button());
        ASSERT_FALSE(picture.isNull());
        const double side = StatusButton::kSymbolSide;
        const QImage mask = ui::PanelSymbol::mask(QStringLiteral("waveform"), QSize(16, 16));
        const QPointF origin((button().width() - side) / 2, (button().height() - side) / 2);
        int inked = 0;
        int clear = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int coverage = qAlpha(mask.pixel(x, y));
                const QColor seen = support::pixel(picture, origin + QPointF(x + 0.5, y + 0.5));
                if (coverage == 255) {
                    ++inked;
                    EXPECT_TRUE(support::sameColor(seen, ink, 8))
                        << x << "," << y << " " << support::describe(seen);
                } else if (coverage == 0) {
                    ++clear;
                    EXPECT_EQ(seen.alpha(), 0) << x << "," << y << " " << support::describe(seen);
                }
            }
        EXPECT_GT(inked, 10);
        EXPECT_GT(clear, 50);
    }

    static QAccessibleInterface* findChild(QAccessibleInterface* parent, QAccessible::Role role,
                                           const QString& name = {}) {
        if (!parent) return nullptr;
        for (int i = 0; i < parent->childCount(); ++i) {
            QAccessibleInterface* child = parent->child(i);
            if (child && child->role() == role && (name.isEmpty() || child->text(QAccessible::Name) == name))
                return child;
        }
        return nullptr;
    }
};

TEST_F(StatusButtonTest, TheButtonDrawsTheLooksWaveformInTheStripsInkLightAndDark) {
    launch();
    ASSERT_EQ(button().symbolName(), QStringLiteral("waveform"));
    expectSymbolIn(SimulatedMenuBar::inkColour());
    EXPECT_EQ(SimulatedMenuBar::inkColour(), QColor(30, 30, 30));

    // The strip and the ink follow the system's appearance at once, and back.
    const QColor light = strip().color();
    platform::qt::SystemAppearance::shared().setDark(true);
    EXPECT_TRUE(SimulatedMenuBar::isDark());
    EXPECT_EQ(strip().color(), SimulatedMenuBar::stripColour());
    EXPECT_LT(strip().color().lightness(), 64);
    EXPECT_GT(SimulatedMenuBar::inkColour().lightness(), 200);
    expectSymbolIn(SimulatedMenuBar::inkColour());
    platform::qt::SystemAppearance::shared().setDark(false);
    EXPECT_EQ(strip().color(), light);
    expectSymbolIn(QColor(30, 30, 30));
}

TEST_F(StatusButtonTest, TheTooltipShowsAfterThePointerRestsAndGoesWithItOrWithAPress) {
    launch();
    EXPECT_EQ(button().toolTip(), QStringLiteral("Brevaly — 音量与设备"));
    // Qt drops a move to where the pointer already is (an earlier test may have left it on the button).
    QTest::mouseMove(&strip(), QPoint(4, 12));
    QTest::mouseMove(&strip(), buttonCentre());
    time.advance(StatusButton::kToolTipDelay - 0.1);
    support::settle(time);
    EXPECT_EQ(button().toolTipWindow(), nullptr);
    time.advance(0.1);
    support::settle(time);
    platform::qt::Window* tip = button().toolTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->title(), QStringLiteral("Brevaly — 音量与设备"));
    EXPECT_TRUE(tip->ignoresMouseEvents());
    EXPECT_FALSE(tip->canBecomeKey());
    EXPECT_GE(tip->frame().top(), button().globalRect().bottom());
    EXPECT_GT(tip->frame().width(), 80);
    // Off the button: gone, and a later rest shows it again.
    QTest::mouseMove(&strip(), QPoint(4, 12));
    support::settle(time);
    EXPECT_EQ(button().toolTipWindow(), nullptr);
    // Leaving before the delay shows nothing.
    QTest::mouseMove(&strip(), buttonCentre());
    time.advance(0.5);
    QTest::mouseMove(&strip(), QPoint(4, 12));
    time.advance(1.0);
    support::settle(time);
    EXPECT_EQ(button().toolTipWindow(), nullptr);
    // A press takes it away.
    QTest::mouseMove(&strip(), buttonCentre());
    time.advance(1.0);
    support::settle(time);
    ASSERT_NE(button().toolTipWindow(), nullptr);
    QTest::mousePress(&strip(), Qt::LeftButton, Qt::NoModifier, buttonCentre());
    EXPECT_EQ(button().toolTipWindow(), nullptr);
    QTest::mouseRelease(&strip(), Qt::LeftButton, Qt::NoModifier, buttonCentre());
    support::settle(time);
    EXPECT_TRUE(delegate->panel->isVisible());
}

TEST_F(StatusButtonTest, AssistiveTechnologiesFindAButtonNamedBrevalyWhosePressTogglesThePanel) {
    shell::AppDelegate& app = launch();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(root, nullptr);
    QAccessibleInterface* bar = findChild(root, QAccessible::MenuBar);
    ASSERT_NE(bar, nullptr);
    QAccessibleInterface* item = findChild(bar, QAccessible::Button, QStringLiteral("Brevaly"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parent()->object(), bar->object());
    EXPECT_EQ(bar->indexOfChild(item), bar->childCount() - 1);
    EXPECT_EQ(item->text(QAccessible::Description), QStringLiteral("Brevaly — 音量与设备"));
    EXPECT_EQ(item->rect(), button().globalRect().toRect());
    ASSERT_NE(item->actionInterface(), nullptr);
    EXPECT_EQ(item->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    ASSERT_FALSE(app.panel->isVisible());
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    support::settle(time);
    EXPECT_TRUE(app.panel->isVisible());
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    support::settle(time);
    EXPECT_FALSE(app.panel->isVisible());

    // While the application is active its menu titles stand before the button, as menu items that open.
    platform::qt::Application::shared().activate();
    support::settle(time);
    const auto titles = SimulatedMenuBar::system().visibleMenuTitles();
    ASSERT_FALSE(titles.empty());
    QAccessibleInterface* first = bar->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::MenuItem);
    EXPECT_EQ(first->text(QAccessible::Name), titles.front());
    EXPECT_EQ(bar->childCount(), static_cast<int>(titles.size()) + 1);
    first->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_NE(SimulatedMenuBar::system().openMenuWindow(), nullptr);
    SimulatedMenuBar::system().closeMenu();
    support::processQtEvents();
}

} // namespace
