/*
 * Loads a whole WAV file, walks its chunks for format and samples, and hands tone measurements to
 * the sample-level overload declared in sim_audio.h.
 */
#include "support/qt_wav.h"

#include "support/sim_audio.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace support {
namespace {

// WAV numbers are little-endian and are copied as they stand, so the host must be too; the caller
// checks the range.
std::uint32_t u32(const std::vector<char>& d, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, d.data() + at, 4);
    return v;
}

std::uint16_t u16(const std::vector<char>& d, std::size_t at) {
    std::uint16_t v;
    std::memcpy(&v, d.data() + at, 2);
    return v;
}

} // namespace

WavFile readWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error(file.string() + " is not a WAV file");
    WavFile wav;
    bool isFloat = false;
    for (std::size_t at = 12; at + 8 <= d.size();) {
        const std::uint32_t size = u32(d, at + 4);
        // A chunk that claims more bytes than the file holds ends the walk unread, so a cut-off
        // data chunk gives no samples.
        if (at + 8 + size > d.size()) break;
        if (std::memcmp(d.data() + at, "fmt ", 4) == 0 && size >= 16) {
            // Format tag 3 is IEEE float; the bits per sample sit 14 bytes into the chunk body.
            isFloat = u16(d, at + 8) == 3 && u16(d, at + 22) == 32;
            wav.channels = u16(d, at + 10);
            wav.sampleRate = u32(d, at + 12);
        } else if (std::memcmp(d.data() + at, "data", 4) == 0) {
            wav.samples.resize(size / 4);
            std::memcpy(wav.samples.data(), d.data() + at + 8, wav.samples.size() * 4);
        }
        // Chunks are padded to an even length: a 5-byte body moves `at` by 14.
        at += 8 + size + (size & 1);
    }
    if (!isFloat || wav.channels == 0) throw std::runtime_error(file.string() + " is not 32-bit float");
    return wav;
}

double toneAmplitude(const WavFile& wav, unsigned channel, double frequency, double from, double to) {
    const std::size_t frames = wav.samples.size() / wav.channels;
    // Seconds become frames: 0.5 to 1 at 48000 Hz gives 24000 up to 48000, with the end cut to the
    // recording's length.
    const auto first = static_cast<std::size_t>(std::max(0.0, from * wav.sampleRate));
    const auto last = std::min(frames, static_cast<std::size_t>(to * wav.sampleRate));
    return support::toneAmplitude(wav.samples, wav.channels, wav.sampleRate, channel, frequency, first, last);
}

} // namespace support
