/*
 * Turns the interface settings into display state for menus, swatches and buttons. Stored menu
 * texts are kept as they are and matched against fixed option tables only when asked, while themes
 * and icon styles are resolved here into one selected flag per entry. The option titles and names
 * are views of static literals, so copied states stay valid.
 */
#include "ui/settings/settings_interface_state.h"

#include "ui/kit/kit_text.h"

namespace ui {

std::optional<std::size_t> MenuChoice::checkedIndex() const {
    for (std::size_t i = 0; i < options_.size(); ++i)
        if (options_[i].value == value_) return i;
    return std::nullopt;
}

std::string_view MenuChoice::currentTitle() const {
    if (options_.empty()) return {};
    // A stored "left" matches no position, so the title falls back to the first option, "屏幕底部",
    // while checkedIndex stays empty and no entry counts as checked.
    return options_[checkedIndex().value_or(0)].title;
}

InterfaceOptionsState InterfaceOptionsState::of(const InterfaceSettings& settings) {
    InterfaceOptionsState state;
    state.compact = settings.compact;
    state.showInput = settings.showInput;
    state.showAppIcons = settings.showAppIcons;
    state.hudEnabled = settings.hudEnabled;
    state.hudPosition = MenuChoice(kHudPositionOptions, settings.hudPosition);
    state.hudStyle = MenuChoice(kHudStyleOptions, settings.hudStyle);
    return state;
}

std::string ThemeSwatchState::accessibleName() const {
    return std::string(name) + "主题";
}

std::string IconStyleButtonState::accessibleName() const {
    return "设备图标，" + std::string(name);
}

int AppearanceOptionsState::densityPercent() const {
    // density is already clamped and finite, so this stays within 0...100.
    return static_cast<int>(wholePercent(density));
}

std::string AppearanceOptionsState::densityAccessibleValue() const {
    return percentText(density);
}

AppearanceOptionsState AppearanceOptionsState::of(const InterfaceSettings& settings) {
    AppearanceOptionsState state;
    state.mode = settings.mode();
    const AppearanceTheme theme = settings.theme();
    // The loop is bounded by the option table, not by the swatch array: a sixth theme needs the
    // array in AppearanceOptionsState enlarged too, or the write runs past its end.
    for (std::size_t i = 0; i < kThemeOptions.size(); ++i)
        state.swatches[i] = {kThemeOptions[i].theme, kThemeOptions[i].name, kThemeOptions[i].theme == theme};
    const DeviceIconStyle style = settings.iconStyle();
    for (std::size_t i = 0; i < kIconStyleOptions.size(); ++i) {
        const IconStyleOption& option = kIconStyleOptions[i];
        state.iconStyles[i] = {option.style, option.name, option.help, option.style == style};
    }
    state.density = settings.glassDensity();
    return state;
}

} // namespace ui
