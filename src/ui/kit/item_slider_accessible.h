// A painted item that is a slider to assistive technologies (the kit's volume fader, the equaliser's band
// slider): role, state, geometry, parent and the increase and decrease actions are the same for every such
// item; the item's own subclass gives its texts, its values and its steps. Main thread.
#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QAccessibleValueInterface>

class QQuickItem;

namespace ui {

class ItemSliderAccessible : public QAccessibleObject,
                             public QAccessibleValueInterface,
                             public QAccessibleActionInterface {
  public:
    explicit ItemSliderAccessible(QQuickItem* item);

    QQuickItem* item() const;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Slider; }
    QAccessible::State state() const override;
    QRect rect() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  protected:
    // One step up or down, as the item's own keys do.
    virtual void increase() = 0;
    virtual void decrease() = 0;
};

// Tell assistive technologies, when any listens, that the slider's name or value changed.
void announceNameChange(QObject* slider);
void announceValueChange(QObject* slider, double value);

// Installs, once per item type, the factory that gives each `Item` its `Accessible`. Call it from the item's
// constructor.
template <class Item, class Accessible> void installAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            if (auto* item = qobject_cast<Item*>(object)) return new Accessible(item);
            return nullptr;
        });
        return true;
    }();
    (void)installed;
}

} // namespace ui
