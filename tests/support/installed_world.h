// A simulated world installed for one test: from scenario text or a fixture file, with image files named
// relative to tests/fixtures; the previous world (usually none) is put back afterwards.
#pragma once

#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"

#include <memory>
#include <string>

namespace support {

class InstalledWorld {
  public:
    // From scenario text (JSON); throws ScenarioError like the scenario reader.
    explicit InstalledWorld(const std::string& json);
    // From a parsed or hand-built scenario; an empty asset folder becomes tests/fixtures.
    explicit InstalledWorld(platform::Scenario scenario);
    // From tests/fixtures/<name>.
    static InstalledWorld fixture(const std::string& name);
    ~InstalledWorld();
    InstalledWorld(InstalledWorld&& other) noexcept;
    InstalledWorld(const InstalledWorld&) = delete;
    InstalledWorld& operator=(const InstalledWorld&) = delete;
    InstalledWorld& operator=(InstalledWorld&&) = delete;

    platform::World& operator*() const { return *world_; }
    platform::World* operator->() const { return world_.get(); }
    const std::shared_ptr<platform::World>& get() const { return world_; }

  private:
    std::shared_ptr<platform::World> world_;
    std::shared_ptr<platform::World> previous_;
    bool owner_ = true;
};

} // namespace support
