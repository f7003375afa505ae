// A model on the simulated world and the virtual clock: speakers with a volume (the default output), a USB
// headset, a microphone with a volume, one playing application, a fresh simulated desktop, a settings file
// in a temporary folder, and fake tap sessions (or real ones) behind the engine.
#pragma once

#include "model/app_model.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_world.h"
#include "support/fake_tap_sessions.h"
#include "support/sim_audio.h"
#include "support/temporary_folder.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace modeltest {

inline constexpr const char* kMusic = "com.example.music";

// Installs a fresh simulated desktop for the test's lifetime.
class InstalledDesktop {
  public:
    InstalledDesktop() : previous_(platform::SimDesktop::install(desktop_)) {}
    ~InstalledDesktop() { platform::SimDesktop::install(previous_); }
    InstalledDesktop(const InstalledDesktop&) = delete;
    InstalledDesktop& operator=(const InstalledDesktop&) = delete;
    platform::SimDesktop* operator->() const { return desktop_.get(); }

  private:
    std::shared_ptr<platform::SimDesktop> desktop_ = std::make_shared<platform::SimDesktop>();
    std::shared_ptr<platform::SimDesktop> previous_;
};

// The built-in speakers ("BuiltInSpeakers"): volume 0.5 and a mute.
inline platform::DeviceSpec builtInSpeakers() {
    platform::DeviceSpec speakers = support::outputDevice("BuiltInSpeakers");
    speakers.name = "MacBook Pro 扬声器";
    speakers.output.mainVolume = platform::VolumeSpec{0.5f, true};
    speakers.output.mute = false;
    return speakers;
}

// The built-in microphone ("BuiltInMicrophone"): volume 0.7.
inline platform::DeviceSpec builtInMicrophone() {
    platform::DeviceSpec microphone;
    microphone.uid = "BuiltInMicrophone";
    microphone.name = "MacBook Pro 麦克风";
    microphone.transport = fourcc("bltn");
    microphone.input.streams = {{1, fourcc("micr"), std::nullopt}};
    microphone.input.mainVolume = platform::VolumeSpec{0.7f, true};
    return microphone;
}

// Paired AirPods Pro (ac-de-48-23-45-67), not connected; connecting brings the stereo output
// "AC-DE-48-23-45-67:output".
inline platform::BluetoothDeviceSpec pairedAirPods() {
    platform::BluetoothDeviceSpec airPods;
    airPods.address = "ac-de-48-23-45-67";
    airPods.name = "AirPods Pro";
    airPods.services = {0x110B};
    airPods.majorClass = 4;
    airPods.minorClass = 6;
    platform::DeviceSpec output = support::outputDevice("AC-DE-48-23-45-67:output", 2, fourcc("blue"));
    output.name = "AirPods Pro";
    airPods.audio = {output};
    return airPods;
}

// A listed application with only the fields the tests vary.
inline AudioApp audioApp(const std::string& id, bool audible, bool service = false) {
    AudioApp a;
    a.id = id;
    a.name = id;
    a.audible = audible;
    a.isSystemService = service;
    return a;
}

inline platform::Scenario modelWorld() {
    platform::Scenario scenario;
    platform::DeviceSpec headset = support::headsetWithMicrophone("USB-Headset");
    headset.name = "USB 耳机";
    scenario.devices = {builtInSpeakers(), headset, builtInMicrophone()};
    scenario.processes = {support::player(612, support::tone(1000, -12), kMusic)};
    scenario.defaultOutput = "BuiltInSpeakers";
    scenario.defaultInput = "BuiltInMicrophone";
    return scenario;
}

// A catalog entry for a live device, by its UID.
inline DeviceBookmark bookmark(const std::string& uid, bool output, bool shown) {
    DeviceBookmark b;
    b.id = "audio:" + uid;
    b.name = uid;
    b.symbol = "speaker.wave.2";
    (output ? b.outputUID : b.inputUID) = uid;
    (output ? b.supportsOutput : b.supportsInput) = true;
    (output ? b.showOutput : b.showInput) = shown;
    return b;
}

class ModelTest : public support::VirtualTimeTest {
  protected:
    explicit ModelTest(platform::Scenario scenario = modelWorld()) : world(std::move(scenario)) {}
    ~ModelTest() override { model.reset(); }

    std::filesystem::path settingsFile() const { return folder.path() / "settings.json"; }
    // Writes the settings the next model loads.
    void writeSettings(const Preferences& preferences) const {
        PreferencesStore(settingsFile()).save(preferences);
    }

    // Builds the model (services started unless told) and records its engine requests from then on.
    AppModel& start(bool startServices = true, AudioEngine::SessionFactory factory = {}) {
        store = std::make_shared<PreferencesStore>(settingsFile());
        model = std::make_unique<AppModel>(startServices, store, factory ? factory : fakes.factory());
        model->onEngineRequest = [this](const AudioEngine::Request& request) { requests.push_back(request); };
        return *model;
    }

    AudioObjectID deviceID(const std::string& uid) const {
        for (const AudioDevice& device : AudioDevice::all())
            if (device.uid == uid) return device.id;
        return 0;
    }

    // What a device plays over 0.5 s after 1 s for the ramps to settle; 480 frames are 10 ms at 48 kHz and
    // whole cycles of the test tones.
    platform::Capture settledCapture(const std::string& uid) {
        const AudioObjectID device = deviceID(uid);
        world->runIOCycles(100, 480);
        world->startCapture(device);
        world->runIOCycles(50, 480);
        return world->takeCapture(device);
    }

    support::InstalledWorld world;
    InstalledDesktop desktop;
    support::TemporaryFolder folder{"model"};
    support::FakeTapSessions fakes;
    std::shared_ptr<PreferencesStore> store;
    std::unique_ptr<AppModel> model;
    std::vector<AudioEngine::Request> requests;
};

} // namespace modeltest
