/*
 * Forwards to the simulated framework's factory, so callers depend only on the interface header.
 */
#include "platform/software_update.h"

#include "platform/sim/sim_software_update.h"

namespace platform::update {

std::unique_ptr<Updater> makeUpdater(const HostBundle& host, UserDriver& driver, UpdaterDelegate& delegate) {
    return makeSimUpdater(host, driver, delegate);
}

} // namespace platform::update
