// The catalog upkeep every refresh pays when nothing changed: 100 remembered devices (10 of them Bluetooth
// headsets, 5 of those paired), 20 of them present, on virtual time. "x_refresh" is the upkeep's share of one
// whole refresh of the same world (which includes it); "interval_pct" its share of the 1.5 s interval.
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

constexpr int kPresent = 20;
constexpr int kRemembered = 100;
constexpr int kBluetooth = 10;
constexpr int kPaired = 5;

std::string address(int i) {
    char text[18];
    std::snprintf(text, sizeof text, "AC-DE-48-00-00-%02X", i);
    return text;
}

class Setup {
  public:
    Setup() {
        platform::World::install(world_);
        for (int d = 0; d < kPresent; ++d) {
            platform::DeviceSpec spec;
            spec.uid = "device-" + std::to_string(d);
            spec.name = "设备 " + std::to_string(d);
            spec.transport = d % 2 ? fourcc("usb ") : fourcc("bltn");
            spec.output.streams = {{2, fourcc("spkr"), std::nullopt}};
            if (d % 4 == 0) spec.input.streams = {{1, fourcc("micr"), std::nullopt}};
            world_->addDevice(spec);
        }
        // The absent remembered devices; the first refresh adds the present ones.
        Preferences stored;
        DeviceListPreferences catalog;
        for (int i = 0; i < kRemembered - kPresent; ++i) {
            DeviceBookmark b;
            if (i < kBluetooth) {
                b.id = "bluetooth:" + address(i);
                b.bluetoothAddress = address(i);
                b.symbol = "headphones";
                b.outputKind = "headphones";
            } else {
                b.id = "audio:gone-" + std::to_string(i);
                b.outputUID = "gone-" + std::to_string(i);
                b.symbol = "speaker.wave.2";
            }
            b.name = "旧设备 " + std::to_string(i);
            b.supportsOutput = true;
            b.showOutput = true;
            catalog.devices.push_back(b);
        }
        stored.deviceList = catalog;
        char pattern[] = "/tmp/brevaly-catalog-bench-XXXXXX";
        if (char* made = mkdtemp(pattern)) folder_ = made;
        PreferencesStore(folder_ / "settings.json").save(stored);
        model_ =
            std::make_unique<AppModel>(true, std::make_shared<PreferencesStore>(folder_ / "settings.json"));
        dispatcher_->runUntilIdle();
        for (int i = 0; i < kPaired; ++i)
            model_->pairedDevices.push_back({address(i), "旧设备 " + std::to_string(i), false, true, 6});
        model_->updateDeviceCatalog(true);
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

// One whole refresh of the same world, for the ratio.
double refreshSeconds() {
    static const double seconds = [] {
        Setup setup;
        constexpr int rounds = 50;
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            setup.model().refresh(true);
            setup.pump();
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
        return elapsed.count() / rounds;
    }();
    return seconds;
}

void catalogUnchanged(benchmark::State& state, bool checkPairs) {
    Setup setup;
    AppModel& model = setup.model();
    const Preferences before = model.preferences;
    if (!before.deviceList || before.deviceList->devices.size() != std::size_t(kRemembered)) {
        state.SkipWithError("the catalog does not hold every remembered device");
        return;
    }
    const double reference = refreshSeconds();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        model.updateDeviceCatalog(checkPairs);
    const double seconds = secondsPerIteration(begin, state);
    if (!(model.preferences.get() == before)) state.SkipWithError("an unchanged catalog changed");
    state.counters["x_refresh"] = seconds / reference;
    state.counters["interval_pct"] = 100 * seconds / AppModel::refreshInterval;
}

// The refresh's usual call: the device list is what it was.
void BM_CatalogUnchanged(benchmark::State& state) {
    catalogUnchanged(state, false);
}

// After a scan, or when the device list changed: the pairs are read again too.
void BM_CatalogUnchangedWithPairs(benchmark::State& state) {
    catalogUnchanged(state, true);
}

BENCHMARK(BM_CatalogUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CatalogUnchangedWithPairs)->Unit(benchmark::kMicrosecond);

} // namespace
