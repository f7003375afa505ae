// Hover of an item that counts while the item is disabled: Qt Quick gives disabled items no hover events,
// so this watches the pointer in the item's window (an event filter on the window's mouse moves, hover
// moves and leave) and reports whether it lies inside `target`. Changes at once, never animated. Main
// thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace ui {

class PointerHover : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)

  public:
    explicit PointerHover(QObject* parent = nullptr);

    QQuickItem* target() const { return target_; }
    void setTarget(QQuickItem* target);
    bool hovered() const { return hovered_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    void targetChanged();
    void hoveredChanged();

  private:
    void attachWindow();
    void setHovered(bool hovered);
    void test(QPointF scenePosition);

    QPointer<QQuickItem> target_;
    QPointer<QQuickWindow> window_;
    bool hovered_ = false;
};

// An invisible item whose shape is a rounded rectangle of its own size: the hit area of a control
// (containmentMask) that is exactly its drawn shape. Main thread.
class RoundedShape : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

  public:
    explicit RoundedShape(QQuickItem* parent = nullptr) : QQuickItem(parent) {}
    double radius() const { return radius_; }
    void setRadius(double radius);
    bool contains(const QPointF& point) const override;

  signals:
    void radiusChanged();

  private:
    double radius_ = 8;
};

} // namespace ui
