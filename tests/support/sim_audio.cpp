/*
 * Builds short descriptions of simulated devices, processes and signals, and measures what a
 * simulated world or a capture holds. The builders return plain specs that a test can change
 * before using them. Signal levels go in as decibels and are turned into linear amplitudes; the
 * tone measurements return linear peak values, while rmsDB returns decibels.
 */
#include "support/sim_audio.h"

#include <cmath>
#include <numbers>

namespace support {

platform::DeviceSpec outputDevice(const std::string& uid, UInt32 channels, UInt32 transport,
                                  double sampleRate) {
    platform::DeviceSpec spec;
    spec.uid = uid;
    spec.name = uid;
    spec.transport = transport;
    spec.sampleRate = sampleRate;
    spec.output.streams = {{channels, fourcc("spkr"), std::nullopt}};
    return spec;
}

platform::DeviceSpec headsetWithMicrophone(const std::string& uid, UInt32 channels) {
    // Starts from an output device at the default 48000 Hz, then relabels its stream as headphones
    // and adds a one-channel input.
    platform::DeviceSpec spec = outputDevice(uid, channels, fourcc("usb "));
    spec.output.streams[0].terminal = fourcc("hdph");
    spec.input.streams = {{1, fourcc("micr"), std::nullopt}};
    return spec;
}

platform::ProcessSpec player(SInt32 pid, const platform::Signal& signal, const std::string& bundleID) {
    platform::ProcessSpec spec;
    spec.pid = pid;
    spec.bundleID = bundleID;
    spec.executable = "/Applications/Player" + std::to_string(pid);
    spec.runningOutput = true;
    spec.signal = signal;
    return spec;
}

platform::Signal tone(double frequency, double dBFS) {
    // The level becomes a linear amplitude: -20 dBFS gives 0.1.
    return {platform::SignalKind::tone, frequency, float(fromDB(dBFS)), 1};
}

platform::Signal noise(double dBFS, std::uint32_t seed) {
    return {platform::SignalKind::noise, 0, float(fromDB(dBFS)), seed};
}

::testing::AssertionResult nothingLeft(const platform::World& world) {
    auto taps = world.taps();
    auto aggregates = world.aggregates();
    std::size_t procs = world.ioProcCount();
    if (taps.empty() && aggregates.empty() && procs == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << taps.size() << " tap(s), " << aggregates.size()
                                         << " aggregate device(s) and " << procs << " I/O procedure(s) left";
}

double rmsDB(const platform::World& world, AudioObjectID device, std::size_t channel) {
    platform::DeviceLevels l = world.levels(device);
    // A channel the device lacks reads like silence, whose level toDB also turns into minus
    // infinity.
    if (channel >= l.rms.size()) return -INFINITY;
    return toDB(l.rms[channel]);
}

std::string deviceUID(const platform::World& world, AudioObjectID device) {
    auto ref = world.valueAs<platform::CFRef>(device, {fourcc("uid "), kAudioObjectPropertyScopeGlobal, 0});
    return platform::cfStringText(ref.value_or(platform::CFRef()).get()).value_or("");
}

double toneAmplitude(const std::vector<float>& interleaved, UInt32 channels, double sampleRate,
                     UInt32 channel, double frequency, std::size_t first, std::size_t last) {
    // Also keeps the unsigned difference below from wrapping and the result from being divided by
    // zero.
    if (last <= first) return 0;
    double re = 0, im = 0;
    for (std::size_t i = first; i < last; ++i) {
        const double phase = 2 * std::numbers::pi * frequency * double(i) / sampleRate;
        const double x = interleaved[i * channels + channel];
        re += x * std::cos(phase);
        im += x * std::sin(phase);
    }
    // Over whole periods, a sine of amplitude A correlates to A * N / 2 for N frames, whatever its
    // phase: 0.5 over 48000 frames gives 12000, and doubling and dividing by N returns 0.5.
    return 2 * std::hypot(re, im) / double(last - first);
}

double toneAmplitude(const platform::Capture& capture, UInt32 channel, double frequency) {
    // No channels means no frames, so the overload returns 0 and nothing is divided by zero.
    const std::size_t frames = capture.channels ? capture.samples.size() / capture.channels : 0;
    return toneAmplitude(capture.samples, capture.channels, capture.sampleRate, channel, frequency, 0,
                         frames);
}

double captureRMS(const platform::Capture& capture, UInt32 channel) {
    double sum = 0;
    const std::size_t frames = capture.channels ? capture.samples.size() / capture.channels : 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double x = capture.samples[i * capture.channels + channel];
        sum += x * x;
    }
    // A sine of peak 1 gives about 0.707 here, where toneAmplitude gives 1.
    return frames ? std::sqrt(sum / double(frames)) : 0;
}

} // namespace support
