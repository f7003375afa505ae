// The base of the pages' QML objects (settings and device pages): one object per page over its plain state.
// It observes the model's once-per-turn change notification for the fields the page reads and applies it on
// the next turn of the Qt event loop, so a control whose own press hides it is never torn down inside its
// handler; it emits `changed` only when the page's state really differs. The model outlives the object. Main
// thread.
#pragma once

#include "model/app_model.h"
#include "ui/bridge/keyed_list_model.h"
#include "ui/bridge/qml_text.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <utility>
#include <vector>

namespace ui {

class PageObject : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

  public:
    ~PageObject() override;

    AppModel& model() const { return model_; }
    // Applies a model turn already announced now, instead of on the next event-loop turn (tests).
    void applyNow();
    // Model turns applied that changed the page's state.
    std::uint64_t appliedTurns() const { return appliedTurns_; }

  signals:
    // After a model turn that changed what the page shows.
    void changed();

  protected:
    PageObject(AppModel& model, std::vector<ModelField> fields, QObject* parent);
    // Reads the page's state again; true when it differs from the one shown.
    virtual bool reload() = 0;
    // Takes the state read now in place of the one shown; true when they differ.
    template <typename State> static bool replace(State& shown, State now) {
        if (now == shown) return false;
        shown = std::move(now);
        return true;
    }

  private:
    void modelChanged(const std::vector<ModelField>& fields);

    AppModel& model_;
    std::vector<ModelField> fields_;
    std::uint64_t observer_ = 0;
    bool pending_ = false;
    std::uint64_t appliedTurns_ = 0;
};

// Shows a page's list at once: a page reloads on its own Qt turn, outside every handler, so the rows need not
// wait for another one.
template <class Row> void showRows(KeyedListModel<Row>& list, std::vector<Row> rows) {
    list.setRows(std::move(rows));
    list.applyNow();
}

} // namespace ui
