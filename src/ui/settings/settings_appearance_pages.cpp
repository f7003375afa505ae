#include "ui/settings/settings_appearance_pages.h"

#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace ui {

namespace {

QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

int index(std::optional<std::size_t> i) {
    return i ? static_cast<int>(*i) : -1;
}

template <typename T, std::size_t N, typename F> QStringList list(const std::array<T, N>& items, F field) {
    QStringList out;
    for (const T& item : items)
        out << text(field(item));
    return out;
}

// The option at `i`, or none (with a warning) for an index out of range.
template <typename T> const T* at(std::span<const T> options, int i, const char* what) {
    if (i < 0 || static_cast<std::size_t>(i) >= options.size()) {
        qWarning("%s: no option %d", what, i);
        return nullptr;
    }
    return &options[static_cast<std::size_t>(i)];
}

} // namespace

// ---- Interface options ----

InterfaceOptionsPage::InterfaceOptionsPage(AppModel& model, QObject* parent)
    : SettingsPageObject(model, {ModelField::preferences}, parent),
      state_(InterfaceOptionsState::of(model.effectiveAdvanced().interface)) {}

bool InterfaceOptionsPage::reload() {
    InterfaceOptionsState now = InterfaceOptionsState::of(model().effectiveAdvanced().interface);
    if (now == state_) return false;
    state_ = std::move(now);
    return true;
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
    return list(kHudPositionOptions, [](const MenuOption& o) { return o.title; });
}

QStringList InterfaceOptionsPage::hudStyleTitles() const {
    return list(kHudStyleOptions, [](const MenuOption& o) { return o.title; });
}

void InterfaceOptionsPage::setCompact(bool compact) {
    model().setCompact(compact);
}

void InterfaceOptionsPage::setShowInput(bool show) {
    model().updateInterface([show](InterfaceSettings& s) { s.showInput = show; });
}

void InterfaceOptionsPage::setShowAppIcons(bool show) {
    model().updateInterface([show](InterfaceSettings& s) { s.showAppIcons = show; });
}

void InterfaceOptionsPage::setHudEnabled(bool enabled) {
    model().updateInterface([enabled](InterfaceSettings& s) { s.hudEnabled = enabled; });
}

void InterfaceOptionsPage::chooseHudPosition(int i) {
    const MenuOption* option =
        at<MenuOption>(kHudPositionOptions, i, "InterfaceOptionsPage::chooseHudPosition");
    if (!option) return;
    model().updateInterface(
        [value = std::string(option->value)](InterfaceSettings& s) { s.hudPosition = value; });
}

void InterfaceOptionsPage::chooseHudStyle(int i) {
    const MenuOption* option = at<MenuOption>(kHudStyleOptions, i, "InterfaceOptionsPage::chooseHudStyle");
    if (!option) return;
    model().updateInterface(
        [value = std::string(option->value)](InterfaceSettings& s) { s.hudStyle = value; });
}

void InterfaceOptionsPage::previewHUD() {
    model().showHUD(false);
}

// ---- Appearance options ----

AppearanceOptionsPage::AppearanceOptionsPage(AppModel& model, QObject* parent)
    : SettingsPageObject(model, {ModelField::preferences}, parent),
      state_(AppearanceOptionsState::of(model.effectiveAdvanced().interface)) {}

bool AppearanceOptionsPage::reload() {
    AppearanceOptionsState now = AppearanceOptionsState::of(model().effectiveAdvanced().interface);
    if (now == state_) return false;
    state_ = std::move(now);
    return true;
}

QStringList AppearanceOptionsPage::modeTitles() const {
    return list(kAppearanceModes, [](const AppearanceModeOption& o) { return o.title; });
}

int AppearanceOptionsPage::modeIndex() const {
    for (std::size_t i = 0; i < kAppearanceModes.size(); ++i)
        if (kAppearanceModes[i].mode == state_.mode) return static_cast<int>(i);
    return 0;
}

QStringList AppearanceOptionsPage::themeIDs() const {
    return list(kThemeOptions, [](const ThemeOption& o) { return rawValue(o.theme); });
}

QStringList AppearanceOptionsPage::themeNames() const {
    return list(kThemeOptions, [](const ThemeOption& o) { return o.name; });
}

QStringList AppearanceOptionsPage::themeAccessibleNames() const {
    QStringList out;
    for (const ThemeSwatchState& swatch : state_.swatches)
        out << QString::fromStdString(swatch.accessibleName());
    return out;
}

int AppearanceOptionsPage::themeIndex() const {
    for (std::size_t i = 0; i < state_.swatches.size(); ++i)
        if (state_.swatches[i].selected) return static_cast<int>(i);
    return 0;
}

QStringList AppearanceOptionsPage::iconStyleNames() const {
    return list(kIconStyleOptions, [](const IconStyleOption& o) { return o.name; });
}

QStringList AppearanceOptionsPage::iconStyleHelps() const {
    return list(kIconStyleOptions, [](const IconStyleOption& o) { return o.help; });
}

QStringList AppearanceOptionsPage::iconStyleAccessibleNames() const {
    QStringList out;
    for (const IconStyleButtonState& style : state_.iconStyles)
        out << QString::fromStdString(style.accessibleName());
    return out;
}

int AppearanceOptionsPage::iconStyleIndex() const {
    for (std::size_t i = 0; i < state_.iconStyles.size(); ++i)
        if (state_.iconStyles[i].selected) return static_cast<int>(i);
    return 0;
}

QString AppearanceOptionsPage::densityAccessibleValue() const {
    return QString::fromStdString(state_.densityAccessibleValue());
}

QString AppearanceOptionsPage::selectionValue(bool selected) const {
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
    const auto* style =
        at<IconStyleButtonState>(state_.iconStyles, i, "AppearanceOptionsPage::chooseIconStyle");
    if (!style || !style->pressWrites()) return;
    model().updateInterface(
        [raw = std::string(rawValue(style->style))](InterfaceSettings& s) { s.deviceIconStyleID = raw; });
}

void AppearanceOptionsPage::setDensity(double density) {
    model().setPanelGlassDensity(density);
}

void AppearanceOptionsPage::restoreDensity() {
    model().setPanelGlassDensity(kDefaultGlassDensity);
}

} // namespace ui
