// Disconnect protection on the simulated world: built-in speakers (volume 0.5, a mute), wired headphones on
// a jack (the default output, volume 0.8, a mute), display audio with a volume and no mute, and a music
// player. The settings hold a catalog of the three outputs and protection switched on, so the headphones
// are protected by default at the first refresh.
#pragma once

#include "audio/bluetooth_audio.h"
#include "audio/fixed_property_read.h"
#include "audio/hal.h"
#include "model_fixture.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace protectiontest {

inline constexpr const char* kSpeakers = "BuiltInSpeakers";
inline constexpr const char* kHeadphones = "WiredHeadphones";
inline constexpr const char* kDisplay = "DisplayAudio";
inline constexpr AudioObjectPropertyAddress kMute{fourcc("mute"), kAudioObjectPropertyScopeOutput, 0};
inline constexpr AudioObjectPropertyAddress kVolume{fourcc("volm"), kAudioObjectPropertyScopeOutput, 0};

inline platform::Scenario protectionWorld() {
    platform::Scenario scenario;
    platform::DeviceSpec headphones = support::outputDevice(kHeadphones);
    headphones.name = "外置耳机";
    headphones.output.streams[0].terminal = fourcc("hdph");
    headphones.output.mainVolume = platform::VolumeSpec{0.8f, true};
    headphones.output.mute = false;
    headphones.output.jack = true;
    platform::DeviceSpec display = support::outputDevice(kDisplay, 2, fourcc("dprt"));
    display.name = "LG 显示器";
    display.output.mainVolume = platform::VolumeSpec{0.4f, true};
    scenario.devices = {modeltest::builtInSpeakers(), headphones, display};
    scenario.processes = {support::player(612, support::tone(1000, -12), modeltest::kMusic)};
    scenario.defaultOutput = kHeadphones;
    return scenario;
}

// The RMS of the test tone as a device plays it at full volume.
inline double toneRMS() {
    return support::fromDB(-12) / std::sqrt(2.0);
}

class ProtectionTest : public modeltest::ModelTest {
  protected:
    explicit ProtectionTest(platform::Scenario scenario = protectionWorld())
        : ModelTest(std::move(scenario)) {}

    // The catalog of every live device as the catalog update records a sighting, and protection on.
    Preferences protectedSettings(bool restoreOnReconnect = true) const {
        Preferences preferences;
        DeviceListPreferences list;
        const AudioObjectID out = world->defaultDevice(false), in = world->defaultDevice(true);
        for (const AudioDevice& device : AudioDevice::all())
            list.devices.push_back(BluetoothAudio::bookmark(device, {}, in, out));
        preferences.deviceList = list;
        DisconnectProtection protection;
        protection.enabled = true;
        protection.restoreOnReconnect = restoreOnReconnect;
        preferences.advanced.emplace().protection = protection;
        return preferences;
    }

    // A model with services on the protected settings; its first refresh arms the headphones.
    AppModel& startProtected(bool restoreOnReconnect = true, AudioEngine::SessionFactory factory = {}) {
        writeSettings(protectedSettings(restoreOnReconnect));
        return start(true, std::move(factory));
    }
    // Refreshes only when the test says so, at the uptime it chose.
    void manualRefreshes() {
        model->timer->cancel();
        model->automationMonitor.reset();
    }

    static std::string key(const std::string& uid) { return "audio:" + uid; }

    void unplug(const std::string& uid) {
        removed_[uid] = deviceID(uid);
        ASSERT_TRUE(world->removeDevice(removed_[uid]));
    }
    void replug(const std::string& uid) { ASSERT_NE(world->restoreDevice(removed_.at(uid)), 0u); }
    // The system makes the device the default output.
    void makeDefault(const std::string& uid) {
        AudioObjectPropertyAddress address{fourcc("dOut"), kAudioObjectPropertyScopeGlobal, 0};
        AudioObjectID id = deviceID(uid);
        ASSERT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, sizeof(id), &id),
                  kAudioHardwareNoError);
    }

    std::optional<UInt32> mute(const std::string& uid) const {
        return world->valueAs<UInt32>(deviceID(uid), kMute);
    }
    std::optional<Float32> volume(const std::string& uid) const { return HAL::volume(deviceID(uid), false); }
    void setMute(const std::string& uid, bool muted) {
        ASSERT_TRUE(world->setValue(deviceID(uid), kMute, platform::PropertyValue(UInt32(muted ? 1 : 0))));
    }
    void setVolume(const std::string& uid, Float32 value) { HAL::setVolume(deviceID(uid), value, false); }

    // What the device plays of the test tone, as RMS of its left channel.
    double played(const std::string& uid) {
        const AudioObjectID device = deviceID(uid);
        // 480 frames are 10 ms at 48 kHz and whole cycles of the 1 kHz tone.
        world->runIOCycles(20, 480);
        world->startCapture(device);
        world->runIOCycles(20, 480);
        return support::captureRMS(world->takeCapture(device), 0);
    }

    bool latched() const { return model->protectionActive(); }

    // Whether an operation another part of the model owns is built yet: `probe` runs on a second model of
    // the same world with a settings file of its own and answers whether the operation did anything.
    bool built(const std::function<bool(AppModel&)>& probe) {
        auto probeStore = std::make_shared<PreferencesStore>(folder.path() / "probe.json");
        AppModel probeModel(false, probeStore, fakes.factory());
        probeModel.refresh(false);
        const bool result = probe(probeModel);
        pump();
        return result;
    }
    // jackConnected answers for a device with a jack.
    bool jackBuilt(const std::string& uid) {
        return built([&](AppModel& m) {
            for (const AudioDevice& device : m.devices.get())
                if (device.uid == uid) return m.jackConnected(device).has_value();
            return false;
        });
    }

  private:
    std::map<std::string, AudioObjectID> removed_;
};

} // namespace protectiontest
