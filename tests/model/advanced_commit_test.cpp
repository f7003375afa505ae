// The advanced-settings commit: its order, and one table of what every operation that ends in it (or
// deliberately does not) recomputes: the call state, the activity monitor, the global shortcuts, the
// interface callback, the debounced save, the engine request and the retry of failed sessions.
#include "model_fixture.h"

#include <filesystem>
#include <functional>

namespace {

using modeltest::bookmark;
using modeltest::kMusic;
using modeltest::ModelTest;

constexpr const char* kCall = "com.example.call";

platform::Scenario commitWorld() {
    platform::Scenario scenario = modeltest::modelWorld();
    platform::ProcessSpec call = support::player(700, support::tone(500, -12), kCall);
    scenario.processes.push_back(call);
    return scenario;
}

class AdvancedCommit : public ModelTest {
  protected:
    AdvancedCommit() : ModelTest(commitWorld()) {}

    // Call ducking stored off, two offline multi-output devices, a priority list of two, and the music at
    // half volume, whose first session build fails for good.
    static Preferences settings() {
        Preferences p;
        p.deviceList = DeviceListPreferences{
            {bookmark("BuiltInSpeakers", true, true), bookmark("USB-Headset", true, true)}, std::nullopt};
        p.apps[kMusic].volume = 0.5f;
        AdvancedPreferences a;
        a.callDucking = CallDucking{false, {kCall}, {}, 0.25f};
        a.multiOutput = MultiOutputSettings{false, {"audio:Offline-1", "audio:Offline-2"}, {}};
        a.automaticOutputIDs = std::vector<std::string>{"audio:BuiltInSpeakers", "audio:USB-Headset"};
        p.advanced = a;
        return p;
    }

    AppModel& startModel() {
        writeSettings(settings());
        fakes.failNext(kMusic, AudioFailure("无法接管", false));
        AppModel& m = start();
        m.onInterfaceChanged = [this] { ++interfaceCalls; };
        advance(AppModel::saveDelay); // whatever the start-up wrote is written
        std::filesystem::remove(settingsFile());
        return m;
    }
    // The call application captures the microphone and call ducking is switched on behind the model's
    // back, so only an operation that recomputes the call state finds the call.
    void staleCall(AppModel& m) {
        world->setProcessRunning(world->processWithPID(700), true, true);
        m.preferences.edit().advanced->callDucking->enabled = true;
    }

    int interfaceCalls = 0;
};

TEST_F(AdvancedCommit, StoresThenDucksThenSavesAndReconcilesThenCallsTheInterfaceCallback) {
    AppModel& m = startModel();
    staleCall(m);
    AdvancedPreferences next = m.effectiveAdvanced();
    next.interface.compact = true;

    std::vector<std::string> order;
    m.onEngineRequest = [&](const AudioEngine::Request& request) {
        order.push_back("reconcile");
        EXPECT_EQ(request.advanced, next) << "stored first";
        EXPECT_EQ(request.ducking.count(kMusic), 1u) << "the call state is already recomputed";
    };
    m.onInterfaceChanged = [&] {
        order.push_back("interface");
        EXPECT_EQ(m.preferences->advanced, next);
    };
    m.updateAdvanced(next);
    EXPECT_EQ(order, (std::vector<std::string>{"reconcile", "interface"}));
    EXPECT_TRUE(m.callState->active);
    EXPECT_FALSE(std::filesystem::exists(settingsFile())) << "the save is debounced";
    advance(AppModel::saveDelay);
    EXPECT_EQ(store->load(), m.preferences.get());

    // The same record again runs the whole sequence again; without a callback nothing fails.
    order.clear();
    m.updateAdvanced(next);
    EXPECT_EQ(order, (std::vector<std::string>{"reconcile", "interface"}));
    m.onInterfaceChanged = nullptr;
    m.updateAdvanced(next);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(AdvancedCommit, WhatEachOperationRecomputes) {
    struct Row {
        const char* what;
        std::function<void(AppModel&)> setup; // after the stale call
        std::function<void(AppModel&)> operation;
        bool ducking, monitor, shortcuts, interface, save, reconcile, retry;
    };
    auto none = [](AppModel&) {};
    auto inCall = [](AppModel& m) { m.updateCallDucking(); };
    const Row rows[] = {
        // what, setup, operation, ducking, monitor, shortcuts, interface, save, reconcile, retry
        {"the commit itself", none, [](AppModel& m) { m.updateAdvanced(m.effectiveAdvanced()); }, true, false,
         false, true, true, true, false},
        {"multi-output on", none, [](AppModel& m) { m.setMultiEnabled(true); }, false, false, false, false,
         true, true, true},
        {"multi-output off", none, [](AppModel& m) { m.setMultiEnabled(false); }, false, false, false, false,
         true, true, true},
        {"multi-output on refused",
         [](AppModel& m) { m.preferences.edit().advanced->multiOutput.devices = {}; },
         [](AppModel& m) { m.setMultiEnabled(true); }, false, false, false, false, false, false, false},
        {"a multi-output device", none, [](AppModel& m) { m.setMultiDevice("audio:Offline-3", true); }, true,
         false, false, true, true, true, false},
        {"a fifth multi-output device refused",
         [](AppModel& m) {
             m.preferences.edit().advanced->multiOutput.devices = {"audio:1", "audio:2", "audio:3",
                                                                   "audio:4"};
         },
         [](AppModel& m) { m.setMultiDevice("audio:5", true); }, false, false, false, false, false, false,
         false},
        {"a multi-output level", none, [](AppModel& m) { m.setMultiVolume("audio:Offline-1", 0.5f); }, true,
         false, false, true, true, true, false},
        {"automatic output off", none, [](AppModel& m) { m.setAutomatic(false, false); }, true, false, false,
         true, true, true, false},
        // Switching on runs the rules and a refresh, which re-arms the monitor.
        {"automatic output on", none, [](AppModel& m) { m.setAutomatic(false, true); }, true, true, false,
         true, true, true, false},
        {"a priority device", none,
         [](AppModel& m) { m.setAutomaticDevice("audio:USB-Headset", false, false); }, false, false, false,
         false, true, false, false},
        {"a priority move", none, [](AppModel& m) { m.moveAutomaticDevice("audio:USB-Headset", false, -1); },
         false, false, false, false, true, false, false},
        {"an unchanged priority list", none,
         [](AppModel& m) { m.moveAutomaticDevice("audio:BuiltInSpeakers", false, -1); }, false, false, false,
         false, false, false, false},
        {"a call-ducking change", none,
         [](AppModel& m) { m.setCallDucking(CallDuckingChange::remainingVolume(0.5f)); }, true, false, false,
         true, true, true, false},
        {"the pause", inCall, [](AppModel& m) { m.toggleCallDuckingPause(); }, false, false, false, false,
         false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AppModel& m = startModel();
        staleCall(m);
        row.setup(m);
        // Time moves on, so a recomputed call state carries a new time of the last detection.
        advance(0.25);
        const std::size_t sentBefore = requests.size();
        const int interfaceBefore = interfaceCalls;
        const std::size_t buildsBefore = fakes.attempts(kMusic).size();
        ASSERT_EQ(m.automationMonitor->signature(), "off");
        desktop->failHotKeyRegistrations(-1);

        row.operation(m);
        const bool reconciled = requests.size() > sentBefore;
        const bool shortcuts = !m.shortcutErrors->empty();
        desktop->failHotKeyRegistrations(std::nullopt);
        pump();

        EXPECT_EQ(m.callState->lastInput == time.uptime(), row.ducking) << "ducking";
        EXPECT_EQ(m.automationMonitor->signature() != "off", row.monitor) << "monitor";
        EXPECT_EQ(shortcuts, row.shortcuts) << "shortcuts";
        EXPECT_EQ(interfaceCalls - interfaceBefore, row.interface ? 1 : 0) << "interface callback";
        EXPECT_EQ(reconciled, row.reconcile) << "reconcile";
        EXPECT_EQ(fakes.attempts(kMusic).size() > buildsBefore, row.retry) << "retry";
        advance(AppModel::saveDelay);
        EXPECT_EQ(std::filesystem::exists(settingsFile()), row.save) << "save";
        model.reset();
        requests.clear();
    }
}

} // namespace
