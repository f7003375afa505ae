/*
 * Tracks whether the pointer is over a target item by filtering its window's events, and supplies
 * a rounded hit shape. setTarget() and the target's windowChanged signal both lead to
 * attachWindow(), which moves the filter to the current window. The filter passes scene positions
 * to test(), and setHovered() signals only real changes.
 */
#include "ui/look/pointer_hover.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <algorithm>

namespace ui {

PointerHover::PointerHover(QObject* parent) : QObject(parent) {}

void PointerHover::setTarget(QQuickItem* target) {
    if (target == target_) return;
    if (target_) disconnect(target_, nullptr, this, nullptr);
    target_ = target;
    if (target_) connect(target_, &QQuickItem::windowChanged, this, &PointerHover::attachWindow);
    attachWindow();
    emit targetChanged();
}

void PointerHover::attachWindow() {
    QQuickWindow* window = target_ ? target_->window() : nullptr;
    if (window == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (window_) window_->installEventFilter(this);
    // Without a window no leave event can arrive, so the hover has to end here.
    if (!window_) setHovered(false);
}

bool PointerHover::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        test(static_cast<QMouseEvent*>(event)->scenePosition());
        break;
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
        test(static_cast<QHoverEvent*>(event)->scenePosition());
        break;
    case QEvent::Enter:
        test(static_cast<QEnterEvent*>(event)->scenePosition());
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        setHovered(false);
        break;
    default:
        break;
    }
    // False in every case: the events are only observed and go on to the window.
    return false;
}

void PointerHover::test(QPointF scenePosition) {
    if (!target_ || !target_->isVisible()) {
        setHovered(false);
        return;
    }
    setHovered(target_->contains(target_->mapFromScene(scenePosition)));
}

void PointerHover::setHovered(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    emit hoveredChanged();
}

void RoundedShape::setRadius(double radius) {
    if (radius == radius_) return;
    radius_ = radius;
    emit radiusChanged();
}

bool RoundedShape::contains(const QPointF& p) const {
    const double w = width(), h = height();
    if (p.x() < 0 || p.y() < 0 || p.x() > w || p.y() > h) return false;
    // The bounds test above ensures w and h are not negative here, as clamp needs. A 100 by 40
    // item with radius 30 gets r 20.
    const double r = std::clamp(radius_, 0.0, std::min(w, h) / 2);
    // Inside unless in a corner square and outside that corner's circle.
    const double cx = p.x() < r ? r : p.x() > w - r ? w - r : p.x();
    const double cy = p.y() < r ? r : p.y() > h - r ? h - r : p.y();
    const double dx = p.x() - cx, dy = p.y() - cy;
    // With that r, point (2, 2) is measured from (20, 20): 324 + 324 = 648 exceeds 400, so it is
    // outside; (50, 2) gives 0 + 324 and is inside.
    return dx * dx + dy * dy <= r * r;
}

} // namespace ui
