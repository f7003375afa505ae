// The cost of one application-volume slider tick (the views send up to 60 a second) with 50 playing
// applications, each with a stored level and a running tap session, on virtual time: `setAppVolume` through
// the debounced save's rescheduling to the engine request, and the same with the engine pass that applies
// it. "tick_pct" is a tick's share (percent) of the 1/60 s between two ticks; "x_request" compares a tick
// with building the engine request alone.
#include "model/app_model.h"
#include "platform/sim/sim_world.h"
#include "platform/virtual_dispatcher.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kApps = 50;
constexpr double kTickInterval = 1.0 / 60;

std::string appID(int i) {
    return "com.example.app" + std::to_string(i);
}

DeviceBookmark outputBookmark(const std::string& uid) {
    DeviceBookmark b;
    b.id = "audio:" + uid;
    b.name = uid;
    b.symbol = "speaker.wave.2";
    b.outputUID = uid;
    b.supportsOutput = b.showOutput = true;
    return b;
}

class Setup {
  public:
    Setup() {
        platform::World::install(world_);
        for (const char* uid : {"Speakers", "USB-DAC"}) {
            platform::DeviceSpec spec;
            spec.uid = spec.name = uid;
            spec.transport = fourcc("bltn");
            spec.output.streams = {{2, fourcc("spkr"), std::nullopt}};
            spec.output.mainVolume = platform::VolumeSpec{0.5f, true};
            world_->addDevice(spec);
        }
        Preferences stored;
        stored.deviceList =
            DeviceListPreferences{{outputBookmark("Speakers"), outputBookmark("USB-DAC")}, {}};
        for (int i = 0; i < kApps; ++i) {
            platform::ProcessSpec process;
            process.pid = 1000 + i;
            process.bundleID = appID(i);
            process.executable = "/Applications/App" + std::to_string(i);
            process.runningOutput = true;
            process.signal = {platform::SignalKind::silence, 0, 0, 1};
            world_->addProcess(process);
            stored.apps[appID(i)].volume = 0.8f; // every application has a session
        }
        char pattern[] = "/tmp/brevaly-mixer-bench-XXXXXX";
        if (char* made = mkdtemp(pattern)) folder_ = made;
        auto store = std::make_shared<PreferencesStore>(folder_ / "settings.json");
        store->save(stored);
        model_ = std::make_unique<AppModel>(true, store);
        model_->timer->cancel(); // only the ticks run
        dispatcher_->runUntilIdle();
    }
    ~Setup() {
        model_.reset();
        platform::World::install(nullptr);
        platform::exchangeDispatcher(previous_);
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;

    AppModel& model() { return *model_; }
    std::size_t sessions() const { return world_->aggregates().size(); }
    void pump() { dispatcher_->runUntilIdle(); }

  private:
    std::shared_ptr<platform::VirtualDispatcher> dispatcher_ =
        std::make_shared<platform::VirtualDispatcher>();
    std::shared_ptr<platform::Dispatcher> previous_ = platform::exchangeDispatcher(dispatcher_);
    std::shared_ptr<platform::World> world_ = std::make_shared<platform::World>();
    std::filesystem::path folder_;
    std::unique_ptr<AppModel> model_;
};

double secondsPerIteration(std::chrono::steady_clock::time_point begin, const benchmark::State& state) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    return elapsed.count() / double(state.iterations());
}

// The reference: building the engine request alone.
double requestSeconds(AppModel& model) {
    constexpr int rounds = 2000;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        benchmark::DoNotOptimize(model.engineRequest());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    return elapsed.count() / rounds;
}

bool ready(benchmark::State& state, Setup& setup) {
    if (setup.model().apps->size() != std::size_t(kApps) || setup.sessions() != std::size_t(kApps)) {
        state.SkipWithError("the model does not process every application");
        return false;
    }
    return true;
}

float tickValue(std::int64_t i) {
    return 0.2f + 0.6f * float(i % 61) / 60.0f;
}

// One tick up to the request handed to the engine queue; the queued passes run outside the timing.
void BM_SliderTick(benchmark::State& state) {
    Setup setup;
    if (!ready(state, setup)) return;
    AppModel& model = setup.model();
    const double reference = requestSeconds(model);
    std::int64_t i = 0;
    double measured = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        model.setAppVolume(appID(7), tickValue(i));
        measured += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (++i % 64 == 0) {
            state.PauseTiming();
            setup.pump();
            state.ResumeTiming();
        }
    }
    const double seconds = measured / double(state.iterations());
    state.counters["tick_pct"] = 100 * seconds / kTickInterval;
    state.counters["x_request"] = seconds / reference;
}

// One tick with the engine pass it queues: the render state's gain is set when it returns.
void BM_SliderTickWithEnginePass(benchmark::State& state) {
    Setup setup;
    if (!ready(state, setup)) return;
    AppModel& model = setup.model();
    const double reference = requestSeconds(model);
    std::int64_t i = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        model.setAppVolume(appID(7), tickValue(i++));
        setup.pump();
    }
    const double seconds = secondsPerIteration(begin, state);
    state.counters["tick_pct"] = 100 * seconds / kTickInterval;
    state.counters["x_request"] = seconds / reference;
    if (setup.sessions() != std::size_t(kApps)) state.SkipWithError("a tick rebuilt a session");
}

BENCHMARK(BM_SliderTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliderTickWithEnginePass)->Unit(benchmark::kMicrosecond);

} // namespace
