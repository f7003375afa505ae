#include "ui/panel/model_turn_bridge.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QVariant>
#include <QtGlobal>

namespace ui {

ModelTurnBridge::ModelTurnBridge(AppModel& model, std::vector<ModelField> fields, QObject* parent)
    : QObject(parent), model_(model), turns_(model, std::move(fields), this, [this] { update(); }) {}

ModelTurnBridge::~ModelTurnBridge() = default;

void ModelTurnBridge::applyNow() {
    turns_.applyNow();
}

void ModelTurnBridge::change(const std::function<void()>& store) {
    // Every property that can change, read before and after, as QML would read it.
    const QMetaObject* meta = metaObject();
    std::vector<std::pair<QMetaProperty, QVariant>> before;
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isConstant() || !property.hasNotifySignal()) continue;
        before.emplace_back(property, property.read(this));
    }
    store();
    bool any = false;
    for (const auto& [property, value] : before) {
        if (property.read(this) == value) continue;
        any = true;
        property.notifySignal().invoke(this, Qt::DirectConnection);
    }
    if (!any) return;
    ++appliedTurns_;
    emit turnApplied();
}

} // namespace ui
