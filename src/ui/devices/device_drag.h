// Reordering a list of device rows by dragging a handle, as plain state: the drag threshold, the tolerance
// region around the visible part of the list, the offset in rows, the keys, and the edge auto-scroll step.
// Coordinates are the list's own (the scrolled content's), y growing downwards; `visible` is the part of
// it on screen. The tracker never reorders: a finished drag gives a signed offset in rows. Main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui {

// The live drag state one list shares with all its rows.
struct DeviceDragPreview {
    int source = 0;         // the dragged row
    int destination = 0;    // where it would land now
    double translation = 0; // the dragged row's displacement, downwards positive, clamped to the list
    bool operator==(const DeviceDragPreview&) const = default;
};

// How far a row is shifted while a preview exists: the dragged row follows the pointer, the rows it
// passed make room by one row.
double rowShift(const std::optional<DeviceDragPreview>& preview, int index, double rowHeight);

struct DragPoint {
    double x = 0;
    double y = 0;
};

// The part of the list on screen, in the list's coordinates.
struct DragRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

class DeviceDragTracker {
  public:
    // A press moves nothing before the pointer has gone this far vertically.
    static constexpr double kThreshold = 3;
    // The region a drag stays live in: the visible part grown by these.
    static constexpr double kSideTolerance = 8;
    static constexpr double kEndTolerance = 30;
    // Edge auto-scroll: the bands at the visible ends, the divisor, the largest step and the margin left
    // past the list's end.
    static constexpr double kEdgeBand = 32;
    static constexpr double kStepDivisor = 3;
    static constexpr double kMaxStep = 10;
    static constexpr double kEndMargin = 4;

    // A press on the row `index` of the list `ids`; `areaCenter` is the pressed area's centre.
    void press(std::vector<std::string> ids, int index, DragPoint pointer, DragPoint areaCenter);
    // The pointer moved. `ids` and `index` are the row's now: a list that changed under the press ends it.
    // Returns the preview to publish (none outside the region or before the threshold).
    std::optional<DeviceDragPreview> move(DragPoint pointer, const DragRect& visible,
                                          const std::vector<std::string>& ids, int index, double rowHeight);
    // The button went up: the move to make (never 0), then the tracker is idle.
    std::optional<int> release(DragPoint pointer, const DragRect& visible,
                               const std::vector<std::string>& ids, int index, double rowHeight);
    // Esc, a cancel, the row leaving its window or going away: idle, nothing moves.
    void cancel();

    bool pressed() const { return start_.has_value(); }
    // Past the threshold (the closed hand shows).
    bool dragging() const { return dragging_; }
    int offset() const { return offset_; }
    const std::optional<DeviceDragPreview>& preview() const { return preview_; }

    // The auto-scroll step for the pointer: inside an edge band (y − edge) / 3, at most 10 either way, and
    // none once the list's end, plus 4, is visible. 0 when idle.
    double scrollStep(DragPoint pointer, const DragRect& visible, double rowHeight) const;

    // Up (−1) or Down (+1) on a focused handle: the move, or none at the ends and during a press.
    static std::optional<int> keyMove(int delta, int index, int count, bool pressed);

  private:
    struct Start {
        std::vector<std::string> ids;
        int index = 0;
        DragPoint point;
        DragPoint center;
    };
    std::optional<Start> start_;
    bool dragging_ = false;
    int offset_ = 0;
    std::optional<DeviceDragPreview> preview_;
};

// A list's drag state as its page keeps it: one preview per list, dropped whenever the list's ids change,
// so a preview never outlives the order it was made for.
class ListDragState {
  public:
    const std::optional<DeviceDragPreview>& preview() const { return preview_; }
    void setPreview(std::optional<DeviceDragPreview> preview) { preview_ = preview; }
    // The list as shown now; true when its ids changed and a preview was dropped.
    bool follow(const std::vector<std::string>& ids);

  private:
    std::vector<std::string> ids_;
    std::optional<DeviceDragPreview> preview_;
};

// The handle's accessible texts: "调整 " + name + " 的顺序", and "第 n 位，共 m 位" (value index + 1).
std::string dragHandleAccessibleName(const std::string& name);
std::string dragHandleValueDescription(int index, int count);
// "拖动排序，或用上下方向键移动".
inline constexpr const char* kDragHandleToolTip = "拖动排序，或用上下方向键移动";

} // namespace ui
