// The audio engine on real threads: stopAll(wait) from the main thread blocks until every session is gone
// (waiting for the build in progress only, as the destructor does), from the engine queue it runs inline
// instead of deadlocking, and updates from other threads meanwhile are safe; with real tap sessions on a
// live simulated world, the I/O threads render while the engine updates and stops. The waits are guards
// against a hang, never measurements.
#include "audio/audio_engine.h"
#include "engine/ov_state.h"
#include "platform/io_proc.h"
#include "platform/real_dispatcher.h"
#include "platform/sim/sim_world.h"
#include "support/fake_tap_sessions.h"
#include "support/sim_audio.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
constexpr double kHangGuardSeconds = 60;

AudioApp app(std::string id, AudioObjectID process) {
    AudioApp a;
    a.id = id;
    a.name = id;
    a.processes = {process};
    a.audible = true;
    return a;
}

class EngineThreads : public ::testing::Test {
  protected:
    EngineThreads() {
        engine->onStatus = [this](const AppAudioStatusTable& table) {
            std::lock_guard lock(mutex);
            tables.push_back(table);
        };
        for (int i = 0; i < 8; ++i) {
            apps.push_back(app("app" + std::to_string(i), AudioObjectID(100 + i)));
            levels[apps.back().id].volume = 0.5f;
        }
        AudioDevice speakers;
        speakers.id = 40;
        speakers.uid = "uid-40";
        speakers.name = "扬声器";
        speakers.outputs = 2;
        devices["speakers"] = speakers;
    }
    ~EngineThreads() override {
        engine.reset();
        platform::exchangeDispatcher(previous);
        dispatcher->shutdown();
    }

    void update() {
        engine->update(
            {apps, "speakers", devices, true, levels, AdvancedPreferences{}, std::nullopt, {}, false});
    }
    std::size_t tableCount() {
        std::lock_guard lock(mutex);
        return tables.size();
    }
    // Runs the main queue until `count` tables have arrived.
    bool waitForTables(std::size_t count) {
        return dispatcher->runMainUntil([&] { return tableCount() >= count; }, kHangGuardSeconds);
    }

    std::shared_ptr<platform::RealDispatcher> dispatcher = std::make_shared<platform::RealDispatcher>();
    std::shared_ptr<platform::Dispatcher> previous = platform::exchangeDispatcher(dispatcher);
    support::FakeTapSessions fakes;
    std::unique_ptr<AudioEngine> engine = std::make_unique<AudioEngine>(fakes.factory());
    std::vector<AudioApp> apps;
    std::map<std::string, AppLevel> levels;
    std::map<std::string, AudioDevice> devices;
    std::mutex mutex;
    std::vector<AppAudioStatusTable> tables;
};

TEST_F(EngineThreads, StopAllFromTheMainThreadReturnsOnlyWhenEverySessionIsStopped) {
    update();
    update();
    engine->stopAll(true);
    // Each update may have run before the stop (the second updating what the first built), or been replaced
    // or dropped by it: at most one build, and nothing is left running.
    EXPECT_LE(fakes.builds("app0").size(), 1u);
    EXPECT_EQ(fakes.liveCount(), 0u);
    dispatcher->runMainPending();
    std::lock_guard lock(mutex);
    ASSERT_FALSE(tables.empty());
    // One table per update that ran, then the stop's.
    EXPECT_LE(tables.size(), 3u);
    for (std::size_t i = 0; i + 1 < tables.size(); ++i)
        EXPECT_EQ(tables[i].size(), 8u) << "table " << i;
    EXPECT_TRUE(tables.back().empty());
}

TEST_F(EngineThreads, StopAllFromTheEngineQueueRunsInline) {
    update();
    std::promise<std::size_t> liveAfterStop;
    auto result = liveAfterStop.get_future();
    engine->queue().async([&] {
        engine->stopAll(true);
        liveAfterStop.set_value(fakes.liveCount());
    });
    ASSERT_EQ(result.wait_for(60s), std::future_status::ready) << "stopAll on its own queue deadlocked";
    EXPECT_EQ(result.get(), 0u);
    ASSERT_TRUE(waitForTables(2));
}

TEST_F(EngineThreads, UpdatesFromAnotherThreadWhileTheMainThreadStops) {
    std::atomic<bool> done{false};
    std::thread updater([&] {
        for (int i = 0; i < 200; ++i)
            update();
        done = true;
    });
    for (int i = 0; i < 50; ++i) {
        engine->stopAll(true);
        engine->retry();
    }
    updater.join();
    engine->stopAll(true);
    EXPECT_EQ(fakes.liveCount(), 0u);
    EXPECT_TRUE(done);
    // Every stop ran and published (each waited for its own); updates replaced by newer ones did not.
    dispatcher->runMainPending();
    std::lock_guard lock(mutex);
    std::size_t empty = 0;
    for (const AppAudioStatusTable& table : tables)
        empty += table.empty();
    EXPECT_GE(empty, 51u);
    EXPECT_LE(tables.size(), 251u);
    EXPECT_TRUE(tables.back().empty());
}

// Level ticks from one thread while another sends whole updates and the main thread stops: the patches and
// the status changes cross the queues safely, and the changes add up to the complete tables.
TEST_F(EngineThreads, LevelTicksFromAnotherThreadWhileUpdatesAndStopsRun) {
    AppAudioStatusTable fromChanges;
    engine->onStatusChanges = [&](const AudioEngine::StatusChanges& changes) {
        changes.applyTo(fromChanges);
    };
    update();
    std::thread ticker([&] {
        for (int i = 0; i < 400; ++i) {
            AppLevel level;
            level.volume = 0.1f + 0.002f * float(i);
            level.muted = i % 7 == 0;
            // False while no update stands since a stop: the caller would send a whole update.
            if (!engine->updateLevel("app" + std::to_string(i % 8), level)) update();
        }
    });
    std::thread updater([&] {
        for (int i = 0; i < 100; ++i)
            update();
    });
    for (int i = 0; i < 20; ++i)
        engine->stopAll(true);
    ticker.join();
    updater.join();
    engine->stopAll(true);
    update();
    AppLevel quiet;
    quiet.volume = 0.25f;
    ASSERT_TRUE(engine->updateLevel("app0", quiet));
    engine->queue().sync([] {});
    auto live = fakes.live("app0");
    ASSERT_TRUE(live);
    EXPECT_EQ(live->state->targetGain.load(), 0.25f);
    // The last update's table arrives after everything before it.
    ASSERT_TRUE(dispatcher->runMainUntil(
        [&] {
            std::lock_guard lock(mutex);
            return !tables.empty() && tables.back().size() == 8u;
        },
        kHangGuardSeconds));
    dispatcher->runMainPending();
    std::lock_guard lock(mutex);
    EXPECT_EQ(fromChanges, tables.back());
}

TEST_F(EngineThreads, DestroyingTheEngineStopsEverySessionAndDropsLateStatuses) {
    update();
    update();
    engine.reset();
    EXPECT_EQ(fakes.liveCount(), 0u);
    dispatcher->runMainPending();
    EXPECT_EQ(tableCount(), 0u);
}

TEST_F(EngineThreads, EngineOutlivingTheDispatcherStillStopsItsSessions) {
    update();
    dispatcher->shutdown(); // runs the queued update, then the engine queue's thread is gone
    ASSERT_EQ(fakes.liveCount(), 8u);
    engine.reset();
    EXPECT_EQ(fakes.liveCount(), 0u);
}

// Twenty applications whose builds hold the engine queue until the test has asked for a stop, and then a
// little longer (as a real build waits for its streams): the stop comes right after the build in progress,
// not after all twenty.
class EngineBuilding : public EngineThreads {
  protected:
    EngineBuilding() {
        engine = std::make_unique<AudioEngine>([this](const AudioApp& a,
                                                      const std::vector<OutputRouteSpec>& r, float gain,
                                                      const std::string& signature, PlaybackChannel channel) {
            {
                std::unique_lock lock(gateMutex);
                ++started;
                gateChanged.notify_all();
                gateChanged.wait_for(lock, 60s, [&] { return asked; });
            }
            platform::dispatcher().sleepFor(0.02);
            return fakes.factory()(a, r, gain, signature, channel);
        });
        engine->onStatus = [this](const AppAudioStatusTable& table) {
            std::lock_guard lock(mutex);
            tables.push_back(table);
        };
        apps.clear();
        for (int i = 0; i < 20; ++i) {
            apps.push_back(app("app" + std::to_string(i), AudioObjectID(100 + i)));
            levels[apps.back().id].volume = 0.5f;
        }
    }
    // Waits until the first build is under way, lets it go on and runs `ask` meanwhile.
    void whileTheFirstBuildRuns(const std::function<void()>& ask) {
        {
            std::unique_lock lock(gateMutex);
            ASSERT_TRUE(gateChanged.wait_for(lock, 60s, [&] { return started > 0; }));
            asked = true;
        }
        gateChanged.notify_all();
        ask();
    }
    int startedBuilds() {
        std::lock_guard lock(gateMutex);
        return started;
    }

    std::mutex gateMutex;
    std::condition_variable gateChanged;
    int started = 0;
    bool asked = false;
};

TEST_F(EngineBuilding, StopAllWaitsOnlyForTheBuildInProgress) {
    update();
    whileTheFirstBuildRuns([&] { engine->stopAll(true); });
    EXPECT_EQ(fakes.liveCount(), 0u);
    EXPECT_LT(startedBuilds(), 20) << "the pass went on building after the stop was asked for";
    // The next update makes the builds the stop dropped.
    update();
    ASSERT_TRUE(dispatcher->runMainUntil(
        [&] {
            std::lock_guard lock(mutex);
            return !tables.empty() && tables.back().size() == 20;
        },
        kHangGuardSeconds));
    EXPECT_EQ(fakes.liveCount(), 20u);
}

TEST_F(EngineBuilding, DestroyingTheEngineWaitsOnlyForTheBuildInProgress) {
    update();
    whileTheFirstBuildRuns([&] { engine.reset(); });
    EXPECT_EQ(fakes.liveCount(), 0u);
    EXPECT_LT(startedBuilds(), 20);
}

// Real tap sessions on a live world: every started aggregate device renders on its own I/O thread.
class EngineLive : public ::testing::Test {
  protected:
    EngineLive() {
        AudioObjectID speakers = world->addDevice(support::outputDevice("BuiltInSpeakerDevice"));
        AudioDevice device;
        device.id = speakers;
        device.uid = "BuiltInSpeakerDevice";
        device.name = "扬声器";
        device.outputs = 2;
        devices["speakers"] = device;
        for (int i = 0; i < 3; ++i) {
            AudioApp a = app("app" + std::to_string(i), 0);
            a.processes = {world->addProcess(support::player(700 + i, support::tone(500.0 * (i + 1), -12)))};
            apps.push_back(a);
            levels[a.id].volume = 0.5f;
        }
        world->setIOMode(platform::IOMode::live);
        engine->onStatus = [this](const AppAudioStatusTable& table) {
            std::lock_guard lock(mutex);
            latest = table;
        };
    }
    ~EngineLive() override {
        engine.reset();
        world->setIOMode(platform::IOMode::deterministic);
        platform::exchangeDispatcher(previous);
        dispatcher->shutdown();
    }

    void update() {
        engine->update(
            {apps, "speakers", devices, true, levels, AdvancedPreferences{}, std::nullopt, {}, false});
    }
    bool allActive() {
        std::lock_guard lock(mutex);
        if (latest.size() != apps.size()) return false;
        for (const auto& [id, status] : latest)
            if (!status.active) return false;
        return true;
    }
    // Updates until every application's render has been called (statuses active).
    bool waitUntilActive() {
        return dispatcher->runMainUntil(
            [&] {
                if (allActive()) return true;
                update();
                return false;
            },
            kHangGuardSeconds);
    }

    std::shared_ptr<platform::RealDispatcher> dispatcher = std::make_shared<platform::RealDispatcher>();
    std::shared_ptr<platform::Dispatcher> previous = platform::exchangeDispatcher(dispatcher);
    support::InstalledWorld world{support::emptyWorld()};
    std::unique_ptr<AudioEngine> engine = std::make_unique<AudioEngine>();
    std::vector<AudioApp> apps;
    std::map<std::string, AppLevel> levels;
    std::map<std::string, AudioDevice> devices;
    std::mutex mutex;
    AppAudioStatusTable latest;
};

TEST_F(EngineLive, StopAllFromTheMainThreadWhileRendering) {
    update();
    ASSERT_TRUE(waitUntilActive());
    EXPECT_EQ(world->aggregates().size(), 3u);
    engine->stopAll(true);
    EXPECT_TRUE(support::nothingLeft(*world)) << "every aggregate device is gone when stopAll returns";
}

TEST_F(EngineLive, StopAllFromTheEngineQueueWhileRendering) {
    update();
    ASSERT_TRUE(waitUntilActive());
    std::promise<bool> cleared;
    auto result = cleared.get_future();
    engine->queue().async([&] {
        engine->stopAll(true);
        cleared.set_value(bool(support::nothingLeft(*world)));
    });
    ASSERT_EQ(result.wait_for(60s), std::future_status::ready) << "stopAll on its own queue deadlocked";
    EXPECT_TRUE(result.get());
}

TEST_F(EngineLive, ParameterChangesWhileRendering) {
    update();
    ASSERT_TRUE(waitUntilActive());
    for (int i = 0; i < 20; ++i) {
        levels["app0"].volume = i % 2 ? 0.2f : 0.7f;
        levels["app1"].singleEar = i % 2 ? PlaybackChannel::left : PlaybackChannel::stereo;
        update();
    }
    engine->stopAll(true);
    EXPECT_TRUE(support::nothingLeft(*world));
}

} // namespace
