// The common part of the panel's bridges: each follows the model's once-per-turn change notification for the
// fields it shows and re-reads its state on the next turn of the Qt event loop, so no control is rebuilt
// inside its own handler. When its state changed it emits the NOTIFY signal of exactly those of its
// properties whose value changed, compared as QML reads them. The model outlives the bridge. Main thread.
#pragma once

#include "model/app_model.h"
#include "ui/bridge/model_turn_observer.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <functional>
#include <vector>

namespace ui {

class ModelTurnBridge : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

  public:
    ~ModelTurnBridge() override;

    AppModel& model() const { return model_; }
    // Applies a model turn already announced now, instead of on the next event-loop turn (tests).
    void applyNow();
    // Model turns applied that changed at least one property.
    std::uint64_t appliedTurns() const { return appliedTurns_; }

  signals:
    // After the signals of one model turn, when any property changed.
    void turnApplied();

  protected:
    // `fields`: the published fields whose change makes the bridge read its state again.
    ModelTurnBridge(AppModel& model, std::vector<ModelField> fields, QObject* parent);
    // Reads the new state from the model; a changed state is stored through `change`.
    virtual void update() = 0;
    // Runs `store`, which stores a new state, and notifies the properties whose value it changed.
    void change(const std::function<void()>& store);

  private:
    AppModel& model_;
    std::uint64_t appliedTurns_ = 0;
    ModelTurnObserver turns_;
};

} // namespace ui
