// The world under concurrent use: the model's thread and the engine's queue read and write properties
// while listeners come and go and devices vanish. Run under ThreadSanitizer.
#include "platform/core_audio.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"
#include "support/installed_world.h"
#include "support/manual_queue.h"
#include "support/property_address.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace platform;
using namespace support::address;

// Three threads share one world: this one changes it, reader queries and renders, listenerChurn
// registers and unregisters. The reader checks no results, because devices vanish and reads are
// made to fail under it.
TEST(WorldThreads, ConcurrentCallsListenersAndChanges) {
    auto world = support::InstalledWorld::fixture("default_moves.json");
    const AudioObjectID headphones = 42, usb = 40;
    support::ManualQueue queue{"counting"};
    std::atomic<int> heard{0};
    std::atomic<bool> stop{false};

    std::thread reader([&] {
        while (!stop.load()) {
            AudioObjectID ids[8];
            // The size goes in as the buffer's capacity in bytes and comes back as the bytes
            // written, so it is set anew before the second query.
            UInt32 size = sizeof(ids);
            auto dev = at("dev#");
            AudioObjectGetPropertyData(kAudioObjectSystemObject, &dev, 0, nullptr, &size, ids);
            Float32 v;
            size = sizeof(v);
            auto volume = at("volm", kAudioObjectPropertyScopeOutput, 1);
            AudioObjectGetPropertyData(usb, &volume, 0, nullptr, &size, &v);
            std::vector<float> out(2 * 64);
            world->renderProcess(70, 0, 64, 48000, out.data());
        }
    });
    std::thread listenerChurn([&] {
        auto block =
            makeListenerBlock([&](UInt32, const AudioObjectPropertyAddress*) { heard.fetch_add(1); });
        auto dev = at("dev#");
        while (!stop.load()) {
            AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &dev, &queue, block);
            queue.pump();
            // Removal has to name the same address, queue and block as the registration, which is
            // why all three live outside the loop.
            AudioObjectRemovePropertyListenerBlock(kAudioObjectSystemObject, &dev, &queue, block);
        }
    });
    auto inline_block =
        makeListenerBlock([&](UInt32, const AudioObjectPropertyAddress*) { heard.fetch_add(1); });
    auto volume = at("volm", kAudioObjectPropertyScopeOutput, 1);
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(usb, &volume, nullptr, inline_block), 0);

    for (int i = 0; i < 300; ++i) {
        // Cycles through 0.0 to 0.9, so consecutive writes differ (0.9 is followed by 0.0) and a
        // write after the first is a real change, not a repeat of the same value.
        Float32 v = float(i % 10) / 10.0f;
        AudioObjectSetPropertyData(usb, &volume, 0, nullptr, sizeof(v), &v);
        // The device goes and comes back within one pass, so the list that reader queries and
        // listenerChurn listens to keeps changing.
        world->removeDevice(headphones);
        world->restoreDevice(headphones);
        world->setProcessRunning(70, i % 2 == 0, false);
        // Aims a failure at property reads of usb, which is the reader's volume query; the writes
        // in this loop are another call.
        world->failNext({Call::getPropertyData, usb}, kAudioHardwareNotReadyError);
    }
    // Both threads loop until they see the flag, so it must be set before the joins or these would
    // wait forever.
    stop = true;
    reader.join();
    listenerChurn.join();
    queue.pump();
    // There are 300 volume writes, and heard also counts device-list notifications from the other
    // thread. The bound therefore tolerates 30 missing calls but does not prove an exact number.
    EXPECT_GE(heard.load(), 270) << "the inline listener heard the volume changes";
}

namespace {

// A queue that notes a notification handed to it after the test marked it retired (its registration
// removed): the world must not touch a listener's queue once the removal has returned.
class RetiringQueue : public support::ManualQueue {
  public:
    // Runs on the thread that hands over the notification. The flag is tested at the hand-over, so
    // a late use is counted even if the task itself is not run afterwards.
    void async(Task task) override {
        if (retired.load()) lateUse.fetch_add(1);
        ManualQueue::async(std::move(task));
    }
    // Atomic because the test's thread sets it while the changer's thread may be reading it.
    std::atomic<bool> retired{false};
    // Shared by the queues of a run, so one check at the end covers them together.
    static inline std::atomic<int> lateUse{0};
};

// Fills the caller's pointer and installs that world for the AudioObject calls. The caller owns it
// and uninstalls it with World::install(nullptr) once its threads are joined.
World& changingWorld(std::shared_ptr<World>& world) {
    Scenario s = parseScenario(R"({"devices": [{"id": 40, "uid": "usb", "name": "USB",
        "output": {"streams": [{"channels": 2}], "channelVolumes": [0.5, 0.5]}}]})",
                               "inline");
    world = World::fromScenario(s);
    World::install(world);
    return *world;
}

} // namespace

TEST(WorldThreads, AQueueIsNotUsedAfterItsListenerIsRemoved) {
    std::shared_ptr<World> world;
    changingWorld(world);
    auto volume = at("volm", kAudioObjectPropertyScopeOutput, 1);
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (int i = 0; !stop.load(); ++i) {
            Float32 v = float(i % 10) / 10.0f;
            AudioObjectSetPropertyData(40, &volume, 0, nullptr, sizeof(v), &v);
        }
    });
    // The queues are kept until the test ends. Were one destroyed right after its removal, a late
    // hand-over would touch freed memory instead of being counted.
    std::vector<std::unique_ptr<RetiringQueue>> queues;
    auto block = makeListenerBlock([](UInt32, const AudioObjectPropertyAddress*) {});
    for (int i = 0; i < 2000; ++i) {
        queues.push_back(std::make_unique<RetiringQueue>());
        RetiringQueue* queue = queues.back().get();
        ASSERT_EQ(AudioObjectAddPropertyListenerBlock(40, &volume, queue, block), 0);
        // Gives the changer a chance to write a volume while the registration is in place;
        // otherwise add and remove could follow each other with nothing in between.
        std::this_thread::yield();
        ASSERT_EQ(AudioObjectRemovePropertyListenerBlock(40, &volume, queue, block), 0);
        // Set after the removal has returned: a hand-over before that point is legitimate and must
        // not count.
        queue->retired = true;
    }
    stop = true;
    // Joined before the world is uninstalled and the count is read, so no write is still under
    // way.
    changer.join();
    World::install(nullptr);
    EXPECT_EQ(RetiringQueue::lateUse.load(), 0) << "notifications handed to a queue after its removal";
}

TEST(WorldThreads, AListenerWithoutQueueIsNotRunningAfterItsRemovalReturns) {
    std::shared_ptr<World> world;
    changingWorld(world);
    auto volume = at("volm", kAudioObjectPropertyScopeOutput, 1);
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (int i = 0; !stop.load(); ++i) {
            Float32 v = float(i % 10) / 10.0f;
            AudioObjectSetPropertyData(40, &volume, 0, nullptr, sizeof(v), &v);
        }
    });
    std::atomic<int> late{0}, ran{0};
    // Runs 2000 rounds, then goes on until 50 blocks have run, with 200000 rounds as the ceiling.
    // If 12 blocks ran in the first 2000 rounds the loop continues; with 50 it stops there.
    for (int i = 0; i < 2000 || (ran.load() < 50 && i < 200000); ++i) {
        // One flag per round, captured by value, so a block that runs late can still read its own
        // flag after the round has ended.
        auto removed = std::make_shared<std::atomic<bool>>(false);
        auto block = makeListenerBlock([&, removed](UInt32, const AudioObjectPropertyAddress*) {
            ran.fetch_add(1);
            std::this_thread::yield(); // widen the window a removal could slip through
            if (removed->load()) late.fetch_add(1);
        });
        ASSERT_EQ(AudioObjectAddPropertyListenerBlock(40, &volume, nullptr, block), 0);
        std::this_thread::yield();
        ASSERT_EQ(AudioObjectRemovePropertyListenerBlock(40, &volume, nullptr, block), 0);
        removed->store(true);
    }
    stop = true;
    changer.join();
    World::install(nullptr);
    // Without a single block run, the check below would pass without having tested anything.
    EXPECT_GT(ran.load(), 0);
    EXPECT_EQ(late.load(), 0) << "a block still ran after its removal had returned";
}

TEST(WorldThreads, ABluetoothDisconnectDuringAConnectLeavesNoAudioDeviceBehind) {
    Scenario s = parseScenario(R"({"bluetooth": {"devices": [{"address": "ac-de-48-00-11-22", "name": "Buds",
        "paired": true, "services": ["0x110B"], "connect": {"after": 0},
        "audio": [{"uid": "ac-de-48-00-11-22:output", "name": "Buds", "transport": "blue",
                   "output": {"streams": [{"channels": 2}]}}]}]}})",
                               "inline");
    auto world = World::fromScenario(s);
    World::install(world);
    SimBluetooth& bluetooth = world->bluetooth();
    // The scenario spells the address in lower case and the lookup uses upper case, so the
    // dereference relies on find treating the two as one address.
    const std::size_t buds = *bluetooth.find("AC-DE-48-00-11-22");
    int mismatches = 0;
    for (int i = 0; i < 300; ++i) {
        std::thread connector([&] { bluetooth.connect(*world, buds, 0x4000, false); });
        std::thread disconnector([&] {
            // Waits until the connection shows, then disconnects while connect may still be at
            // work in the other thread; that overlap is what the test is after.
            while (!bluetooth.connected(buds))
                std::this_thread::yield();
            bluetooth.disconnect(*world, "AC-DE-48-00-11-22");
        });
        connector.join();
        disconnector.join();
        const bool present = world->deviceWithUID("ac-de-48-00-11-22:output") != 0;
        // Either outcome of the race is accepted, connected or not, as long as the audio device
        // and the connection agree. A connection without its device counts as a mismatch too.
        if (present != bluetooth.connected(buds)) ++mismatches;
        // Starts the next round disconnected; otherwise the next disconnector would see the old
        // connection and not wait for the new one.
        if (bluetooth.connected(buds)) bluetooth.disconnect(*world, "AC-DE-48-00-11-22");
    }
    World::install(nullptr);
    EXPECT_EQ(mismatches, 0) << "audio devices left without their connection";
    // The local pointer keeps the world alive after it is uninstalled, and the last round ended
    // disconnected, so no device may remain.
    EXPECT_EQ(world->deviceWithUID("ac-de-48-00-11-22:output"), 0u);
}
