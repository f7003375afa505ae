/*
 * Swaps a simulated world in on construction and the previous one back on destruction; the text
 * and fixture forms both end in the scenario constructor. Nested objects must therefore be
 * destroyed in reverse order.
 */
#include "support/installed_world.h"

#include <utility>

namespace support {

InstalledWorld::InstalledWorld(const std::string& json)
    : InstalledWorld(platform::parseScenario(json, "test")) {}

InstalledWorld::InstalledWorld(platform::Scenario scenario) {
    if (scenario.assetFolder.empty()) scenario.assetFolder = BREVALY_FIXTURES;
    world_ = platform::World::fromScenario(scenario);
    previous_ = platform::World::current();
    platform::World::install(world_);
}

InstalledWorld InstalledWorld::fixture(const std::string& name) {
    return InstalledWorld(platform::loadScenarioFile(std::string(BREVALY_FIXTURES) + "/" + name));
}

InstalledWorld::InstalledWorld(InstalledWorld&& other) noexcept
    : world_(std::move(other.world_)), previous_(std::move(other.previous_)), owner_(other.owner_) {
    // Only the new owner may restore the previous world; otherwise the moved-from object's
    // destructor would do so too early.
    other.owner_ = false;
}

InstalledWorld::~InstalledWorld() {
    if (owner_) platform::World::install(previous_);
}

} // namespace support
