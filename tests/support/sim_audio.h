// Simulated audio for tests: device and process specs in a line, an empty world to install
// (InstalledWorld{emptyWorld()}), decibel and capture measurements and the check that nothing of Core Audio
// was left behind.
#pragma once

#include "platform/sim/sim_world.h"
#include "support/installed_world.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace support {

// An output device with one interleaved float stream of `channels` at `sampleRate`, no volume control.
platform::DeviceSpec outputDevice(const std::string& uid, UInt32 channels = 2,
                                  UInt32 transport = fourcc("bltn"), double sampleRate = 48000);
// A USB headset: `channels` outputs and a mono microphone on the same device.
platform::DeviceSpec headsetWithMicrophone(const std::string& uid, UInt32 channels = 2);
// A process that plays `signal` (running output).
platform::ProcessSpec player(SInt32 pid, const platform::Signal& signal, const std::string& bundleID = "");

platform::Signal tone(double frequency, double dBFS);
platform::Signal noise(double dBFS, std::uint32_t seed = 1);

inline double toDB(double linear) {
    return 20.0 * std::log10(linear);
}
inline double fromDB(double dB) {
    return std::pow(10.0, dB / 20.0);
}

// An empty scenario: a world with the system object only.
inline platform::Scenario emptyWorld() {
    return {};
}

// No process tap, no aggregate device, no I/O procedure left in the world.
::testing::AssertionResult nothingLeft(const platform::World& world);

// The device's UID as the world holds it ("" when it has none).
std::string deviceUID(const platform::World& world, AudioObjectID device);

// RMS of one channel of the device's levels, in dBFS (−inf for silence).
double rmsDB(const platform::World& world, AudioObjectID device, std::size_t channel);

// Peak amplitude of the `frequency` component of one channel of interleaved samples over the frames
// [first, last): a one-bin DFT, exact when the frames hold whole periods of the frequency (0 for no frames).
double toneAmplitude(const std::vector<float>& interleaved, UInt32 channels, double sampleRate,
                     UInt32 channel, double frequency, std::size_t first, std::size_t last);
// The same over the whole of a capture.
double toneAmplitude(const platform::Capture& capture, UInt32 channel, double frequency);
// RMS of one channel of an interleaved capture (0 for an empty one).
double captureRMS(const platform::Capture& capture, UInt32 channel);

} // namespace support
