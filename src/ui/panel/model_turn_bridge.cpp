/*
 * Routes each observed model turn to the subclass's update() and counts the ones that changed a
 * property.
 */
#include "ui/panel/model_turn_bridge.h"

#include "ui/bridge/property_changes.h"

#include <QMetaObject>
#include <QtGlobal>

namespace ui {

ModelTurnBridge::ModelTurnBridge(AppModel& model, std::vector<ModelField> fields, QObject* parent)
    : QObject(parent), model_(model), turns_(model, std::move(fields), this, [this] { update(); }) {}

ModelTurnBridge::~ModelTurnBridge() = default;

void ModelTurnBridge::applyNow() {
    turns_.applyNow();
}

void ModelTurnBridge::change(const std::function<void()>& store) {
    // A store that leaves the properties equal ends here, without a count or turnApplied.
    if (!notifyChangedProperties(*this, store)) return;
    ++appliedTurns_;
    emit turnApplied();
}

} // namespace ui
