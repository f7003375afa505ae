// The audio engine's queue under load, on real threads with sessions that need no Core Audio:
// - stopAll(true) on the main thread while a pass builds 20 slow sessions (each build holds the engine queue
//   for 20 ms, as a real one waits for its streams), asked for just as the first build starts: the main
//   thread's wait ("Time"), the builds made before the stop ("builds"), and the wait in builds
//   ("wait_in_builds"; the target is at most 1);
// - 1,000 updates sent at once by the main thread to an engine keeping 50 sessions: the time until the last
//   one has been applied ("Time"), the main thread's time in the 1,000 calls ("send_ms"), and how many passes
//   ran ("passes", one status table each).
#include "audio/audio_engine.h"
#include "engine/render_engine.h"
#include "platform/dispatch.h"
#include "platform/real_dispatcher.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr double kBuildSeconds = 0.02;

using Clock = std::chrono::steady_clock;

// A real dispatcher for one benchmark (the calling thread is its main thread), put back afterwards.
class Threads {
  public:
    Threads() = default;
    ~Threads() {
        platform::exchangeDispatcher(previous_);
        dispatcher->shutdown();
    }
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;

    std::shared_ptr<platform::RealDispatcher> dispatcher = std::make_shared<platform::RealDispatcher>();

  private:
    std::shared_ptr<platform::Dispatcher> previous_ = platform::exchangeDispatcher(dispatcher);
};

// Sessions owning a render state; each build first blocks for `buildSeconds`. Counts builds and tells a
// waiter when one starts.
class Sessions {
  public:
    explicit Sessions(double buildSeconds) : buildSeconds_(buildSeconds) {}

    AudioEngine::SessionFactory factory() {
        return [this](const AudioApp&, const std::vector<OutputRouteSpec>&, float gain,
                      const std::string& signature, PlaybackChannel) {
            {
                std::lock_guard lock(mutex_);
                ++started_;
            }
            changed_.notify_all();
            if (buildSeconds_ > 0) platform::dispatcher().sleepFor(buildSeconds_);
            auto session = std::make_unique<AudioEngine::Session>();
            session->signature = signature;
            OVState* state = OVCreateState(1, gain, 48000);
            session->state = state;
            session->setRoutingParameters = [](const std::vector<OutputRouteSpec>&, auto&...) {};
            auto stopped = std::make_shared<bool>(false);
            session->stop = [state, stopped] {
                if (*stopped) return;
                *stopped = true;
                OVDestroyState(state);
            };
            return session;
        };
    }
    int started() {
        std::lock_guard lock(mutex_);
        return started_;
    }
    // Blocks until more than `count` builds have started.
    void waitForBuildsBeyond(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_ > count; });
    }

  private:
    const double buildSeconds_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = 0;
};

AudioEngine::Request request(int applications, float volume) {
    AudioEngine::Request r;
    AudioDevice speakers;
    speakers.id = 40;
    speakers.uid = "speakers";
    speakers.name = "speakers";
    speakers.outputs = 2;
    r.routeDevices["speakers"] = speakers;
    r.defaultKey = "speakers";
    r.enabled = true;
    for (int i = 0; i < applications; ++i) {
        AudioApp app;
        app.id = "com.example.app" + std::to_string(i);
        app.name = app.id;
        app.processes = {AudioObjectID(1000 + i)};
        app.audible = true;
        r.apps.push_back(app);
        r.levels[app.id].volume = volume;
    }
    return r;
}

void BM_StopAllWhileBuilding(benchmark::State& state) {
    Threads threads;
    Sessions sessions(kBuildSeconds);
    auto engine = std::make_unique<AudioEngine>(sessions.factory());
    const AudioEngine::Request twenty = request(20, 0.5f);
    double builds = 0;
    double waited = 0;
    for (auto _ : state) {
        const int before = sessions.started();
        engine->update(twenty);
        sessions.waitForBuildsBeyond(before);
        const auto begin = Clock::now();
        engine->stopAll(true);
        const std::chrono::duration<double> wait = Clock::now() - begin;
        state.SetIterationTime(wait.count());
        waited += wait.count();
        builds += sessions.started() - before;
        threads.dispatcher->runMainPending();
    }
    engine.reset();
    const double n = double(state.iterations());
    state.counters["builds"] = builds / n;
    state.counters["wait_in_builds"] = waited / n / kBuildSeconds;
}

BENCHMARK(BM_StopAllWhileBuilding)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_ThousandUpdatesAtOnce(benchmark::State& state) {
    Threads threads;
    Sessions sessions(0);
    auto engine = std::make_unique<AudioEngine>(sessions.factory());
    std::atomic<int> tables{0};
    engine->onStatus = [&](const AppAudioStatusTable&) { ++tables; };
    engine->update(request(50, 0.5f));
    engine->queue().sync([] {});
    threads.dispatcher->runMainPending();

    std::vector<AudioEngine::Request> updates;
    double passes = 0;
    double sending = 0;
    for (auto _ : state) {
        state.PauseTiming();
        updates.clear();
        for (int i = 0; i < 1000; ++i)
            updates.push_back(request(50, 0.2f + 0.0005f * float(i)));
        tables = 0;
        state.ResumeTiming();
        const auto begin = Clock::now();
        for (AudioEngine::Request& r : updates)
            engine->update(std::move(r));
        const std::chrono::duration<double> sent = Clock::now() - begin;
        engine->queue().sync([] {}); // after the last update has been applied
        state.PauseTiming();
        sending += sent.count();
        threads.dispatcher->runMainPending();
        passes += tables;
        state.ResumeTiming();
    }
    engine.reset();
    const double n = double(state.iterations());
    state.counters["passes"] = passes / n;
    // The main thread's own time in the 1,000 calls.
    state.counters["send_ms"] = 1000 * sending / n;
    state.counters["builds"] = sessions.started();
}

BENCHMARK(BM_ThousandUpdatesAtOnce)->Unit(benchmark::kMillisecond);

} // namespace
