// An application's detail page as QML sees it: its AppBridge item (the volume card, the ear and the output
// choices write through it) and what the page adds over the row: the status at the top, which groups show,
// the output options with their live state, and the offline behaviour with its switch. Made from the model
// and an application id, running or not; it reads one AppPanelState per applied model turn and hands it to
// both. Changes arrive on the next Qt turn after the model's; only changed values notify. Main thread.
#pragma once

#include "ui/bridge/keyed_list_model.h"
#include "ui/panel/app_bridge.h"
#include "ui/panel/app_detail_state.h"
#include "ui/panel/model_turn_bridge.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <string>

namespace ui {

class AppDetailBridge : public ModelTurnBridge {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A detail page's bridge is made in C++ around the application model.")

    Q_PROPERTY(QString appID READ appID CONSTANT)
    Q_PROPERTY(ui::AppBridge* app READ app CONSTANT)
    // Each empty when not shown.
    Q_PROPERTY(QString unavailableNote READ unavailableNote NOTIFY unavailableNoteChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY showsErrorChanged)
    Q_PROPERTY(QString statusWarning READ statusWarning NOTIFY statusWarningChanged)
    Q_PROPERTY(bool showsControls READ showsControls NOTIFY showsControlsChanged)
    Q_PROPERTY(QString earHint READ earHint NOTIFY earHintChanged)
    // The follow option first (deviceID empty), then the route choices. Roles: deviceID, hasDevice,
    // bookmark, title, offline, selected, accessibleName.
    Q_PROPERTY(ui::KeyedListModelBase* options READ options CONSTANT)
    Q_PROPERTY(bool showsManageMulti READ showsManageMulti NOTIFY showsManageMultiChanged)
    Q_PROPERTY(bool showsFallback READ showsFallback NOTIFY showsFallbackChanged)
    Q_PROPERTY(bool fallbackOn READ fallbackOn NOTIFY fallbackOnChanged)
    // The own output is offline: the caption (the item's offlineCaption) and the reconnection text.
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(bool showsBluetoothSettings READ showsBluetoothSettings NOTIFY showsBluetoothSettingsChanged)

    Q_PROPERTY(QString earSectionTitle READ earSectionTitle CONSTANT)
    Q_PROPERTY(QString outputSectionTitle READ outputSectionTitle CONSTANT)
    Q_PROPERTY(QString manageDevicesTitle READ manageDevicesTitle CONSTANT)
    Q_PROPERTY(QString manageMultiTitle READ manageMultiTitle CONSTANT)
    Q_PROPERTY(QString fallbackTitle READ fallbackTitle CONSTANT)
    Q_PROPERTY(QString reconnectionText READ reconnectionText CONSTANT)
    Q_PROPERTY(QString bluetoothSettingsTitle READ bluetoothSettingsTitle CONSTANT)

  public:
    AppDetailBridge(AppModel& model, const std::string& appID, QObject* parent = nullptr);
    ~AppDetailBridge() override;

    const AppDetailState& state() const { return state_; }
    QString appID() const { return app_->appID(); }
    AppBridge* app() const { return app_; }
    QString unavailableNote() const { return text(state_.unavailableNote); }
    bool showsError() const { return state_.showsError; }
    QString statusWarning() const { return text(state_.statusWarning); }
    bool showsControls() const { return state_.showsControls; }
    QString earHint() const { return text(state_.earHint); }
    KeyedListModelBase* options() const;
    bool showsManageMulti() const { return state_.showsManageMulti; }
    bool showsFallback() const { return state_.showsFallback; }
    bool fallbackOn() const { return state_.fallbackOn; }
    bool offline() const { return state_.offline; }
    bool showsBluetoothSettings() const { return state_.showsBluetoothSettings; }
    QString earSectionTitle() const { return AppDetailState::earSectionTitle; }
    QString outputSectionTitle() const { return AppDetailState::outputSectionTitle; }
    QString manageDevicesTitle() const { return AppDetailState::manageDevicesTitle; }
    QString manageMultiTitle() const { return AppDetailState::manageMultiTitle; }
    QString fallbackTitle() const { return AppDetailState::fallbackTitle; }
    QString reconnectionText() const { return AppDetailState::reconnectionText; }
    QString bluetoothSettingsTitle() const { return AppDetailState::bluetoothSettingsTitle; }

    // "指定输出离线时跟随系统": stores whether the application follows the system while its own output is
    // offline. The value already stored calls nothing.
    Q_INVOKABLE void setFallback(bool followSystem);
    Q_INVOKABLE void openBluetoothSettings();

  signals:
    void unavailableNoteChanged();
    void showsErrorChanged();
    void statusWarningChanged();
    void showsControlsChanged();
    void earHintChanged();
    void showsManageMultiChanged();
    void showsFallbackChanged();
    void fallbackOnChanged();
    void offlineChanged();
    void showsBluetoothSettingsChanged();

  protected:
    void update() override;

  private:
    static QString text(const std::optional<std::string>& value) {
        return value ? QString::fromStdString(*value) : QString();
    }
    AppPanelState readPanel() const;
    void setOptions();

    const std::string id_;
    AppBridge* app_;
    AppDetailState state_;
    std::unique_ptr<KeyedListModel<AppDetailOption>> options_;
};

} // namespace ui
