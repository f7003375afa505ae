#include "ui/panel/model_turn_bridge.h"

#include "ui/bridge/property_changes.h"

#include <QMetaObject>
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
    if (!notifyChangedProperties(*this, store)) return;
    ++appliedTurns_;
    emit turnApplied();
}

} // namespace ui
