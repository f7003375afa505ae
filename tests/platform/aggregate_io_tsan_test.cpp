// Live I/O in the stand-in: real I/O threads at the devices' buffer periods and the playback thread, under
// ThreadSanitizer. AudioDeviceStop waits for a callback in progress; the world may change while the threads
// run.
#include "io_probe.h"
#include "platform/aggregate_device.h"
#include "platform/core_audio.h"
#include "platform/io_proc.h"
#include "platform/process_tap.h"
#include "platform/sim/sim_world.h"
#include "support/sim_audio.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;
using iotest::Probe;
using support::InstalledWorld;

namespace {

using Clock = std::chrono::steady_clock;

// Waits (up to 10 s of real time, so a broken build fails rather than hangs) until the condition holds.
template <class F> bool eventually(F&& condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline, so one that already holds returns at once
    // without sleeping, and one that turns true during the last sleep still counts.
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Both lists have the same shape, an array holding one dictionary with a uid: "headset" becomes
// [{uid: "headset"}]. The tap is named by its UUID string here, not by its object ID.
CFRef aggregateDescription(const std::string& sub, const std::string& tap) {
    auto entry = [](const std::string& uid) {
        return makeCFArray({makeCFDictionary({{makeCFString("uid"), makeCFString(uid)}})});
    };
    return makeCFDictionary({{makeCFString("uid"), makeCFString("live-aggregate")},
                             {makeCFString("subdevices"), entry(sub)},
                             {makeCFString("taps"), entry(tap)}});
}

// Sets up one playing process, tapped, and an aggregate of the headset and that tap. The free Core
// Audio calls and the calls through world act on the same installed world, so a test can drive I/O
// with one and measure it with the other.
class LiveIO : public ::testing::Test {
  protected:
    void SetUp() override {
        speakers = world->addDevice(support::outputDevice("speakers"));
        headset = world->addDevice(support::headsetWithMicrophone("headset"));
        music = world->addProcess(support::player(100, support::tone(1000, -6)));
        CATapDescription d({music});
        // With this behavior the process stays audible until something reads the tap. The first
        // test relies on both states: sound on the speakers before the aggregate starts, silence
        // once it runs.
        d.muteBehavior = CATapMutedWhenTapped;
        ASSERT_EQ(AudioHardwareCreateProcessTap(&d, &tap), kAudioHardwareNoError);
        CFRef desc = aggregateDescription("headset", d.UUID);
        ASSERT_EQ(AudioHardwareCreateAggregateDevice(static_cast<CFDictionaryRef>(desc.get()), &agg),
                  kAudioHardwareNoError);
        // Live mode comes last, after the devices, process, tap and aggregate have been created.
        world->setIOMode(IOMode::live);
    }
    // GoogleTest also runs this after a fatal assertion, so live mode is switched off before the
    // fixture's world is destroyed.
    void TearDown() override { world->setIOMode(IOMode::deterministic); }

    InstalledWorld world{support::emptyWorld()};
    AudioObjectID speakers = 0, headset = 0, music = 0, tap = 0, agg = 0;
};

} // namespace

TEST_F(LiveIO, ThreadsPlayTheDevicesAndTheAggregate) {
    Probe probe;
    probe.record = false;
    probe.write = [](const AudioBufferList* in, AudioBufferList* out) {
        // Plays the tap's left channel on both headset channels.
        const AudioBuffer& t = in->mBuffers[in->mNumberBuffers - 1];
        const auto* tapSamples = static_cast<const float*>(t.mData);
        // Clears the outputs first, because the loop below writes just the frames the tap
        // delivered, and just to the first buffer.
        iotest::fillOutputs(out, [](UInt32) { return 0.0f; });
        auto* o = static_cast<float*>(out->mBuffers[0].mData);
        // A stereo float frame is 8 bytes: 4096 bytes give 512 frames, with the left samples at
        // even indexes.
        for (UInt32 i = 0; i < t.mDataByteSize / 8; ++i)
            o[2 * i] = o[2 * i + 1] = tapSamples[2 * i];
    };
    ASSERT_TRUE(eventually([&] { return world->levels(speakers).frames >= 4800; }))
        << "the playback thread plays the speakers";
    // A tone at -6 dB peaks at about 0.50, so 0.45 leaves a little room.
    EXPECT_GT(world->levels(speakers).peak[0], 0.45f) << "the music's direct sound";

    AudioDeviceIOProcID id = nullptr;
    ASSERT_EQ(AudioDeviceCreateIOProcID(agg, Probe::proc, &probe, &id), kAudioHardwareNoError);
    ASSERT_EQ(AudioDeviceStart(agg, id), kAudioHardwareNoError);
    ASSERT_TRUE(eventually([&] { return probe.count() >= 20; })) << "the aggregate's own I/O thread";
    // The speakers have already measured a peak above 0.45 from the untapped music. Without this
    // reset, taken once the aggregate is running, the check for exactly 0 below would fail.
    world->resetLevels();
    ASSERT_TRUE(eventually([&] { return world->levels(headset).frames >= 9600; }));
    EXPECT_GT(world->levels(headset).peak[0], 0.45f) << "what the procedure wrote reaches the headset";
    EXPECT_EQ(world->levels(speakers).peak[0], 0.0f) << "the tapped music is muted on the speakers";

    ASSERT_EQ(AudioDeviceStop(agg, id), kAudioHardwareNoError);
    // Read after the stop returned and compared after the destroy, so a callback arriving in
    // between shows up as a higher count.
    const std::size_t after = probe.count();
    ASSERT_EQ(AudioDeviceDestroyIOProcID(agg, id), kAudioHardwareNoError);
    EXPECT_EQ(probe.count(), after) << "no callback after the stop returned";
}

TEST_F(LiveIO, StopWaitsForTheCallbackInProgress) {
    std::atomic<bool> entered{false}, stopCalled{false}, finished{false}, first{true};
    Probe probe;
    probe.record = false;
    probe.write = [&](const AudioBufferList*, AudioBufferList*) {
        // exchange returns the old value, so the first callback alone goes on to block; later ones
        // return at once.
        if (!first.exchange(false)) return;
        entered = true;
        // Holds the callback open until the stopper thread is about to call stop, so the stop
        // meets a callback in progress.
        while (!stopCalled.load())
            std::this_thread::yield();
        // Keep the callback going a while after the stop was asked for: a stop that does not wait returns
        // inside this window.
        const auto until = Clock::now() + std::chrono::milliseconds(30);
        while (Clock::now() < until)
            std::this_thread::yield();
        finished = true;
    };
    AudioDeviceIOProcID id = nullptr;
    ASSERT_EQ(AudioDeviceCreateIOProcID(agg, Probe::proc, &probe, &id), kAudioHardwareNoError);
    ASSERT_EQ(AudioDeviceStart(agg, id), kAudioHardwareNoError);
    ASSERT_TRUE(eventually([&] { return entered.load(); }));
    // A plain bool is enough: the stopper writes it, and join orders that write before the read
    // below.
    bool finishedWhenStopReturned = false;
    std::thread stopper([&] {
        stopCalled = true;
        EXPECT_EQ(AudioDeviceStop(agg, id), kAudioHardwareNoError);
        finishedWhenStopReturned = finished.load();
    });
    stopper.join();
    EXPECT_TRUE(finishedWhenStopReturned);
    EXPECT_EQ(AudioDeviceDestroyIOProcID(agg, id), kAudioHardwareNoError);
}

TEST_F(LiveIO, TheWorldChangesWhileTheThreadsRun) {
    Probe probe;
    probe.record = false;
    probe.write = [](const AudioBufferList*, AudioBufferList* out) {
        iotest::fillOutputs(out, [](UInt32) { return 0.1f; });
    };
    AudioDeviceIOProcID id = nullptr;
    ASSERT_EQ(AudioDeviceCreateIOProcID(agg, Probe::proc, &probe, &id), kAudioHardwareNoError);
    ASSERT_EQ(AudioDeviceStart(agg, id), kAudioHardwareNoError);
    std::atomic<bool> stop{false};
    // Reads levels without pause while the main thread changes the world, giving ThreadSanitizer
    // concurrent access to observe.
    std::thread reader([&] {
        while (!stop)
            (void)world->levels(headset);
    });
    for (int k = 0; k < 200; ++k) {
        world->setProcessSignal(music, support::tone(200 + 10 * k, -12));
        world->setProcessRunning(music, k % 2 == 0, false);
        // Stops fall at k = 10, 60, 110 and 160, starts at 20, 70, 120 and 170. The stop at 110
        // therefore happens in deterministic mode, and the last start leaves the aggregate running
        // when the loop ends.
        if (k % 50 == 10) {
            ASSERT_EQ(AudioDeviceStop(agg, id), kAudioHardwareNoError);
        }
        if (k % 50 == 20) {
            ASSERT_EQ(AudioDeviceStart(agg, id), kAudioHardwareNoError);
        }
        if (k == 100) world->setIOMode(IOMode::deterministic);
        // At k = 120 the start above comes first, so the switch to live finds a device already
        // started.
        if (k == 120) world->setIOMode(IOMode::live);
        // The aggregate is running when its subdevice goes away; the stop at 160 and the start at
        // 170 must still succeed without it.
        if (k == 150) world->removeDevice(headset);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    stop = true;
    reader.join();
    EXPECT_GT(probe.count(), 0u);
    // The procedure is still started and registered here. Destroying the aggregate has to remove
    // it too, which the count of 0 confirms.
    ASSERT_EQ(AudioHardwareDestroyAggregateDevice(agg), kAudioHardwareNoError);
    EXPECT_EQ(world->ioProcCount(), 0u);
}

TEST(LiveWorld, DestroyingARunningWorldStopsItsThreads) {
    auto world = std::make_shared<World>();
    world->addDevice(support::outputDevice("speakers"));
    world->addProcess(support::player(1, support::tone(440, -6)));
    Probe probe;
    AudioObjectID agg = 0;
    {
        CFRef d = makeCFDictionary(
            {{makeCFString("uid"), makeCFString("a")},
             {makeCFString("subdevices"),
              makeCFArray({makeCFDictionary({{makeCFString("uid"), makeCFString("speakers")}})})}});
        ASSERT_EQ(world->createAggregateDevice(static_cast<CFDictionaryRef>(d.get()), &agg),
                  kAudioHardwareNoError);
    }
    AudioDeviceIOProcID id = nullptr;
    ASSERT_EQ(world->createIOProcID(agg, Probe::proc, &probe, &id), kAudioHardwareNoError);
    ASSERT_EQ(world->deviceStart(agg, id), kAudioHardwareNoError);
    // The device was started before live mode, the reverse of the fixture's order, so the switch
    // itself must set the callbacks going.
    world->setIOMode(IOMode::live);
    ASSERT_TRUE(eventually([&] { return probe.count() > 2; }));
    // Drops the test's reference while callbacks are arriving. The probe outlives this call, so
    // its count can still be read.
    world.reset();
    const std::size_t after = probe.count();
    // Gives any thread still running time to make another callback and raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(probe.count(), after);
}
