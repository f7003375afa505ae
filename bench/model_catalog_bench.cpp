// The catalog upkeep every refresh pays when nothing changed: 100 remembered devices (10 of them Bluetooth
// headsets, 5 of those paired), 20 of them present, on virtual time. "x_refresh" is the upkeep's share of one
// whole refresh of the same world (which includes it); "interval_pct" its share of the 1.5 s interval.
#include "support/model_bench_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace model_bench;

constexpr int kPresent = 20;
constexpr int kRemembered = 100;
constexpr int kBluetooth = 10;
constexpr int kPaired = 5;

std::string address(int i) {
    char text[18];
    std::snprintf(text, sizeof text, "AC-DE-48-00-00-%02X", i);
    return text;
}

class Setup : public Harness {
  public:
    Setup() : Harness("catalog-bench") {
        for (int d = 0; d < kPresent; ++d) {
            platform::DeviceSpec spec = deviceSpec(d);
            if (d % 4 == 0) spec.input.streams = {{1, fourcc("micr"), std::nullopt}};
            world().addDevice(spec);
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
        storeWith(stored); // written here, read back by the model's own store
        AppModel& model = start();
        pump();
        for (int i = 0; i < kPaired; ++i)
            model.pairedDevices.push_back({address(i), "旧设备 " + std::to_string(i), false, true, 6});
        model.updateDeviceCatalog(true);
        pump();
    }
};

// One whole refresh of the same world, for the ratio.
double refreshSeconds() {
    static const double seconds = [] {
        Setup setup;
        return meanRefreshSeconds(setup, 50);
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
