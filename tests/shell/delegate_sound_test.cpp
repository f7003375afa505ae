// The delegate-level sound helper: with the launched delegate's own engine, what the default output plays
// follows a model operation, and what another device plays is told apart.
#include "delegate_fixture.h"
#include "delegate_sound.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kHeadphones = "BuiltInHeadphoneOutputDevice";
constexpr const char* kMusic = "com.apple.Music";

class DelegateSoundTest : public shelltest::LaunchedDelegateFixture {
  protected:
    DelegateSoundTest() : LaunchedDelegateFixture("delegate-sound") {}
    shelltest::DelegateSound sound{world, time};
};

TEST_F(DelegateSoundTest, TheDefaultOutputPlaysTheMusicsToneAtItsLevelAndFollowsTheModel) {
    const shelltest::Heard before = sound.heard(kHeadphones);
    ASSERT_EQ(before.capture.channels, 2u);
    ASSERT_EQ(before.capture.samples.size(), 2u * 24000u);
    // The music's 440 Hz at 0.25 through the headphones' volume of 0.35, on both channels.
    EXPECT_NEAR(before.tone(440), 0.25 * 0.35, 2e-3);
    EXPECT_NEAR(before.tone(440, 1), 0.25 * 0.35, 2e-3);
    EXPECT_NEAR(before.toneDB(440), support::toDB(0.25 * 0.35), 0.2);
    EXPECT_LT(before.tone(1000), 2e-3) << "no tone where none plays";

    delegate->model->setAppVolume(kMusic, 0.5f);
    const shelltest::Heard halved = sound.heard(kHeadphones);
    EXPECT_NEAR(halved.tone(440), 0.5 * before.tone(440), 2e-3);
    EXPECT_NEAR(halved.tone(300), before.tone(300), 2e-3) << "the meeting is not affected";

    delegate->model->toggleAppMute(kMusic);
    EXPECT_LT(sound.heard(kHeadphones).toneDB(440), -60);
    // The speakers play nothing of it; an unknown device gives an empty capture.
    EXPECT_LT(sound.heard("BuiltInSpeakerDevice").tone(440), 1e-5);
    EXPECT_TRUE(sound.heard("no-such-device").capture.samples.empty());
}

} // namespace
