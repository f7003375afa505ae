// What the automatic behaviours add to every refresh on a large world (50 devices, all remembered and all in
// the priority list; 200 playing applications, 10 of them call applications), on virtual time: the topology
// fingerprint, an unforced evaluation of the rules on a handled topology, call detection, and the ducking
// table during a call. "x_refresh" is the cost as a fraction of one whole model refresh of the same world,
// which already includes each of them once.
#include "support/model_bench_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace model_bench;

constexpr int kDevices = 50;
constexpr int kProcesses = 200;
constexpr int kCallApps = 10;

Preferences automationSettings() {
    Preferences p;
    DeviceListPreferences catalog;
    AdvancedPreferences advanced;
    std::vector<std::string> priority;
    for (int d = 0; d < kDevices; ++d) {
        DeviceBookmark b = deviceBookmark(d);
        if (d % 5 == 0) {
            b.inputUID = b.outputUID;
            b.supportsInput = b.showInput = true;
        }
        catalog.devices.push_back(b);
        priority.push_back(b.id);
    }
    p.deviceList = catalog;
    advanced.autoOutput = true;
    advanced.autoInput = true;
    advanced.automaticOutputIDs = priority;
    advanced.automaticInputIDs = priority;
    CallDucking ducking;
    ducking.enabled = true;
    for (int i = 0; i < kCallApps; ++i)
        ducking.triggerAppIDs.push_back(appID(i));
    advanced.callDucking = ducking;
    p.advanced = advanced;
    return p;
}

class Setup : public Harness {
  public:
    Setup() : Harness("automation-bench") {
        for (int d = 0; d < kDevices; ++d) {
            platform::DeviceSpec spec = deviceSpec(d);
            if (d % 5 == 0) spec.input.streams = {{1, fourcc("micr"), std::nullopt}};
            world().addDevice(spec);
        }
        addPlayingApps(kProcesses);
        start(storeWith(automationSettings()));
        // Past the stability wait, so the rules handle this topology.
        advance(2 * AppModel::refreshInterval);
    }
};

// The reference: one whole refresh of this world with its engine pass.
double refreshSeconds() {
    static const double seconds = [] {
        Setup setup;
        return meanRefreshSeconds(setup, 20);
    }();
    return seconds;
}

bool seesTheWorld(AppModel& model) {
    return model.apps->size() == std::size_t(kProcesses) && model.devices->size() == std::size_t(kDevices);
}

// The reference is measured first, so its one-off run stays outside the timing.
std::chrono::steady_clock::time_point startTiming() {
    benchmark::DoNotOptimize(refreshSeconds());
    return std::chrono::steady_clock::now();
}

void report(benchmark::State& state, std::chrono::steady_clock::time_point begin) {
    state.counters["x_refresh"] = secondsPerIteration(begin, state) / refreshSeconds();
}

void BM_RuleTopology(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    if (!seesTheWorld(model)) return state.SkipWithError("the model does not see the whole world");
    const auto begin = startTiming();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.currentRuleTopology());
    report(state, begin);
}

// What an evaluating refresh pays when the devices did not change.
void BM_RulesOnAHandledTopology(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    if (!seesTheWorld(model) || model.acceptedRuleTopology != model.currentRuleTopology())
        return state.SkipWithError("the topology is not handled");
    const AudioObjectID output = model.outputID;
    const auto begin = startTiming();
    for (auto _ : state)
        model.applyAutomaticRules(false, std::nullopt);
    report(state, begin);
    if (model.outputID.get() != output) state.SkipWithError("the rules switched");
}

// Call detection with no call going on: every call application's processes are read.
void BM_CallDetection(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    if (!seesTheWorld(model)) return state.SkipWithError("the model does not see the whole world");
    const auto begin = startTiming();
    for (auto _ : state)
        model.updateCallDucking();
    report(state, begin);
    if (model.callState->active) state.SkipWithError("a call was found");
}

// The ducking table during a call, as every reconcile and status table reads it.
void BM_DuckingLevelsDuringACall(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    setup.world().setProcessRunning(setup.world().processWithPID(1000), true, true);
    model.updateCallDucking();
    if (!seesTheWorld(model) || !model.callState->active) return state.SkipWithError("no call");
    const double reference = refreshSeconds();
    benchmark::DoNotOptimize(reference);
    std::size_t ducked = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        ducked = model.duckingLevels().size();
    report(state, begin);
    if (ducked != std::size_t(kProcesses - kCallApps)) state.SkipWithError("not every other app is ducked");
}

BENCHMARK(BM_RuleTopology)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulesOnAHandledTopology)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallDetection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuckingLevelsDuringACall)->Unit(benchmark::kMicrosecond);

} // namespace
