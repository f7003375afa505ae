// The device connection notice as the panel shows it: while the model holds one, its title, message, the
// retry button's title and the detail worth showing, with the banner's three actions, each one model
// operation. Changes arrive on the next Qt turn after the model's; only changed values notify. Main thread.
#pragma once

#include "model/device_connection_notice.h"
#include "ui/panel/model_turn_bridge.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace ui {

class DeviceConnectionNoticeBridge : public ModelTurnBridge {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The notice's bridge is made in C++ around the application model.")

    // Whether the model holds a notice; the texts are empty without one.
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString retryTitle READ retryTitle NOTIFY retryTitleChanged)
    // Empty: no "详细信息".
    Q_PROPERTY(QString detail READ detail NOTIFY detailChanged)

  public:
    explicit DeviceConnectionNoticeBridge(AppModel& model, QObject* parent = nullptr);

    const std::optional<DeviceConnectionNotice>& notice() const { return notice_; }
    bool shown() const { return notice_.has_value(); }
    QString title() const;
    QString message() const;
    QString retryTitle() const;
    QString detail() const;

    // Selects the notice's device again; nothing without a notice.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openBluetoothSettings();
    // Clears the notice.
    Q_INVOKABLE void dismiss();

  signals:
    void shownChanged();
    void titleChanged();
    void messageChanged();
    void retryTitleChanged();
    void detailChanged();

  protected:
    void update() override;

  private:
    std::optional<DeviceConnectionNotice> notice_;
};

} // namespace ui
