/*
 * Keeps copies of the model's interface settings, processing flag and solo id behind the QML
 * properties, and refreshes them when turns_ reports a change. apply() compares old values with
 * new ones, emits a signal per difference and ends with turnApplied. The setters only pass a
 * request to the model and leave the copies alone, so QML sees the result through a later apply().
 */
#include "ui/bridge/app_model_bridge.h"

#include <QtGlobal>
#include <utility>

namespace ui {

// turns_ is the last member, so the copies are filled before the observer that can call apply() is
// registered, and the observer is destroyed before them.
AppModelBridge::AppModelBridge(AppModel& model, QObject* parent)
    : QObject(parent), model_(model), interface_(model.effectiveAdvanced().interface),
      processingEnabled_(model.preferences->processingEnabled), soloAppID_(model.soloAppID.get()),
      turns_(model, {ModelField::preferences, ModelField::soloAppID}, this, [this] { apply(); }) {}

AppModelBridge::~AppModelBridge() = default;

void AppModelBridge::applyNow() {
    turns_.applyNow();
}

void AppModelBridge::apply() {
    const InterfaceSettings before = interface_;
    // Replaced whole before the first signal, so a handler that reads any interface property gets
    // the new settings.
    interface_ = model_.effectiveAdvanced().interface;
    const InterfaceSettings& now = interface_;
    bool any = false;
    auto notify = [&any](bool changed, auto emitter) {
        if (!changed) return;
        any = true;
        emitter();
    };
    notify(before.theme() != now.theme(), [this] { emit themeIDChanged(); });
    notify(before.mode() != now.mode(), [this] { emit appearanceModeChanged(); });
    notify(before.iconStyle() != now.iconStyle(), [this] { emit deviceIconStyleChanged(); });
    // Compared through the accessor that the property reads: a stored density going from 1.2 to
    // 1.5 is clamped to 1 both times and emits nothing.
    notify(before.glassDensity() != now.glassDensity(), [this] { emit glassDensityChanged(); });
    notify(before.compact != now.compact, [this] { emit compactChanged(); });
    notify(before.showInput != now.showInput, [this] { emit showInputChanged(); });
    notify(before.showAppIcons != now.showAppIcons, [this] { emit showAppIconsChanged(); });
    notify(before.showStatus != now.showStatus, [this] { emit showStatusChanged(); });
    notify(before.scrollVolume != now.scrollVolume, [this] { emit scrollVolumeChanged(); });
    notify(before.hudEnabled != now.hudEnabled, [this] { emit hudEnabledChanged(); });
    notify(before.hudPosition != now.hudPosition, [this] { emit hudPositionChanged(); });
    notify(before.hudStyle != now.hudStyle, [this] { emit hudStyleChanged(); });
    const bool processing = model_.preferences->processingEnabled;
    // std::exchange stores the new value and yields the old one, so the getter is already up to
    // date when the signal goes out.
    notify(std::exchange(processingEnabled_, processing) != processing,
           [this] { emit processingEnabledChanged(); });
    const std::optional<std::string> solo = model_.soloAppID.get();
    notify(std::exchange(soloAppID_, solo) != solo, [this] { emit soloAppIDChanged(); });
    if (!any) return;
    ++appliedTurns_;
    emit turnApplied();
}

void AppModelBridge::setAppearanceTheme(const QString& themeID) {
    const auto theme = appearanceTheme(themeID.toStdString());
    if (!theme) {
        qWarning("AppModelBridge: no theme is named \"%s\"", qPrintable(themeID));
        return;
    }
    model_.setAppearanceTheme(*theme);
}

void AppModelBridge::setAppearanceMode(const QString& mode) {
    // The leading :: reaches the free function; inside the class the plain name means the property
    // getter.
    const auto value = ::appearanceMode(mode.toStdString());
    if (!value) {
        qWarning("AppModelBridge: no appearance mode is named \"%s\"", qPrintable(mode));
        return;
    }
    model_.setAppearanceMode(*value);
}

void AppModelBridge::setPanelGlassDensity(double density) {
    model_.setPanelGlassDensity(density);
}

void AppModelBridge::setCompact(bool compact) {
    model_.setCompact(compact);
}

void AppModelBridge::setScrollVolume(bool enabled) {
    model_.setScrollVolume(enabled);
}

} // namespace ui

namespace ui {

void AppModelBridge::setProcessing(bool enabled) {
    model_.setProcessing(enabled);
}

void AppModelBridge::toggleSolo(const QString& appID) {
    model_.toggleSolo(appID.toStdString());
}

} // namespace ui
