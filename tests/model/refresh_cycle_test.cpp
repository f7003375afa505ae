// The refresh cycle on the simulated world: the 1.5 s timer, what each refresh reads, one engine request
// per refresh, and the request's fields.
#include "model_fixture.h"

namespace {

using modeltest::bookmark;
using modeltest::kMusic;
using modeltest::ModelTest;

TEST_F(ModelTest, AHeadlessModelRefreshesEveryOneAndAHalfSecondsWithOneEngineRequestEach) {
    AppModel& m = start();
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.5f);
    EXPECT_TRUE(m.volumeSupported.get());
    EXPECT_TRUE(m.muteSupported.get());
    EXPECT_FALSE(m.systemMuted.get());
    ASSERT_TRUE(m.inputVolume->has_value());
    EXPECT_FLOAT_EQ(**m.inputVolume, 0.7f);
    EXPECT_TRUE(m.inputMuteSupported.get()) << "a readable volume makes the input mutable";

    // What start reads has reached the model by now, yet no request is recorded before the first
    // tick at 1.5 s. Six more seconds bring ticks at 3.0, 4.5, 6.0 and 7.5, hence five in all.
    advance(1.49);
    EXPECT_TRUE(requests.empty());
    advance(0.01);
    EXPECT_EQ(requests.size(), 1u);
    advance(6);
    EXPECT_EQ(requests.size(), 5u);

    // A change in the world is read at the next tick.
    world->setValue(deviceID("BuiltInSpeakers"), {fourcc("volm"), kAudioObjectPropertyScopeOutput, 0},
                    platform::PropertyValue(Float32(0.25f)));
    AudioObjectID radio =
        world->addProcess(support::player(700, support::tone(500, -12), "com.example.radio"));
    ASSERT_NE(radio, 0u);
    advance(1.5);
    EXPECT_EQ(requests.size(), 6u);
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.25f);
    ASSERT_EQ(m.apps->size(), 2u);
    // The request is built after the application list is read in the same refresh, so the new
    // process is in it without waiting another tick.
    EXPECT_EQ(requests.back().apps, m.apps.get());
}

TEST_F(ModelTest, NoDefaultOutputKeepsTheVolumeAndClearsWhatDependsOnIt) {
    AppModel& m = start();
    // Both output devices go, since with one left the system could choose it as the new default.
    world->removeDevice(deviceID("BuiltInSpeakers"));
    world->removeDevice(deviceID("USB-Headset"));
    m.refresh(true);
    EXPECT_FALSE(m.output().has_value());
    EXPECT_FALSE(m.volumeSupported.get());
    EXPECT_FALSE(m.muteSupported.get());
    EXPECT_FALSE(m.systemMuted.get());
    EXPECT_FLOAT_EQ(m.systemVolume.get(), 0.5f) << "keeps its last value";
    EXPECT_FALSE(requests.back().defaultKey.has_value());
}

TEST_F(ModelTest, TheEngineRequestForADefaultOutputWithoutBookmarkAndAHiddenBookmark) {
    Preferences stored;
    stored.apps[kMusic].volume = 0.3f;
    writeSettings(stored);
    AppModel& m = start();
    // In place of the catalog (and the automatic lists it seeded) the first refresh made from the live
    // devices.
    m.preferences.edit().deviceList =
        DeviceListPreferences{{bookmark("USB-Headset", true, false)}, std::nullopt};
    m.preferences.edit().advanced = std::nullopt;
    m.soloAppID = std::string(kMusic);

    // engineRequest builds from the current fields without a refresh, so the edits above show in
    // it at once and nothing re-reads the devices in between.
    AudioEngine::Request r = m.engineRequest();
    EXPECT_EQ(r.apps, m.apps.get());
    EXPECT_EQ(r.defaultKey, "system:BuiltInSpeakers") << "no bookmark resolves to the default output";
    // One entry for the default output under its system key and one for the bookmarked headset.
    // The speakers are included even without a bookmark.
    ASSERT_EQ(r.routeDevices.size(), 2u);
    EXPECT_EQ(r.routeDevices.at("system:BuiltInSpeakers").id, deviceID("BuiltInSpeakers"));
    EXPECT_EQ(r.routeDevices.at("audio:USB-Headset").id, deviceID("USB-Headset")) << "hidden bookmarks count";
    EXPECT_TRUE(r.enabled);
    EXPECT_EQ(r.levels, stored.apps);
    EXPECT_EQ(r.advanced, AdvancedPreferences{});
    EXPECT_EQ(r.solo, kMusic);
    EXPECT_TRUE(r.ducking.empty());
    EXPECT_FALSE(r.protectionActive);

    // With a bookmark for the speakers, its id is the default key.
    m.preferences.edit().deviceList->devices.push_back(bookmark("BuiltInSpeakers", true, true));
    r = m.engineRequest();
    EXPECT_EQ(r.defaultKey, "audio:BuiltInSpeakers");
    // Still two: the speakers' bookmark key takes the place of the system key, so one device is
    // not routed under two names.
    EXPECT_EQ(r.routeDevices.size(), 2u);
}

TEST_F(ModelTest, TheEngineRequestWithProcessingOffAndWhileAsleep) {
    Preferences stored;
    stored.processingEnabled = false;
    stored.apps[kMusic].volume = 0.3f;
    writeSettings(stored);
    AppModel& m = start();
    m.soloAppID = std::string(kMusic);

    AudioEngine::Request r = m.engineRequest();
    EXPECT_FALSE(r.enabled) << "nothing needs the engine";
    // The stored volume and the solo stay in the model but are withheld from the engine while the
    // switch is off.
    EXPECT_TRUE(r.levels.empty());
    EXPECT_FALSE(r.solo.has_value());

    // The boost alone turns the engine on; the application volume and the solo remain withheld
    // because they follow the switch, not `enabled`.
    AdvancedPreferences advanced;
    advanced.boostedOutputs = std::map<std::string, bool>{{"system:BuiltInSpeakers", true}};
    m.preferences.edit().advanced = advanced;
    r = m.engineRequest();
    EXPECT_TRUE(r.enabled) << "a boosted output needs the engine";
    EXPECT_TRUE(r.levels.empty());
    EXPECT_FALSE(r.solo.has_value());
    EXPECT_EQ(r.advanced, advanced);

    // Sleep outranks both reasons to run: the boost is still set here, and turning the switch on
    // afterwards does not change the answer either.
    m.willSleep();
    EXPECT_FALSE(m.engineRequest().enabled);
    m.preferences.edit().processingEnabled = true;
    EXPECT_FALSE(m.engineRequest().enabled);
}

// What makes processing necessary, in the order tested.
TEST_F(ModelTest, ProcessingIsNeededForTheSwitchMultiOutputAnAudibleEqualiserOrABoost) {
    AppModel& m = start(false);
    struct Case {
        const char* what;
        std::function<void(Preferences&)> change;
        bool needed;
    };
    // An empty `tenBand` stands for a five-band equaliser. `enabled` is set throughout, so the
    // cases differ only in whether the curve does anything.
    auto eq = [](std::vector<float> bands, std::optional<bool> tenBand, std::optional<float> preamp) {
        DeviceEQ e;
        e.enabled = true;
        e.bands = std::move(bands);
        e.tenBand = tenBand;
        e.preamp = preamp;
        return e;
    };
    const Case cases[] = {
        {"switch on", [](Preferences& p) { p.processingEnabled = true; }, true},
        {"nothing", [](Preferences&) {}, false},
        {"multi-output", [](Preferences& p) { p.advanced.emplace().multiOutput.enabled = true; }, true},
        {"flat equaliser",
         [&](Preferences& p) {
             // Deviations of 0.01 either way count as flat, while 0.02 in the next case is
             // audible, so the threshold lies between them.
             p.advanced.emplace().equalizers["k"] = eq({0.01f, -0.01f}, {}, {});
         },
         false},
        {"audible band",
         [&](Preferences& p) {
             p.advanced.emplace().equalizers["k"] = eq({0, 0.02f}, {}, {});
         },
         true},
        {"band 6 of a five-band",
         [&](Preferences& p) {
             // Only indices 0 to 4 belong to a five-band equaliser, so the 3 at index 5 is not
             // heard. The same mode ignores the preamp, which counts once `tenBand` is true.
             p.advanced.emplace().equalizers["k"] = eq({0, 0, 0, 0, 0, 3}, {}, {});
         },
         false},
        {"preamp of a five-band",
         [&](Preferences& p) { p.advanced.emplace().equalizers["k"] = eq({}, {}, -6.0f); }, false},
        {"preamp of a ten-band",
         [&](Preferences& p) { p.advanced.emplace().equalizers["k"] = eq({}, true, -6.0f); }, true},
        {"boost off",
         [](Preferences& p) {
             // An entry set to false is not a boost: the value decides, not the presence of the
             // key.
             p.advanced.emplace().boostedOutputs = std::map<std::string, bool>{{"k", false}};
         },
         false},
        {"boost on",
         [](Preferences& p) {
             p.advanced.emplace().boostedOutputs = std::map<std::string, bool>{{"k", true}};
         },
         true},
    };
    for (const Case& c : cases) {
        // Fresh preferences with the switch off, so each case's change is the one possible reason
        // for processing.
        Preferences p;
        p.processingEnabled = false;
        c.change(p);
        m.preferences = p;
        EXPECT_EQ(m.audioProcessingEnabled(), c.needed) << c.what;
    }
}

TEST_F(ModelTest, TheSoloIsDroppedWhenItsApplicationLeavesAndKeptWhileItIsListed) {
    AppModel& m = start();
    m.soloAppID = std::string(kMusic);
    // A refresh with the music still listed must not disturb the solo; the second one, with the
    // process gone, ends it.
    m.refresh(true);
    EXPECT_EQ(m.soloAppID.get(), kMusic);
    for (AudioObjectID process : world->processes())
        world->removeProcess(process);
    m.refresh(true);
    EXPECT_FALSE(m.soloAppID->has_value());
}

// The service shares the music's id; it never keeps a solo alive once the music itself has quit.
TEST_F(ModelTest, TheSoloEndsWhenOnlyASystemServiceWithTheSoloedIdRemains) {
    AppModel& m = start();
    m.soloAppID = std::string(kMusic);
    const AudioObjectID music = world->processes().front();
    platform::ProcessSpec service = support::player(90, support::tone(500, -12), kMusic);
    // The path under /usr/libexec marks the process as a system service, while its id equals the
    // music's. Matching by id alone would still find an application to solo.
    service.executable = "/usr/libexec/musicd";
    world->addProcess(service);
    world->removeProcess(music);
    m.refresh(true);
    // Asserted first so that the last check means something: the soloed id is still in the list,
    // held by the service.
    ASSERT_EQ(m.apps->size(), 1u);
    ASSERT_EQ(m.apps->front().id, kMusic);
    ASSERT_TRUE(m.apps->front().isSystemService);
    EXPECT_FALSE(m.soloAppID->has_value());
}

// An input notice is judged against the default input only: the same headset becoming the default output
// leaves it, becoming the default input (here in the system settings) clears it.
TEST_F(ModelTest, AnInputNoticeIsClearedWhenItsMicrophoneBecomesTheDefaultInput) {
    Preferences stored;
    stored.deviceList = DeviceListPreferences{{bookmark("USB-Headset", false, true)}, std::nullopt};
    writeSettings(stored);
    AppModel& m = start();
    const DeviceConnectionNotice notice{
        "audio:USB-Headset", "USB 耳机", true, DeviceConnectionNotice::Kind::audioUnavailable,
        std::nullopt,        false};
    m.deviceConnectionNotice = notice;
    // One id serves both directions: the headset is made the default output first, then the
    // default input.
    const UInt32 headset = deviceID("USB-Headset");
    world->setValue(kAudioObjectSystemObject, {fourcc("dOut"), kAudioObjectPropertyScopeGlobal, 0},
                    platform::PropertyValue(headset));
    m.refresh(true);
    ASSERT_EQ(m.outputID.get(), headset);
    EXPECT_EQ(m.deviceConnectionNotice.get(), notice) << "the built-in microphone is still the input";

    world->setValue(kAudioObjectSystemObject, {fourcc("dIn "), kAudioObjectPropertyScopeGlobal, 0},
                    platform::PropertyValue(headset));
    m.refresh(true);
    ASSERT_EQ(m.inputID.get(), headset);
    EXPECT_FALSE(m.deviceConnectionNotice->has_value());
}

TEST_F(ModelTest, ARefreshThatFindsNothingNewNotifiesNothing) {
    AppModel& m = start();
    // Delivers what start left queued before the observer is added; otherwise those changes could
    // be counted as news.
    pump();
    std::vector<std::vector<ModelField>> notified;
    m.addObserver([&](const std::vector<ModelField>& fields) { notified.push_back(fields); });
    // Three ticks, at which the world is read again and found unchanged.
    advance(4.5);
    EXPECT_TRUE(notified.empty());

    world->setValue(deviceID("BuiltInSpeakers"), {fourcc("volm"), kAudioObjectPropertyScopeOutput, 0},
                    platform::PropertyValue(Float32(0.25f)));
    advance(1.5);
    // The tick changes two fields but notifies once, with both in one list, the volume ahead of
    // the preferences that remember it.
    ASSERT_EQ(notified.size(), 1u);
    // The new volume is also remembered as the speakers' own.
    EXPECT_EQ(notified[0], (std::vector<ModelField>{ModelField::systemVolume, ModelField::preferences}));
}

TEST_F(ModelTest, WithCallDuckingOnTheActivityMonitorListensAndAProcessChangeRefreshesAtOnce) {
    Preferences stored;
    AdvancedPreferences advanced;
    advanced.callDucking = CallDucking{true, {"com.example.call"}, {}, 0.25f};
    stored.advanced = advanced;
    writeSettings(stored);
    AppModel& m = start();
    ASSERT_TRUE(m.automationMonitor);
    EXPECT_GT(m.automationMonitor->registrationCount(), 0u);
    // Ends in the default output's id, so another default output gives another signature.
    EXPECT_TRUE(m.automationMonitor->signature().ends_with(":" + std::to_string(m.outputID.get())));

    world->addProcess(support::player(701, support::tone(500, -12), "com.example.call"));
    advance(0.1); // the monitor's call comes 25 ms after the change, long before the timer
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(m.apps->size(), 2u);

    // The refresh applies the edited preference: with ducking off the monitor's signature becomes
    // the plain "off", without an output id.
    m.preferences.edit().advanced->callDucking->enabled = false;
    m.refresh(true);
    EXPECT_EQ(m.automationMonitor->signature(), "off");
}

} // namespace
