// A tap session in live mode: the aggregate's real I/O thread renders for a few seconds while this thread,
// playing the engine queue, changes gains, ducking, ear mode, boosts and equalisers. Under ThreadSanitizer
// nothing may race, and the render must never count a fault.
#include "audio/tap_session.h"
#include "engine/render_engine.h"
#include "platform/sim/sim_world.h"
#include "support/sim_audio.h"
#include "support/virtual_time.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;

namespace {

// Runs one session with three routes on a live I/O thread and rewrites its parameters from the
// test thread for three seconds. The session-wide setters go straight to the shared OVState, while
// per-route values travel through setRoutingParameters(). The routes keep their keys and devices
// throughout; only gain, boost and equaliser change. The checks are coarse (callbacks, faults,
// peaks) because the timing between the threads is not fixed.
AudioDevice deviceOf(AudioObjectID id, const std::string& uid, int outputs) {
    AudioDevice d;
    d.id = id;
    d.uid = uid;
    d.name = uid;
    d.outputs = outputs;
    return d;
}

// Derives a varied but repeatable setting from k: multiples of 3 are disabled, odd values use ten
// bands and even ones five. For k = 1 that is an enabled ten-band curve starting at -2 dB with a
// preamp of -1 dB.
DeviceEQ equaliser(int k) {
    DeviceEQ eq;
    eq.enabled = k % 3 != 0;
    if (k % 2) {
        eq.tenBand = true;
        eq.bands = {float(k % 7) - 3, 2, 0, -4, 6, float(k % 12), -1, 0, 3, -6};
        eq.preamp = float(k % 5) - 2;
    } else {
        eq.bands = {float(k % 9) - 4, 0, 3, -2, float(k % 13) - 6};
    }
    return eq;
}

} // namespace

TEST(TapSessionLive, ParametersChangeWhileTheIOThreadRenders) {
    support::VirtualTime time;
    support::InstalledWorld world{support::emptyWorld()};
    AudioObjectID speakers = world->addDevice(support::outputDevice("speakers"));
    AudioObjectID headset = world->addDevice(support::headsetWithMicrophone("headset"));
    AudioObjectID monitor = world->addDevice(support::outputDevice("monitor", 1));
    AudioApp app;
    app.id = "com.example.Player";
    app.name = "Player";
    app.processes = {world->addProcess(support::player(612, support::tone(1000, -6)))};
    // Set before the session is built, because its constructor starts the device.
    world->setIOMode(IOMode::live);

    std::vector<OutputRouteSpec> routes{{"speakers", deviceOf(speakers, "speakers", 2), 1, {}, 1},
                                        {"headset", deviceOf(headset, "headset", 2), 0.5f, equaliser(1), 1},
                                        {"monitor", deviceOf(monitor, "monitor", 1), 1, {}, 2}};
    {
        TapSession session(app, routes, 1.0f, "live", PlaybackChannel::stereo);
        // Valid only while the session lives, hence the inner scope, which also releases
        // everything before the leftovers are checked.
        OVState* state = session.state();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        int k = 0;
        while (std::chrono::steady_clock::now() < until) {
            const float x = float(k % 100) / 100.0f;
            OVSetGain(state, 1.0f - x);
            // Flips every 20 passes, roughly 40 ms, which is shorter than the ducking ramps, so
            // the target also reverses in mid-ramp.
            OVSetDucking(state, k % 40 < 20 ? 0.25f : 1.0f);
            OVSetPlaybackChannel(state, std::uint32_t(k % 3));
            routes[0].gain = x;
            routes[1].eq = equaliser(k);
            routes[1].boost = 1.0f + float(k % 2);
            // With k + 1 this route has the other band count from the headset's, and both switch
            // layout on every pass.
            routes[2].eq = equaliser(k + 1);
            session.setRoutingParameters(routes);
            (void)OVCallbackCount(state);
            (void)world->levels(speakers);
            ++k;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_GT(OVCallbackCount(state), 100u) << "about 280 periods of 512 frames in 3 s";
        EXPECT_EQ(OVFaultCount(state), 0u);
        EXPECT_GT(world->levels(speakers).frames, 0u);
        EXPECT_GT(world->levels(speakers).peak[0], 0.0f) << "the speakers played the processed sound";
        EXPECT_LE(world->levels(monitor).peak[0], 1.0f);
    }
    EXPECT_TRUE(support::nothingLeft(*world));
    world->setIOMode(IOMode::deterministic);
}
