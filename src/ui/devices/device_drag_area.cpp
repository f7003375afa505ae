/*
 * Connects the drag logic to Qt Quick items: mouse events feed the tracker of the pressed handle,
 * and track() publishes the resulting preview to the DeviceDragState, from which shift() gives
 * each row its displacement. Near an edge a repeating timer scrolls the enclosing Flickable and
 * calls track() again, as the content moves under a resting pointer. Nothing here reorders the
 * list; a finished drag or a key step emits moved() with a signed offset, and the new order comes
 * back through setIds() and setIndex(). The last two classes handle right clicks and animate a
 * row's displacement.
 */
#include "ui/devices/device_drag_area.h"

#include "ui/bridge/qml_text.h"
#include "ui/kit/item_slider_accessible.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <algorithm>
#include <utility>

namespace ui {

namespace {

// The handle as assistive technologies meet it: a slider over the row's place, 1 to the list's count,
// increase and decrease moving it one place.
class DragAreaAccessible final : public ItemSliderAccessible {
  public:
    explicit DragAreaAccessible(DeviceDragArea* area) : ItemSliderAccessible(area) {}

    DeviceDragArea* area() const { return static_cast<DeviceDragArea*>(object()); }
    // The leading area is no element of its own: the handle speaks for the row.
    QAccessible::Role role() const override {
        return area()->primary() ? QAccessible::Slider : QAccessible::NoRole;
    }
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return area()->accessibleName();
        case QAccessible::Value:
            return QString::number(area()->index() + 1);
        case QAccessible::Description:
            return area()->valueDescription();
        case QAccessible::Help:
            return area()->toolTip();
        default:
            return {};
        }
    }
    QVariant currentValue() const override { return area()->index() + 1; }
    // A place cannot be set directly; assistive technologies move the row through increase and
    // decrease alone.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return area()->count(); }
    QVariant minimumValue() const override { return 1; }
    QVariant minimumStepSize() const override { return 1; }

  protected:
    // Increasing means a higher place number, so the row goes down the list.
    void increase() override { area()->step(+1); }
    void decrease() override { area()->step(-1); }
};

std::vector<std::string> toIds(const QStringList& ids) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(ids.size()));
    for (const QString& id : ids)
        out.push_back(id.toStdString());
    return out;
}

} // namespace

// ---- Drag state ----

DeviceDragState::DeviceDragState(QObject* parent) : QObject(parent) {}

// The preview is dropped before idsChanged goes out, so its receivers do not see a preview made
// for the old order. changed follows only if there was one to drop.
void DeviceDragState::setIds(const QStringList& ids) {
    if (ids == ids_) return;
    ids_ = ids;
    idList_ = toIds(ids);
    const bool dropped = list_.follow(idList_);
    emit idsChanged();
    if (dropped) {
        ++revision_;
        emit changed();
    }
}

// An equal preview is not announced again. The revision is raised before changed, so receivers
// read the new number.
void DeviceDragState::setPreview(const std::optional<DeviceDragPreview>& preview) {
    if (preview == list_.preview()) return;
    list_.setPreview(preview);
    ++revision_;
    emit changed();
}

// The unnamed last argument has no part in the result.
double DeviceDragState::shift(int index, double rowHeight, int) const {
    return rowShift(list_.preview(), index, rowHeight);
}

// ---- Drag area ----

DeviceDragArea::DeviceDragArea(QQuickItem* parent)
    : QQuickItem(parent), self_(std::make_shared<DeviceDragArea*>(this)) {
    installAccessibleFactory<DeviceDragArea, DragAreaAccessible>();
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setCursor(Qt::OpenHandCursor);
}

DeviceDragArea::~DeviceDragArea() {
    // Torn down: nothing is published or moved, only the timer and the cursor are let go.
    *self_ = nullptr;
    state_ = nullptr;
    stopScrolling();
    // The override cursor belongs to the whole application and would otherwise outlive this item.
    if (closedHand_) QGuiApplication::restoreOverrideCursor();
}

void DeviceDragArea::setDragState(DeviceDragState* state) {
    if (state == state_) return;
    // Must run while state_ is still the old object, so that a running drag clears its preview
    // there.
    cancel();
    if (state_) disconnect(state_, nullptr, this, nullptr);
    state_ = state;
    if (state_) connect(state_, &DeviceDragState::idsChanged, this, &DeviceDragArea::accessibleChanged);
    emit dragStateChanged();
    emit accessibleChanged();
}

// Also the way a finished move comes back: the new place is announced to assistive technologies as
// index + 1.
void DeviceDragArea::setIndex(int index) {
    if (index == index_) return;
    index_ = index;
    emit indexChanged();
    emit accessibleChanged();
    announceValueChange(this, index_ + 1);
}

void DeviceDragArea::setName(const QString& name) {
    if (name == name_) return;
    name_ = name;
    setActiveFocusOnTab(primary());
    emit nameChanged();
    emit accessibleChanged();
    announceNameChange(this);
}

QString DeviceDragArea::toolTip() const {
    return qmlText(kDragHandleToolTip);
}

QString DeviceDragArea::accessibleName() const {
    return qmlText(dragHandleAccessibleName(name_.toStdString()));
}

QString DeviceDragArea::valueDescription() const {
    return qmlText(dragHandleValueDescription(index_, count()));
}

int DeviceDragArea::count() const {
    return state_ ? static_cast<int>(state_->idList().size()) : 0;
}

QQuickItem* DeviceDragArea::flickable() const {
    for (QQuickItem* p = parentItem(); p; p = p->parentItem())
        if (p->inherits("QQuickFlickable")) return p;
    return nullptr;
}

// Inside a Flickable the coordinates are those of its scrolled content, otherwise those of the
// window's content. Null when there is neither.
QQuickItem* DeviceDragArea::container() const {
    if (QQuickItem* f = flickable()) return f->property("contentItem").value<QQuickItem*>();
    return window() ? window()->contentItem() : nullptr;
}

// Needs a container(), which callers check beforehand. The pointer is kept in scene coordinates
// and mapped anew on each call, so the result changes when the content scrolls: with contentY
// going from 100 to 110, a resting pointer moves from 400 to 410.
DragPoint DeviceDragArea::pointerInContainer() const {
    const QPointF p = container()->mapFromScene(pointer_);
    return {p.x(), p.y()};
}

// The viewport's rectangle seen from the content: a Flickable 400 high with contentY at 120 gives
// 120 to 520.
DragRect DeviceDragArea::visibleInContainer() const {
    QQuickItem* c = container();
    QQuickItem* f = flickable();
    QQuickItem* viewport = f ? f : (window() ? window()->contentItem() : c);
    const QRectF r = viewport->mapRectToItem(c, QRectF(0, 0, viewport->width(), viewport->height()));
    return {r.x(), r.y(), r.width(), r.height()};
}

void DeviceDragArea::mousePressEvent(QMouseEvent* event) {
    // With fewer than two rows there is nothing to reorder, and the ignored press can go to an
    // item below.
    if (!container() || !state_ || count() < 2 || !isEnabled()) {
        event->ignore();
        return;
    }
    if (primary()) forceActiveFocus(Qt::MouseFocusReason);
    // The page's Flickable would take a vertical drag for itself.
    setKeepMouseGrab(true);
    pointer_ = event->scenePosition();
    const QPointF centre = mapToItem(container(), QPointF(width() / 2, height() / 2));
    // Read before press(), which resets the tracker, so that setDragging() can tell what changed.
    const bool wasDragging = dragging();
    tracker_.press(state_->idList(), index_, pointerInContainer(), {centre.x(), centre.y()});
    setDragging(false, wasDragging);
    event->accept();
}

void DeviceDragArea::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed()) return;
    pointer_ = event->scenePosition();
    track();
}

void DeviceDragArea::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed()) return;
    pointer_ = event->scenePosition();
    if (dragging()) track();
    // The offset is read before cancel() resets it, and moved() is emitted last, so its receivers
    // find this area idle and the preview gone when they change the list.
    const int offset = tracker_.offset();
    cancel();
    if (offset != 0) emit moved(offset);
}

// The grab was taken away or has ended. After an ordinary release the area is already idle and
// this changes nothing.
void DeviceDragArea::mouseUngrabEvent() {
    cancel();
}

void DeviceDragArea::hoverEnterEvent(QHoverEvent*) {
    if (hovered_) return;
    hovered_ = true;
    emit hoveredChanged();
}

void DeviceDragArea::hoverLeaveEvent(QHoverEvent*) {
    if (!hovered_) return;
    hovered_ = false;
    emit hoveredChanged();
}

void DeviceDragArea::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        cancel();
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Swallowed at the ends and during a press too.
        step(event->key() == Qt::Key_Up ? -1 : +1);
        event->accept();
        return;
    default:
        QQuickItem::keyPressEvent(event);
    }
}

// index_ stays as it is; it changes when the owner of the list has acted on moved() and sets the
// new index. False means no move was possible.
bool DeviceDragArea::step(int delta) {
    const std::optional<int> move = DeviceDragTracker::keyMove(delta, index_, count(), pressed());
    if (!move) return false;
    emit moved(*move);
    return true;
}

// A handle that is hidden, disabled or moved to another window may get no release event, so the
// drag ends here instead of leaving the cursor, the timer and the preview behind.
void DeviceDragArea::itemChange(ItemChange change, const ItemChangeData& value) {
    if ((change == ItemVisibleHasChanged && !value.boolValue) || change == ItemSceneChange ||
        (change == ItemEnabledHasChanged && !value.boolValue))
        cancel();
    QQuickItem::itemChange(change, value);
}

// Run for every pointer move and after every scroll step. The row height given to the tracker is
// this item's own height, so the handle must be as tall as its row.
void DeviceDragArea::track() {
    if (!pressed() || !state_ || !container()) {
        cancel();
        return;
    }
    const bool wasDragging = dragging();
    const std::optional<DeviceDragPreview> preview =
        tracker_.move(pointerInContainer(), visibleInContainer(), state_->idList(), index_, height());
    if (!pressed()) {
        // The list changed under the press: the tracker let go; the rest follows it.
        stopScrolling();
        setKeepMouseGrab(false);
        setDragging(true, wasDragging);
        // The tracker has already dropped its preview; the shared one must go as well, or rows
        // would stay displaced.
        if (wasDragging) publish(std::nullopt);
        return;
    }
    setDragging(true, wasDragging);
    if (!dragging()) return;
    publish(preview);
    // Outside the live region there is no preview, which also stops the scrolling.
    const double step = preview && flickable()
                            ? tracker_.scrollStep(pointerInContainer(), visibleInContainer(), height())
                            : 0;
    if (step == 0) {
        stopScrolling();
    } else if (!timer_) {
        // The callback holds only a weak reference to a pointer that the destructor sets to null,
        // so a tick arriving after destruction does nothing.
        std::weak_ptr<DeviceDragArea*> weak = self_;
        timer_ = platform::dispatcher().main().repeating(kScrollInterval, [weak] {
            if (const auto self = weak.lock(); self && *self) (*self)->tick();
        });
    }
}

void DeviceDragArea::tick() {
    QQuickItem* f = flickable();
    if (!f || !dragging()) {
        stopScrolling();
        return;
    }
    const double step = tracker_.scrollStep(pointerInContainer(), visibleInContainer(), height());
    const double top = f->property("originY").toDouble();
    // Content shorter than the viewport leaves top as the only position. With originY 0, a content
    // height of 900 and a viewport of 400, contentY runs from 0 to 500; from 496 a step of 10 ends
    // at 500.
    const double bottom = top + std::max(f->property("contentHeight").toDouble() - f->height(), 0.0);
    const double now = f->property("contentY").toDouble();
    const double next = std::clamp(now + step, top, std::max(top, bottom));
    // At the limit contentY can no longer change, so the timer ends instead of running idle.
    if (step == 0 || next == now) {
        stopScrolling();
        return;
    }
    f->setProperty("contentY", next);
    // The pointer stays where it is over content that moved: the row follows, the destination grows.
    track();
}

// An empty timer_ means no scrolling is running, which track() relies on before it starts a timer.
void DeviceDragArea::stopScrolling() {
    if (timer_) timer_->cancel();
    timer_.reset();
}

// May be called at any time: on an idle area it emits nothing. Both flags are read before the
// tracker is reset, because setDragging() compares them with the state afterwards.
void DeviceDragArea::cancel() {
    const bool wasPressed = pressed();
    const bool wasDragging = dragging();
    tracker_.cancel();
    stopScrolling();
    setKeepMouseGrab(false);
    setDragging(wasPressed, wasDragging);
    // Only an area that was dragging clears the preview. The state is shared by the rows of a
    // list, so an idle row being hidden must not wipe out another row's drag.
    if (wasDragging) publish(std::nullopt);
}

// The arguments are the state before the change. closedHand_ pairs each setOverrideCursor() with
// exactly one restore, since Qt keeps override cursors on a stack.
void DeviceDragArea::setDragging(bool wasPressed, bool wasDragging) {
    const bool now = dragging();
    if (now && !closedHand_) {
        QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
        closedHand_ = true;
    } else if (!now && closedHand_) {
        QGuiApplication::restoreOverrideCursor();
        closedHand_ = false;
    }
    if (now != wasDragging || pressed() != wasPressed) emit draggingChanged();
}

void DeviceDragArea::publish(const std::optional<DeviceDragPreview>& preview) {
    if (state_) state_->setPreview(preview);
}

// ---- Context area ----

DeviceContextArea::DeviceContextArea(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::RightButton);
}

// Without accepting the press the item would not receive the release that makes the request.
void DeviceContextArea::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

// A release after the pointer has left the area requests nothing. The position is in this item's
// coordinates.
void DeviceContextArea::mouseReleaseEvent(QMouseEvent* event) {
    if (contains(event->position())) emit requested(event->position().x(), event->position().y());
}

// ---- Row motion ----

DeviceRowMotion::DeviceRowMotion(QObject* parent) : QObject(parent) {
    animation_.setDuration(kDurationMs);
    animation_.setEasingCurve(QEasingCurve::OutQuad);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setValue(value.toDouble()); });
    // Emitted once more at the end, even though the value itself no longer changes then.
    connect(&animation_, &QAbstractAnimation::finished, this, [this] { emit valueChanged(); });
}

void DeviceRowMotion::setTarget(double target) {
    if (target == target_) return;
    target_ = target;
    emit targetChanged();
    animation_.stop();
    if (!animated_) {
        setValue(target);
        return;
    }
    // Starts from the value shown now, so a new target in mid-flight causes no jump: a row at 20
    // on its way to 48 that is sent back to 0 runs from 20 to 0.
    animation_.setStartValue(value_);
    animation_.setEndValue(target);
    animation_.start();
}

void DeviceRowMotion::setAnimated(bool animated) {
    if (animated == animated_) return;
    animated_ = animated;
    emit animatedChanged();
    // Switching animation off in mid-flight jumps to the target; merely stopping would leave the
    // row between two places. Switching it on affects only later targets.
    if (!animated_ && animation_.state() == QAbstractAnimation::Running) {
        animation_.stop();
        setValue(target_);
    }
}

void DeviceRowMotion::setValue(double value) {
    if (value == value_) return;
    value_ = value;
    emit valueChanged();
}

} // namespace ui
