// Arbitrary bytes as a world scenario: reading either refuses them with a ScenarioError or gives a scenario
// that builds a world (or is refused the same way), never anything else.
#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        platform::Scenario scenario = platform::parseScenario(text, "fuzz.json");
        auto world = platform::World::fromScenario(scenario);
        // What was built holds together: every device listed is there, and a default is one of them.
        for (AudioObjectID device : world->devices())
            if (!world->exists(device)) std::abort();
        for (bool input : {false, true})
            if (AudioObjectID d = world->defaultDevice(input); d != 0 && !world->exists(d)) std::abort();
    } catch (const platform::ScenarioError&) {
        return 0;
    }
    return 0;
}
