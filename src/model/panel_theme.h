// The shared colour theme every view follows. The model assigns it at start-up and when the user picks
// another theme; the interface's colour tables (PanelTheme's colours, added by the interface code to this
// namespace) read it. Main thread.
#pragma once

#include "settings/interface_settings.h"

#include <cstdint>
#include <functional>
#include <map>

// The shared observable theme; observers hear only real changes.
class AppearanceState {
  public:
    static AppearanceState& shared();

    AppearanceTheme theme() const { return theme_; }
    // Publishes the theme when it differs from the current one.
    void setTheme(AppearanceTheme theme);

    std::uint64_t addObserver(std::function<void(AppearanceTheme)> observer);
    void removeObserver(std::uint64_t id);

  private:
    AppearanceTheme theme_ = AppearanceTheme::classic;
    std::uint64_t nextObserver_ = 1;
    std::map<std::uint64_t, std::function<void(AppearanceTheme)>> observers_;
};

namespace PanelTheme {
// The theme of the shared appearance state.
AppearanceTheme selected();
// Sets the shared state's theme (which notifies only for a different theme).
void setSelected(AppearanceTheme theme);
// Gives the application the appearance a mode asks for: none (follow the system) for system, else the
// named light or dark appearance (none when the system lacks it).
void applyAppearanceMode(AppearanceMode mode);
} // namespace PanelTheme
