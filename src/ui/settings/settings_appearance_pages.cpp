/*
 * Backs the interface and appearance option pages with plain states derived from the model's
 * effective interface settings, and passes what the controls ask for back to the model. The
 * setters do not edit the held state: they write to the model, and reload() derives the state
 * again from there. Option tables supply both the entries shown and the value written for a chosen
 * index, so the order of a table is the order of its menu. An index from QML goes through at(),
 * which answers an out-of-range one with null, and the caller then writes nothing.
 */
#include "ui/settings/settings_appearance_pages.h"

#include "ui/look/appearance_palette.h"

#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace ui {

namespace {

QString text(std::string_view s) {
    return qmlText(s);
}

// QML gets a plain int, so an empty optional becomes -1; 0 stays free to mean the first entry.
int index(std::optional<std::size_t> i) {
    return i ? static_cast<int>(*i) : -1;
}

// Stands beside the string_view overload so that list() can take fields of either type: a
// std::string matches this one exactly, with no conversion to a view.
QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// One text per item, in order.
template <typename Range, typename F> QStringList list(const Range& items, F field) {
    QStringList out;
    for (const auto& item : items)
        out << text(field(item));
    return out;
}

// The first selected item's index; 0 when none is (the lenient reads always select one).
template <typename Range> int selectedIndex(const Range& items) {
    int i = 0;
    for (const auto& item : items) {
        if (item.selected) return i;
        ++i;
    }
    // Falling back to 0 keeps the result a usable index for a list that has entries.
    return 0;
}

// The option at `i`, or none (with a warning) for an index out of range.
template <typename T> const T* at(std::span<const T> options, int i, const char* what) {
    // The sign is tested before the cast, so the unsigned comparison sees no negative value. With
    // three options, 0 to 2 pass, while -1 and 3 are refused.
    if (i < 0 || static_cast<std::size_t>(i) >= options.size()) {
        qWarning("%s: no option %d", what, i);
        return nullptr;
    }
    // The pointer refers to the storage behind the span and is valid no longer than that table or
    // vector is.
    return &options[static_cast<std::size_t>(i)];
}

} // namespace

// ---- Interface options ----

InterfaceOptionsPage::InterfaceOptionsPage(AppModel& model, QObject* parent)
    : PageObject(model, {ModelField::preferences}, parent),
      state_(InterfaceOptionsState::of(model.effectiveAdvanced().interface)) {}

bool InterfaceOptionsPage::reload() {
    // Derives the state by the same call as the constructor, so a reloaded page and a new one
    // agree for the same settings.
    return replace(state_, InterfaceOptionsState::of(model().effectiveAdvanced().interface));
}

QString InterfaceOptionsPage::hudPositionTitle() const {
    return text(state_.hudPosition.currentTitle());
}

int InterfaceOptionsPage::hudPositionChecked() const {
    return index(state_.hudPosition.checkedIndex());
}

QString InterfaceOptionsPage::hudStyleTitle() const {
    return text(state_.hudStyle.currentTitle());
}

int InterfaceOptionsPage::hudStyleChecked() const {
    return index(state_.hudStyle.checkedIndex());
}

QStringList InterfaceOptionsPage::hudPositionTitles() const {
    // Reads the option table and not the state, so the entries stay the same whatever is selected;
    // chooseHudPosition() looks its index up in the same table.
    return list(kHudPositionOptions, [](const MenuOption& o) { return o.title; });
}

QStringList InterfaceOptionsPage::hudStyleTitles() const {
    return list(kHudStyleOptions, [](const MenuOption& o) { return o.title; });
}

void InterfaceOptionsPage::setCompact(bool compact) {
    model().setCompact(compact);
}

void InterfaceOptionsPage::setShowInput(bool show) {
    // The edit is a function that sets one field of the settings it is handed, so the other
    // interface settings are left as they are. The new value is captured by copy.
    model().updateInterface([show](InterfaceSettings& s) { s.showInput = show; });
}

void InterfaceOptionsPage::setShowAppIcons(bool show) {
    model().updateInterface([show](InterfaceSettings& s) { s.showAppIcons = show; });
}

void InterfaceOptionsPage::setHudEnabled(bool enabled) {
    model().updateInterface([enabled](InterfaceSettings& s) { s.hudEnabled = enabled; });
}

void InterfaceOptionsPage::chooseHudPosition(int i) {
    // The element type is spelled out because a container converts to the span parameter only when
    // the template argument is already known; deduction would fail.
    const MenuOption* option =
        at<MenuOption>(kHudPositionOptions, i, "InterfaceOptionsPage::chooseHudPosition");
    if (!option) return;
    model().updateInterface(
        [value = std::string(option->value)](InterfaceSettings& s) { s.hudPosition = value; });
}

void InterfaceOptionsPage::chooseHudStyle(int i) {
    const MenuOption* option = at<MenuOption>(kHudStyleOptions, i, "InterfaceOptionsPage::chooseHudStyle");
    if (!option) return;
    // The option's value is copied into a std::string that the closure owns, so the edit does not
    // depend on the option pointer.
    model().updateInterface(
        [value = std::string(option->value)](InterfaceSettings& s) { s.hudStyle = value; });
}

void InterfaceOptionsPage::previewHUD() {
    model().showHUD(false);
}

// ---- Appearance options ----

AppearanceOptionsPage::AppearanceOptionsPage(AppModel& model, QObject* parent)
    : PageObject(model, {ModelField::preferences}, parent),
      state_(AppearanceOptionsState::of(model.effectiveAdvanced().interface)) {}

bool AppearanceOptionsPage::reload() {
    return replace(state_, AppearanceOptionsState::of(model().effectiveAdvanced().interface));
}

QStringList AppearanceOptionsPage::modeTitles() const {
    return list(kAppearanceModes, [](const AppearanceModeOption& o) { return o.title; });
}

int AppearanceOptionsPage::modeIndex() const {
    // Compares modes and not positions, so the table can be reordered freely. A mode the table
    // lacks gives 0, the first entry.
    for (std::size_t i = 0; i < kAppearanceModes.size(); ++i)
        if (kAppearanceModes[i].mode == state_.mode) return static_cast<int>(i);
    return 0;
}

QStringList AppearanceOptionsPage::themeIDs() const {
    // The ids, the names and the swatch colours all walk kThemeOptions in order, so one index
    // means the same theme in each of them and in chooseTheme().
    return list(kThemeOptions, [](const ThemeOption& o) { return rawValue(o.theme); });
}

QStringList AppearanceOptionsPage::themeNames() const {
    return list(kThemeOptions, [](const ThemeOption& o) { return o.name; });
}

QStringList AppearanceOptionsPage::themeAccessibleNames() const {
    return list(state_.swatches, [](const ThemeSwatchState& s) { return s.accessibleName(); });
}

namespace {

// Looks up the palette of each theme in turn, not the current theme's, which is why the colours do
// not depend on the selection. QColor::fromRgb() ignores the alpha of a QRgb, so the results are
// opaque.
template <typename Pick> QList<QColor> swatchColors(Pick pick) {
    QList<QColor> out;
    for (const ThemeOption& option : kThemeOptions)
        out << QColor::fromRgb(pick(AppearancePalette::of(option.theme)));
    return out;
}

} // namespace

QList<QColor> AppearanceOptionsPage::swatchStartColors() const {
    return swatchColors([](const AppearancePalette& p) { return p.gradient().start; });
}

QList<QColor> AppearanceOptionsPage::swatchEndColors() const {
    return swatchColors([](const AppearancePalette& p) { return p.gradient().end; });
}

QList<QColor> AppearanceOptionsPage::swatchTextColors() const {
    return swatchColors([](const AppearancePalette& p) { return p.outputText; });
}

// The stripe is the colour the output's secondary text has under that theme.
QList<QColor> AppearanceOptionsPage::swatchStripeColors() const {
    return swatchColors([](const AppearancePalette& p) { return p.accentHighDark; });
}

int AppearanceOptionsPage::themeIndex() const {
    return selectedIndex(state_.swatches);
}

QStringList AppearanceOptionsPage::iconStyleNames() const {
    return list(kIconStyleOptions, [](const IconStyleOption& o) { return o.name; });
}

QStringList AppearanceOptionsPage::iconStyleHelps() const {
    return list(kIconStyleOptions, [](const IconStyleOption& o) { return o.help; });
}

QStringList AppearanceOptionsPage::iconStyleAccessibleNames() const {
    return list(state_.iconStyles, [](const IconStyleButtonState& s) { return s.accessibleName(); });
}

int AppearanceOptionsPage::iconStyleIndex() const {
    return selectedIndex(state_.iconStyles);
}

QString AppearanceOptionsPage::densityAccessibleValue() const {
    return QString::fromStdString(state_.densityAccessibleValue());
}

QString AppearanceOptionsPage::selectionValue(bool selected) const {
    // The qualification is needed: unqualified, the name would find this member first and the
    // method would call itself without end.
    return text(ui::selectionValue(selected));
}

void AppearanceOptionsPage::chooseMode(int i) {
    if (const auto* option =
            at<AppearanceModeOption>(kAppearanceModes, i, "AppearanceOptionsPage::chooseMode"))
        model().setAppearanceMode(option->mode);
}

void AppearanceOptionsPage::chooseTheme(int i) {
    if (const auto* option = at<ThemeOption>(kThemeOptions, i, "AppearanceOptionsPage::chooseTheme"))
        model().setAppearanceTheme(option->theme);
}

void AppearanceOptionsPage::chooseIconStyle(int i) {
    // Looks the index up among the state's buttons and not in kIconStyleOptions, because
    // pressWrites() belongs to the button's state.
    const auto* style =
        at<IconStyleButtonState>(state_.iconStyles, i, "AppearanceOptionsPage::chooseIconStyle");
    // The null test has to come first, since an out-of-range index leaves no button to ask.
    if (!style || !style->pressWrites()) return;
    model().updateInterface(
        [raw = std::string(rawValue(style->style))](InterfaceSettings& s) { s.deviceIconStyleID = raw; });
}

void AppearanceOptionsPage::setDensity(double density) {
    model().setPanelGlassDensity(density);
}

void AppearanceOptionsPage::restoreDensity() {
    // Takes the same path as setDensity(), with the default passed as an explicit value.
    model().setPanelGlassDensity(kDefaultGlassDensity);
}

} // namespace ui
