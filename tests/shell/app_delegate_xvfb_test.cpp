// On a real X server (xvfb-run): the strip maps across the top of the screen and "--show" maps the panel
// under the status button. Skipped when the tests run without a display.
#include "delegate_fixture.h"
#include "platform/qt/screens.h"
#include "platform/qt/status_bar.h"
#include "shell/app_delegate.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using platform::qt::SimulatedMenuBar;

// The warning gate holds on X too (the fixture is a Qt test).
class OnX : public shelltest::DelegateFixture {
  protected:
    OnX() : DelegateFixture("xvfb") {}
};

TEST_F(OnX, TheStripMapsAtTheTopAndShowMapsThePanelUnderTheButton) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
    launch({"--show"});

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWindow& strip = SimulatedMenuBar::system().window().quickWindow();
    ASSERT_TRUE(support::processQtEventsUntil([&] { return strip.isExposed(); }, 10));
    EXPECT_EQ(strip.geometry(), QRect(screen.left(), screen.top(), screen.width(), 24));
    EXPECT_TRUE(strip.flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(strip.flags().testFlag(Qt::FramelessWindowHint));

    EXPECT_FALSE(delegate->panel->quickWindow().isExposed());
    time.advance(0.4);
    support::settle(time);
    QWindow& panel = delegate->panel->quickWindow();
    ASSERT_TRUE(support::processQtEventsUntil([&] { return panel.isExposed(); }, 10));
    const QRectF button = delegate->statusItem->button().globalRect();
    const auto visible = platform::qt::Screens::current().mainScreen()->visibleFrame;
    EXPECT_EQ(QRectF(panel.geometry()),
              shell::MenuBarPanel::placement(button, visible, delegate->panel->requestedHeight));
    EXPECT_GE(panel.geometry().top(), 24 + 6);
    EXPECT_EQ(panel.geometry().width(), 400);
    // For a person to look at: BREVALY_SCREENSHOTS=folder keeps the screen's top with the strip and panel.
    if (const char* folder = std::getenv("BREVALY_SCREENSHOTS"); folder && *folder) {
        support::processQtEvents();
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, screen.width(),
                                                                          panel.geometry().bottom() + 12);
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(folder) + "/shell-strip-and-panel.png"));
    }
}

} // namespace
