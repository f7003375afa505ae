/*
 * Keeps a displayed copy of the header, error and page beside the live navigation, and brings the
 * copy up to date in update(). Opening or leaving a page changes navigation_ at once and queues
 * one update(), which swaps the copy and the page's bridge together inside change(). Panel heights
 * take a second queued path: reports are stored, then one reportHeight() per turn works out the
 * height and calls the resize handler. Both paths use a flag to merge repeated requests, and clear
 * it before doing their work.
 */
#include "ui/panel/main_panel_bridge.h"

#include "model/app_model.h"
#include "platform/qt/application.h"
#include "ui/panel/device_section_state.h"

#include <QMetaObject>
#include <QQmlEngine>
#include <QtGlobal>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <utility>

// The panel holds the update badge: whoever shows it needs the update screens' module.
Q_IMPORT_QML_PLUGIN(Brevaly_UpdatesPlugin)

namespace ui {

namespace {

// The largest panel, as tall as a main screen allows.
constexpr double kLargestPanel = 760;

} // namespace

// The header reads the interface settings, the catalog and the processing switch (preferences), the
// applications' names and the scene being applied; the banner the error message.
MainPanelBridge::MainPanelBridge(AppModel& model, QObject* parent)
    : ModelTurnBridge(
          model,
          {ModelField::preferences, ModelField::apps, ModelField::applyingSceneID, ModelField::errorMessage},
          parent),
      header_(PanelHeaderState::make(model, std::nullopt)), error_(model.errorMessage.get()) {
    // The header above is made without a destination, which matches shown_ being unset, so the
    // bridge starts on the mixer.
    navigation_.processingChanged(model.preferences->processingEnabled);
}

// Reads shown_, not navigation_: after openApp() on the mixer this still says "mixer" until the
// queued update() has run.
QString MainPanelBridge::page() const {
    if (!shown_) return QStringLiteral("mixer");
    return shown_->kind == PanelDestination::Kind::app ? QStringLiteral("app") : QStringLiteral("effects");
}

QString MainPanelBridge::pageID() const {
    return shown_ ? QString::fromStdString(shown_->id) : QString();
}

void MainPanelBridge::update() {
    // Must come before the destination and the page count are read, so that a page change it
    // causes is shown by this same update.
    navigation_.processingChanged(model().preferences->processingEnabled);
    PanelHeaderState header = PanelHeaderState::make(model(), navigation_.destination());
    std::optional<std::string> error = model().errorMessage.get();
    // Compares the count of page changes, not the destination: a page closed and reopened between
    // two updates has an equal destination but still needs a new bridge.
    if (header == header_ && error == error_ && shownPageChanges_ == navigation_.pageChanges()) return;
    change([&] {
        header_ = std::move(header);
        error_ = std::move(error);
        if (shownPageChanges_ != navigation_.pageChanges()) {
            // Set before makePageBridge(), which reads shown_ to choose the bridge.
            shown_ = navigation_.destination();
            shownPageChanges_ = navigation_.pageChanges();
            makePageBridge();
        }
    });
}

void MainPanelBridge::makePageBridge() {
    // The views of the page that goes hold their bridge until they are gone.
    if (appDetail_) appDetail_->deleteLater();
    if (effects_) effects_->deleteLater();
    // Both are cleared first, so at most one is set afterwards, neither on the mixer, and no
    // getter hands out a bridge that is due for deletion.
    appDetail_ = nullptr;
    effects_ = nullptr;
    if (!shown_) return;
    if (shown_->kind == PanelDestination::Kind::app) {
        appDetail_ = new AppDetailBridge(model(), shown_->id, this);
    } else {
        effects_ = new OutputEffectsBridge(model(), shown_->id, this);
    }
    // Keeps the QML engine's garbage collector from deleting the bridge; it goes by deleteLater()
    // or with its parent. Exactly one of the two pointers is set here.
    QQmlEngine::setObjectOwnership(appDetail_ ? static_cast<QObject*>(appDetail_) : effects_,
                                   QQmlEngine::CppOwnership);
}

void MainPanelBridge::navigated() {
    // openApp() followed by back() in the same turn queues a single update, which sees just the
    // final state.
    if (navigationScheduled_) return;
    navigationScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before update(), so a navigation made during it queues another turn instead
            // of being lost.
            navigationScheduled_ = false;
            update();
        },
        Qt::QueuedConnection);
}

void MainPanelBridge::openEffects(const QString& deviceID) {
    navigation_.open(PanelDestination::outputEffects(deviceID.toStdString()));
    navigated();
}

void MainPanelBridge::openApp(const QString& appID) {
    navigation_.open(PanelDestination::app(appID.toStdString()));
    navigated();
}

void MainPanelBridge::back() {
    navigation_.back();
    navigated();
}

bool MainPanelBridge::escape() {
    if (!navigation_.escapeIsPages()) return false;
    back();
    return true;
}

QString MainPanelBridge::takeRowToReveal() {
    return QString::fromStdString(navigation_.takeRowToReveal().value_or(""));
}

void MainPanelBridge::toggleCompact() {
    // Negates the model's present setting rather than header_.compact, which can lag behind until
    // the next update.
    model().setCompact(!effectiveInterface(model()).compact);
}

void MainPanelBridge::openSettings(const QString& section, const QString& tab) {
    const std::optional<SettingsSection> s = settingsSection(section.toStdString());
    const std::optional<DeviceSettingsTab> t = deviceSettingsTab(tab.toStdString());
    // Both texts must be known; one bad name opens nothing and leaves a warning in the log.
    if (!s || !t) {
        qWarning("MainPanelBridge: no settings page \"%s\" with the tab \"%s\"", qUtf8Printable(section),
                 qUtf8Printable(tab));
        return;
    }
    if (openSettingsHandler) openSettingsHandler(*s, *t);
}

void MainPanelBridge::closeError() {
    model().errorMessage = std::nullopt;
}

void MainPanelBridge::quit() {
    platform::qt::Application::shared().terminate();
}

void MainPanelBridge::reportHeights(double header, double content) {
    // Stored even when a report is already queued, which is how the last values win.
    headerHeight_ = header;
    contentHeight_ = content;
    scheduleHeight();
}

void MainPanelBridge::appeared() {
    mustReport_ = true;
    scheduleHeight();
}

void MainPanelBridge::scheduleHeight() {
    if (heightScheduled_) return;
    heightScheduled_ = true;
    // Implicit heights pass through intermediate values while a layout settles: the last one counts.
    QMetaObject::invokeMethod(
        this, [this] { reportHeight(); }, Qt::QueuedConnection);
}

void MainPanelBridge::reportHeight() {
    // Cleared first, so heights that arrive while the resize handler runs schedule a new report.
    heightScheduled_ = false;
    const double limit = heightLimit ? heightLimit() : kLargestPanel;
    const double height = panelHeight(limit, headerHeight_, contentHeight_);
    // An unset reported_ differs from any height, so the first one goes out. After 500, another
    // 500 is dropped unless appeared() was called in between.
    if (!mustReport_ && reported_ == height) return;
    mustReport_ = false;
    // Recorded before the handler is called, so code run from it already sees the new height and
    // count; both change even with no handler set.
    reported_ = height;
    ++heightReports_;
    if (resizeHandler) resizeHandler(height);
}

} // namespace ui
