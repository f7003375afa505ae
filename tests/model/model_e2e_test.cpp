// End to end with real tap sessions on the simulated world: the settings' application volume is what the
// default output plays after the first refresh.
#include "model_fixture.h"

#include <cmath>

namespace {

using modeltest::kMusic;
using modeltest::ModelTest;

platform::Scenario quietWorld() {
    platform::Scenario scenario;
    scenario.devices = {support::outputDevice("BuiltInSpeakers")};
    scenario.processes = {support::player(612, support::tone(1000, -12), kMusic)};
    scenario.defaultOutput = "BuiltInSpeakers";
    return scenario;
}

class ModelSound : public ModelTest {
  protected:
    ModelSound() : ModelTest(quietWorld()) {}
    ~ModelSound() override {
        model.reset();
        EXPECT_TRUE(support::nothingLeft(*world)) << "the model left Core Audio objects behind";
    }
    double playedRMS() { return support::captureRMS(settledCapture("BuiltInSpeakers"), 0); }
};

TEST_F(ModelSound, AnApplicationAtThreeTenthsPlaysAtThreeTenthsAfterTheFirstRefresh) {
    const double tone = support::fromDB(-12) / std::sqrt(2.0);
    EXPECT_NEAR(playedRMS(), tone, 1e-4) << "untouched before the model runs";

    Preferences stored;
    stored.apps[kMusic].volume = 0.3f;
    writeSettings(stored);
    start(true, AudioEngine::tapSessionFactory());
    pump(); // the engine queue runs the first refresh's request
    EXPECT_EQ(world->taps().size(), 1u);
    EXPECT_NEAR(playedRMS(), 0.3 * tone, 1e-4);

    model->shutdown();
    EXPECT_TRUE(world->taps().empty());
    EXPECT_NEAR(playedRMS(), tone, 1e-4) << "its own sound is back after shutdown";
}

} // namespace
