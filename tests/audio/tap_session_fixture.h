// A small simulated world for tap session tests: built-in speakers (the default output), a USB headset with a
// microphone, a mono monitor, and a player application sounding a 1 kHz tone at −6 dBFS on the speakers.
// Virtual time, so the session's 20 ms polls cost nothing.
#pragma once

#include "audio/tap_session.h"
#include "platform/sim/sim_world.h"
#include "support/sim_audio.h"
#include "support/virtual_time.h"

#include <cmath>
#include <string>

namespace taptest {

// 480 frames are 10 ms at 48 kHz and hold exactly ten cycles of the 1 kHz tone, so levels measured over
// whole cycles are exact up to float rounding.
inline constexpr UInt32 kFrames = 480;

class TapSessionTest : public support::VirtualTimeTest {
  public:
    TapSessionTest() {
        speakers = world->addDevice(support::outputDevice("BuiltInSpeakerDevice"));
        headset = world->addDevice(support::headsetWithMicrophone("USB-Headset"));
        monitor = world->addDevice(support::outputDevice("MonoMonitor", 1, fourcc("usb ")));
        toneSignal = support::tone(1000, -6);
        music = world->addProcess(support::player(612, toneSignal, "com.example.Player"));
        app.id = "com.example.Player";
        app.name = "Player";
        app.processes = {music};
        app.audible = true;
    }

    // The device as discovery would report it.
    AudioDevice device(AudioObjectID id) const {
        AudioDevice d;
        d.id = id;
        d.uid = support::deviceUID(*world, id);
        d.name = d.uid;
        d.outputs = int(world->streams(id, false).empty() ? 0 : channels(id, false));
        d.inputs = int(world->streams(id, true).empty() ? 0 : channels(id, true));
        d.transport =
            world->valueAs<UInt32>(id, {fourcc("tran"), kAudioObjectPropertyScopeGlobal, 0}).value_or(0);
        return d;
    }
    OutputRouteSpec route(const std::string& key, AudioObjectID id, float gain = 1, DeviceEQ eq = {},
                          float boost = 1) const {
        return {key, device(id), gain, std::move(eq), boost};
    }
    // RMS of a tone of this signal's peak: peak / √2.
    double toneRMS() const { return toneSignal.level / std::sqrt(2.0); }
    // Plays `cycles` I/O cycles after `warmUp` more, metering only the last ones.
    void play(UInt32 cycles, UInt32 warmUp = 50) {
        world->runIOCycles(warmUp, kFrames);
        world->resetLevels();
        world->runIOCycles(cycles, kFrames);
    }

    support::InstalledWorld world{support::emptyWorld()};
    AudioObjectID speakers = 0, headset = 0, monitor = 0, music = 0;
    platform::Signal toneSignal;
    AudioApp app;

  private:
    UInt32 channels(AudioObjectID id, bool input) const {
        UInt32 n = 0;
        for (AudioObjectID s : world->streams(id, input))
            n += world
                     ->valueAs<AudioStreamBasicDescription>(
                         s, {fourcc("sfmt"), kAudioObjectPropertyScopeGlobal, 0})
                     .value_or(AudioStreamBasicDescription{})
                     .mChannelsPerFrame;
        return n;
    }
};

// A ten-band equaliser, on, with automatic headroom.
inline DeviceEQ tenBand(std::vector<float> bands, std::optional<float> preamp = 0.0f) {
    DeviceEQ eq;
    eq.enabled = true;
    eq.tenBand = true;
    eq.bands = std::move(bands);
    eq.preamp = preamp;
    return eq;
}

} // namespace taptest
