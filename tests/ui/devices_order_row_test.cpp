// The reorderable row as another page uses it (36-point rows, no leading area, content of its own): a list
// of one shows the handle faded with no drag area, a longer one gives the handle its area, tooltip and
// keys, and the row reports moves without reordering anything itself.
#include "look_fixture.h"
#include "support/qt_scene.h"
#include "ui/devices/device_drag_area.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

const QByteArray kList = R"(
import QtQuick
import Brevaly.Devices
Column {
    id: list
    width: 300
    property var names: []
    property int lastMove: 0
    DeviceDragState { id: drag; ids: list.names }
    Repeater {
        model: list.names
        DeviceOrderRow {
            id: row
            required property string modelData
            objectName: "row_" + modelData
            width: 300
            dragState: drag
            name: modelData
            onMoved: offset => list.lastMove = offset
            Text { text: row.modelData }
        }
    }
}
)";

class DeviceOrderRowTest : public looktest::LookTest {};

TEST_F(DeviceOrderRowTest, OneRowHasAFadedHandleAndNoAreaWhileMoreRowsGetTheHandlesAreaAndKeys) {
    auto scene = support::QuickScene::fromText(kList, {{"names", QStringList{"a"}}});
    scene->show();
    QQuickItem* handle = support::findItem(scene->root(), QStringLiteral("orderRowHandle"));
    ASSERT_NE(handle, nullptr);
    EXPECT_DOUBLE_EQ(handle->opacity(), 0.3);
    EXPECT_FALSE(support::findItem(scene->root(), QStringLiteral("orderRowHandleArea"))->isVisible());
    EXPECT_FALSE(support::findItem(scene->root(), QStringLiteral("orderRowLeadingArea"))->isVisible());

    scene->root()->setProperty("names", QStringList{"a", "b", "c"});
    support::processQtEvents();
    QQuickItem* first = support::findItem(scene->root(), QStringLiteral("row_a"));
    auto* area =
        qobject_cast<ui::DeviceDragArea*>(support::findItem(first, QStringLiteral("orderRowHandleArea")));
    ASSERT_TRUE(area && area->isVisible());
    EXPECT_EQ(first->height(), 36);
    EXPECT_DOUBLE_EQ(support::findItem(first, QStringLiteral("orderRowHandle"))->opacity(), 1.0);
    EXPECT_FALSE(support::findItem(first, QStringLiteral("orderRowLeadingArea"))->isVisible());
    EXPECT_EQ(area->toolTip(), QStringLiteral("拖动排序，或用上下方向键移动"));
    EXPECT_TRUE(area->activeFocusOnTab()) << "the handle takes focus by Tab";

    scene->window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene->window()));
    area->forceActiveFocus();
    QTest::keyClick(&scene->window(), Qt::Key_Down);
    EXPECT_EQ(scene->root()->property("lastMove").toInt(), 1);
    EXPECT_EQ(scene->root()->property("names").toStringList(), (QStringList{"a", "b", "c"}))
        << "the row never reorders by itself";
}

} // namespace
