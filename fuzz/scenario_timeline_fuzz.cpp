// Arbitrary bytes as a scenario's timeline, read against a fresh built-in world: reading either refuses
// them with a ScenarioError or gives entries that each apply to that world, which then still holds
// together. Nothing else may happen.
#include "platform/sim/scenario.h"
#include "platform/sim/scenario_timeline.h"
#include "platform/sim/sim_world.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const platform::Scenario builtIn = platform::defaultScenario();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto world = platform::World::fromScenario(builtIn);
    platform::ScenarioTimeline timeline;
    try {
        timeline = platform::ScenarioTimeline::parse(text, "fuzz.json", *world);
    } catch (const platform::ScenarioError&) {
        return 0;
    }
    double previous = 0;
    for (const auto& entry : timeline.entries()) {
        // In the order of their times, each within a day.
        if (!(entry.at >= previous && entry.at <= 86400)) std::abort();
        previous = entry.at;
        platform::ScenarioTimeline::apply(*world, entry);
    }
    for (AudioObjectID device : world->devices())
        if (!world->exists(device)) std::abort();
    for (bool input : {false, true})
        if (AudioObjectID d = world->defaultDevice(input); d != 0 && !world->exists(d)) std::abort();
    return 0;
}
