// The engine queue sets every parameter while the I/O thread renders: under ThreadSanitizer this must
// report nothing, and the output must stay finite and within full scale throughout.
#include "engine/ov_state.h"
#include "engine/render_engine.h"
#include "render_harness.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace {

using enginetest::BufferList;

TEST(RenderThreads, SettersWhileRendering) {
    auto state = enginetest::makeState(1);
    for (std::uint32_t r = 0; r < 4; ++r)
        ASSERT_EQ(OVConfigureRoute(state.get(), r, 2 * r, 2), 1);
    std::atomic<bool> stop{false};
    std::atomic<bool> bad{false};

    std::thread io([&] {
        BufferList input({{2, 256}});
        for (std::size_t i = 0; i < 256; ++i) {
            input.at(0, i, 0) = enginetest::sineAt(440, 48000, i, 1.0f);
            input.at(0, i, 1) = enginetest::sineAt(550, 48000, i, 1.0f);
        }
        BufferList output({{2, 256}, {2, 256}, {2, 256}, {2, 256}});
        for (int k = 0; k < 3000 || !stop.load(); ++k) {
            OVIOProc(1, nullptr, input.get(), nullptr, output.get(), nullptr, state.get());
            for (std::size_t b = 0; b < 4; ++b)
                for (float s : output.samples(b))
                    if (!std::isfinite(s) || std::fabs(s) > 1.0f) bad = true;
            if (k > 100000) break;
        }
    });

    const float ten[10] = {12, -12, 6, -6, 3, -3, 0, 9, -9, 12};
    const float five[5] = {-12, 12, 0, 6, -6};
    for (int k = 0; k < 20000; ++k) {
        const float x = float(k % 100) / 50.0f; // 0...2, beyond some clamps on purpose
        OVSetGain(state.get(), x);
        OVSetDucking(state.get(), 1.0f - x / 2);
        OVSetPlaybackChannel(state.get(), std::uint32_t(k % 4));
        for (std::uint32_t r = 0; r < 4; ++r) {
            OVSetRouteGain(state.get(), r, x);
            OVSetRouteBoost(state.get(), r, 1.0f + x);
            if ((k + int(r)) % 2) {
                OVSetRouteEQ10(state.get(), r, std::uint32_t(k % 3), ten, -x * 6);
            } else {
                OVSetRouteEQ(state.get(), r, 1, five);
            }
        }
        // Route placement is meant to be fixed while rendering, but a change must still be race-free.
        OVConfigureRoute(state.get(), 3, 6, 2);
        (void)OVCallbackCount(state.get());
        (void)OVFaultCount(state.get());
    }
    stop = true;
    io.join();
    EXPECT_FALSE(bad.load());
    EXPECT_GE(OVCallbackCount(state.get()), 3000u);
    EXPECT_EQ(OVFaultCount(state.get()), 0u);
}

// Route placement is fixed while the I/O procedure runs, but a render must never check one placement and use
// another: every callback either renders the placement it checked or refuses it. Here route 1 flips between
// a stereo placement that tiles the output and a mono one that does not; a callback that renders must play
// both routes in stereo.
TEST(RenderThreads, PlacementChangedDuringACallbackIsNeverHalfUsed) {
    auto state = enginetest::makeState(1);
    ASSERT_EQ(OVConfigureRoute(state.get(), 0, 0, 2), 1);
    ASSERT_EQ(OVConfigureRoute(state.get(), 1, 2, 2), 1);
    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        for (std::uint32_t k = 0; !stop.load(std::memory_order_relaxed); ++k)
            OVConfigureRoute(state.get(), 1, 2, k % 2 ? 1 : 2);
    });

    BufferList input({{2, 4}});
    for (std::size_t i = 0; i < 4; ++i) {
        input.at(0, i, 0) = 0.25f;
        input.at(0, i, 1) = 0.5f;
    }
    BufferList output({{2, 4}, {2, 4}});
    int halfUsed = 0, rendered = 0;
    for (int k = 0; k < 200000 && halfUsed == 0; ++k) {
        const std::uint64_t faults = OVFaultCount(state.get());
        OVRender(state.get(), input.get(), output.get());
        if (OVFaultCount(state.get()) != faults) continue;
        ++rendered;
        for (std::size_t i = 0; i < 4; ++i)
            if (output.at(1, i, 0) != 0.25f || output.at(1, i, 1) != 0.5f) ++halfUsed;
    }
    stop = true;
    flipper.join();
    EXPECT_EQ(halfUsed, 0) << "after " << rendered << " rendered callbacks";
    EXPECT_GT(rendered, 0);
}

} // namespace
