/*
 * Keeps one process-wide dark flag, seeded from the environment; resets pass through the same
 * change check as direct sets.
 */
#include "platform/qt/system_appearance.h"

#include <cstdlib>
#include <string_view>

namespace platform::qt {
namespace {

bool darkFromEnvironment() {
    const char* value = std::getenv("BREVALY_SYSTEM_APPEARANCE");
    // Null when unset, which string_view must not receive; case matters, so "Dark" gives light.
    return value && std::string_view(value) == "dark";
}

} // namespace

SystemAppearance& SystemAppearance::shared() {
    static SystemAppearance* appearance = new SystemAppearance; // lives as long as the process
    return *appearance;
}

SystemAppearance::SystemAppearance() : dark_(darkFromEnvironment()) {}

void SystemAppearance::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    // Emitted after the store, so directly connected slots already read the new value.
    emit changed();
}

void SystemAppearance::reset() {
    setDark(darkFromEnvironment());
}

} // namespace platform::qt
