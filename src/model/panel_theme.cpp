#include "model/panel_theme.h"

AppearanceState& AppearanceState::shared() {
    static AppearanceState state;
    return state;
}

void AppearanceState::setTheme(AppearanceTheme theme) {
    if (theme == theme_) return;
    theme_ = theme;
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

} // namespace PanelTheme
