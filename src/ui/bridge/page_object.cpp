/*
 * Gathers relevant model changes behind pending_ and has the derived page compare its state once
 * in reload(); only a real difference is counted and signalled.
 */
#include "ui/bridge/page_object.h"

#include <QMetaObject>
#include <algorithm>
#include <utility>

namespace ui {

PageObject::PageObject(AppModel& model, std::vector<ModelField> fields, QObject* parent)
    : QObject(parent), model_(model), fields_(std::move(fields)) {
    observer_ = model_.addObserver([this](const std::vector<ModelField>& changed) { modelChanged(changed); });
}

PageObject::~PageObject() {
    // The model's callback captures this object, so it must be removed here.
    model_.removeObserver(observer_);
}

void PageObject::modelChanged(const std::vector<ModelField>& changed) {
    const bool relevant = std::any_of(changed.begin(), changed.end(), [this](ModelField f) {
        return std::find(fields_.begin(), fields_.end(), f) != fields_.end();
    });
    if (!relevant || pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { applyNow(); }, Qt::QueuedConnection);
}

void PageObject::applyNow() {
    if (!pending_) return;
    // Cleared before reload(), so a change reported during it queues another pass.
    pending_ = false;
    if (!reload()) return;
    ++appliedTurns_;
    emit changed();
}

} // namespace ui
