/*
 * Keeps the detail page of one application in step with the model. Each turn readPanel() makes one
 * AppPanelState, which goes both to the child AppBridge and into the page's own AppDetailState, so
 * the two show the same reading. Choices made on the page go to the model under id_ and come back
 * through update().
 */
#include "ui/panel/app_detail_bridge.h"

#include "ui/kit/device_artwork_view.h"

#include <QQmlEngine>
#include <QVariant>
#include <utility>

namespace ui {

namespace {

QString qtext(const std::string& value) {
    return QString::fromStdString(value);
}

// Also the row key. An option without a device has the empty key, so two of them in one list would
// collide.
QString optionID(const AppDetailOption& o) {
    return o.device ? qtext(o.device->id) : QString();
}

std::unique_ptr<KeyedListModel<AppDetailOption>> optionList() {
    using List = KeyedListModel<AppDetailOption>;
    return std::make_unique<List>(
        optionID,
        std::vector<List::Role>{
            {"deviceID", [](const AppDetailOption& o) { return QVariant(optionID(o)); }},
            {"hasDevice", [](const AppDetailOption& o) { return QVariant(o.device.has_value()); }},
            {"bookmark",
             [](const AppDetailOption& o) {
                 // Both branches give a BookmarkValue, so the role keeps one type with or without
                 // a device.
                 return QVariant::fromValue(o.device ? BookmarkValue(*o.device) : BookmarkValue());
             }},
            {"title", [](const AppDetailOption& o) { return QVariant(qtext(o.title)); }},
            {"offline", [](const AppDetailOption& o) { return QVariant(o.offline); }},
            {"selected", [](const AppDetailOption& o) { return QVariant(o.selected); }},
            {"accessibleName", [](const AppDetailOption& o) { return QVariant(qtext(o.accessibleName)); }}});
}

} // namespace

// The page shows what the application's row shows (devices, applications, the default output, settings,
// statuses, solo).
AppDetailBridge::AppDetailBridge(AppModel& model, const std::string& appID, QObject* parent)
    : ModelTurnBridge(model,
                      {ModelField::devices, ModelField::apps, ModelField::outputID, ModelField::preferences,
                       ModelField::statuses, ModelField::soloAppID},
                      parent),
      id_(appID), options_(optionList()) {
    // The panel state is used twice: copied into app_ first, then moved into the page state. The
    // move has to stay last.
    AppPanelState panel = readPanel();
    app_ = new AppBridge(model, panel, this);
    // Being a child of this bridge, app_ is deleted with it; CppOwnership keeps the QML engine
    // from collecting it earlier.
    QQmlEngine::setObjectOwnership(app_, QQmlEngine::CppOwnership);
    state_ = AppDetailState::make(model, std::move(panel));
    setOptions();
}

AppDetailBridge::~AppDetailBridge() = default;

// `listed` stays null when the model's list does not hold the application; the state is then made
// from the id alone.
AppPanelState AppDetailBridge::readPanel() const {
    const AudioApp* listed = nullptr;
    for (const AudioApp& a : model().apps.get())
        if (a.id == id_) {
            listed = &a;
            break;
        }
    return AppPanelState::make(model(), id_, listed);
}

KeyedListModelBase* AppDetailBridge::options() const {
    return options_.get();
}

// The options change with the properties, not a turn later.
void AppDetailBridge::setOptions() {
    options_->setRows(state_.options);
    options_->applyNow();
}

void AppDetailBridge::update() {
    AppPanelState panel = readPanel();
    // Comes before the early return, since the row's state can change while the page's own state
    // stays equal.
    app_->update(panel);
    AppDetailState next = AppDetailState::make(model(), std::move(panel));
    if (next == state_) return;
    // Has to be worked out before `next` is moved from.
    const bool optionsChanged = next.options != state_.options;
    change([&] { state_ = std::move(next); });
    if (optionsChanged) setOptions();
}

void AppDetailBridge::setFallback(bool followSystem) {
    // An unset choice counts as false, so passing false then writes nothing and leaves it unset.
    if (model().level(id_).followSystemWhenOffline.value_or(false) == followSystem) return;
    model().setAppFallback(id_, followSystem);
}

void AppDetailBridge::openBluetoothSettings() {
    model().openBluetoothSettings();
}

} // namespace ui
