// The device manager in the settings window, by the real mouse and keys: drags of the handle and of the
// icon area, release outside, Esc, the keys and the accessible steps, the eased and reduced motion, the
// edge auto-scroll over 50 devices, the context menu, the check boxes and the refresh button.
#include "devices_window_fixture.h"
#include "platform/qt/accessibility_options.h"
#include "ui/kit/panel_menu.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using devicestest::DevicesWindowTest;

// Drives the device manager page in a real window with simulated mouse and key events, then checks
// both the drawn rows and the resulting device order. A typical test opens the page, takes a start
// point on a handle, presses, moves, reads the shared drag state in mid-drag, and releases before
// comparing the order. Press and release must be paired, because a button left down would carry
// into the next step. Time is simulated: the debounced save, the auto-scroll and the audio delay
// of a Bluetooth device progress when a test advances the clock, and settle() comes before reading
// what a change produced.
const std::string kMic = "audio:BuiltInMicrophone";
const std::string kSpeakers = "audio:BuiltInSpeakers";
const std::string kHeadset = "audio:USB-Headset";

class DeviceManagerViewTest : public DevicesWindowTest {
  protected:
    // The catalog's order as the settings file holds it, once the debounced save ran.
    std::vector<std::string> fileOrder() {
        // The save waits on the simulated clock, so without this second the file would still hold
        // the order from before the last move.
        time.advance(1.0);
        settle();
        std::vector<std::string> out;
        // A missing or malformed file makes the parser throw, which fails the test instead of
        // passing for an empty order.
        const auto file = nlohmann::json::parse(std::ifstream(folder.path() / "settings.json"));
        for (const auto& d : file.at("deviceList").at("devices"))
            out.push_back(d.at("id").template get<std::string>());
        return out;
    }
    // Reaches the drag state through the microphone's handle, whichever row is being dragged, so
    // that row must exist. Once the page is gone this would dereference null; a test then asks
    // closedHand() instead.
    ui::DeviceDragState& drag() const {
        return *qobject_cast<ui::DeviceDragArea*>(handle(kMic))->dragState();
    }
    // The vertical offset at which a row is drawn away from its resting place: positive is down, 0
    // at rest.
    double shiftOf(const std::string& id) const { return row(id)->property("shift").toDouble(); }
    ui::PanelMenu* menuOf(const std::string& id) const {
        return row(id)->findChild<ui::PanelMenu*>(QStringLiteral("deviceRowMenu"));
    }
};

TEST_F(DeviceManagerViewTest, TheHandleDraggedTwoRowsOrTheIconAreaOneMovesTheFilesOrder) {
    openManager();
    // Pins the starting order, since the destinations and expected orders below are counted from
    // it.
    ASSERT_EQ(catalogIDs(), (std::vector<std::string>{kMic, kSpeakers, kHeadset}));

    EXPECT_TRUE(inRow(kMic, "rowSeparator")->isVisible());
    EXPECT_FALSE(inRow(kHeadset, "rowSeparator")->isVisible()) << "none under the last row";
    EXPECT_EQ(handle(kMic)->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_EQ(inRow(kMic, "orderRowLeadingArea")->cursor().shape(), Qt::OpenHandCursor);
    const QPoint from = at(handle(kMic));
    press(from);
    // Two points stay under the three-point threshold, so the press has not yet become a drag and
    // the cursor is unchanged.
    moveTo(from, from + QPoint(0, 2));
    EXPECT_FALSE(drag().active()) << "nothing before three points";
    EXPECT_FALSE(closedHand());
    // Rows are 60 points high, so 120 points carry the row from index 0 to destination 2.
    moveTo(from + QPoint(0, 2), from + QPoint(0, 120));
    EXPECT_TRUE(closedHand());
    EXPECT_EQ(drag().destination(), 2);
    EXPECT_DOUBLE_EQ(shiftOf(kMic), 120) << "the lifted row follows the pointer";
    EXPECT_TRUE(inRow(kMic, "liftedBackground")->isVisible());
    // The lifted row overlaps the rows it passes and has to be drawn above them.
    EXPECT_GT(row(kMic)->z(), row(kSpeakers)->z());
    EXPECT_FALSE(inRow(kSpeakers, "rowSeparator")->isVisible()) << "hidden while dragging";
    release(from + QPoint(0, 120));
    EXPECT_FALSE(closedHand());
    // The destination is the index after the move: with the microphone taken out, the speakers and
    // headset slide up to 0 and 1, and it lands at 2.
    EXPECT_EQ(fileOrder(), (std::vector<std::string>{kSpeakers, kHeadset, kMic}));
    EXPECT_FALSE(drag().active());
    EXPECT_TRUE(inRow(kSpeakers, "rowSeparator")->isVisible());

    // The icon area of the first row, one row down.
    QQuickItem* leading = inRow(kSpeakers, "orderRowLeadingArea");
    // The speakers are the first row by now, so the second drag starts from the order the first
    // one left.
    ASSERT_TRUE(leading && leading->isVisible());
    const QPoint icon = at(leading);
    press(icon);
    // 50 of 60 points is enough to take the next place; a full row height is not needed.
    moveTo(icon, icon + QPoint(0, 50));
    release(icon + QPoint(0, 50));
    EXPECT_EQ(fileOrder(), (std::vector<std::string>{kHeadset, kSpeakers, kMic}));
}

TEST_F(DeviceManagerViewTest, ReleasedOutsideNothingMovesAndComingBackRestoresThePreview) {
    openManager();
    const QPoint from = at(handle(kMic));
    // The page area's left edge in window coordinates, from which the outside point is measured.
    const double left = scroller()->mapToScene(QPointF(0, 0)).x();
    press(from);
    moveTo(from, from + QPoint(0, 60));
    ASSERT_EQ(drag().destination(), 1);
    // More than 8 points beside the page area: no preview, still a drag.
    const QPoint outside(static_cast<int>(left) - 12, from.y() + 60);
    // 12 points left of the edge exceeds the margin of 8. The height stays that of destination 1,
    // so only the sideways distance can end the preview.
    QTest::mouseMove(&window(), outside);
    // Being active means that a preview is shown, not that the button is held: the closed hand
    // tells that the drag itself goes on.
    EXPECT_FALSE(drag().active());
    EXPECT_TRUE(closedHand());
    // Coming back needs no new press; the pointer's position alone brings the same destination
    // back.
    QTest::mouseMove(&window(), from + QPoint(0, 60));
    EXPECT_EQ(drag().destination(), 1) << "back inside";
    QTest::mouseMove(&window(), outside);
    release(outside);
    EXPECT_EQ(catalogIDs(), (std::vector<std::string>{kMic, kSpeakers, kHeadset}));
    EXPECT_FALSE(closedHand());
}

TEST_F(DeviceManagerViewTest, EscOrTheRowsTeardownPutsThemBackAndTheReleaseMovesNothing) {
    openManager();
    const QPoint from = at(handle(kMic));
    press(from);
    // 70 points is more than one row, so a release that still committed the move would show up in
    // the order.
    moveTo(from, from + QPoint(0, 70));
    ASSERT_TRUE(drag().active());
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_FALSE(drag().active());
    EXPECT_FALSE(closedHand());
    for (const std::string& id : {kMic, kSpeakers, kHeadset})
        EXPECT_EQ(shiftOf(id), 0) << id;
    // The button is still down after Esc. This late release must find no drag left to commit.
    release(from + QPoint(0, 70));
    EXPECT_EQ(catalogIDs(), (std::vector<std::string>{kMic, kSpeakers, kHeadset}));

    // Mid-drag, another tab takes the page away: the drag goes with it, its cursor too.
    press(from);
    moveTo(from, from + QPoint(0, 70));
    ASSERT_TRUE(closedHand());
    controller->navigator().selectDeviceTab(2);
    settle();
    // With the row gone its handle is gone too, so from here only the cursor and the order can be
    // checked.
    EXPECT_EQ(row(kMic), nullptr);
    EXPECT_FALSE(closedHand());
    release(from + QPoint(0, 70));
    EXPECT_EQ(catalogIDs(), (std::vector<std::string>{kMic, kSpeakers, kHeadset}));
}

TEST_F(DeviceManagerViewTest, DownThreeTimesMovesOneDeviceThreePlacesAndTheAccessibleIncreaseMovesToo) {
    // Two devices on top of the three standard ones make five, enough for three steps down with
    // one place left.
    openManager(2);
    const std::vector<std::string> before = catalogIDs();
    ASSERT_EQ(before.size(), 5u);
    const std::string first = before.front();
    // A click without movement gives the handle the keyboard focus and moves nothing.
    click(handle(first));
    ASSERT_TRUE(handle(first)->hasActiveFocus());
    key(Qt::Key_Up); // at the top: nothing
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Down);
    // Up at index 0 is ignored rather than wrapped or stored, so three steps down end at index 3.
    EXPECT_EQ(catalogIDs()[3], first);
    EXPECT_TRUE(handle(first)->hasActiveFocus()) << "the row kept its handle across the moves";
    // During a press the keys go nowhere.
    const QPoint held = at(handle(first));
    // A key move during a press would change the order under a drag that may be starting, so Down
    // is swallowed until the release.
    press(held);
    key(Qt::Key_Down);
    release(held);
    EXPECT_EQ(catalogIDs()[3], first);

    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(handle(first));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name).toStdString(),
              "调整 " + row(first)->property("name").toString().toStdString() + " 的顺序");
    // The spoken position counts from 1: index 3 of five devices reads as 4 of 5, and the slider's
    // maximum is the number of rows.
    EXPECT_EQ(slider->text(QAccessible::Description), QStringLiteral("第 4 位，共 5 位"));
    EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("4"));
    EXPECT_EQ(slider->valueInterface()->maximumValue().toInt(), 5);
    // Increase means one place down the list, the same direction as the Down key: index 3 becomes
    // 4, the last.
    slider->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    settle();
    EXPECT_EQ(catalogIDs().back(), first);
    slider->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    settle();
    EXPECT_EQ(catalogIDs().back(), first) << "at the end: nothing";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(inRow(first, "orderRowLeadingArea"))->role(),
              QAccessible::NoRole)
        << "only the handle is an accessible element";
}

TEST_F(DeviceManagerViewTest, ThePassedRowsEaseIntoPlaceUnlessReduceMotionIsOn) {
    openManager();
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        platform::qt::AccessibilityOptions::shared().setReduceMotion(reduce);
        // Lets the changed motion setting reach the rows before the drag starts.
        settle();
        const QPoint from = at(handle(kMic));
        press(from);
        moveTo(from, from + QPoint(0, 60));
        ASSERT_EQ(drag().destination(), 1);
        if (reduce) {
            // A passed row moves up by one row height to fill the gap the lifted row left.
            EXPECT_DOUBLE_EQ(shiftOf(kSpeakers), -60) << "at once";
        } else {
            // Read straight after the move, while the easing has just begun. The value may still
            // be 0 but must not have reached -60.
            const double now = shiftOf(kSpeakers);
            EXPECT_GT(now, -60) << "an intermediate frame";
            EXPECT_LE(now, 0);
        }
        EXPECT_DOUBLE_EQ(shiftOf(kMic), 60) << "the lifted row always follows at once";
        // Esc also leaves the order as it was, so the second pass starts from the same rows as the
        // first.
        QTest::keyClick(&window(), Qt::Key_Escape);
        EXPECT_DOUBLE_EQ(shiftOf(kSpeakers), 0) << "settles without easing";
        release(from + QPoint(0, 60));
    }
    // The options object is shared by the whole process, so the setting is put back for the tests
    // that follow.
    platform::qt::AccessibilityOptions::shared().setReduceMotion(false);
}

TEST_F(DeviceManagerViewTest, HoldingTheBottomBandOf50DevicesScrollsAtMostTenPerTickToTheListsEnd) {
    // 47 devices on top of the three standard ones give 50.
    openManager(47);
    const std::vector<std::string> before = catalogIDs();
    ASSERT_EQ(before.size(), 50u);
    QQuickItem* flick = scroller();
    const QPoint from = at(handle(before.front()));
    // Four points above the lower edge lies within the band that scrolls while the pointer rests
    // there.
    const QPointF bottom = flick->mapToScene(QPointF(flick->width() / 2, flick->height() - 4));
    press(from);
    moveTo(from, QPoint(from.x(), static_cast<int>(bottom.y())));
    double contentY = flick->property("contentY").toDouble();
    int ticks = 0;
    // The limit of 2000 ends the loop if the scrolling should never stop; normally the unchanged
    // position below does.
    for (; ticks < 2000; ++ticks) {
        time.advance(ui::DeviceDragArea::kScrollInterval);
        support::processQtEvents();
        const double now = flick->property("contentY").toDouble();
        // Checked for every tick, so one large jump cannot hide in the total. The tiny margin
        // absorbs floating-point rounding.
        ASSERT_LE(now - contentY, 10.0 + 1e-9);
        // A tick that moves nothing means the end is reached, and ticks then holds the number of
        // ticks that scrolled.
        if (now == contentY) break;
        contentY = now;
    }
    // At no more than 10 points a tick, 100 ticks cover at most 1000 points, so a list this long
    // needs more.
    EXPECT_GT(ticks, 100);
    EXPECT_FALSE(handle(before.front())->scrolling()) << "stopped by itself";
    // The last row's bottom edge, plus 4, is the visible bottom.
    QQuickItem* last = row(before.back());
    auto* content = flick->property("contentItem").value<QQuickItem*>();
    // The last row has been passed and is drawn one place up. Subtracting its negative shift gives
    // the resting place that the scroll range is based on.
    const double lastBottom =
        last->mapToItem(content, QPointF(0, last->height())).y() - last->property("shift").toDouble();
    EXPECT_NEAR(contentY + flick->height(), lastBottom + 4, 0.5);
    // The last index of 50, although the pointer itself did not move while the list scrolled
    // beneath it.
    EXPECT_EQ(drag().destination(), 49);
    release(QPoint(from.x(), static_cast<int>(bottom.y())));
    EXPECT_EQ(catalogIDs().back(), before.front());
}

TEST_F(DeviceManagerViewTest, TheMenuMovesAndRestoresTheCheckBoxFlipsOneFlagAndRefreshWaitsForTheScan) {
    openManager();
    // Gives the speakers an alias, so that restoring the name later has something to undo.
    model->renameDevice(kSpeakers, "书桌音箱");
    settle();
    ASSERT_EQ(row(kSpeakers)->property("name").toString(), QStringLiteral("书桌音箱"));

    // The menu of the first row: nothing to restore, not to the top.
    click(row(kMic), Qt::RightButton);
    ui::PanelMenu* menu = menuOf(kMic);
    ASSERT_TRUE(menu->isOpen());
    std::vector<bool> enabled;
    // Rows of other kinds are skipped, so the flags line up with the choosable items alone.
    for (const ui::PanelMenuRow& r : menu->rows())
        if (r.kind == ui::PanelMenuRow::Kind::item) enabled.push_back(r.enabled);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, true}));
    menu->close();
    settle();

    // The last row moved to the top; the alias restored.
    page().chooseMenuItem(QString::fromStdString(kHeadset), QStringLiteral("top"));
    settle();
    EXPECT_EQ(catalogIDs().front(), kHeadset);
    page().chooseMenuItem(QString::fromStdString(kSpeakers), QStringLiteral("restore"));
    settle();
    EXPECT_EQ(row(kSpeakers)->property("name").toString(), QStringLiteral("MacBook Pro 扬声器"));

    // The output check box of the headset: its output flag alone.
    const auto entry = [&](const std::string& id) {
        for (const DeviceBookmark& b : model->catalogEntries())
            if (b.id == id) return b;
        return DeviceBookmark();
    };
    // Both flags have to start on, or the click could not show that it clears one and leaves the
    // other.
    ASSERT_TRUE(entry(kHeadset).showInput && entry(kHeadset).showOutput);
    click(inRow(kHeadset, ("outputCheck_" + kHeadset).c_str()));
    EXPECT_FALSE(entry(kHeadset).showOutput);
    EXPECT_TRUE(entry(kHeadset).showInput);

    // "刷新设备" scans; while a scan runs it reads "正在刷新…" and is disabled.
    QQuickItem* refresh = item(QStringLiteral("refreshDevicesButton"));
    const double lastScan = model->lastBluetoothScan;
    // The scan time is compared with the previous one, so the wall clock has to move for a new
    // scan to read as later.
    time.advanceWallClock(100);
    click(refresh);
    EXPECT_GT(model->lastBluetoothScan, lastScan);
    // Set by hand to hold the scanning state still while the button is examined.
    model->scanningBluetooth = true;
    settle();
    EXPECT_EQ(refresh->property("text").toString(), QStringLiteral("正在刷新…"));
    EXPECT_FALSE(refresh->isEnabled());
    model->scanningBluetooth = false;
    settle();
    EXPECT_EQ(refresh->property("text").toString(), QStringLiteral("刷新设备"));
    EXPECT_TRUE(refresh->isEnabled());
}

TEST_F(DeviceManagerViewTest, TheRowsShowTheStatusOfTheSimulatedDevicesAsTheyComeAndGo) {
    platform::BluetoothDeviceSpec airPods = modeltest::pairedAirPods();
    // With audio delayed by 60 seconds, the state between linked and usable lasts long enough to
    // be read.
    airPods.connect.audioAfter = 60; // linked long before its audio is ready
    world->bluetooth().addDevice(airPods);
    openManager();
    const std::string kAirPods = "bluetooth:AC-DE-48-23-45-67";
    const auto detail = [&](const std::string& id) {
        return support::findItem(row(id), QStringLiteral("deviceDetail"))
            ->property("text")
            .toString()
            .toStdString();
    };
    // The rows learn of a Bluetooth change through a refresh, with the wall clock moved on first
    // as in the refresh button's check.
    const auto scan = [&] {
        time.advanceWallClock(100);
        page().refreshDevices();
        settle();
    };
    // The current input and output show their role in place of the connection kind that the other
    // rows show.
    EXPECT_EQ(detail(kMic), "当前输入");
    EXPECT_EQ(detail(kSpeakers), "当前输出");
    EXPECT_EQ(detail(kHeadset), "USB 有线 · 可用");
    EXPECT_EQ(detail(kAirPods), "蓝牙 · 已配对 · 未连接");

    world->bluetooth().connectByItself(*world, *airPods.address);
    scan();
    EXPECT_EQ(detail(kAirPods), "蓝牙已连接 · 音频未就绪");
    // 61 seconds passes the 60-second audio delay, so the same device now counts as usable.
    time.advance(61);
    scan();
    EXPECT_EQ(detail(kAirPods), "蓝牙 · 可用");

    // The live device carries a bare uid, without the "audio:" prefix of the catalog's ids, and is
    // removed by its own id.
    for (const AudioDevice& d : model->devices.get())
        if (d.uid == "USB-Headset") world->removeDevice(d.id);
    time.advance(2);
    settle();
    // The entry outlives its device: the row stays and still names the connection kind.
    EXPECT_EQ(detail(kHeadset), "USB 有线 · 未连接");
}

} // namespace
