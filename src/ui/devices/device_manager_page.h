// The device manager's QML object over its plain state (rows keyed by id, one invokable per control, which
// makes the model call; ids that name nothing are left to the model, which ignores them), and the rename
// sheet's draft. Main thread.
#pragma once

#include "ui/bridge/page_object.h"
#include "ui/devices/device_manager_state.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace ui {

// The rename sheet's draft for QML; it never touches the model: `saved` hands the name to its owner.
class DeviceRenameEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rename sheet's draft is made in C++ for one device.")

    Q_PROPERTY(QString originalName READ originalName CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)

  public:
    DeviceRenameEditor(QString originalName, QString shownName, QObject* parent = nullptr);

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

class DeviceManagerPage : public PageObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A settings page is made in C++ around the application model.")

    Q_PROPERTY(QString iconStyle READ iconStyle NOTIFY changed)
    Q_PROPERTY(QString refreshTitle READ refreshTitle NOTIFY changed)
    Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY changed)
    // Rows: deviceID, bookmark, name, status, detail, toolTip, originalName, accessibleName, hasInput,
    // inputChecked, inputAccessibleName, hasOutput, outputChecked, outputAccessibleName, canRestoreName,
    // canMoveToTop, canMoveToBottom.
    Q_PROPERTY(ui::KeyedListModelBase* rows READ rows CONSTANT)
    // The groups' ids in order: the rows' drag state follows them.
    Q_PROPERTY(QStringList ids READ ids NOTIFY changed)
    // The open rename sheet's draft, or null. A save renames; a save or a cancel closes the sheet on the
    // next Qt turn, so its buttons are never torn down inside their own handlers.
    Q_PROPERTY(ui::DeviceRenameEditor* renaming READ renaming NOTIFY renamingChanged)

  public:
    explicit DeviceManagerPage(AppModel& model, QObject* parent = nullptr);
    ~DeviceManagerPage() override;

    const DeviceManagerState& state() const { return state_; }
    QString iconStyle() const { return qmlText(rawValue(state_.iconStyle)); }
    QString refreshTitle() const { return qmlText(state_.refreshTitle()); }
    bool refreshEnabled() const { return state_.refreshEnabled(); }
    KeyedListModelBase* rows() const;
    QStringList ids() const { return ids_; }
    DeviceRenameEditor* renaming() const { return renaming_; }

    // The name button and "重命名设备…": opens the sheet for the group.
    Q_INVOKABLE void beginRename(const QString& deviceID);
    // The row's context menu: "rename", "restore", "top" or "bottom"; anything else is refused.
    Q_INVOKABLE void chooseMenuItem(const QString& deviceID, const QString& action);
    // A drag or a key moved the row by `offset` rows.
    Q_INVOKABLE void move(const QString& deviceID, int offset);
    Q_INVOKABLE void moveToTop(const QString& deviceID);
    Q_INVOKABLE void moveToBottom(const QString& deviceID);
    // The rename sheet's save; "" (also "恢复原设备名称") removes the alias.
    Q_INVOKABLE void rename(const QString& deviceID, const QString& name);
    Q_INVOKABLE void setVisible(const QString& deviceID, bool input, bool visible);
    Q_INVOKABLE void refreshDevices();
    Q_INVOKABLE void openBluetoothSettings();

  signals:
    void renamingChanged();

  protected:
    bool reload() override;

  private:
    const DeviceManagerRowState* row(const QString& deviceID) const;
    void closeSheet(DeviceRenameEditor* editor);

    DeviceManagerState state_;
    QStringList ids_;
    std::unique_ptr<KeyedListModel<DeviceManagerRowState>> rows_;
    DeviceRenameEditor* renaming_ = nullptr; // a child of the page
};

} // namespace ui
