#include "ui/panel/model_turn_bridge.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QVariant>
#include <QtGlobal>
#include <algorithm>

namespace ui {

ModelTurnBridge::ModelTurnBridge(AppModel& model, std::vector<ModelField> fields, QObject* parent)
    : QObject(parent), model_(model), fields_(std::move(fields)) {
    observer_ = model_.addObserver([this](const std::vector<ModelField>& changed) { modelChanged(changed); });
}

ModelTurnBridge::~ModelTurnBridge() {
    model_.removeObserver(observer_);
}

void ModelTurnBridge::modelChanged(const std::vector<ModelField>& changed) {
    const bool relevant = std::any_of(changed.begin(), changed.end(), [this](ModelField f) {
        return std::find(fields_.begin(), fields_.end(), f) != fields_.end();
    });
    if (!relevant || pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { applyNow(); }, Qt::QueuedConnection);
}

void ModelTurnBridge::applyNow() {
    if (!pending_) return;
    pending_ = false;
    update();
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
