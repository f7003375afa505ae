// The application's own main login item (the service-management interface): its status, registering and
// unregistering it, and opening the system's login-item settings. Answered by the simulated desktop
// (platform/sim/sim_desktop.h). Main thread.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

enum class LoginItemStatus { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

// A refused register or unregister; what() is its localized description.
class LoginItemError : public std::runtime_error {
  public:
    explicit LoginItemError(const std::string& description) : std::runtime_error(description) {}
    std::string localizedDescription() const { return what(); }
};

namespace MainAppService {
LoginItemStatus status();
// Throw LoginItemError when the system refuses.
void registerService();
void unregisterService();
void openSystemSettingsLoginItems();
} // namespace MainAppService

} // namespace platform
