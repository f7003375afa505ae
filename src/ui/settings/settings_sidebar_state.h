// The settings window's sidebar as plain state: its buttons in order with their icons, the divider before
// "设备", the hovered button and each button's fill. Main thread.
#pragma once

#include "ui/settings/settings_destination.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace ui {

struct SidebarEntry {
    SettingsSection section;
    // The template artwork looked up by this name, and the symbol shown when it is not there.
    std::string_view artwork;
    std::string_view fallbackSymbol;
    // A divider sits above the button.
    bool dividerBefore = false;
};

inline constexpr std::array<SidebarEntry, 6> kSidebarEntries{{
    {SettingsSection::general, "settings", "gearshape", false},
    {SettingsSection::appearance, "paintpalette", "paintpalette", false},
    {SettingsSection::devices, "headphones", "headphones", true},
    {SettingsSection::scenes, "layers", "square.3.layers.3d", false},
    {SettingsSection::shortcuts, "keyboard", "keyboard", false},
    {SettingsSection::calls, "phone-incoming", "phone.arrow.down.left", false},
}};

// The artwork the sidebar loads; the appearance button's name is not among them, so it always shows its
// symbol.
inline constexpr std::array<std::string_view, 5> kSidebarArtworkNames{"settings", "headphones", "layers",
                                                                      "keyboard", "phone-incoming"};

struct SidebarIcon {
    std::string_view name;
    bool artwork = false; // a template artwork; else a symbol
    bool operator==(const SidebarIcon&) const = default;
};

// The icon of a section: its artwork when `hasArtwork` says it loaded, else its symbol.
SidebarIcon sidebarIcon(SettingsSection section, const std::function<bool(std::string_view)>& hasArtwork);

enum class SidebarFill { accent, hoverTint, clear };

class SidebarState {
  public:
    const std::optional<SettingsSection>& hovered() const { return hovered_; }
    // The pointer entered a button. True when the hovered button changed.
    bool pointerEntered(SettingsSection section);
    // The pointer left a button: it clears the hover only when it is still that button's.
    bool pointerLeft(SettingsSection section);
    // The selected button is filled with the accent, hovered or not; a hovered one gets the 9 % tint.
    SidebarFill fill(SettingsSection section, SettingsSection selected) const;

  private:
    std::optional<SettingsSection> hovered_;
};

} // namespace ui
