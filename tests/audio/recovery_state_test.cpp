// The recovery state's retry schedule, stall detection and stability reset, on explicit uptimes.
#include "audio/audio_recovery_state.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// The state the engine leaves after a successful build at uptime `at`.
AudioRecoveryState built(double at) {
    // Starts from a fresh state and adds the baseline that later observations are compared with.
    // Retry count, failure and stable window stay as fresh() leaves them.
    AudioRecoveryState s = AudioRecoveryState::fresh("sig");
    // With a baseline of 0, the first count above zero already counts as progress.
    s.lastCallbacks = 0;
    s.lastProgressAt = at;
    s.lastObservationAt = at;
    return s;
}

// ---- Failures and the retry schedule ----

TEST(AudioRecoveryStateFailures, FreshStateHasOnlyTheSignature) {
    AudioRecoveryState s = AudioRecoveryState::fresh("[1]:k");
    // Compared with a default-constructed state, so a field that fresh() sets besides the
    // signature would fail the test.
    AudioRecoveryState expected;
    expected.signature = "[1]:k";
    EXPECT_EQ(s, expected);
}

TEST(AudioRecoveryStateFailures, RetryableFailuresAreScheduledAfterTwoFiveAndTenSecondsThenNoMore) {
    AudioRecoveryState s = AudioRecoveryState::fresh("sig");
    // Failure times and the retry times they give: failure + 2, + 5, + 10, then none.
    struct Step {
        double at;
        std::optional<double> retryAt;
        int scheduled;
    };
    // One state runs through all four steps, each failure falling exactly on the retry time before
    // it. The fourth failure clears the retry time and leaves the count at 3.
    for (Step step : {Step{100, 102, 1}, Step{102, 107, 2}, Step{107, 117, 3}, Step{117, std::nullopt, 3}}) {
        s.recordFailure("输出设备尚未准备就绪。", true, step.at);
        EXPECT_EQ(s.failureMessage, "输出设备尚未准备就绪。");
        EXPECT_EQ(s.retryAt, step.retryAt) << "failure at " << step.at;
        EXPECT_EQ(s.scheduledRetries, step.scheduled) << "failure at " << step.at;
    }
}

TEST(AudioRecoveryStateFailures, NonRetryableFailureSchedulesNothingAndKeepsTheCount) {
    AudioRecoveryState s = AudioRecoveryState::fresh("sig");
    s.recordFailure("a", true, 0);
    s.recordFailure("b", true, 2);
    // The failure at 2 s had set a retry for 2 + 5 = 7 s. This one clears it, but the two retries
    // already scheduled stay counted.
    s.recordFailure("音频缓冲布局不匹配，已停止本次音频处理。", false, 7);
    EXPECT_EQ(s.failureMessage, "音频缓冲布局不匹配，已停止本次音频处理。");
    EXPECT_FALSE(s.retryAt);
    EXPECT_EQ(s.scheduledRetries, 2);
}

TEST(AudioRecoveryStateFailures, FailureClearsObservedProgress) {
    AudioRecoveryState s = built(0);
    s.callbacksStalled(10, true, 1);
    s.callbacksStalled(20, true, 2);
    // Makes sure there is a stable window to clear; without it the checks below could pass on
    // fields that were empty all along.
    ASSERT_TRUE(s.stableSince);
    s.recordFailure("x", true, 3);
    EXPECT_FALSE(s.lastCallbacks);
    EXPECT_FALSE(s.lastProgressAt);
    EXPECT_FALSE(s.lastObservationAt);
    EXPECT_FALSE(s.stableSince);
}

TEST(AudioRecoveryStateFailures, ResetKeepsOnlyTheSignatureAndEarnsFreshRetries) {
    AudioRecoveryState s = built(0);
    s.callbacksStalled(5, true, 1);
    // Four failures use up the three retries, so the state is exhausted before the reset.
    for (double t : {2.0, 4.0, 9.0, 19.0})
        s.recordFailure("x", true, t);
    s.reset();
    EXPECT_EQ(s, AudioRecoveryState::fresh("sig"));
    s.recordFailure("x", true, 30);
    // 30 + 2 = 32: the schedule starts again at its shortest delay.
    EXPECT_EQ(s.retryAt, 32.0);
}

// ---- Stalls ----

class AudioRecoveryStateStall : public ::testing::Test {
  protected:
    // Progress seen at 0 s: the count grew from 0 to 100.
    void SetUp() override { ASSERT_FALSE(s.callbacksStalled(100, true, 0)); }
    // The member is built before SetUp runs. Its baseline at -1 s lies before the first
    // observation at 0 s, which then sets the progress clock to 0.
    AudioRecoveryState s = built(-1);
};

TEST_F(AudioRecoveryStateStall, SameCountForFifteenSecondsIsAStall) {
    EXPECT_FALSE(s.callbacksStalled(100, true, 5));
    EXPECT_FALSE(s.callbacksStalled(100, true, 10));
    // The limit is inclusive: 15 - 0 = 15 seconds without growth is already a stall.
    EXPECT_TRUE(s.callbacksStalled(100, true, 15));
}

TEST_F(AudioRecoveryStateStall, JustUnderFifteenSecondsIsNot) {
    EXPECT_FALSE(s.callbacksStalled(100, true, 5));
    EXPECT_FALSE(s.callbacksStalled(100, true, 14.9));
}

TEST_F(AudioRecoveryStateStall, ProgressRestartsTheStallClock) {
    EXPECT_FALSE(s.callbacksStalled(100, true, 10));
    // Growth by a single callback is enough to move the clock to 12 s: 26 - 12 = 14 is no stall,
    // 27 - 12 = 15 is.
    EXPECT_FALSE(s.callbacksStalled(101, true, 12));
    EXPECT_FALSE(s.callbacksStalled(101, true, 26));
    EXPECT_TRUE(s.callbacksStalled(101, true, 27));
}

TEST_F(AudioRecoveryStateStall, SilentApplicationNeverStalls) {
    // The count stays at 100 for 60 seconds, four times the limit, yet silence alone keeps it from
    // being a stall.
    for (double t = 0; t <= 60; t += 5)
        EXPECT_FALSE(s.callbacksStalled(100, false, t)) << t;
}

TEST_F(AudioRecoveryStateStall, BecomingAudibleRestartsTheProgressClock) {
    EXPECT_FALSE(s.callbacksStalled(100, false, 30));
    // Audible again at 40 s with no growth: the clock starts there, so 54 s is no stall and 55 s is.
    EXPECT_FALSE(s.callbacksStalled(100, true, 40));
    EXPECT_FALSE(s.callbacksStalled(100, true, 54));
    EXPECT_TRUE(s.callbacksStalled(100, true, 55));
}

TEST_F(AudioRecoveryStateStall, CountGoingBackIsNoProgress) {
    EXPECT_FALSE(s.callbacksStalled(50, true, 8));
    // The clock still stands at 0 s, so 15 s is a stall. Had the drop to 50 at 8 s counted as
    // progress, only 7 seconds would have passed.
    EXPECT_TRUE(s.callbacksStalled(50, true, 15));
}

// ---- Stable periods ----

TEST(AudioRecoveryStateStability, SteadyGrowthForFifteenSecondsEarnsFreshRetries) {
    AudioRecoveryState s = built(-1);
    s.scheduledRetries = 3;
    EXPECT_FALSE(s.callbacksStalled(100, true, 0));
    EXPECT_EQ(s.stableSince, 0.0);
    EXPECT_FALSE(s.callbacksStalled(200, true, 10));
    EXPECT_EQ(s.stableSince, 0.0);
    EXPECT_EQ(s.scheduledRetries, 3);
    // The window opened at 0 s, so at 10 s it is too short and at 20 s it is long enough to clear
    // the retries. Its start stays at 0 s afterwards.
    EXPECT_FALSE(s.callbacksStalled(300, true, 20));
    EXPECT_EQ(s.scheduledRetries, 0);
    EXPECT_EQ(s.stableSince, 0.0);
}

TEST(AudioRecoveryStateStability, GapInObservationRestartsTheStableWindow) {
    AudioRecoveryState s = built(-1);
    s.scheduledRetries = 2;
    s.callbacksStalled(100, true, 0);
    // The count grew, but 20 seconds without an observation prove nothing about the time between,
    // so the window starts anew at 20 s and the retries stay used. The 10-second gaps in the test
    // above are accepted.
    s.callbacksStalled(200, true, 20);
    EXPECT_EQ(s.stableSince, 20.0);
    EXPECT_EQ(s.scheduledRetries, 2);
}

TEST(AudioRecoveryStateStability, AnObservationWithoutGrowthEndsTheStableWindow) {
    AudioRecoveryState s = built(-1);
    s.scheduledRetries = 1;
    s.callbacksStalled(100, true, 0);
    s.callbacksStalled(100, true, 5);
    EXPECT_FALSE(s.stableSince);
    s.callbacksStalled(200, true, 10);
    // The new window began at 10 s: 20 - 10 = 10 is too short, and 25 - 10 = 15 then clears the
    // retries.
    s.callbacksStalled(300, true, 20);
    EXPECT_EQ(s.stableSince, 10.0);
    EXPECT_EQ(s.scheduledRetries, 1);
    s.callbacksStalled(400, true, 25);
    EXPECT_EQ(s.scheduledRetries, 0);
}

TEST(AudioRecoveryStateStability, SilenceEndsTheStableWindow) {
    AudioRecoveryState s = built(-1);
    s.callbacksStalled(100, true, 0);
    // The count grows here, but silence outweighs it: the window and the progress clock are
    // dropped, while the count and the observation time are still taken over as the baseline for
    // the next call.
    s.callbacksStalled(200, false, 5);
    EXPECT_FALSE(s.stableSince);
    EXPECT_FALSE(s.lastProgressAt);
    EXPECT_EQ(s.lastCallbacks, 200u);
    EXPECT_EQ(s.lastObservationAt, 5.0);
}

} // namespace
