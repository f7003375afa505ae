/*
 * Holds one process-wide theme, tells observers when it changes, and separately sets the
 * application's light or dark appearance. The theme functions share that one state, while the
 * appearance mode goes straight to the platform and leaves the theme alone.
 */
#include "model/panel_theme.h"

#include "platform/app_appearance.h"

AppearanceState& AppearanceState::shared() {
    static AppearanceState state;
    return state;
}

void AppearanceState::setTheme(AppearanceTheme theme) {
    if (theme == theme_) return;
    theme_ = theme;
    // Iterates over a copy, so an observer may add or remove observers during the call; one
    // removed midway is still called this round.
    auto observers = observers_;
    for (auto& [id, observer] : observers)
        if (observer) observer(theme);
}

std::uint64_t AppearanceState::addObserver(std::function<void(AppearanceTheme)> observer) {
    std::uint64_t id = nextObserver_++;
    observers_[id] = std::move(observer);
    return id;
}

void AppearanceState::removeObserver(std::uint64_t id) {
    observers_.erase(id);
}

namespace PanelTheme {

AppearanceTheme selected() {
    return AppearanceState::shared().theme();
}

void setSelected(AppearanceTheme theme) {
    AppearanceState::shared().setTheme(theme);
}

void applyAppearanceMode(AppearanceMode mode) {
    using platform::application::AppearanceName;
    std::optional<AppearanceName> appearance;
    if (mode == AppearanceMode::light)
        appearance = platform::application::appearanceNamed(AppearanceName::aqua);
    else if (mode == AppearanceMode::dark)
        appearance = platform::application::appearanceNamed(AppearanceName::darkAqua);
    platform::application::setAppearance(appearance);
}

} // namespace PanelTheme
