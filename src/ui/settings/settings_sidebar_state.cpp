/*
 * Picks each section's icon from the entry table and tracks at most one hovered button, from which
 * fills are derived. A section missing from the table gets the gear symbol.
 */
#include "ui/settings/settings_sidebar_state.h"

namespace ui {

SidebarIcon sidebarIcon(SettingsSection section, const std::function<bool(std::string_view)>& hasArtwork) {
    for (const SidebarEntry& entry : kSidebarEntries) {
        if (entry.section != section) continue;
        bool listed = false;
        for (std::string_view name : kSidebarArtworkNames)
            listed = listed || name == entry.artwork;
        if (listed && hasArtwork && hasArtwork(entry.artwork)) return {entry.artwork, true};
        return {entry.fallbackSymbol, false};
    }
    return {"gearshape", false};
}

bool SidebarState::pointerEntered(SettingsSection section) {
    if (hovered_ == section) return false;
    hovered_ = section;
    return true;
}

bool SidebarState::pointerLeft(SettingsSection section) {
    // Enter and leave events may overlap: after entering A, then B, a late leave of A must not
    // clear B's hover.
    if (hovered_ != section) return false;
    hovered_.reset();
    return true;
}

SidebarFill SidebarState::fill(SettingsSection section, SettingsSection selected) const {
    if (section == selected) return SidebarFill::accent;
    return hovered_ == section ? SidebarFill::hoverTint : SidebarFill::clear;
}

} // namespace ui
