// The panel as QML sees it: the main panel's bridge (`mainPanel`), the mixer page's (`mixer`), the
// applications as `apps`, a keyed list of AppBridge items in the mixer's order (AppModel::visibleApps), and
// `app(id)`, the item of any application id, listed or not (detail pages). The model's turn is applied on the
// next Qt turn: every item takes its new state (only changed values notify), then the list changes row by
// row. An item that leaves the list lives until the list has applied, and an item handed out by app(id) lives
// as long as the bridge. The model outlives the bridge. Main thread.
#pragma once

#include "model/app_model.h"
#include "ui/bridge/keyed_list_model.h"
#include "ui/bridge/model_turn_observer.h"
#include "ui/panel/app_bridge.h"
#include "ui/panel/automation_bridge.h"
#include "ui/panel/main_panel_bridge.h"
#include "ui/panel/mixer_bridge.h"
#include "ui/panel/notice_bridge.h"
#include "ui/panel/scene_menu_bridge.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class PanelBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The panel bridge is made in C++ around the application model.")

    // Rows with the roles appID and app (the AppBridge).
    Q_PROPERTY(ui::KeyedListModelBase* apps READ apps CONSTANT)
    Q_PROPERTY(ui::MixerBridge* mixer READ mixer CONSTANT)
    // The header, the pages' navigation, the banner and the panel's height.
    Q_PROPERTY(ui::MainPanelBridge* mainPanel READ mainPanel CONSTANT)
    // The connection notice, the automation row and the header's scene menu.
    Q_PROPERTY(ui::DeviceConnectionNoticeBridge* notice READ notice CONSTANT)
    Q_PROPERTY(ui::AutomationStatusBridge* automation READ automation CONSTANT)
    Q_PROPERTY(ui::SceneMenuBridge* scenes READ scenes CONSTANT)

  public:
    explicit PanelBridge(AppModel& model, QObject* parent = nullptr);
    ~PanelBridge() override;

    KeyedListModelBase* apps() const;
    MixerBridge* mixer() const { return mixer_; }
    MainPanelBridge* mainPanel() const { return mainPanel_; }
    DeviceConnectionNoticeBridge* notice() const { return notice_; }
    AutomationStatusBridge* automation() const { return automation_; }
    SceneMenuBridge* scenes() const { return scenes_; }
    // The item of an application id, made on first use; it stays for the bridge's life.
    Q_INVOKABLE ui::AppBridge* app(const QString& appID);

    // Applies a model turn already announced now, instead of on the next event-loop turn (tests).
    void applyNow();
    // The ids of the listed rows, in order.
    std::vector<std::string> listedIDs() const;
    // Items alive (listed, asked for, or waiting for the list to apply).
    std::size_t itemCount() const { return items_.size(); }

  signals:
    // An item asked for its application's detail page.
    void open(const QString& appID);

  private:
    struct Row {
        QString id;
        AppBridge* app = nullptr;
    };
    struct Item {
        AppBridge* bridge = nullptr; // a child of this bridge
        bool kept = false;           // handed out by app(id)
    };

    void apply();
    // Drops the items the list no longer shows and nobody asked for.
    void releaseUnlisted();
    const AudioApp* listedApp(const std::string& appID) const;
    AppBridge* make(const std::string& appID);

    AppModel& model_;
    MixerBridge* mixer_;         // a child
    MainPanelBridge* mainPanel_; // a child
    DeviceConnectionNoticeBridge* notice_;
    AutomationStatusBridge* automation_;
    SceneMenuBridge* scenes_;
    std::unique_ptr<KeyedListModel<Row>> apps_;
    std::map<std::string, Item> items_;
    ModelTurnObserver turns_;
};

} // namespace ui
