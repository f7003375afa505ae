/*
 * Supplies the fresh shortcuts and switches a device's boost by copying the advanced record,
 * editing it and storing it back.
 */
#include "settings/preferences.h"

std::map<std::string, Shortcut> Preferences::freshShortcuts() {
    return {{"panel", Shortcut{46, Shortcut::command | Shortcut::option, "M"}}};
}

void Preferences::setBoost(const std::string& deviceKey, bool enabled) {
    // An absent record starts fresh here, so the first call creates it.
    AdvancedPreferences record = advanced.value_or(AdvancedPreferences{});
    auto boosts = record.boostedOutputs.value_or(std::map<std::string, bool>{});
    boosts[deviceKey] = enabled;
    record.boostedOutputs = std::move(boosts);
    advanced = std::move(record);
}
