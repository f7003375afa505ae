// The QML objects of the device manager with its rename sheet, and of the protection, call-ducking and
// multi-output pages, each over its plain state: scalar properties, keyed lists and one invokable per
// control, which makes the model call. Ids that name nothing are left to the model, which ignores them.
// Main thread.
#pragma once

#include "ui/settings/settings_call_ducking_state.h"
#include "ui/settings/settings_device_manager_state.h"
#include "ui/settings/settings_multi_output_state.h"
#include "ui/settings/settings_page_object.h"
#include "ui/settings/settings_protection_state.h"

#include <QObject>
#include <QString>
#include <memory>

namespace ui {

class DeviceManagerPage : public SettingsPageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(QString iconStyle READ iconStyle NOTIFY changed)
    Q_PROPERTY(QString refreshTitle READ refreshTitle NOTIFY changed)
    Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY changed)
    // Rows: deviceID, bookmark, name, status, detail, toolTip, originalName, accessibleName, hasInput,
    // inputChecked, inputAccessibleName, hasOutput, outputChecked, outputAccessibleName, canRestoreName,
    // canMoveToTop, canMoveToBottom.
    Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

  public:
    explicit DeviceManagerPage(AppModel& model, QObject* parent = nullptr);
    ~DeviceManagerPage() override;

    const DeviceManagerState& state() const { return state_; }
    QString iconStyle() const { return qmlText(rawValue(state_.iconStyle)); }
    QString refreshTitle() const { return qmlText(state_.refreshTitle()); }
    bool refreshEnabled() const { return state_.refreshEnabled(); }
    KeyedListModelBase* rows() const;

    // A drag or a key moved the row by `offset` rows.
    Q_INVOKABLE void move(const QString& deviceID, int offset);
    Q_INVOKABLE void moveToTop(const QString& deviceID);
    Q_INVOKABLE void moveToBottom(const QString& deviceID);
    // The rename sheet's save; "" (also "恢复原设备名称") removes the alias.
    Q_INVOKABLE void rename(const QString& deviceID, const QString& name);
    Q_INVOKABLE void setVisible(const QString& deviceID, bool input, bool visible);
    Q_INVOKABLE void refreshDevices();
    Q_INVOKABLE void openBluetoothSettings();

  protected:
    bool reload() override;

  private:
    const DeviceManagerRowState* row(const QString& deviceID) const;

    DeviceManagerState state_;
    std::unique_ptr<KeyedListModel<DeviceManagerRowState>> rows_;
};

// The rename sheet over its draft; it never touches the model: `saved` hands the name to its owner.
class DeviceRenameSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rename sheet is made in C++ for one device.")

    Q_PROPERTY(QString originalName READ originalName CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)

  public:
    DeviceRenameSheet(QString originalName, QString shownName, QObject* parent = nullptr);

    QString originalName() const { return originalName_; }
    QString text() const { return QString::fromStdString(draft_.text()); }
    void setText(const QString& text);
    bool valid() const { return draft_.valid(); }
    QString message() const { return qmlText(draft_.message()); }
    QString counter() const { return QString::fromStdString(draft_.counter()); }

    // Return and "保存": `saved` with the trimmed name, unless the name is not valid or an input method is
    // composing `preedit`.
    Q_INVOKABLE void submit(const QString& preedit = {});
    // "恢复原名": `saved` with "", whatever the draft.
    Q_INVOKABLE void restoreOriginal();
    // Esc and "取消": `cancelled`, unless an input method is composing.
    Q_INVOKABLE void cancel(const QString& preedit = {});

  signals:
    void changed();
    void saved(const QString& name);
    void cancelled();

  private:
    QString originalName_;
    RenameDraft draft_;
};

class ProtectionPage : public SettingsPageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool restoreOnReconnect READ restoreOnReconnect NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString summaryStatus READ summaryStatus NOTIFY changed)
    Q_PROPERTY(int headphoneCount READ headphoneCount NOTIFY changed)
    Q_PROPERTY(bool showsOtherOutputs READ showsOtherOutputs NOTIFY changed)
    Q_PROPERTY(QString otherOutputsTitle READ otherOutputsTitle NOTIFY changed)
    // The other-outputs section, closed at first; its spoken value.
    Q_PROPERTY(
        bool otherOutputsExpanded READ otherOutputsExpanded WRITE setOtherOutputsExpanded NOTIFY changed)
    Q_PROPERTY(QString expandedValue READ expandedValue NOTIFY changed)
    Q_PROPERTY(QString iconStyle READ iconStyle NOTIFY changed)
    // Rows: deviceID, bookmark, name, kind (raw value), kindLabel, statusLine, headphones, protected,
    // menuAccessibleName, switchTitle.
    Q_PROPERTY(KeyedListModelBase* headphones READ headphones CONSTANT)
    Q_PROPERTY(KeyedListModelBase* otherOutputs READ otherOutputs CONSTANT)

  public:
    explicit ProtectionPage(AppModel& model, QObject* parent = nullptr);
    ~ProtectionPage() override;

    const ProtectionPageState& state() const { return state_; }
    bool enabled() const { return state_.enabled; }
    bool restoreOnReconnect() const { return state_.restoreOnReconnect; }
    bool active() const { return state_.active; }
    QString summaryStatus() const { return QString::fromStdString(state_.summaryStatus()); }
    int headphoneCount() const { return static_cast<int>(state_.headphones.size()); }
    bool showsOtherOutputs() const { return state_.showsOtherOutputs(); }
    QString otherOutputsTitle() const { return QString::fromStdString(state_.otherOutputsTitle()); }
    bool otherOutputsExpanded() const { return expanded_; }
    void setOtherOutputsExpanded(bool expanded);
    QString expandedValue() const { return qmlText(ProtectionPageState::expandedValue(expanded_)); }
    QString iconStyle() const { return qmlText(rawValue(state_.iconStyle)); }
    KeyedListModelBase* headphones() const;
    KeyedListModelBase* otherOutputs() const;

    Q_INVOKABLE void setEnabled(bool enabled);
    Q_INVOKABLE void setProtected(const QString& deviceID, bool included);
    // "设为耳机", "设为其他设备" and "恢复自动识别".
    Q_INVOKABLE void markHeadphones(const QString& deviceID);
    Q_INVOKABLE void markOther(const QString& deviceID);
    Q_INVOKABLE void restoreDetectedKind(const QString& deviceID);
    Q_INVOKABLE void setRestoreOnReconnect(bool restore);
    // "恢复声音".
    Q_INVOKABLE void resume();

  protected:
    bool reload() override;

  private:
    ProtectionPageState state_;
    bool expanded_ = false;
    std::unique_ptr<KeyedListModel<ProtectionRowState>> headphones_;
    std::unique_ptr<KeyedListModel<ProtectionRowState>> otherOutputs_;
};

class CallDuckingPage : public SettingsPageObject {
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
    Q_PROPERTY(KeyedListModelBase* callApps READ callApps CONSTANT)
    Q_PROPERTY(KeyedListModelBase* addMenu READ addMenu CONSTANT)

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
    KeyedListModelBase* addMenu() const;

    Q_INVOKABLE void setEnabled(bool enabled);
    // A menu entry or a chosen bundle's identifier: it moves to the end of the list.
    Q_INVOKABLE void addApp(const QString& appID);
    Q_INVOKABLE void removeApp(const QString& appID);
    // The slider's raw value; the model rounds it to 0.05 and clamps it.
    Q_INVOKABLE void setLevel(double level);
    Q_INVOKABLE void togglePause();

  protected:
    bool reload() override;

  private:
    CallDuckingPageState state_;
    std::unique_ptr<KeyedListModel<CallAppRow>> callApps_;
    std::unique_ptr<KeyedListModel<CallAppRow>> addMenu_;
};

class MultiOutputPage : public SettingsPageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // Cards: deviceID, bookmark, name, picked, offline, level, faderAccessibleName.
    Q_PROPERTY(KeyedListModelBase* cards READ cards CONSTANT)
    // Orphans: deviceID.
    Q_PROPERTY(KeyedListModelBase* orphans READ orphans CONSTANT)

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
