// The call-ducking page's QML object over its plain state. Main thread.
#pragma once

#include "ui/bridge/page_object.h"
#include "ui/devices/call_ducking_page_state.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <memory>

namespace ui {

class CallDuckingPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(double level READ level NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(bool showsProcessingWarning READ showsProcessingWarning NOTIFY changed)
    Q_PROPERTY(bool showsPauseButton READ showsPauseButton NOTIFY changed)
    Q_PROPERTY(QString pauseTitle READ pauseTitle NOTIFY changed)
    // Rows: appID, name.
    Q_PROPERTY(ui::KeyedListModelBase* callApps READ callApps CONSTANT)
    Q_PROPERTY(int callAppCount READ callAppCount NOTIFY changed)
    Q_PROPERTY(ui::KeyedListModelBase* addMenu READ addMenu CONSTANT)
    // The "添加" menu's rows: the applications, a divider and "选择其他应用…".
    Q_PROPERTY(QVariantList addMenuItems READ addMenuItems NOTIFY changed)

  public:
    explicit CallDuckingPage(AppModel& model, QObject* parent = nullptr);
    ~CallDuckingPage() override;

    const CallDuckingPageState& state() const { return state_; }
    bool enabled() const { return state_.enabled; }
    double level() const { return state_.level; }
    QString percentText() const { return QString::fromStdString(state_.percentText()); }
    bool showsProcessingWarning() const { return state_.showsProcessingWarning; }
    bool showsPauseButton() const { return state_.showsPauseButton(); }
    QString pauseTitle() const { return qmlText(state_.pauseTitle()); }
    KeyedListModelBase* callApps() const;
    int callAppCount() const { return static_cast<int>(state_.callApps.size()); }
    KeyedListModelBase* addMenu() const;
    QVariantList addMenuItems() const;

    Q_INVOKABLE void setEnabled(bool enabled);
    // A menu entry or a chosen bundle's identifier: it moves to the end of the list.
    Q_INVOKABLE void addApp(const QString& appID);
    Q_INVOKABLE void removeApp(const QString& appID);
    // The slider's raw value; the model rounds it to 0.05 and clamps it.
    Q_INVOKABLE void setLevel(double level);
    Q_INVOKABLE void togglePause();
    // A choice of the "添加" menu: an application's identifier is added, "选择其他应用…" opens the chooser
    // over the window `from` sits in; anything else is refused with a warning.
    Q_INVOKABLE void chooseFromMenu(const QVariant& value, QQuickItem* from);
    // "选择其他应用…": the chosen bundle's identifier is added, even after the page went.
    Q_INVOKABLE void chooseApp(QQuickItem* from);

    static constexpr const char* kChooseOther = "选择其他应用…";

  protected:
    bool reload() override;

  private:
    CallDuckingPageState state_;
    std::unique_ptr<KeyedListModel<CallAppRow>> callApps_;
    std::unique_ptr<KeyedListModel<CallAppRow>> addMenu_;
};

} // namespace ui
