// The render path allocates nothing: the counting allocator of this test program must not move across
// OVRender calls.
#include "engine/ov_state.h"
#include "engine/render_engine.h"
#include "render_harness.h"
#include "support/counting_allocator.h"

#include <gtest/gtest.h>

namespace {

using enginetest::BufferList;
using enginetest::makeState;

// Checks that rendering stays off the heap by reading the allocation counter around 60 rounds of
// parameter changes, normal renders and refused calls. States and buffer lists are built before
// the first reading, since they may allocate. A second test refuses the memory for a new state.
// The assertion here works at compile time: noexcept does not evaluate the call, so the null
// pointers are never used.
static_assert(noexcept(OVRender(nullptr, nullptr, nullptr)));

TEST(RenderAllocation, NoCallbackAllocates) {
    // Four routes with gliding ten-band equalisers, boost and ducking: every stage of the render runs.
    auto state = makeState(2);
    for (std::uint32_t r = 0; r < 4; ++r)
        ASSERT_EQ(OVConfigureRoute(state.get(), r, 2 * r, 2), 1);
    auto mono = makeState(1);
    // The tap occupies the last buffers: two for the four-route state, one for the mono state.
    // Those ahead count as hardware input and are skipped.
    BufferList input({{2, 4096}, {1, 4096}, {1, 4096}});
    for (std::size_t i = 0; i < 4096; ++i) {
        input.at(1, i, 0) = enginetest::sineAt(440, 48000, i, 0.9f);
        input.at(2, i, 0) = enginetest::sineAt(660, 48000, i, 0.9f);
    }
    BufferList output({{2, 4096}, {2, 4096}, {2, 4096}, {2, 4096}});
    BufferList monoOutput({{1, 4096}});
    BufferList faulty({{3, 64}});
    const float up[10] = {12, -12, 12, -12, 12, -12, 12, -12, 12, -12};
    const float down[10] = {-12, 12, -12, 12, -12, 12, -12, 12, -12, 12};
    const float five[5] = {6, -6, 6, -6, 6};

    const long before = support::allocationCount();
    for (int k = 0; k < 60; ++k) {
        for (std::uint32_t r = 0; r < 4; ++r) {
            if (r == 3) {
                OVSetRouteEQ(state.get(), r, 1, five);
            } else {
                // Bands glide 0.5 dB per rendered callback, so 24 rounds cover only 12 dB and the
                // filters are still moving in every round.
                OVSetRouteEQ10(state.get(), r, 1, (k / 24) % 2 ? up : down, -6);
            }
            OVSetRouteBoost(state.get(), r, k % 2 ? 2.0f : 1.5f);
            OVSetRouteGain(state.get(), r, 0.9f);
        }
        OVSetGain(state.get(), k % 3 ? 1.0f : 0.5f);
        OVSetDucking(state.get(), k % 5 ? 1.0f : 0.25f);
        OVSetPlaybackChannel(state.get(), std::uint32_t(k % 3));
        OVRender(state.get(), input.get(), output.get());
        OVRender(mono.get(), input.get(), monoOutput.get());
        OVRender(state.get(), nullptr, output.get());      // a fault
        OVRender(state.get(), faulty.get(), output.get()); // another fault
        EXPECT_GE(OVCallbackCount(state.get()), OVFaultCount(state.get()));
    }
    EXPECT_EQ(support::allocationCount(), before);
    // Two refused calls in each of 60 rounds.
    EXPECT_EQ(OVFaultCount(state.get()), 120u);
}

TEST(RenderAllocation, CreateStateReportsAFailedAllocationAsNull) {
    support::refuseNextNothrowAllocation();
    OVState* state = OVCreateState(1, 1, 48000);
    // A refusal still pending would mean that creation never used the nothrow allocation.
    EXPECT_FALSE(support::refusalPending()) << "no allocation was asked for";
    support::cancelRefusal();
    EXPECT_EQ(state, nullptr);
}

} // namespace
