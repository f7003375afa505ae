#include "ui/bridge/property_changes.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QVariant>
#include <utility>
#include <vector>

namespace ui {

bool notifyChangedProperties(QObject& object, const std::function<void()>& store, bool writable) {
    const QMetaObject* meta = object.metaObject();
    std::vector<std::pair<QMetaProperty, QVariant>> before;
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isConstant() || !property.hasNotifySignal() || (!writable && property.isWritable()))
            continue;
        before.emplace_back(property, property.read(&object));
    }
    store();
    bool any = false;
    for (const auto& [property, value] : before) {
        if (property.read(&object) == value) continue;
        any = true;
        property.notifySignal().invoke(&object, Qt::DirectConnection);
    }
    return any;
}

} // namespace ui
