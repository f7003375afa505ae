// A render state that cannot be allocated fails the build with its message and leaves nothing behind. This
// test program's counting allocator refuses the next no-throw allocation of a render state.
#include "audio/audio_failure.h"
#include "audio/tap_session.h"
#include "engine/ov_state.h"
#include "support/counting_allocator.h"
#include "tap_session_fixture.h"

#include <gtest/gtest.h>

namespace {

class StateAllocation : public taptest::TapSessionTest {};

TEST_F(StateAllocation, ARefusedRenderStateFailsTheBuild) {
    support::refuseNextNothrowAllocation(sizeof(OVState));
    try {
        TapSession session(app, {route("a", speakers)}, 1.0f, "sig", PlaybackChannel::stereo);
        ADD_FAILURE() << "built";
    } catch (const AudioFailure& f) {
        EXPECT_EQ(f.message, "音频缓冲初始化失败。");
        EXPECT_FALSE(f.allowsAutomaticRetry);
    }
    EXPECT_FALSE(support::refusalPending()) << "the render state was asked for";
    support::cancelRefusal();
    EXPECT_TRUE(support::nothingLeft(*world));
    play(10, 0);
    EXPECT_NEAR(world->levels(speakers).rms[0], toneRMS(), 1e-5);
}

} // namespace
