// Tap sessions on the simulated world: the time to build (and stop) a two-route session, with the aggregate's
// streams there at once or published 0.1 s late (the 20 ms polls run on a virtual clock, so only their Core
// Audio calls cost) and with or without ten-band equalisers (whose headroom is computed at the build), and
// the cost of one 512-frame I/O cycle of the whole path (tap mixdown, render, device metering) beside that
// cycle's real-time budget. Compare runs across changes; "world only" is the cycle without a session,
// the floor the path sits on.
#include "audio/tap_session.h"
#include "engine/render_engine.h"
#include "platform/dispatch.h"
#include "platform/sim/sim_world.h"
#include "platform/virtual_dispatcher.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace platform;

namespace {

constexpr UInt32 kCycleFrames = 512;
constexpr double kRate = 48000;

DeviceSpec output(const std::string& uid, UInt32 channels, bool microphone = false) {
    DeviceSpec spec;
    spec.uid = uid;
    spec.name = uid;
    spec.transport = fourcc("usb ");
    spec.output.streams = {{channels, fourcc("spkr"), std::nullopt}};
    if (microphone) spec.input.streams = {{1, fourcc("micr"), std::nullopt}};
    return spec;
}

// A world with four output devices and a player; virtual time for as long as it lives.
struct Bench {
    Bench() : time(std::make_shared<VirtualDispatcher>()), previous(exchangeDispatcher(time)) {
        world = std::make_shared<World>();
        const char* uids[] = {"speakers", "headset", "monitor", "display"};
        const UInt32 channels[] = {2, 2, 1, 2};
        for (int i = 0; i < 4; ++i) {
            AudioDevice d;
            d.id = world->addDevice(output(uids[i], channels[i], i == 1));
            d.uid = uids[i];
            d.outputs = int(channels[i]);
            devices.push_back(d);
        }
        ProcessSpec p;
        p.pid = 612;
        p.runningOutput = true;
        p.signal = {SignalKind::noise, 0, 0.3f, 4};
        app.name = "Player";
        app.processes = {world->addProcess(p)};
        World::install(world);
    }
    ~Bench() {
        World::install(nullptr);
        exchangeDispatcher(previous);
    }
    std::vector<OutputRouteSpec> routes(int count, bool equalised) const {
        std::vector<OutputRouteSpec> out;
        for (int i = 0; i < count; ++i) {
            OutputRouteSpec r{devices[std::size_t(i)].uid, devices[std::size_t(i)], 0.8f, {}, 1};
            if (equalised) {
                r.eq.enabled = true;
                r.eq.tenBand = true;
                r.eq.bands = {3, 2, 1, -1, -2, 1, 2, 3, 2, -3};
                r.eq.preamp = 0;
            }
            out.push_back(r);
        }
        return out;
    }

    std::shared_ptr<VirtualDispatcher> time;
    std::shared_ptr<Dispatcher> previous;
    std::shared_ptr<World> world;
    std::vector<AudioDevice> devices;
    AudioApp app;
};

void BM_BuildSession(benchmark::State& state) {
    Bench b;
    const double delay = double(state.range(0)) / 1000.0;
    AggregateBehaviour behaviour;
    behaviour.outputStreamDelay = behaviour.inputStreamDelay = delay;
    b.world->setAggregateBehaviour(behaviour);
    const auto routes = b.routes(2, state.range(1) != 0);
    const double before = b.time->uptime();
    for (auto _ : state) {
        TapSession session(b.app, routes, 1.0f, "bench", PlaybackChannel::stereo);
        benchmark::DoNotOptimize(session.state());
    }
    state.counters["virtual_wait_ms"] = 1000 * (b.time->uptime() - before) / double(state.iterations());
}
BENCHMARK(BM_BuildSession)
    ->ArgsProduct({{0, 100}, {0, 1}})
    ->ArgNames({"delay_ms", "eq10"})
    ->Unit(benchmark::kMicrosecond);

void cycleCounters(benchmark::State& state) {
    const double budgetNs = 1e9 * kCycleFrames / kRate;
    state.counters["ns_per_frame"] = benchmark::Counter(
        double(state.iterations()) * kCycleFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["budget_us"] = budgetNs / 1000;
}

void BM_CycleWorldOnly(benchmark::State& state) {
    Bench b;
    for (auto _ : state)
        b.world->runIOCycles(1, kCycleFrames);
    cycleCounters(state);
}
BENCHMARK(BM_CycleWorldOnly)->Unit(benchmark::kMicrosecond);

void BM_CycleSession(benchmark::State& state) {
    Bench b;
    TapSession session(b.app, b.routes(int(state.range(0)), state.range(1) != 0), 1.0f, "bench",
                       PlaybackChannel::stereo);
    b.world->runIOCycles(100, kCycleFrames); // equaliser glides done
    for (auto _ : state)
        b.world->runIOCycles(1, kCycleFrames);
    cycleCounters(state);
    state.counters["faults"] = double(OVFaultCount(session.state()));
}
BENCHMARK(BM_CycleSession)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"routes", "eq10"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
