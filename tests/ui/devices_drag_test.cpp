// Reordering device rows: the tracker on 36-point rows (threshold, offset rounding, clamping, the tolerance
// region, ids changing under a press, release and cancel), the keys, the edge scroll step and the shifts
// of the other rows.
#include "ui/devices/device_drag.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ui::DeviceDragPreview;
using ui::DeviceDragTracker;
using ui::DragPoint;
using ui::DragRect;

constexpr double kRow = 36;

std::vector<std::string> ids(int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back("audio:" + std::to_string(i));
    return out;
}

// Rows are stacked from y = 0 without gaps, so the centre of row 1 is 36 + 18 = 54.
DragPoint center(int index) {
    return {200, index * kRow + kRow / 2};
}

// Five rows, all on screen.
const DragRect kVisible{0, 0, 400, 5 * kRow};

// Presses the centre of a row on construction. The distances given to to() and release() count
// from that press point, not from the previous position, so to(0, 54) followed by to(0, 1) ends 1
// point below the start.
struct Drag {
    DeviceDragTracker tracker;
    std::vector<std::string> list = ids(5);
    int index;

    DragRect visible;

    explicit Drag(int row, DragRect shown = kVisible) : index(row), visible(shown) {
        tracker.press(list, index, center(index), center(index));
    }
    std::optional<DeviceDragPreview> to(double dx, double dy) {
        const DragPoint at{center(index).x + dx, center(index).y + dy};
        return tracker.move(at, visible, list, index, kRow);
    }
    std::optional<int> release(double dx, double dy) {
        const DragPoint at{center(index).x + dx, center(index).y + dy};
        return tracker.release(at, visible, list, index, kRow);
    }
};

// The offset is the distance divided by 36: 54 gives 1.5 and rounds to 2, 53 gives 1.47 and rounds
// to 1, and -54 gives -2. Clamping keeps the row in the list: row 1 of five can go down 3 rows at
// most, so 500 points become a translation of 108.
TEST(DeviceDragTracker, OffsetIsTheClampedDistanceInRowsRoundedHalfAwayFromZero) {
    struct Case {
        int index;
        double dy;
        // An offset of 0 is reported as none, so the caller has no move to carry out when the row
        // lands where it started.
        std::optional<int> offset; // none: no move on release
        double translation;
    };
    const Case cases[] = {
        {1, 54, 2, 54},           {1, 53, 1, 53},     {3, -54, -2, -54},
        {3, -53, -1, -53},        {1, 18, 1, 18},     {1, 17.9, std::nullopt, 17.9},
        {1, 500, 3, 108},         {1, -500, -1, -36}, {0, -40, std::nullopt, 0},
        {4, 90, std::nullopt, 0}, {0, 1000, 4, 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " by " + std::to_string(c.dy));
        // Far past the list's ends, still inside the region: the list scrolled along.
        Drag drag(c.index, {0, -2000, 400, 4000});
        const auto preview = drag.to(0, c.dy);
        ASSERT_TRUE(preview.has_value());
        EXPECT_EQ(preview->source, c.index);
        EXPECT_EQ(preview->destination, c.index + c.offset.value_or(0));
        EXPECT_DOUBLE_EQ(preview->translation, c.translation);
        EXPECT_TRUE(drag.tracker.dragging());
        EXPECT_EQ(drag.release(0, c.dy), c.offset);
        EXPECT_FALSE(drag.tracker.pressed());
        EXPECT_EQ(drag.tracker.preview(), std::nullopt);
    }
}

// Only the vertical distance counts: 30 points sideways with 2 down starts nothing. The threshold
// is inclusive, so exactly 3 points start the drag.
TEST(DeviceDragTracker, NothingHappensBeforeThreePoints) {
    Drag drag(1);
    EXPECT_EQ(drag.to(30, 2), std::nullopt);
    EXPECT_EQ(drag.to(0, -2.9), std::nullopt);
    EXPECT_FALSE(drag.tracker.dragging());
    EXPECT_EQ(drag.release(0, 2), std::nullopt) << "a click moves nothing";

    Drag exactly(1);
    EXPECT_TRUE(exactly.to(0, 3).has_value());
    EXPECT_TRUE(exactly.tracker.dragging());
    // Once past the threshold, coming back near the start still shows the lifted row.
    EXPECT_EQ(exactly.to(0, 1), (DeviceDragPreview{1, 1, 1}));
}

// The region reaches 8 points past the sides and 30 past the top and bottom, limits included. With
// the bottom at 180, a pointer at 210 still has a preview and one at 210.5 has none.
TEST(DeviceDragTracker, OutsideTheToleranceRegionNoPreviewAndReleaseMovesNothing) {
    struct Case {
        const char* name;
        DragPoint pointer; // absolute
        bool inside;
    };
    const double bottom = kVisible.bottom();
    const Case cases[] = {
        {"8 beside on the right", {408, 100}, true},
        {"beyond 8 on the right", {408.5, 100}, false},
        {"8 beside on the left", {-8, 100}, true},
        {"beyond 8 on the left", {-8.5, 100}, false},
        {"30 above", {200, -30}, true},
        {"beyond 30 above", {200, -30.5}, false},
        {"30 below", {200, bottom + 30}, true},
        {"beyond 30 below", {200, bottom + 30.5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drag drag(2);
        // The drag is started first, so a missing preview below can come only from the region and
        // not from the threshold.
        ASSERT_TRUE(drag.to(0, 40).has_value());
        const auto preview = drag.tracker.move(c.pointer, kVisible, drag.list, 2, kRow);
        EXPECT_EQ(preview.has_value(), c.inside);
        EXPECT_TRUE(drag.tracker.dragging()) << "the drag stays live";
        if (!c.inside) {
            EXPECT_EQ(drag.tracker.offset(), 0);
            EXPECT_EQ(drag.tracker.release(c.pointer, kVisible, drag.list, 2, kRow), std::nullopt);
        }
    }
    // Back inside restores the preview.
    Drag drag(2);
    drag.to(0, 40);
    drag.to(500, 40);
    // 40 / 36 rounds to 1, so row 2 is shown heading for row 3 again: leaving the region only
    // suspends the drag.
    EXPECT_EQ(drag.to(0, 40), (DeviceDragPreview{2, 3, 40}));
    EXPECT_EQ(drag.release(0, 40), 1);
}

TEST(DeviceDragTracker, AListChangedUnderThePressOrACancelEndsTheDrag) {
    Drag changed(1);
    changed.to(0, 54);
    std::vector<std::string> other = changed.list;
    // Swapping the first two ids puts another device at the pressed index 1. Carrying on would
    // move the wrong row, so the press ends for good, and the later release at 54 points gives
    // nothing although it would otherwise mean two rows.
    std::swap(other[0], other[1]);
    EXPECT_EQ(changed.tracker.move(center(1), kVisible, other, 1, kRow), std::nullopt);
    EXPECT_FALSE(changed.tracker.pressed());
    EXPECT_EQ(changed.release(0, 54), std::nullopt);

    Drag moved(1);
    moved.to(0, 54);
    EXPECT_EQ(moved.tracker.move(center(1), kVisible, moved.list, 2, kRow), std::nullopt) << "another index";
    EXPECT_FALSE(moved.tracker.pressed());

    Drag cancelled(1);
    cancelled.to(0, 54);
    cancelled.tracker.cancel();
    EXPECT_FALSE(cancelled.tracker.dragging());
    EXPECT_EQ(cancelled.tracker.preview(), std::nullopt);
    EXPECT_EQ(cancelled.release(0, 54), std::nullopt) << "Esc, then the release";

    DeviceDragTracker idle;
    EXPECT_EQ(idle.move(center(0), kVisible, ids(5), 0, kRow), std::nullopt);
    Drag flat(1);
    // The offset is a distance divided by the row height, so a height of 0 has no answer and ends
    // the press.
    EXPECT_EQ(flat.tracker.move(center(3), kVisible, flat.list, 1, 0), std::nullopt)
        << "a row without height";
    EXPECT_FALSE(flat.tracker.pressed());
}

// The new position must lie inside the list, so the first row cannot go up nor the last one down.
// Only steps of one are taken: a delta of 2 is refused even though row 2 of three exists. A
// pointer press blocks the keys, leaving one source of moves at a time.
TEST(DeviceDragTracker, KeysMoveByOneInsideTheListAndNotDuringAPress) {
    struct Case {
        int delta, index, count;
        bool pressed;
        std::optional<int> move;
    };
    const Case cases[] = {
        {-1, 1, 3, false, -1},           {1, 1, 3, false, 1},
        {-1, 0, 3, false, std::nullopt}, {1, 2, 3, false, std::nullopt},
        {1, 0, 1, false, std::nullopt},  {1, 0, 3, true, std::nullopt},
        {2, 0, 3, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceDragTracker::keyMove(c.delta, c.index, c.count, c.pressed), c.move)
            << c.delta << " at " << c.index << " of " << c.count << (c.pressed ? " pressed" : "");
}

TEST(DeviceDragTracker, EdgeScrollStepsInTheBandsCappedAndStoppingAtTheListsEnd) {
    // Fifty rows; the visible part is 300...500 of the list; the press on row 10 (centre 378).
    const DragRect visible{0, 300, 400, 200};
    DeviceDragTracker tracker;
    const auto list = ids(50);
    tracker.press(list, 10, center(10), center(10));
    struct Case {
        double y;
        double step;
    };
    // The bands are 32 points deep, and the step is a third of the depth, capped at 10. With the
    // bottom edge at 500 the band starts at 468: 469 gives 1/3, 490 gives 22/3, and 600 would give
    // 44 but is cut to 10. The top band mirrors this with negative steps.
    const Case cases[] = {
        {490, 22.0 / 3}, {468, 0}, {469, 1.0 / 3},   {600, 10},
        {400, 0},        {332, 0}, {310, -22.0 / 3}, {200, -10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(tracker.scrollStep({200, c.y}, visible, kRow), c.step, 1e-9) << c.y;

    // Five rows with the end (plus 4) in sight: no step further that way.
    DeviceDragTracker shortList;
    // Five rows end at 180, and 4 points of margin make 184. At 165 of 170 the depth is 27 and the
    // step 9, within the 14 points left. At 170 of 178 the step would be 8, but only 6 are left.
    shortList.press(ids(5), 0, center(0), center(0));
    EXPECT_DOUBLE_EQ(shortList.scrollStep({200, 165}, {0, 0, 400, 170}, kRow), 9)
        << "184 is not yet in sight";
    EXPECT_DOUBLE_EQ(shortList.scrollStep({200, 170}, {0, 0, 400, 178}, kRow), 6) << "only 6 more";
    EXPECT_DOUBLE_EQ(shortList.scrollStep({200, 185}, {0, 0, 400, 190}, kRow), 0);
    DeviceDragTracker top;
    top.press(ids(5), 2, center(2), center(2));
    // The same margin applies above the first row: a depth of 27 asks for -9, but scrolling stops
    // at -4.
    EXPECT_DOUBLE_EQ(top.scrollStep({200, 5}, {0, 0, 400, 170}, kRow), -4) << "the first row's edge at 0";
    EXPECT_DOUBLE_EQ(DeviceDragTracker().scrollStep({200, 5}, {0, 0, 400, 170}, kRow), 0) << "idle";
}

// The dragged row takes the raw translation, 60 and not a snapped 72, so it stays under the
// pointer. The rows between source and destination, the destination included, shift one row height
// towards the gap; the others stay.
TEST(DeviceDragPreview, TheDraggedRowFollowsAndThePassedRowsMakeRoom) {
    const DeviceDragPreview down{1, 3, 60};
    const double downShifts[] = {0, 60, -kRow, -kRow, 0};
    const DeviceDragPreview up{3, 1, -70};
    const double upShifts[] = {0, kRow, kRow, -70, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(ui::rowShift(down, i, kRow), downShifts[i]) << i;
        EXPECT_DOUBLE_EQ(ui::rowShift(up, i, kRow), upShifts[i]) << i;
        EXPECT_DOUBLE_EQ(ui::rowShift(std::nullopt, i, kRow), 0) << i;
    }
}

TEST(DeviceDragPreview, TheHandlesSpokenTexts) {
    EXPECT_EQ(ui::dragHandleAccessibleName("USB 耳机"), "调整 USB 耳机 的顺序");
    // The index passed in counts from 0, the spoken position from 1.
    EXPECT_EQ(ui::dragHandleValueDescription(0, 12), "第 1 位，共 12 位");
}

} // namespace

namespace {

// follow() returns true only when it actually dropped a preview, not whenever the ids differ. A
// new order of the same ids counts as a change, because the preview's row numbers would then point
// at other devices.
TEST(ListDragState, APreviewIsDroppedWhenTheListsIdsChange) {
    ui::ListDragState state;
    EXPECT_FALSE(state.follow(ids(3))) << "the first list: nothing to drop";
    state.setPreview(DeviceDragPreview{0, 2, 80});
    EXPECT_FALSE(state.follow(ids(3)));
    EXPECT_EQ(state.preview(), (DeviceDragPreview{0, 2, 80})) << "the same ids keep it";
    auto reordered = ids(3);
    std::swap(reordered[0], reordered[2]);
    EXPECT_TRUE(state.follow(reordered));
    EXPECT_EQ(state.preview(), std::nullopt);
    EXPECT_FALSE(state.follow(ids(2))) << "changed again, with nothing to drop";
}

} // namespace
