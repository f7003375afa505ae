/*
 * Turns a burst of model notifications into one queued call of apply_: a relevant field sets
 * pending_, later ones find it set, and applyNow() clears it.
 */
#include "ui/bridge/model_turn_observer.h"

#include <QMetaObject>
#include <QtGlobal>
#include <algorithm>
#include <utility>

namespace ui {

ModelTurnObserver::ModelTurnObserver(AppModel& model, std::vector<ModelField> fields, QObject* context,
                                     std::function<void()> apply)
    : model_(model), fields_(std::move(fields)), context_(context), apply_(std::move(apply)) {
    observer_ = model_.addObserver([this](const std::vector<ModelField>& changed) { modelChanged(changed); });
}

ModelTurnObserver::~ModelTurnObserver() {
    model_.removeObserver(observer_);
}

void ModelTurnObserver::modelChanged(const std::vector<ModelField>& changed) {
    const bool relevant = std::any_of(changed.begin(), changed.end(), [this](ModelField f) {
        return std::find(fields_.begin(), fields_.end(), f) != fields_.end();
    });
    if (!relevant || pending_) return;
    pending_ = true;
    // Dropped with the context, which owns this observer.
    QMetaObject::invokeMethod(
        context_, [this] { applyNow(); }, Qt::QueuedConnection);
}

void ModelTurnObserver::applyNow() {
    // A queued call left over after a direct applyNow() ends here.
    if (!pending_) return;
    // Cleared before apply_, so a model change reported during that step is scheduled rather than
    // dropped.
    pending_ = false;
    apply_();
}

} // namespace ui
