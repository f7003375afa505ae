/*
 * Computes row dragging without touching any UI: press() records the list and the starting point,
 * move() turns pointer positions into a preview, and release() turns the last preview into a row
 * offset. Every press, release or cancel clears the previous drag, and so does a move whose list
 * or row no longer matches the press. rowShift() then turns the shared preview into a displacement
 * for each row.
 */
#include "ui/devices/device_drag.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

// With source 1 and destination 3, rows 2 and 3 move up by one row height and rows 0 and 4 stay.
// With source 3 and destination 1, rows 1 and 2 move down.
double rowShift(const std::optional<DeviceDragPreview>& preview, int index, double rowHeight) {
    if (!preview) return 0;
    if (preview->source == index) return preview->translation;
    if (preview->source < index && index <= preview->destination) return -rowHeight;
    if (preview->destination <= index && index < preview->source) return rowHeight;
    return 0;
}

void DeviceDragTracker::press(std::vector<std::string> ids, int index, DragPoint pointer,
                              DragPoint areaCenter) {
    cancel();
    start_ = Start{std::move(ids), index, pointer, areaCenter};
}

std::optional<DeviceDragPreview> DeviceDragTracker::move(DragPoint pointer, const DragRect& visible,
                                                         const std::vector<std::string>& ids, int index,
                                                         double rowHeight) {
    // The ids are compared in full, so a mere reordering ends the drag too: the offset would
    // otherwise count from a place the row no longer has. The negated comparison also rejects a
    // row height that is NaN, before it is used as a divisor.
    if (!start_ || start_->ids != ids || start_->index != index || index < 0 ||
        index >= static_cast<int>(ids.size()) || !(rowHeight > 0) || !std::isfinite(pointer.y) ||
        !std::isfinite(pointer.x)) {
        cancel();
        return std::nullopt;
    }
    double dy = pointer.y - start_->point.y;
    // The threshold counts only until the drag starts; moving back to within 3 of the press keeps
    // it going.
    if (!dragging_) {
        if (std::abs(dy) < kThreshold) return preview_;
        dragging_ = true;
    }
    const bool inside =
        pointer.x >= visible.left - kSideTolerance && pointer.x <= visible.right() + kSideTolerance &&
        pointer.y >= visible.top - kEndTolerance && pointer.y <= visible.bottom() + kEndTolerance;
    if (!inside) {
        // Still a drag: coming back resumes it, releasing out here moves nothing.
        offset_ = 0;
        preview_.reset();
        return preview_;
    }
    const int count = static_cast<int>(ids.size());
    // Keeps the destination between 0 and count - 1. For row 1 of 4 with height 40 the range is
    // -40 to 80, so a dy of 200 becomes 80, the offset 2 and the destination 3. Rounding switches
    // rows at half a height: 20 already gives 1.
    dy = std::clamp(dy, -index * rowHeight, (count - 1 - index) * rowHeight);
    offset_ = static_cast<int>(std::round(dy / rowHeight));
    preview_ = DeviceDragPreview{index, index + offset_, dy};
    return preview_;
}

std::optional<int> DeviceDragTracker::release(DragPoint pointer, const DragRect& visible,
                                              const std::vector<std::string>& ids, int index,
                                              double rowHeight) {
    // Takes in the final position. A press that never became a drag skips this, so its offset is
    // still 0.
    if (dragging_) move(pointer, visible, ids, index, rowHeight);
    // Copied first, since cancel() sets it to 0.
    const int offset = offset_;
    cancel();
    if (offset == 0) return std::nullopt;
    return offset;
}

void DeviceDragTracker::cancel() {
    start_.reset();
    dragging_ = false;
    offset_ = 0;
    preview_.reset();
}

// With the visible part from 0 to 400, a pointer at 380 is 12 into the lower band and gives 4, and
// one at 400 is capped at 10. At 10 the upper band gives about -7.3.
double DeviceDragTracker::scrollStep(DragPoint pointer, const DragRect& visible, double rowHeight) const {
    const double y = pointer.y;
    const double minY = visible.top;
    const double maxY = visible.bottom();
    double step = 0;
    if (y < minY + kEdgeBand)
        step = std::max((y - (minY + kEdgeBand)) / kStepDivisor, -kMaxStep);
    else if (y > maxY - kEdgeBand)
        step = std::min((y - (maxY - kEdgeBand)) / kStepDivisor, kMaxStep);
    if (step == 0 || !std::isfinite(step) || !start_) return 0;
    // The outer edge of the list's last (or first) row, seen from the pressed row.
    const int count = static_cast<int>(start_->ids.size());
    const double rows = step > 0 ? (count - start_->index) - 0.5 : -0.5 - start_->index;
    const double edgeY = start_->center.y + rows * rowHeight;
    // Limits the step to what is left to reveal: with the list's end at 500 and the visible end at
    // 495, at most 9. Once nothing is left the limit is 0, never a step backwards.
    if (step > 0) return std::min(step, std::max(edgeY + kEndMargin - maxY, 0.0));
    return std::max(step, std::min(edgeY - kEndMargin - minY, 0.0));
}

std::optional<int> DeviceDragTracker::keyMove(int delta, int index, int count, bool pressed) {
    if (pressed || (delta != -1 && delta != 1)) return std::nullopt;
    const int target = index + delta;
    if (target < 0 || target >= count) return std::nullopt;
    return delta;
}

// The first list, or a changed list without a preview, is stored but gives false.
bool ListDragState::follow(const std::vector<std::string>& ids) {
    if (ids == ids_) return false;
    ids_ = ids;
    const bool dropped = preview_.has_value();
    preview_.reset();
    return dropped;
}

std::string dragHandleAccessibleName(const std::string& name) {
    return "调整 " + name + " 的顺序";
}

std::string dragHandleValueDescription(int index, int count) {
    return "第 " + std::to_string(index + 1) + " 位，共 " + std::to_string(count) + " 位";
}

} // namespace ui
