// The multi-output page's QML object over its plain state. Main thread.
#pragma once

#include "ui/bridge/page_object.h"
#include "ui/devices/multi_output_page_state.h"

#include <QObject>
#include <QString>
#include <memory>

namespace ui {

class MultiOutputPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // Cards: deviceID, bookmark, name, picked, offline, level, faderAccessibleName.
    Q_PROPERTY(ui::KeyedListModelBase* cards READ cards CONSTANT)
    // Orphans: deviceID.
    Q_PROPERTY(ui::KeyedListModelBase* orphans READ orphans CONSTANT)

  public:
    explicit MultiOutputPage(AppModel& model, QObject* parent = nullptr);
    ~MultiOutputPage() override;

    const MultiOutputPageState& state() const { return state_; }
    bool enabled() const { return state_.enabled; }
    QString summary() const { return QString::fromStdString(state_.summary()); }
    KeyedListModelBase* cards() const;
    KeyedListModelBase* orphans() const;

    // Refused by the model with fewer than two devices; the switch keeps showing the stored value.
    Q_INVOKABLE void setEnabled(bool enabled);
    Q_INVOKABLE void setPicked(const QString& deviceID, bool picked);
    Q_INVOKABLE void setLevel(const QString& deviceID, double level);
    // "移除" of an orphan.
    Q_INVOKABLE void remove(const QString& deviceID);

  protected:
    bool reload() override;

  private:
    MultiOutputPageState state_;
    std::unique_ptr<KeyedListModel<MultiOutputCardState>> cards_;
    std::unique_ptr<KeyedListModel<std::string>> orphans_;
};

} // namespace ui
