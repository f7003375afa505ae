/*
 * Forwards the appearance calls to the current simulated desktop and keeps no state here, so what
 * one call assigns lives in that desktop.
 */
#include "platform/app_appearance.h"

#include "platform/sim/sim_desktop.h"

namespace platform::application {

std::optional<AppearanceName> appearanceNamed(AppearanceName name) {
    return SimDesktop::current()->appearanceNamed(name);
}

void setAppearance(std::optional<AppearanceName> appearance) {
    SimDesktop::current()->setAppearance(appearance);
}

std::optional<AppearanceName> appearance() {
    return SimDesktop::current()->appearance();
}

} // namespace platform::application
