/*
 * Decides a row's look by precedence: the processing phase first, then another application's solo,
 * then mute, and last an offline output.
 */
#include "ui/panel/mixer_row_state.h"

#include <utility>

namespace ui {

MixerRowState::MixerRowState(AppLevel level_, AppRoutePresentation route_, const AppAudioPresentation& status,
                             const std::optional<std::string>& solo, const std::string& appID)
    : level(std::move(level_)), route(std::move(route_)) {
    using Phase = AppAudioPresentation::Phase;
    failed = status.phase == Phase::error;
    // Until processing is in effect, neither mute, solo nor an offline output changes what plays.
    if (status.phase == Phase::paused || status.phase == Phase::pending || status.phase == Phase::error) {
        notice = status.message;
        return;
    }
    // Solo outranks mute: with B playing solo, a muted A reads "独听中静音", but a muted A that is
    // itself solo still gets a mute badge.
    const bool anotherSolo = solo && *solo != appID;
    if (anotherSolo) {
        quiet = true;
        badge = "独听中静音";
    } else if (level.muted) {
        quiet = true;
        badge = status.phase == Phase::active ? "已静音" : "设为静音";
    } else {
        // An unset follow choice counts as not following, so the offline output silences the row.
        quiet = route.offlineNotice && !level.followSystemWhenOffline.value_or(false);
        if (solo && *solo == appID) badge = "独听";
    }
    notice = route.offlineNotice ? route.offlineNotice : status.routeWarning;
}

} // namespace ui
