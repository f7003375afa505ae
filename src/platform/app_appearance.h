// The application's appearance: none follows the system, or one of the two named appearances. Answered by
// the simulated desktop (platform/sim/sim_desktop.h), which records what was assigned. Main thread.
#pragma once

#include <optional>

namespace platform::application {

enum class AppearanceName { aqua, darkAqua };

// The named appearance; none when the system has no appearance of that name.
std::optional<AppearanceName> appearanceNamed(AppearanceName name);
// Assigns the application's appearance (none: follow the system).
void setAppearance(std::optional<AppearanceName> appearance);
std::optional<AppearanceName> appearance();

} // namespace platform::application
