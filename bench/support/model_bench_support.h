// What every model benchmark sets up: a virtual dispatcher in place of the real one, a world installed, a
// settings folder of its own and the model on top, undone in reverse when the run ends; and the timing
// helpers the benchmarks' ratios share.
#pragma once

#include "model/app_model.h"
#include "platform/sim/sim_world.h"
#include "platform/user_defaults.h"
#include "platform/virtual_dispatcher.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace model_bench {

inline std::string appID(int i) {
    return "com.example.app" + std::to_string(i);
}

// The usual present device: "device-<d>" with a stereo speaker output, USB and built-in by turns.
inline platform::DeviceSpec deviceSpec(int d) {
    platform::DeviceSpec spec;
    spec.uid = "device-" + std::to_string(d);
    spec.name = "设备 " + std::to_string(d);
    spec.transport = d % 2 ? fourcc("usb ") : fourcc("bltn");
    spec.output.streams = {{2, fourcc("spkr"), std::nullopt}};
    return spec;
}

// The catalog entry of `deviceSpec(d)`'s output, shown.
inline DeviceBookmark deviceBookmark(int d) {
    DeviceBookmark b;
    b.id = "audio:device-" + std::to_string(d);
    b.name = "设备 " + std::to_string(d);
    b.outputUID = "device-" + std::to_string(d);
    b.supportsOutput = b.showOutput = true;
    return b;
}

// The dispatcher, the world, a settings folder and a model of one benchmark run. A benchmark's own setup
// derives from it, fills the world and then calls `start`.
class Harness {
  public:
    // `name` names the settings folder (/tmp/brevaly-<name>-XXXXXX); `ownDefaults` swaps the standard user
    // defaults for a fresh set during the run.
    explicit Harness(const std::string& name, bool ownDefaults = false) {
        if (ownDefaults) previousDefaults_ = platform::UserDefaults::setStandard(nullptr);
        platform::World::install(world_);
        std::string pattern = "/tmp/brevaly-" + name + "-XXXXXX";
        if (char* made = mkdtemp(pattern.data())) folder_ = made;
    }
    ~Harness() {
        model_.reset();
        platform::World::install(nullptr);
        platform::exchangeDispatcher(previous_);
        if (previousDefaults_) platform::UserDefaults::setStandard(*previousDefaults_);
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    AppModel& model() { return *model_; }
    platform::World& world() { return *world_; }
    // Runs the engine pass and the change notification a refresh queued.
    void pump() { dispatcher_->runUntilIdle(); }
    void advance(double seconds) { dispatcher_->advance(seconds); }
    double uptime() const { return dispatcher_->uptime(); }
    // One refresh as the timer runs it, with the engine pass and the notification it queues.
    void refresh() {
        model_->refresh(true);
        pump();
    }

  protected:
    std::filesystem::path settingsFile() const { return folder_ / "settings.json"; }
    // A store on the settings file holding `stored`.
    std::shared_ptr<PreferencesStore> storeWith(const Preferences& stored) const {
        auto store = std::make_shared<PreferencesStore>(settingsFile());
        store->save(stored);
        return store;
    }
    // Makes the model on `store` (an empty settings file when none is given).
    AppModel& start(std::shared_ptr<PreferencesStore> store = nullptr) {
        if (!store) store = std::make_shared<PreferencesStore>(settingsFile());
        model_ = std::make_unique<AppModel>(true, std::move(store));
        return *model_;
    }
    // `count` playing (silent) applications, pids from 1000.
    void addPlayingApps(int count) {
        for (int i = 0; i < count; ++i) {
            platform::ProcessSpec process;
            process.pid = 1000 + i;
            process.bundleID = appID(i);
            process.executable = "/Applications/App" + std::to_string(i);
            process.runningOutput = true;
            process.signal = {platform::SignalKind::silence, 0, 0, 1};
            world_->addProcess(process);
        }
    }

  private:
    std::shared_ptr<platform::VirtualDispatcher> dispatcher_ =
        std::make_shared<platform::VirtualDispatcher>();
    std::shared_ptr<platform::Dispatcher> previous_ = platform::exchangeDispatcher(dispatcher_);
    std::optional<std::shared_ptr<platform::UserDefaults>> previousDefaults_;
    std::shared_ptr<platform::World> world_ = std::make_shared<platform::World>();
    std::filesystem::path folder_;
    std::unique_ptr<AppModel> model_;
};

inline double secondsPerIteration(std::chrono::steady_clock::time_point begin,
                                  const benchmark::State& state) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    return elapsed.count() / double(state.iterations());
}

// Mean seconds of `rounds` runs of `operation`, the reference of a ratio.
template <class Operation> double averageSeconds(int rounds, Operation&& operation) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        operation();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    return elapsed.count() / rounds;
}

// Mean seconds of one whole refresh (with its engine pass) of `setup`'s world.
template <class Setup> double meanRefreshSeconds(Setup& setup, int rounds) {
    return averageSeconds(rounds, [&] { setup.refresh(); });
}

} // namespace model_bench
