/*
 * Resolves theme colours and accessibility options for one attached QML object from the shared
 * LookEnvironment. The first read of a state-dependent value runs hook(), which finds the item and
 * window the object belongs to and takes a snapshot in state_; later reads use that snapshot.
 * Environment signals and a move to another window lead to reevaluate(), which replaces the
 * snapshot and emits changed() when a value differs. Fonts and weights bypass the snapshot.
 */
#include "ui/look/panel_theme_attached.h"

#include "ui/look/look_environment.h"
#include "ui/look/look_fonts.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace ui {

// Takes 0xRRGGBB and ignores the bits above: 0x336699 becomes red 51, green 102, blue 153.
QColor toQColor(std::uint32_t rgb, double alpha) {
    QColor c(static_cast<int>(rgb >> 16 & 0xff), static_cast<int>(rgb >> 8 & 0xff),
             static_cast<int>(rgb & 0xff));
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

PanelThemeAttached::PanelThemeAttached(QObject* attachee) : QObject(attachee), attachee_(attachee) {
    LookEnvironment& environment = LookEnvironment::shared();
    connect(&environment, &LookEnvironment::changed, this, &PanelThemeAttached::reevaluate);
    connect(&environment, &LookEnvironment::windowChanged, this, [this](QWindow* window) {
        // Before hook() has found a window this does nothing; afterwards signals about other
        // windows are ignored.
        if (window_ && window == window_.data()) reevaluate();
    });
}

// The attachee may be a non-visual object (a gradient stop) whose item is known only once the tree is
// built: the nearest item up the parent chain is looked for on first use.
void PanelThemeAttached::hook() const {
    if (hooked_) return;
    for (QObject* o = attachee_.data(); o; o = o->parent())
        if (auto* item = qobject_cast<QQuickItem*>(o)) {
            item_ = item;
            break;
        }
    // An object with a parent but no item above it goes on and counts as hooked, with no window.
    // The search is not repeated after that.
    if (!item_ && attachee_ && !attachee_->parent()) return; // not placed yet: try again next time
    hooked_ = true;
    if (item_) {
        window_ = item_->window();
        auto* self = const_cast<PanelThemeAttached*>(this);
        windowConnection_ =
            connect(item_.data(), &QQuickItem::windowChanged, self, &PanelThemeAttached::windowMoved);
    }
    // Taken last because isDark() is asked about the window_ found above.
    state_ = compute();
}

void PanelThemeAttached::windowMoved() {
    window_ = item_ ? item_->window() : nullptr;
    reevaluate();
}

PanelThemeAttached::State PanelThemeAttached::compute() const {
    const LookEnvironment& e = LookEnvironment::shared();
    State s;
    s.theme = e.theme();
    s.dark = e.isDark(window_.data());
    s.increaseContrast = e.increaseContrast();
    s.reduceTransparency = e.reduceTransparency();
    s.reduceMotion = e.reduceMotion();
    s.differentiateWithoutColor = e.differentiateWithoutColor();
    return s;
}

void PanelThemeAttached::reevaluate() {
    // Values may already have been read without a window, so the first successful hook emits
    // without comparing.
    if (!hooked_) {
        hook();
        if (hooked_) emit changed();
        return;
    }
    const State next = compute();
    if (next == state_) return;
    state_ = next;
    emit changed();
}

const PanelThemeAttached::State& PanelThemeAttached::state() const {
    hook();
    // Until the object is placed, each read computes a fresh state with a null window, so
    // environment changes still show.
    if (!hooked_) state_ = compute();
    return state_;
}

// A fresh QColor is built on each call; the snapshot holds only the theme and flags that select
// it.
QColor PanelThemeAttached::get(ThemeColor color) const {
    const State& s = state();
    return toQColor(PanelTheme::color(color, s.theme, s.dark, s.increaseContrast));
}

QColor PanelThemeAttached::get(SystemColor color) const {
    const State& s = state();
    return toQColor(systemColor(color, s.dark, s.increaseContrast));
}

double PanelThemeAttached::outputOpacity() const {
    return PanelTheme::outputOpacity(state().theme);
}
QColor PanelThemeAttached::mixerGradientStart() const {
    return toQColor(PanelTheme::mixerOutputGradient(state().theme).start);
}
QColor PanelThemeAttached::mixerGradientEnd() const {
    return toQColor(PanelTheme::mixerOutputGradient(state().theme).end);
}
QString PanelThemeAttached::theme() const {
    return QString::fromUtf8(rawValue(state().theme).data());
}
bool PanelThemeAttached::dark() const {
    return state().dark;
}
bool PanelThemeAttached::increaseContrast() const {
    return state().increaseContrast;
}
bool PanelThemeAttached::reduceTransparency() const {
    return state().reduceTransparency;
}
bool PanelThemeAttached::reduceMotion() const {
    return state().reduceMotion;
}
bool PanelThemeAttached::differentiateWithoutColor() const {
    return state().differentiateWithoutColor;
}
QString PanelThemeAttached::fontFamily() {
    return interfaceFamily();
}
QString PanelThemeAttached::monoFamily() {
    return interfaceMonoFamily();
}
int PanelThemeAttached::regular() {
    return fontWeight(InterfaceWeight::regular);
}
int PanelThemeAttached::medium() {
    return fontWeight(InterfaceWeight::medium);
}
int PanelThemeAttached::semibold() {
    return fontWeight(InterfaceWeight::semibold);
}
int PanelThemeAttached::bold() {
    return fontWeight(InterfaceWeight::bold);
}

QColor PanelThemeAttached::named(const QString& member) const {
    // Theme colours are tried first, so a name present in both tables gives the theme's colour.
    if (const auto color = themeColorNamed(member.toStdString())) return get(*color);
    if (const auto color = systemColorNamed(member.toStdString())) return get(*color);
    return QColor(Qt::transparent);
}

} // namespace ui
