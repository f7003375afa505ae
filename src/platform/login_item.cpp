/*
 * Passes each login-item call straight to the current simulated desktop, so one must be installed
 * before any of them is called.
 */
#include "platform/login_item.h"

#include "platform/sim/sim_desktop.h"

namespace platform::MainAppService {

LoginItemStatus status() {
    return SimDesktop::current()->loginItemStatus();
}

void registerService() {
    SimDesktop::current()->registerLoginItem();
}

void unregisterService() {
    SimDesktop::current()->unregisterLoginItem();
}

void openSystemSettingsLoginItems() {
    SimDesktop::current()->openLoginItemSettings();
}

} // namespace platform::MainAppService
