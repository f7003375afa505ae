/*
 * Keeps one AppBridge per application id in a map and feeds a keyed list whose rows point at those
 * items. A model turn runs apply(), which refreshes the existing items, makes the missing ones and
 * hands the new rows to the list. The list's applied signal then runs releaseUnlisted(), so an
 * item goes only after the row pointing at it has gone.
 */
#include "ui/panel/panel_bridge.h"

#include <QQmlEngine>
#include <QVariant>
#include <set>

namespace ui {

PanelBridge::PanelBridge(AppModel& model, QObject* parent)
    : QObject(parent), model_(model), mixer_(new MixerBridge(model, this)),
      mainPanel_(new MainPanelBridge(model, this)), notice_(new DeviceConnectionNoticeBridge(model, this)),
      automation_(new AutomationStatusBridge(model, this)), scenes_(new SceneMenuBridge(model, this)),
      apps_(std::make_unique<KeyedListModel<Row>>(
          [](const Row& r) { return r.id; },
          std::vector<KeyedListModel<Row>::Role>{
              {"appID", [](const Row& r) { return QVariant(r.id); }},
              {"app", [](const Row& r) { return QVariant::fromValue(r.app); }}})),
      turns_(model,
             {ModelField::devices, ModelField::apps, ModelField::outputID, ModelField::preferences,
              ModelField::statuses, ModelField::soloAppID},
             this, [this] { apply(); }) {
    // Connected before the first apply(), so no application of the list goes without its release
    // pass.
    connect(apps_.get(), &KeyedListModelBase::applied, this, &PanelBridge::releaseUnlisted);
    apply();
}

PanelBridge::~PanelBridge() {
    // The list goes first: its rows point at the items.
    apps_.reset();
}

KeyedListModelBase* PanelBridge::apps() const {
    return apps_.get();
}

void PanelBridge::applyNow() {
    turns_.applyNow();
}

const AudioApp* PanelBridge::listedApp(const std::string& appID) const {
    for (const AudioApp& a : model_.apps.get())
        if (a.id == appID) return &a;
    return nullptr;
}

AppBridge* PanelBridge::make(const std::string& appID) {
    auto* bridge = new AppBridge(model_, AppPanelState::make(model_, appID, listedApp(appID)), this);
    // app() returns these items to QML from an invokable, so C++ ownership is stated outright; the
    // map and releaseUnlisted() decide how long an item lives.
    QQmlEngine::setObjectOwnership(bridge, QQmlEngine::CppOwnership);
    connect(bridge, &AppBridge::open, this, &PanelBridge::open);
    items_[appID].bridge = bridge;
    return bridge;
}

void PanelBridge::apply() {
    // Covers items without a row too: for an id the model no longer lists, listedApp() gives null
    // and the state is made without an application.
    for (auto& [id, item] : items_)
        item.bridge->update(AppPanelState::make(model_, id, listedApp(id)));
    std::vector<Row> rows;
    for (const AudioApp& a : model_.visibleApps()) {
        auto it = items_.find(a.id);
        AppBridge* bridge = it != items_.end() ? it->second.bridge : make(a.id);
        rows.push_back({bridge->appID(), bridge});
    }
    apps_->setRows(std::move(rows));
    apps_->applyNow();
}

void PanelBridge::releaseUnlisted() {
    std::set<std::string> listed;
    for (const Row& r : apps_->rows())
        listed.insert(r.id.toStdString());
    for (auto it = items_.begin(); it != items_.end();) {
        // With A listed, B handed out by app() and C neither, only C is dropped.
        if (it->second.kept || listed.count(it->first)) {
            ++it;
            continue;
        }
        // After the delegates the removal released.
        it->second.bridge->deleteLater();
        it = items_.erase(it);
    }
}

AppBridge* PanelBridge::app(const QString& appID) {
    const std::string id = appID.toStdString();
    auto it = items_.find(id);
    AppBridge* bridge = it != items_.end() ? it->second.bridge : make(id);
    // Set for an existing item as well, so one first made for a row also survives losing that row.
    items_[id].kept = true;
    return bridge;
}

std::vector<std::string> PanelBridge::listedIDs() const {
    std::vector<std::string> ids;
    for (const Row& r : apps_->rows())
        ids.push_back(r.id.toStdString());
    return ids;
}

} // namespace ui
