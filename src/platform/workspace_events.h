// The shared workspace's services the model uses: the will-sleep and did-wake notifications, opening a URL
// (system settings links) and the system beep. Answered by the simulated desktop
// (platform/sim/sim_desktop.h), which posts the notifications on demand and records URLs and beeps. Main
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::workspace {

enum class Notification { willSleep, didWake };

using ObserverID = std::uint64_t;

// Calls `handler` on the main queue for every posted notification of that name, until removed.
ObserverID addObserver(Notification name, std::function<void()> handler);
// Removing an unknown or removed observer does nothing.
void removeObserver(ObserverID observer);

// Opens the URL with its handler; false when it could not be opened.
bool openURL(const std::string& url);

// The system's alert sound.
void beep();

} // namespace platform::workspace
