/*
 * Takes a snapshot of an object's notifying properties through its meta-object, runs the store
 * step, then reads them again and emits for the differences.
 */
#include "ui/bridge/property_changes.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>
#include <algorithm>
#include <utility>
#include <vector>

namespace ui {

bool notifyChangedProperties(QObject& object, const std::function<void()>& store, bool writable) {
    const QMetaObject* meta = object.metaObject();
    std::vector<std::pair<QMetaProperty, QVariant>> before;
    // Starting at QObject's own property count skips the inherited objectName.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isConstant() || !property.hasNotifySignal() || (!writable && property.isWritable()))
            continue;
        before.emplace_back(property, property.read(&object));
    }
    // No signal is emitted here until the store step has returned, so handlers find the new state
    // complete.
    store();
    // Properties may share a signal: each changed signal is emitted once.
    std::vector<int> emitted;
    for (const auto& [property, value] : before) {
        if (property.read(&object) == value) continue;
        const int signal = property.notifySignalIndex();
        // When two changed properties share a signal, the second finds its index here and emits
        // nothing.
        if (std::find(emitted.begin(), emitted.end(), signal) != emitted.end()) continue;
        emitted.push_back(signal);
        property.notifySignal().invoke(&object, Qt::DirectConnection);
    }
    return !emitted.empty();
}

} // namespace ui
