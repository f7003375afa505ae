// Reading back the recordings the program writes (32-bit float WAV), and measuring a tone in them.
#pragma once

#include <filesystem>
#include <vector>

namespace support {

struct WavFile {
    unsigned channels = 0;
    double sampleRate = 0;
    std::vector<float> samples; // interleaved
    double seconds() const { return channels ? double(samples.size()) / channels / sampleRate : 0; }
};

// Throws std::runtime_error for a file that is not a 32-bit float WAV.
WavFile readWav(const std::filesystem::path& file);
// The amplitude of a sine of `frequency` in channel `channel` over [from, to) seconds (a single-bin DFT).
double toneAmplitude(const WavFile& wav, unsigned channel, double frequency, double from, double to);

} // namespace support
