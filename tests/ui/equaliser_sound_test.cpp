// Drawn and heard agree: with a preset chosen and a band moved through the editor's state, tones from an
// application played through its tap are measured on the simulated device, after the engine's glide, at
// the level the response graph draws for them (ten-band with its compensation, five-band with its
// headroom, at 48 kHz and 44.1 kHz); switched off, they play at their own level.
#include "equaliser_levels.h"
#include "model/model_fixture.h"
#include "ui/equaliser/equalizer_editor_state.h"
#include "ui/equaliser/equalizer_presets.h"
#include "ui/equaliser/equalizer_response.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using ui::EqualizerEditorState;
using ui::EqualizerResponse;

constexpr double kToneDB = -24;

platform::Scenario soundWorld(double rate) {
    platform::Scenario scenario = modeltest::modelWorld();
    platform::DeviceSpec speakers = support::outputDevice("BuiltInSpeakers", 2, fourcc("bltn"), rate);
    speakers.name = "MacBook Pro 扬声器";
    scenario.devices[0] = speakers;
    scenario.processes = {support::player(612, support::tone(1000, kToneDB), modeltest::kMusic)};
    return scenario;
}

class EqualiserSoundTest : public modeltest::ModelTest, public ::testing::WithParamInterface<double> {
  protected:
    EqualiserSoundTest() : ModelTest(soundWorld(GetParam())) {}

    void SetUp() override {
        start(true, AudioEngine::tapSessionFactory());
        pump();
    }
    // The level change (dB) the speakers play a tone with.
    double heard(double frequency) {
        world->setProcessSignal(world->processWithPID(612), support::tone(frequency, kToneDB));
        pump();
        const platform::Capture capture = settledCapture("BuiltInSpeakers");
        return support::toDB(support::toneAmplitude(capture, 0, frequency)) - kToneDB;
    }
    void expectHeardAsDrawn(const DeviceEQ& eq, const char* what) {
        const double rate = GetParam();
        model->setEQ("audio:BuiltInSpeakers", eq);
        double lowest = 0, highest = 0;
        for (double f : {31.0, 62.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0}) {
            const double level = heard(f);
            EXPECT_NEAR(level, equalisertest::drawnLevel(eq, f, rate), 0.2)
                << what << " at " << f << " Hz, " << rate << " Hz";
            lowest = std::min(lowest, level);
            highest = std::max(highest, level);
        }
        // The setting is audible (none of it is lost on the way), except when off.
        if (eq.enabled)
            EXPECT_GT(highest - lowest, 3) << what;
        else
            EXPECT_LT(highest - lowest, 0.05) << what;
    }
};

TEST_P(EqualiserSoundTest, TonesPlayAtThePlottedLevel) {
    const EqualizerEditorState fresh{"audio:BuiltInSpeakers", true, EqualizerEditorState::fallback()};
    const EqualizerPreset& bass = EqualizerPreset::builtIn()[4];
    EqualizerEditorState state = fresh;
    state.eq = ui::EqualizerPresets::chosen(bass, fresh.eq);
    state.eq = state.withSliderBand(6, 6); // a band dragged to +6 dB
    expectHeardAsDrawn(state.eq, "ten-band");

    DeviceEQ five;
    five.enabled = true;
    state.eq = ui::EqualizerPresets::chosen(ui::EqualizerPresets::fiveBand()[1], five);
    state.eq = state.withSliderBand(3, -4);
    expectHeardAsDrawn(state.eq, "five-band");

    // Switched off: the tones' own level and the flat line.
    state.eq = state.withEnabled(false);
    expectHeardAsDrawn(state.eq, "off");
    EXPECT_EQ(EqualizerResponse::make(state.eq, GetParam()).values, std::vector<double>(241, 0.0));
}

INSTANTIATE_TEST_SUITE_P(Rates, EqualiserSoundTest, ::testing::Values(48000.0, 44100.0));

} // namespace
