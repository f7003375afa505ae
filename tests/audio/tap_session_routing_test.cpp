// Routing parameters of a running tap session (gains and boosts every time, equalisers only on change,
// matched by route key, the ten-band preamp and headroom) and its teardown (order, twice, on release,
// despite failing calls).
#include "audio/tap_session.h"
#include "engine/ov_state.h"
#include "engine/render_engine.h"
#include "platform/aggregate_device.h"
#include "tap_session_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace platform;
using taptest::TapSessionTest;

namespace {

class Routing : public TapSessionTest {
  protected:
    std::vector<float> bands(const TapSession& s, std::uint32_t route, std::size_t count) {
        std::vector<float> out;
        for (std::size_t b = 0; b < count; ++b)
            out.push_back(s.state()->routes[route].bandGains[b].load());
        return out;
    }
    float preamp(const TapSession& s, std::uint32_t route) { return s.state()->routes[route].preamp.load(); }
};

DeviceEQ fiveBand(std::vector<float> gains, bool enabled = true) {
    DeviceEQ eq;
    eq.enabled = enabled;
    eq.bands = std::move(gains);
    return eq;
}

} // namespace

TEST_F(Routing, GainsAndBoostsArePushedEachTimeEqualisersOnlyOnChange) {
    DeviceEQ eq = fiveBand({3, 0, -2, 0, 1});
    std::vector<OutputRouteSpec> routes{route("a", speakers, 0.7f, eq, 2.0f), route("b", headset)};
    TapSession s(app, routes, 1.0f, "sig", PlaybackChannel::stereo);
    EXPECT_EQ(s.state()->routes[0].targetGain.load(), 0.7f);
    EXPECT_EQ(s.state()->routes[0].targetBoost.load(), 2.0f);
    EXPECT_EQ(bands(s, 0, 5), (std::vector<float>{3, 0, -2, 0, 1}));
    EXPECT_EQ(s.state()->routes[0].eqEnabled.load(), 1u);
    EXPECT_EQ(s.appliedEQ().at("a"), eq);
    EXPECT_EQ(s.appliedEQ().at("b"), DeviceEQ{});

    // Overwrite the uploaded bands behind the session's back: an update with the same equaliser must not
    // upload again, while gain and boost still go through.
    const float other[5] = {-9, -9, -9, -9, -9};
    OVSetRouteEQ(s.state(), 0, 1, other);
    routes[0].gain = 0.3f;
    routes[0].boost = 1.0f;
    s.setRoutingParameters(routes);
    EXPECT_EQ(s.state()->routes[0].targetGain.load(), 0.3f);
    EXPECT_EQ(s.state()->routes[0].targetBoost.load(), 1.0f);
    EXPECT_EQ(bands(s, 0, 5), (std::vector<float>(5, -9.0f))) << "no upload for an unchanged equaliser";

    routes[0].eq.bands[4] = 2;
    s.setRoutingParameters(routes);
    EXPECT_EQ(bands(s, 0, 5), (std::vector<float>{3, 0, -2, 0, 2}));
    EXPECT_EQ(s.appliedEQ().at("a"), routes[0].eq);
}

TEST_F(Routing, RoutesAreMatchedByKey) {
    TapSession s(app, {route("a", speakers), route("b", headset)}, 1.0f, "sig", PlaybackChannel::stereo);
    // Given in another order, with an unknown key and the first of two equal keys winning; route a missing.
    s.setRoutingParameters({route("x", monitor, 0.1f), route("b", headset, 0.4f), route("b", headset, 0.9f)});
    EXPECT_EQ(s.state()->routes[0].targetGain.load(), 1.0f) << "a was not given: left alone";
    EXPECT_EQ(s.state()->routes[1].targetGain.load(), 0.4f);
    EXPECT_EQ(s.state()->routes[2].targetGain.load(), 1.0f) << "x is no route of this session";
    EXPECT_FALSE(s.appliedEQ().count("x"));
}

TEST_F(Routing, TenBandPreampIsLimitedAndLoweredByTheHeadroom) {
    const std::vector<float> gains{0, 0, 0, 0, 0, 12, 0, 0, 0, 0};
    const double rate = 48000;
    struct Case {
        const char* name;
        std::optional<float> stored;
        double sentDB; // before the headroom
    } cases[] = {{"20 dB is limited to 12", 20.0f, 12},
                 {"-30 dB is limited to -24", -30.0f, -24},
                 {"absent counts as 0", std::nullopt, 0},
                 {"not a number counts as 0", std::numeric_limits<float>::quiet_NaN(), 0},
                 {"-6 dB", -6.0f, -6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceEQ eq = taptest::tenBand(gains, c.stored);
        TapSession s(app, {route("a", speakers, 1.0f, eq)}, 1.0f, "sig", PlaybackChannel::stereo);
        const double headroom = eq.compensationDB(rate);
        if (c.sentDB == 12) {
            EXPECT_GT(headroom, 20.0) << "12 dB of band plus 12 dB of preamp";
        }
        // The render state keeps the preamp as a linear factor: 10^((preamp − headroom) / 20).
        EXPECT_NEAR(preamp(s, 0), std::pow(10.0, (c.sentDB - headroom) / 20.0), 1e-6);
        EXPECT_EQ(s.state()->routes[0].bandCount.load(), 10u);
        EXPECT_EQ(bands(s, 0, 10), eq.normalizedBands());
    }
}

TEST_F(Routing, FiveBandSettingsUseTheFiveBandUpload) {
    // Out-of-range and missing gains arrive normalised; the preamp stays 1 (the render applies its own
    // five-band headroom).
    DeviceEQ eq = fiveBand({20, std::numeric_limits<float>::quiet_NaN(), -3});
    TapSession s(app, {route("a", speakers, 1.0f, eq)}, 1.0f, "sig", PlaybackChannel::stereo);
    EXPECT_EQ(s.state()->routes[0].bandCount.load(), 5u);
    EXPECT_EQ(preamp(s, 0), 1.0f);
    EXPECT_EQ(bands(s, 0, 5), (std::vector<float>{12, 0, -3, 0, 0}));

    // Switching a route to ten bands and back.
    DeviceEQ ten = taptest::tenBand(std::vector<float>(10, 1.0f));
    s.setRoutingParameters({route("a", speakers, 1.0f, ten)});
    EXPECT_EQ(s.state()->routes[0].bandCount.load(), 10u);
    s.setRoutingParameters({route("a", speakers, 1.0f, fiveBand({1, 1, 1, 1, 1}, false))});
    EXPECT_EQ(s.state()->routes[0].bandCount.load(), 5u);
    EXPECT_EQ(s.state()->routes[0].eqEnabled.load(), 0u);
    EXPECT_EQ(preamp(s, 0), 1.0f);
}

TEST_F(Routing, TheEqualiserIsHeardOnTheDevice) {
    // +6 dB at 1 kHz on the five-band layout: the render lowers the signal by the loudest band (6 dB) ahead
    // of the filters, so a 1 kHz tone comes out at the curve minus 6 dB.
    DeviceEQ eq = fiveBand({0, 0, 6, 0, 0});
    TapSession s(app, {route("a", speakers, 1.0f, eq)}, 1.0f, "sig", PlaybackChannel::stereo);
    play(100);
    EXPECT_NEAR(support::toDB(world->levels(speakers).rms[0]),
                support::toDB(toneRMS()) + eq.responseDB(1000, 48000) - 6.0, 0.02);
    s.setRoutingParameters({route("a", speakers, 1.0f, DeviceEQ{})});
    play(100);
    EXPECT_NEAR(world->levels(speakers).rms[0], toneRMS(), 1e-5) << "switched off at the next callback";
}

TEST_F(Routing, AfterStopNothingIsPushed) {
    TapSession s(app, {route("a", speakers)}, 1.0f, "sig", PlaybackChannel::stereo);
    s.stop();
    s.setRoutingParameters({route("a", speakers, 0.2f, fiveBand({1, 2, 3, 4, 5}))});
    EXPECT_EQ(s.state(), nullptr);
    EXPECT_EQ(s.appliedEQ().size(), 1u) << "the last upload before the stop";
}

// ---- Teardown ----

class Teardown : public TapSessionTest {};

TEST_F(Teardown, StopsInOrderOnceAndOnRelease) {
    auto s = std::make_unique<TapSession>(app, std::vector<OutputRouteSpec>{route("a", speakers)}, 1.0f,
                                          "sig", PlaybackChannel::stereo);
    EXPECT_EQ(s->signature(), "sig");
    const AudioObjectID aggregate = s->aggregate(), tap = s->tap();
    world->recordCalls(true);
    s->stop();
    std::vector<std::pair<Call, AudioObjectID>> seen;
    for (const CallRecord& c : world->calls())
        seen.emplace_back(c.call, c.object);
    EXPECT_EQ(seen, (std::vector<std::pair<Call, AudioObjectID>>{{Call::deviceStop, aggregate},
                                                                 {Call::destroyIOProcID, aggregate},
                                                                 {Call::destroyAggregateDevice, aggregate},
                                                                 {Call::destroyProcessTap, tap}}));
    EXPECT_TRUE(support::nothingLeft(*world));
    world->clearCalls();
    s->stop();
    EXPECT_TRUE(world->calls().empty()) << "the second stop does nothing";
    s.reset();
    EXPECT_TRUE(world->calls().empty()) << "nor does the release of a stopped session";

    {
        TapSession released(app, {route("a", speakers)}, 1.0f, "sig", PlaybackChannel::stereo);
        EXPECT_FALSE(support::nothingLeft(*world));
    }
    EXPECT_TRUE(support::nothingLeft(*world)) << "release stops";
}

TEST_F(Teardown, FailingCallsDoNotStopTheRestOfTheTeardown) {
    TapSession s(app, {route("a", speakers)}, 1.0f, "sig", PlaybackChannel::stereo);
    world->failNext(FaultMatch{Call::deviceStop}, kAudioHardwareUnspecifiedError);
    world->failNext(FaultMatch{Call::destroyIOProcID}, kAudioHardwareUnspecifiedError);
    s.stop();
    EXPECT_EQ(s.ioProc(), nullptr);
    EXPECT_EQ(s.aggregate(), 0u);
    EXPECT_EQ(s.tap(), 0u);
    EXPECT_EQ(s.state(), nullptr);
    EXPECT_TRUE(support::nothingLeft(*world)) << "destroying the aggregate took its procedure with it";
    play(10, 0);
    EXPECT_NEAR(world->levels(speakers).rms[0], toneRMS(), 1e-5);
}

TEST_F(Teardown, AStateTheDeviceMayStillReadOutlivesTheTeardown) {
    TapSession s(app, {route("a", speakers)}, 1.0f, "sig", PlaybackChannel::stereo);
    const AudioObjectID aggregate = s.aggregate();
    OVState* state = s.state();
    // Neither the procedure nor the device could be stopped: the device goes on calling the render.
    for (Call c : {Call::deviceStop, Call::destroyIOProcID, Call::destroyAggregateDevice})
        world->failNext(FaultMatch{c}, kAudioHardwareUnspecifiedError);
    s.stop();
    EXPECT_EQ(s.state(), nullptr);
    EXPECT_EQ(s.aggregate(), 0u);
    const auto before = OVCallbackCount(state);
    play(5, 0);
    EXPECT_EQ(OVCallbackCount(state), before + 5) << "the render still reads a live state";
    // Once the device is gone the state may go too.
    ASSERT_EQ(AudioHardwareDestroyAggregateDevice(aggregate), kAudioHardwareNoError);
    OVDestroyState(state);
    EXPECT_TRUE(support::nothingLeft(*world));
}
