// Follows the model's once-per-turn change notification for some of its published fields and runs an
// apply step on the next turn of the Qt event loop, once however many model turns came before it, so a
// control whose own press changes what it shows is never rebuilt inside its handler. The bridges hold one
// each. The model outlives it. Main thread.
#pragma once

#include "model/app_model.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

namespace ui {

class ModelTurnObserver {
  public:
    // `fields`: the published fields whose change schedules `apply`; `context`: the object that owns this
    // one, whose lifetime the queued step follows.
    ModelTurnObserver(AppModel& model, std::vector<ModelField> fields, QObject* context,
                      std::function<void()> apply);
    ~ModelTurnObserver();
    ModelTurnObserver(const ModelTurnObserver&) = delete;
    ModelTurnObserver& operator=(const ModelTurnObserver&) = delete;

    // Runs a step already scheduled now, instead of on the next event-loop turn (tests).
    void applyNow();

  private:
    void modelChanged(const std::vector<ModelField>& changed);

    AppModel& model_;
    std::vector<ModelField> fields_;
    QObject* context_;
    std::function<void()> apply_;
    std::uint64_t observer_ = 0;
    bool pending_ = false;
};

} // namespace ui
