/*
 * Lets accessibility clients read and drive a slider that is painted by a Quick item. Each query
 * reads the live item, so this class caches no state of its own. Requests travel inwards through
 * doAction to the subclass's steps, while the two announce functions send events outwards when the
 * item changes.
 */
#include "ui/kit/item_slider_accessible.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace ui {

ItemSliderAccessible::ItemSliderAccessible(QQuickItem* item) : QAccessibleObject(item) {}

QQuickItem* ItemSliderAccessible::item() const {
    return static_cast<QQuickItem*>(object());
}

QWindow* ItemSliderAccessible::window() const {
    return item()->window();
}

QAccessibleInterface* ItemSliderAccessible::parent() const {
    // Ancestors without an accessible interface are skipped. The window stands in as parent when
    // none has one, and the result is null outside a window.
    for (QQuickItem* p = item()->parentItem(); p; p = p->parentItem())
        if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(p)) return i;
    return window() ? QAccessible::queryAccessibleInterface(window()) : nullptr;
}

QAccessible::State ItemSliderAccessible::state() const {
    QAccessible::State s;
    s.focusable = item()->isEnabled();
    s.focused = item()->hasActiveFocus();
    s.disabled = !item()->isEnabled();
    s.invisible = !item()->isVisible();
    return s;
}

QRect ItemSliderAccessible::rect() const {
    QQuickWindow* w = item()->window();
    // Without a window there are no screen coordinates to give, so the rectangle is empty.
    if (!w) return {};
    const QRectF scene = item()->mapRectToScene(item()->boundingRect());
    return QRect(w->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
}

void* ItemSliderAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast moves the pointer to the right base subobject; a plain `this` turned into void*
    // would be misread by the caller.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleObject::interface_cast(type);
}

void ItemSliderAccessible::doAction(const QString& name) {
    if (name == increaseAction()) increase();
    if (name == decreaseAction()) decrease();
}

void announceNameChange(QObject* slider) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(slider, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void announceValueChange(QObject* slider, double value) {
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(slider, value);
    QAccessible::updateAccessibility(&event);
}

} // namespace ui
