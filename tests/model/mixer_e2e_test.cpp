// The mixer end to end: real tap sessions on the simulated world, measured on what the devices play. Three
// processes play tones of their own frequency (music 1 kHz, browser 2 kHz, the system sound service 3 kHz),
// so each one's level on a device is the amplitude of its frequency in the capture.
#include "model_fixture.h"

#include <algorithm>

namespace {

using modeltest::bookmark;
using modeltest::kMusic;
using modeltest::ModelTest;

constexpr const char* kBrowser = "com.example.browser";
constexpr double kTone = 0.25118864315095801; // -12 dBFS peak

platform::Scenario mixerWorld() {
    platform::Scenario scenario;
    scenario.devices = {support::outputDevice("BuiltInSpeakers"),
                        support::outputDevice("USB-DAC", 2, fourcc("usb "))};
    platform::ProcessSpec service = support::player(90, support::tone(3000, -12));
    // The solo test looks this process up as "process:" plus this path, so both strings must
    // change together.
    service.executable = "/System/Library/CoreServices/SystemSoundServer";
    scenario.processes = {support::player(612, support::tone(1000, -12), kMusic),
                          support::player(640, support::tone(2000, -12), kBrowser), service};
    scenario.defaultOutput = "BuiltInSpeakers";
    return scenario;
}

struct Played {
    platform::Capture capture;
    double at(double frequency, UInt32 channel = 0) const {
        return support::toneAmplitude(capture, channel, frequency);
    }
};

class MixerSound : public ModelTest {
  protected:
    MixerSound() : ModelTest(mixerWorld()) {}
    ~MixerSound() override {
        // This destructor runs before the one of ModelTest, so the model has to go here for the
        // check to see the world after its teardown. The reset in the base class then finds an
        // empty pointer and does nothing.
        model.reset();
        EXPECT_TRUE(support::nothingLeft(*world)) << "the model left Core Audio objects behind";
    }

    AppModel& startWithCatalog() {
        Preferences stored;
        DeviceListPreferences catalog;
        catalog.devices = {bookmark("BuiltInSpeakers", true, true), bookmark("USB-DAC", true, true)};
        stored.deviceList = catalog;
        // The settings are written before the model is built because it loads them from that file.
        // The bookmark ids come out as "audio:" plus the UID, which is how the tests name an
        // output.
        writeSettings(stored);
        AppModel& m = start(true, AudioEngine::tapSessionFactory());
        pump();
        return m;
    }
    // What the device plays once the engine queue has run and the ramps have settled.
    Played play(const std::string& uid) {
        // The engine works on a queue, so a capture without this pump could still hear the
        // previous routing. The 0.5 s captured afterwards holds 500, 1000 and 1500 whole cycles of
        // the three tones, which keeps one tone out of another's measured level.
        pump();
        return {settledCapture(uid)};
    }
};

TEST_F(MixerSound, TheVolumeSliderSetsWhatTheSpeakersPlayAndMuteSilencesIt) {
    AppModel& m = startWithCatalog();
    EXPECT_NEAR(play("BuiltInSpeakers").at(1000), kTone, 1e-3) << "untouched";
    m.setAppVolume(kMusic, 0.3f);
    Played played = play("BuiltInSpeakers");
    EXPECT_NEAR(played.at(1000), 0.3 * kTone, 1e-3);
    EXPECT_NEAR(played.at(2000), kTone, 1e-3) << "the browser is not affected";
    m.setAppVolume(kMusic, 1.7f);
    EXPECT_NEAR(play("BuiltInSpeakers").at(1000), kTone, 1e-3) << "clamped to full volume";
    m.toggleAppMute(kMusic);
    played = play("BuiltInSpeakers");
    EXPECT_LT(played.at(1000), 1e-5);
    EXPECT_NEAR(played.at(2000), kTone, 1e-3);
    m.toggleAppMute(kMusic);
    EXPECT_NEAR(play("BuiltInSpeakers").at(1000), kTone, 1e-3);
}

TEST_F(MixerSound, SoloSilencesEveryOtherApplicationAndNoLevelTouchesASystemService) {
    AppModel& m = startWithCatalog();
    const std::string service = "process:/System/Library/CoreServices/SystemSoundServer";
    // Asserted first because an id that matched no application would also leave the 3 kHz tone
    // untouched, and the volume check below would pass for the wrong reason.
    ASSERT_TRUE(std::any_of(m.apps->begin(), m.apps->end(),
                            [&](const AudioApp& app) { return app.id == service && app.isSystemService; }));
    m.setAppVolume(service, 0.2f);
    EXPECT_NEAR(play("BuiltInSpeakers").at(3000), kTone, 1e-3) << "a system service keeps its own level";

    m.toggleSolo(kMusic);
    Played played = play("BuiltInSpeakers");
    EXPECT_NEAR(played.at(1000), kTone, 1e-3);
    EXPECT_LT(played.at(2000), 1e-5);
    // The route policy's rule: every application but the soloed one plays at 0, services included.
    EXPECT_LT(played.at(3000), 1e-5);
    m.toggleSolo(kMusic);
    played = play("BuiltInSpeakers");
    EXPECT_NEAR(played.at(1000), kTone, 1e-3);
    EXPECT_NEAR(played.at(2000), kTone, 1e-3);
}

TEST_F(MixerSound, TheLeftEarPlaysOnlyOnTheLeftChannel) {
    AppModel& m = startWithCatalog();
    m.setPlaybackChannel(PlaybackChannel::left, kMusic);
    Played played = play("BuiltInSpeakers");
    EXPECT_NEAR(played.at(1000, 0), kTone, 1e-3);
    EXPECT_LT(played.at(1000, 1), 1e-5);
    EXPECT_NEAR(played.at(2000, 1), kTone, 1e-3) << "the browser keeps both ears";
    m.setPlaybackChannel(PlaybackChannel::stereo, kMusic);
    EXPECT_NEAR(play("BuiltInSpeakers").at(1000, 1), kTone, 1e-3);
}

TEST_F(MixerSound, AnOwnOutputPlaysOnItsDeviceAndWhileOfflineIsSilentOrFollowsTheSystem) {
    AppModel& m = startWithCatalog();
    // The music has to move, not play twice: the DAC carries the 1 kHz tone while the speakers
    // lose it and keep the browser's 2 kHz.
    m.setAppOutput(kMusic, "audio:USB-DAC");
    EXPECT_EQ(m.appRoutePresentation(kMusic), (AppRoutePresentation{"USB-DAC", std::nullopt}));
    EXPECT_NEAR(play("USB-DAC").at(1000), kTone, 1e-3);
    Played speakers = play("BuiltInSpeakers");
    EXPECT_LT(speakers.at(1000), 1e-5);
    EXPECT_NEAR(speakers.at(2000), kTone, 1e-3);

    // The stored choice outlives the device, so the label still names it. Without the fallback the
    // music must not jump to the speakers; once the fallback is on, the same stored choice plays
    // there.
    world->removeDevice(deviceID("USB-DAC"));
    m.refresh(true);
    EXPECT_EQ(m.appRoutePresentation(kMusic), (AppRoutePresentation{"USB-DAC", "指定输出离线 · 暂时静音"}));
    speakers = play("BuiltInSpeakers");
    EXPECT_LT(speakers.at(1000), 1e-5) << "kept silent while its own output is away";
    EXPECT_NEAR(speakers.at(2000), kTone, 1e-3);

    m.setAppFallback(kMusic, true);
    EXPECT_EQ(m.appRoutePresentation(kMusic), (AppRoutePresentation{"USB-DAC", "指定输出离线 · 跟随系统"}));
    EXPECT_NEAR(play("BuiltInSpeakers").at(1000), kTone, 1e-3) << "plays on the system output";
}

TEST_F(MixerSound, BoostDoublesAQuietApplicationAndTheLimiterKeepsALoudOneBelowFullScale) {
    AppModel& m = startWithCatalog();
    // The music alone, so that the sum of three boosted tones does not clip the speakers.
    world->setProcessRunning(world->processWithPID(640), false, false);
    world->setProcessRunning(world->processWithPID(90), false, false);
    m.toggleBoost("audio:BuiltInSpeakers");
    EXPECT_NEAR(play("BuiltInSpeakers").at(1000), 2 * kTone, 2e-3);

    // A tone at -3 dB peaks at 0.708, which doubled would be 1.416. The bounds below accept only a
    // peak between 0.85 and 1: boosted, yet held back by the limiter.
    world->setProcessSignal(world->processWithPID(612), support::tone(1000, -3));
    const auto peak = [&] {
        pump();
        world->runIOCycles(100, 480);
        // The levels are reset after 1 s of settling, so the peak and the clip count cover only
        // the 0.5 s that follow and not the change from one gain to the next.
        world->resetLevels();
        world->runIOCycles(50, 480);
        return world->levels(deviceID("BuiltInSpeakers"));
    };
    const platform::DeviceLevels boosted = peak();
    EXPECT_EQ(boosted.clipped, 0u);
    EXPECT_GT(boosted.peak[0], 0.85f) << "louder than unboosted (0.71)";
    EXPECT_LT(boosted.peak[0], 1.0f);

    m.toggleBoost("audio:BuiltInSpeakers");
    EXPECT_NEAR(peak().peak[0], support::fromDB(-3), 0.01);
}

} // namespace
