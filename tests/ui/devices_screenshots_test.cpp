// Pictures of the device manager for people to look at (scripts/screenshots collects them), light and
// dark: a row lifted mid-drag over the rows that made room, a row's context menu, and the rename sheet with
// a name that is too long. Each is checked for what a broken one would lack.
#include "devices_window_fixture.h"
#include "platform/qt/accessibility_options.h"
#include "platform/qt/system_appearance.h"
#include "ui/kit/panel_menu.h"

#include <QInputMethodEvent>
#include <gtest/gtest.h>

namespace {

using devicestest::DevicesWindowTest;

class DeviceManagerScreenshotTest : public DevicesWindowTest {};

TEST_F(DeviceManagerScreenshotTest, MidDragMenuAndSheetLightAndDark) {
    openManager(3);
    const std::vector<std::string> ids = catalogIDs();
    for (const bool dark : {false, true}) {
        const std::string look = dark ? "-dark" : "-light";
        platform::qt::SystemAppearance::shared().setDark(dark);
        settle();

        // Mid-drag: the second row lifted past the next two.
        const QPoint from = at(handle(ids[1]));
        press(from);
        moveTo(from, from + QPoint(0, 100));
        platform::qt::AccessibilityOptions::shared().setReduceMotion(true);
        settle();
        support::saveScreenshot(support::grabItem(window()), "devices-manager-drag" + look);
        EXPECT_TRUE(inRow(ids[1], "liftedBackground")->isVisible());
        QTest::keyClick(&window(), Qt::Key_Escape);
        release(from + QPoint(0, 100));
        platform::qt::AccessibilityOptions::shared().setReduceMotion(false);

        // The context menu of the first row.
        click(row(ids[0]), Qt::RightButton);
        auto* menu = row(ids[0])->findChild<ui::PanelMenu*>(QStringLiteral("deviceRowMenu"));
        ASSERT_TRUE(menu && menu->isOpen());
        settle();
        QQuickWindow& menuWindow = menu->window()->quickWindow();
        const QRectF area = QRectF(window().geometry()).united(QRectF(menuWindow.geometry()));
        support::saveScreenshot(support::desktopPicture(area, {&window(), &menuWindow}),
                                "devices-manager-menu" + look);
        menu->close();
        settle();

        // The sheet with a name one character too long.
        click(inRow(ids[0], "deviceNameButton"));
        ASSERT_NE(page().renaming(), nullptr);
        QTest::keyClick(&window(), Qt::Key_A, Qt::ControlModifier);
        QInputMethodEvent typed;
        typed.setCommitString(QString(49, QChar(u'声')));
        QCoreApplication::sendEvent(window().activeFocusItem(), &typed);
        settle();
        const QImage sheet = support::grabItem(window());
        support::saveScreenshot(sheet, "devices-manager-sheet" + look);
        QQuickItem* counter = support::findItem(window().contentItem(), QStringLiteral("renameCounter"));
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->property("text").toString(), QStringLiteral("49/48"));
        page().renaming()->cancel();
        settle();
    }
    platform::qt::SystemAppearance::shared().setDark(false);
}

} // namespace
