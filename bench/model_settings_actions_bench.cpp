// The settings actions on a large settings document (100 scenes, each with a shortcut, and 40 remembered
// devices), on virtual time. Each user action is one main-queue turn, so every iteration also ends the turn
// (the change notification compares the document before and after). "x_register" is an action's share of
// the hot-key re-registration it includes; "x_changed" is a switch set to its current value against one
// that changes.
#include "support/model_bench_support.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace model_bench;

constexpr int kScenes = 100;
constexpr int kDevices = 40;
constexpr std::uint32_t kCmdOpt = Shortcut::command | Shortcut::option;

Preferences largeSettings() {
    Preferences preferences;
    AdvancedPreferences advanced;
    std::map<std::string, Shortcut> sceneShortcuts;
    for (int i = 0; i < kScenes; ++i) {
        AudioScene scene;
        scene.id = "SCENE-" + std::to_string(i);
        scene.name = "场景 " + std::to_string(i);
        for (int a = 0; a < 5; ++a)
            scene.apps["com.example.app" + std::to_string(a)].volume = 0.5f;
        advanced.scenes.push_back(scene);
        sceneShortcuts[scene.id] = Shortcut{std::uint32_t(i), Shortcut::control | Shortcut::shift, "K"};
    }
    advanced.sceneShortcuts = sceneShortcuts;
    preferences.advanced = advanced;
    DeviceListPreferences list;
    for (int d = 0; d < kDevices; ++d)
        list.devices.push_back(deviceBookmark(d));
    preferences.deviceList = list;
    return preferences;
}

// The world, the dispatcher, a settings folder and a model of one benchmark run, on user defaults of its own.
class Setup : public Harness {
  public:
    Setup() : Harness("settings-actions-bench", true) {
        platform::DeviceSpec speakers;
        speakers.uid = "BuiltInSpeakers";
        speakers.name = "扬声器";
        speakers.transport = fourcc("bltn");
        speakers.output.streams = {{2, fourcc("spkr"), std::nullopt}};
        world().addDevice(speakers);
        AppModel& model = start(storeWith(largeSettings()));
        pump();
        model.flushChanges();
    }
};

// Seconds of one operation (each its own turn), after a warm-up, as the reference of a ratio.
double measure(const std::function<void(AppModel&)>& operation) {
    Setup setup;
    auto turn = [&] {
        operation(setup.model());
        setup.model().flushChanges();
    };
    averageSeconds(500, turn);
    return averageSeconds(5000, turn);
}

double registerSeconds() {
    static const double seconds = measure([](AppModel& model) { model.refreshShortcuts(); });
    return seconds;
}

double changedSwitchSeconds() {
    static const double seconds = measure(
        [](AppModel& model) { model.setCompact(!model.preferences->effectiveAdvanced().interface.compact); });
    return seconds;
}

// The conflict check of a combination nobody uses: every action and every scene is looked at.
void BM_ShortcutConflictUnused(benchmark::State& state) {
    Setup setup;
    const Shortcut unused{200, kCmdOpt, "X"};
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.model().shortcutConflict(unused, std::nullopt, std::nullopt));
    if (setup.model().shortcutConflict(unused, std::nullopt, std::nullopt))
        state.SkipWithError("the unused combination conflicts");
}

// Every hot key registered again: 1 action and 100 scenes.
void BM_RefreshShortcuts(benchmark::State& state) {
    Setup setup;
    for (auto _ : state) {
        setup.model().refreshShortcuts();
        setup.model().flushChanges();
    }
    if (!setup.model().shortcutErrors->empty()) state.SkipWithError("a registration failed");
}

// An action's shortcut changed from the shortcuts page: check, store, register everything, schedule a save.
void BM_SetShortcut(benchmark::State& state) {
    const double reference = registerSeconds(); // before this run's model registers its hot keys
    Setup setup;
    AppModel& model = setup.model();
    std::uint32_t key = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        model.setShortcut(HotkeyAction::mute, Shortcut{300 + (key++ & 1), kCmdOpt, "0"});
        model.flushChanges();
    }
    state.counters["x_register"] = secondsPerIteration(begin, state) / reference;
    if (model.errorMessage->has_value()) state.SkipWithError("the shortcut was refused");
}

// A switch of the interface page that changes: store, schedule a save, announce.
void BM_InterfaceSwitchChanged(benchmark::State& state) {
    Setup setup;
    AppModel& model = setup.model();
    bool compact = false;
    for (auto _ : state) {
        compact = !compact;
        model.setCompact(compact);
        model.flushChanges();
    }
}

// The same switch set to the value it has: nothing is stored, saved or announced.
void BM_InterfaceSwitchUnchanged(benchmark::State& state) {
    const double reference = changedSwitchSeconds();
    Setup setup;
    AppModel& model = setup.model();
    const std::size_t sent = model.changeNotificationCount();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        model.setCompact(false);
        model.flushChanges();
    }
    state.counters["x_changed"] = secondsPerIteration(begin, state) / reference;
    if (model.changeNotificationCount() != sent) state.SkipWithError("an unchanged switch notified");
}

BENCHMARK(BM_ShortcutConflictUnused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshShortcuts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetShortcut)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterfaceSwitchChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InterfaceSwitchUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace
