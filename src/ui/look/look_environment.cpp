/*
 * Merges theme, application appearance, system appearance and accessibility options into one
 * source that views query for colours. The theme and the application's appearance are cached here,
 * while system state and options are read on each query. Changes go out as changed(), which
 * watch() ties to an item's refresh. A window's override is stored on the window itself as a
 * dynamic property and announced through windowChanged().
 */
#include "ui/look/look_environment.h"

#include "model/panel_theme.h"
#include "platform/app_appearance.h"
#include "platform/qt/accessibility_options.h"
#include "platform/qt/system_appearance.h"
#include "ui/bridge/app_model_bridge.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>
#include <QWindow>

namespace ui {
namespace {

constexpr const char* kWindowAppearance = "brevalyAppearance"; // "dark" or "light"

std::optional<bool> readApplicationAppearance() {
    const auto appearance = platform::application::appearance();
    if (!appearance) return std::nullopt;
    return *appearance == platform::application::AppearanceName::darkAqua;
}

} // namespace

LookEnvironment& LookEnvironment::shared() {
    static LookEnvironment* environment = new LookEnvironment; // lives as long as the process
    return *environment;
}

LookEnvironment::LookEnvironment()
    : theme_(AppearanceState::shared().theme()), applicationDark_(readApplicationAppearance()) {
    // The observer captures this and is not removed here, which relies on the single instance
    // living as long as the process. theme_ is stored before the signal, so a slot that calls
    // color() gets the new theme.
    AppearanceState::shared().addObserver([this](AppearanceTheme theme) {
        if (theme == theme_) return;
        theme_ = theme;
        emit changed();
    });
    connect(&platform::qt::SystemAppearance::shared(), &platform::qt::SystemAppearance::changed, this,
            &LookEnvironment::changed);
    connect(&platform::qt::AccessibilityOptions::shared(), &platform::qt::AccessibilityOptions::changed, this,
            &LookEnvironment::changed);
}

bool LookEnvironment::systemDark() const {
    return platform::qt::SystemAppearance::shared().isDark();
}

void LookEnvironment::refreshApplicationAppearance() {
    const std::optional<bool> now = readApplicationAppearance();
    if (now == applicationDark_) return;
    applicationDark_ = now;
    emit changed();
}

void LookEnvironment::follow(AppModelBridge& bridge) {
    // UniqueConnection keeps a second follow() with the same bridge from doubling the refresh. The
    // direct call after it picks up an appearance that was set before the connection existed.
    connect(&bridge, &AppModelBridge::turnApplied, this, &LookEnvironment::refreshApplicationAppearance,
            Qt::UniqueConnection);
    refreshApplicationAppearance();
}

// The item is the context of both connections, so Qt drops them when it is destroyed and the
// lambda's raw pointer is not used after that. Calling this twice for one item runs a refresh for
// each call.
void LookEnvironment::watch(QQuickItem* item, std::function<void()> refresh) {
    connect(this, &LookEnvironment::changed, item, refresh);
    connect(this, &LookEnvironment::windowChanged, item,
            [item, refresh = std::move(refresh)](QWindow* window) {
                // Compared when the signal arrives, so an item that has moved follows its present
                // window, and an item in no window is skipped.
                if (window && window == item->window()) refresh();
            });
}

void LookEnvironment::setWindowAppearance(QWindow* window, std::optional<bool> dark) {
    if (!window || windowAppearance(window) == dark) return;
    // Setting an invalid QVariant removes the dynamic property, after which windowAppearance()
    // reports none.
    window->setProperty(kWindowAppearance, dark ? QVariant(QString(*dark ? "dark" : "light")) : QVariant());
    emit shared().windowChanged(window);
}

std::optional<bool> LookEnvironment::windowAppearance(const QWindow* window) {
    if (!window) return std::nullopt;
    const QVariant value = window->property(kWindowAppearance);
    if (!value.isValid()) return std::nullopt;
    return value.toString() == "dark";
}

bool LookEnvironment::isDark(const QWindow* window) const {
    // A light override is an optional that holds false, so it still wins over a dark application.
    if (auto own = windowAppearance(window)) return *own;
    if (applicationDark_) return *applicationDark_;
    return systemDark();
}

std::uint32_t LookEnvironment::color(ThemeColor member, const QWindow* window) const {
    return PanelTheme::color(member, theme_, isDark(window), increaseContrast());
}

// Takes no theme: system colours vary here only with brightness and contrast.
std::uint32_t LookEnvironment::color(SystemColor member, const QWindow* window) const {
    return systemColor(member, isDark(window), increaseContrast());
}

bool LookEnvironment::increaseContrast() const {
    return platform::qt::AccessibilityOptions::shared().increaseContrast();
}
bool LookEnvironment::reduceTransparency() const {
    return platform::qt::AccessibilityOptions::shared().reduceTransparency();
}
bool LookEnvironment::reduceMotion() const {
    return platform::qt::AccessibilityOptions::shared().reduceMotion();
}
bool LookEnvironment::differentiateWithoutColor() const {
    return platform::qt::AccessibilityOptions::shared().differentiateWithoutColor();
}

} // namespace ui
