// An output device's effects page as QML sees it: the device's bookmark id (the equaliser's key) and whether
// the page warns that the device is offline (no output bookmark has the id, or it resolves to no live
// device). Made from the model and the id. Changes arrive on the next Qt turn after the model's; only
// changed values notify. Main thread.
#pragma once

#include "ui/panel/model_turn_bridge.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <string>

namespace ui {

class OutputEffectsBridge : public ModelTurnBridge {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An effects page's bridge is made in C++ around the application model.")

    Q_PROPERTY(QString deviceID READ deviceID CONSTANT)
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(QString offlineText READ offlineText CONSTANT)

  public:
    OutputEffectsBridge(AppModel& model, const std::string& deviceID, QObject* parent = nullptr);

    QString deviceID() const { return QString::fromStdString(id_); }
    bool offline() const { return offline_; }
    static QString offlineText() { return QStringLiteral("设备离线 · 设置已保存"); }

  signals:
    void offlineChanged();

  protected:
    void update() override;

  private:
    const std::string id_;
    bool offline_ = false;
};

} // namespace ui
