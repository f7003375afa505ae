// The world under concurrent use: the model's thread and the engine's queue read and write properties
// while listeners come and go and devices vanish. Run under ThreadSanitizer.
#include "platform/core_audio.h"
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

TEST(WorldThreads, ConcurrentCallsListenersAndChanges) {
    auto world = support::InstalledWorld::fixture("default_moves.json");
    const AudioObjectID headphones = 42, usb = 40;
    support::ManualQueue queue{"counting"};
    std::atomic<int> heard{0};
    std::atomic<bool> stop{false};

    std::thread reader([&] {
        while (!stop.load()) {
            AudioObjectID ids[8];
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
            AudioObjectRemovePropertyListenerBlock(kAudioObjectSystemObject, &dev, &queue, block);
        }
    });
    auto inline_block =
        makeListenerBlock([&](UInt32, const AudioObjectPropertyAddress*) { heard.fetch_add(1); });
    auto volume = at("volm", kAudioObjectPropertyScopeOutput, 1);
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(usb, &volume, nullptr, inline_block), 0);

    for (int i = 0; i < 300; ++i) {
        Float32 v = float(i % 10) / 10.0f;
        AudioObjectSetPropertyData(usb, &volume, 0, nullptr, sizeof(v), &v);
        world->removeDevice(headphones);
        world->restoreDevice(headphones);
        world->setProcessRunning(70, i % 2 == 0, false);
        world->failNext({Call::getPropertyData, usb}, kAudioHardwareNotReadyError);
    }
    stop = true;
    reader.join();
    listenerChurn.join();
    queue.pump();
    EXPECT_GE(heard.load(), 270) << "the inline listener heard the volume changes";
}
