// Multi-output: switching it on and off, choosing two to four devices, per-device levels, and end to end on
// the simulated world with real tap sessions: an application heard on three devices at their own levels,
// and the route warning of an offline device.
#include "model_fixture.h"

#include <limits>

namespace {

using modeltest::bookmark;
using modeltest::kMusic;
using modeltest::ModelTest;
using support::toneAmplitude;

constexpr UInt32 kFrames = 480; // 10 ms at 48 kHz: whole cycles of the 1 kHz tone
const char* const kTwoFirst = "请先勾选至少两个输出设备。";
const char* const kFourAtMost = "最多同时选择四个输出设备。";

// Leaves the third field, the levels, empty, so a test that compares whole settings also checks
// that no level was added on the way.
MultiOutputSettings multi(bool enabled, std::vector<std::string> devices) {
    return MultiOutputSettings{enabled, std::move(devices), {}};
}

class MultiOutput : public ModelTest {
  protected:
    // An inert model whose stored multi-output settings are `settings`.
    AppModel& withMulti(const MultiOutputSettings& settings) {
        // Keeps a model that already exists, so a reference a test took from start stays valid.
        // The preferences are replaced whole and the message cleared, so neither the settings nor
        // the refusal of an earlier case reaches the next.
        if (!model) start(false);
        Preferences p;
        p.advanced.emplace().multiOutput = settings;
        model->preferences = p;
        model->errorMessage = std::nullopt;
        return *model;
    }
    // Dereferences `advanced`, so it needs settings that have one: after withMulti, or after a
    // setter that has stored something.
    const MultiOutputSettings& stored() const { return model->preferences->advanced->multiOutput; }
};

TEST_F(MultiOutput, SwitchingOnNeedsTwoDevicesAndOffIsAlwaysAccepted) {
    AppModel& m = start(false);
    // With no `advanced` at all there are no chosen devices, and the refusal must not create an
    // empty one as a side effect.
    m.setMultiEnabled(true);
    EXPECT_EQ(m.errorMessage.get(), kTwoFirst);
    EXPECT_FALSE(m.preferences->advanced.has_value()) << "nothing is stored";

    withMulti(multi(false, {"audio:A"})).setMultiEnabled(true);
    EXPECT_EQ(m.errorMessage.get(), kTwoFirst);
    EXPECT_FALSE(stored().enabled);

    withMulti(multi(false, {"audio:A", "audio:B"})).setMultiEnabled(true);
    EXPECT_FALSE(m.errorMessage->has_value());
    EXPECT_TRUE(stored().enabled);

    withMulti(multi(true, {"audio:A"})).setMultiEnabled(false);
    EXPECT_FALSE(m.errorMessage->has_value());
    EXPECT_FALSE(stored().enabled);
}

TEST_F(MultiOutput, ChoosingDevicesKeepsTheirOrderRefusesAFifthAndSwitchesOffBelowTwo) {
    AppModel& m = start(false);
    int commits = 0;
    m.onInterfaceChanged = [&] { ++commits; };
    // `error` also fixes the expected number of commits: none when the choice is refused, one when
    // it is accepted.
    struct Case {
        const char* what;
        MultiOutputSettings before;
        std::string id;
        bool included;
        MultiOutputSettings after;
        std::optional<std::string> error;
    };
    const std::vector<std::string> four{"audio:A", "audio:B", "audio:C", "audio:D"};
    // Choosing removes an earlier entry and appends, so A, B, C with A chosen again becomes B, C,
    // A. The limit of four is tested against the list as it stands, so choosing A again out of A,
    // B, C, D is refused like a fifth device. A drop that leaves fewer than two switches
    // multi-output off, even where the id was not in the list: {A} without Z stays {A} but ends
    // disabled.
    const Case cases[] = {
        {"a first device", multi(false, {}), "audio:A", true, multi(false, {"audio:A"}), std::nullopt},
        {"a second does not switch on", multi(false, {"audio:A"}), "audio:B", true,
         multi(false, {"audio:A", "audio:B"}), std::nullopt},
        {"chosen again moves to the end", multi(true, {"audio:A", "audio:B", "audio:C"}), "audio:A", true,
         multi(true, {"audio:B", "audio:C", "audio:A"}), std::nullopt},
        {"a fifth", multi(true, four), "audio:E", true, multi(true, four), kFourAtMost},
        {"one of four again", multi(true, four), "audio:A", true, multi(true, four), kFourAtMost},
        {"dropping one of four", multi(true, four), "audio:B", false,
         multi(true, {"audio:A", "audio:C", "audio:D"}), std::nullopt},
        {"dropping below two", multi(true, {"audio:A", "audio:B"}), "audio:B", false,
         multi(false, {"audio:A"}), std::nullopt},
        {"dropping one not chosen", multi(true, {"audio:A"}), "audio:Z", false, multi(false, {"audio:A"}),
         std::nullopt},
    };
    for (const Case& c : cases) {
        withMulti(c.before);
        // Read after withMulti, so a notification caused by planting the settings is not counted
        // against setMultiDevice.
        const int before = commits;
        m.setMultiDevice(c.id, c.included);
        EXPECT_EQ(stored(), c.after) << c.what;
        EXPECT_EQ(m.errorMessage.get(), c.error) << c.what;
        EXPECT_EQ(commits, before + (c.error ? 0 : 1)) << c.what;
    }
}

TEST_F(MultiOutput, LevelsAreClampedAndKeptForDevicesThatAreNotChosen) {
    AppModel& m = withMulti(multi(true, {"audio:A", "audio:B"}));
    struct Case {
        std::string id;
        float value, stored;
    };
    // Levels are held to the range 0 to 1: 1.5 is stored as 1 and -0.2 as 0. Negative infinity
    // follows the same clamp to 0, while NaN, for which no ordering holds, has its own outcome, 1.
    // Z is not among the chosen devices, yet its 0.3 is stored.
    const Case cases[] = {{"audio:A", 0.4f, 0.4f},
                          {"audio:A", 1.5f, 1.0f},
                          {"audio:B", -0.2f, 0.0f},
                          {"audio:B", std::numeric_limits<float>::quiet_NaN(), 1.0f},
                          {"audio:B", -std::numeric_limits<float>::infinity(), 0.0f},
                          {"audio:Z", 0.3f, 0.3f}};
    for (const Case& c : cases) {
        m.setMultiVolume(c.id, c.value);
        EXPECT_FLOAT_EQ(stored().levels.at(c.id), c.stored) << c.id << " " << c.value;
    }
    m.setMultiDevice("audio:A", false);
    EXPECT_EQ(stored().levels.count("audio:A"), 1u) << "a dropped device keeps its level";
}

// Speakers (the default) and five more outputs, none with a volume control, all in the catalog.
platform::Scenario outputsWorld() {
    platform::Scenario scenario;
    scenario.devices = {support::outputDevice("BuiltInSpeakers")};
    for (const char* uid : {"DAC-A", "DAC-B", "DAC-C", "DAC-D", "DAC-E"})
        scenario.devices.push_back(support::outputDevice(uid, 2, fourcc("usb ")));
    scenario.processes = {support::player(612, support::tone(1000, -12), kMusic)};
    scenario.defaultOutput = "BuiltInSpeakers";
    return scenario;
}

class MultiOutputSound : public ModelTest {
  protected:
    explicit MultiOutputSound(platform::Scenario scenario = outputsWorld())
        : ModelTest(std::move(scenario)) {}
    ~MultiOutputSound() override {
        // The model must go before the check: its sessions hold Core Audio objects until it is
        // destroyed, and the base class would release it only after this body.
        model.reset();
        EXPECT_TRUE(support::nothingLeft(*world)) << "the model left Core Audio objects behind";
    }
    // Starts the model with real tap sessions in place of the fixture's fakes. The settings are
    // written first, because the model loads them as it starts, and the final pump runs the queued
    // work, so the music is already routed when a test first listens.
    AppModel& startWithTaps(float musicVolume) {
        Preferences p;
        DeviceListPreferences catalog;
        for (const char* uid : {"BuiltInSpeakers", "DAC-A", "DAC-B", "DAC-C", "DAC-D", "DAC-E"})
            catalog.devices.push_back(bookmark(uid, true, true));
        p.deviceList = catalog;
        p.apps[kMusic].volume = musicVolume;
        writeSettings(p);
        AppModel& m = start(true, AudioEngine::tapSessionFactory());
        pump();
        return m;
    }
    // A refresh whose sessions get rendered, and one more that reports them.
    void settle() {
        model->refresh(true);
        pump();
        world->runIOCycles(5, kFrames);
        model->refresh(true);
        pump();
    }
    // What each device plays of the music: its 1 kHz amplitude over 20 cycles after 30.
    std::map<std::string, double> heard(const std::vector<std::string>& uids) {
        // The first 30 cycles, 300 ms, let level and route changes run out before capture. All
        // captures are opened before the next 20, so the devices are measured over the same 200
        // ms, 200 whole periods of the tone.
        world->runIOCycles(30, kFrames);
        for (const std::string& uid : uids)
            world->startCapture(deviceID(uid));
        world->runIOCycles(20, kFrames);
        std::map<std::string, double> result;
        for (const std::string& uid : uids)
            result[uid] = toneAmplitude(world->takeCapture(deviceID(uid)), 0, 1000);
        return result;
    }

    // About 0.251, the amplitude 10^(-12/20). Expected values multiply it by the application's
    // volume and the device's level.
    const double peak = support::fromDB(-12);
    static constexpr double kTolerance = 1e-4;
};

TEST_F(MultiOutputSound, AnApplicationPlaysOnThreeDevicesAtTheirOwnLevels) {
    AppModel& m = startWithTaps(0.5f);
    const std::vector<std::string> all{"BuiltInSpeakers", "DAC-A", "DAC-B", "DAC-C", "DAC-D"};
    EXPECT_NEAR(heard(all)["BuiltInSpeakers"], 0.5 * peak, kTolerance) << "the default output alone";

    // Devices come first: setMultiEnabled would refuse with fewer than two. Their order here also
    // becomes the stored order.
    for (const char* id : {"audio:DAC-A", "audio:DAC-B", "audio:DAC-C"})
        m.setMultiDevice(id, true);
    m.setMultiVolume("audio:DAC-A", 0.2f);
    m.setMultiVolume("audio:DAC-B", 0.6f);
    m.setMultiEnabled(true);
    ASSERT_FALSE(m.errorMessage->has_value());
    pump();
    std::map<std::string, double> played = heard(all);
    // The two levels multiply: 0.5 x 0.2 x 0.251 is about 0.025 on DAC-A, and three times that on
    // DAC-B.
    EXPECT_NEAR(played["DAC-A"], 0.5 * 0.2 * peak, kTolerance);
    EXPECT_NEAR(played["DAC-B"], 0.5 * 0.6 * peak, kTolerance);
    EXPECT_NEAR(played["DAC-C"], 0.5 * peak, kTolerance) << "no level stored: full";
    EXPECT_NEAR(played["BuiltInSpeakers"], 0, kTolerance) << "the default output is not one of them";
    EXPECT_NEAR(played["DAC-D"], 0, kTolerance);
    m.refresh(true);
    pump();
    EXPECT_EQ(m.statuses->at(kMusic).message, "3 个输出设备");

    // A level change is heard at once; a fourth device is accepted, a fifth refused with the message.
    m.setMultiVolume("audio:DAC-C", 0.3f);
    m.setMultiDevice("audio:DAC-D", true);
    m.setMultiDevice("audio:DAC-E", true);
    EXPECT_EQ(m.errorMessage.get(), kFourAtMost);
    EXPECT_EQ(m.preferences->advanced->multiOutput.devices.size(), 4u);
    pump();
    played = heard({"DAC-C", "DAC-D", "DAC-E"});
    EXPECT_NEAR(played["DAC-C"], 0.5 * 0.3 * peak, kTolerance);
    EXPECT_NEAR(played["DAC-D"], 0.5 * peak, kTolerance);
    EXPECT_NEAR(played["DAC-E"], 0, kTolerance);

    // Off again: the default output alone.
    m.setMultiEnabled(false);
    pump();
    played = heard(all);
    EXPECT_NEAR(played["BuiltInSpeakers"], 0.5 * peak, kTolerance);
    EXPECT_NEAR(played["DAC-A"], 0, kTolerance);
}

TEST_F(MultiOutputSound, AnOfflineDeviceGivesTheRouteWarningAndTheOthersPlayOn) {
    AppModel& m = startWithTaps(1.0f);
    for (const char* id : {"audio:DAC-A", "audio:DAC-B"})
        m.setMultiDevice(id, true);
    m.setMultiEnabled(true);
    pump();
    EXPECT_FALSE(m.statuses->at(kMusic).routeWarning.has_value());

    // Kept now because restoreDevice takes the id, and DAC-B is no longer in the world when it is
    // wanted.
    const AudioObjectID b = deviceID("DAC-B");
    world->removeDevice(b);
    settle();
    const AppAudioStatus status = m.statuses->at(kMusic);
    EXPECT_EQ(status.routeWarning, "部分多输出设备离线");
    EXPECT_TRUE(status.active);
    EXPECT_NEAR(heard({"DAC-A"})["DAC-A"], peak, kTolerance);

    // Both offline: silent, with the other warning, rather than bursting out of the default output.
    world->removeDevice(deviceID("DAC-A"));
    settle();
    EXPECT_EQ(m.statuses->at(kMusic).routeWarning, "多输出设备均离线 · 暂时静音");
    EXPECT_NEAR(heard({"BuiltInSpeakers"})["BuiltInSpeakers"], 0, kTolerance);

    // DAC-A stays away, so the warning goes back from all offline to some offline, and DAC-B
    // resumes at full level without multi-output being switched again.
    world->restoreDevice(b);
    settle();
    EXPECT_EQ(m.statuses->at(kMusic).routeWarning, "部分多输出设备离线");
    EXPECT_NEAR(heard({"DAC-B"})["DAC-B"], peak, kTolerance);
}

// The same with DAC-B at 44.1 kHz: an aggregate with it and DAC-A runs at its master's rate.
platform::Scenario mixedRatesWorld() {
    platform::Scenario scenario = outputsWorld();
    for (platform::DeviceSpec& device : scenario.devices)
        if (device.uid == "DAC-B") device.sampleRate = 44100;
    return scenario;
}

class MixedRateSound : public MultiOutputSound {
  protected:
    MixedRateSound() : MultiOutputSound(mixedRatesWorld()) {}
};

// A member at another rate than the master's is resampled to its own: each device plays the tone at its
// pitch and level, without gaps (the RMS of a whole sine), whichever of the two is the master.
TEST_F(MixedRateSound, EachDevicePlaysTheMusicAtItsOwnRateWhicheverIsTheMaster) {
    AppModel& m = startWithTaps(1.0f);
    for (const char* id : {"audio:DAC-A", "audio:DAC-B"})
        m.setMultiDevice(id, true);
    m.setMultiEnabled(true);
    for (const char* master : {"DAC-A", "DAC-B"}) {
        // The list carries over from the first pass, A then B. Choosing A again moves it behind B,
        // which makes B first and so the master in the second pass.
        if (std::string(master) == "DAC-B") m.setMultiDevice("audio:DAC-A", true); // to the end: B first
        pump();
        ASSERT_EQ(m.preferences->advanced->multiOutput.devices.front(), std::string("audio:") + master);
        world->runIOCycles(30, kFrames);
        for (const char* uid : {"DAC-A", "DAC-B"})
            world->startCapture(deviceID(uid));
        world->runIOCycles(20, kFrames);
        for (const char* uid : {"DAC-A", "DAC-B"}) {
            const platform::Capture capture = world->takeCapture(deviceID(uid));
            // Twenty cycles of 10 ms with two channels: 2 x 20 x 48000 / 100 = 19200 samples on
            // DAC-A, and 17640 at 44100 on DAC-B, whichever leads. A device run at its partner's
            // rate would return the other count.
            EXPECT_EQ(capture.samples.size(), 2 * std::size_t(20 * capture.sampleRate / 100))
                << uid << " (master " << master << "): 0.2 s at its rate";
            EXPECT_NEAR(toneAmplitude(capture, 0, 1000), peak, 1e-3) << uid << " (master " << master << ")";
            // The amplitude looks at 1 kHz alone; the RMS takes in the whole signal, so dropouts
            // or added noise show here too. A whole sine gives 0.251 / 1.414, about 0.178.
            EXPECT_NEAR(support::captureRMS(capture, 0), peak / std::sqrt(2.0), 1e-3)
                << uid << " (master " << master << ")";
        }
    }
}

} // namespace
