// What a simulated output device plays: aggregate devices write into it ahead of playback, each cycle it
// plays that plus its processes' direct sound, applies its mute and volume, clips to full scale and meters
// the result (peak and RMS per channel), optionally keeping every sample.
//
// Thread safety: every member takes the output's own lock; writers (I/O threads) and the player (the test's
// thread or the world's playback thread) may run at once.
#pragma once

#include "platform/core_audio_types.h"
#include "platform/sim/test_signal.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Levels since the last reset, per channel; frames 0 means nothing was played.
struct DeviceLevels {
    std::uint64_t frames = 0;
    std::vector<float> peak;   // largest magnitude, 0...1
    std::vector<double> rms;   // root mean square
    std::uint64_t clipped = 0; // samples beyond full scale before the clip
};

// The most sample bytes a WAV file can hold: its sizes are 32-bit, the RIFF size counting 36 header bytes.
inline constexpr std::uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - 36;

// Every sample a device played, interleaved.
struct Capture {
    UInt32 channels = 0;
    double sampleRate = 0;
    std::vector<float> samples;
    // The device played more than the capture's limit: `samples` stopped there.
    bool overflowed = false;
    std::vector<float> channel(UInt32 c) const;
};

// Writes the capture as a 32-bit float WAV file: to a new temporary in the same folder, then renamed over
// the name, so a link planted there is replaced, never followed, and a reader never sees half a file.
// Throws std::runtime_error (a Chinese message naming the file) when the file cannot be written, and for
// a capture that overflowed or does not fit a WAV file's 32-bit sizes.
void writeWavFile(const std::string& path, const Capture& capture);

// One channel of an aggregate's output for a device channel: `frames` samples at data[i × stride].
struct ChannelWrite {
    UInt32 deviceChannel;
    const float* data; // null: silence
    UInt32 stride;
};

class DeviceOutput {
  public:
    DeviceOutput(UInt32 channels, double sampleRate);

    UInt32 channels() const;
    double sampleRate() const;
    // Follows a change of the device's channels or rate: what was written ahead, the meter and a capture
    // start afresh.
    void reconfigure(UInt32 channels, double sampleRate);

    // Adds `frames` frames of one writer's output after what it wrote before, `safetyFrames` ahead of
    // playback when it starts afresh (0 in deterministic mode, so a cycle plays what the cycle wrote).
    void write(AudioObjectID writer, const ChannelWrite* writes, std::size_t count, UInt32 frames,
               UInt32 safetyFrames);

    // Plays `frames` frames: what the writers wrote for them, plus each direct signal (stereo, mixed down
    // for a mono device), times `gains` per channel (mute and volume), clipped and metered.
    void play(UInt32 frames, const std::vector<Signal>& direct, const std::vector<float>& gains);

    DeviceLevels levels() const;
    void resetLevels();
    // Keeps what is played from now on, up to `limitBytes` of samples (then the capture overflows).
    void startCapture(std::uint64_t limitBytes = kMaxWavDataBytes);
    Capture takeCapture();
    std::uint64_t framesPlayed() const;

  private:
    struct Writer {
        AudioObjectID id;
        std::size_t cursor; // frames ahead of playback
    };
    static constexpr std::size_t kCapacityFrames = 16384;

    mutable std::mutex mutex_;
    UInt32 channels_ = 0;
    double rate_ = 0;
    std::vector<float> pending_; // kCapacityFrames × channels, interleaved
    std::size_t pendingFrames_ = 0;
    std::vector<Writer> writers_;
    std::uint64_t position_ = 0;
    std::vector<float> mix_;    // one cycle, interleaved
    std::vector<float> stereo_; // one direct signal's cycle
    std::vector<float> peak_;
    std::vector<double> sumSquares_;
    std::uint64_t meteredFrames_ = 0;
    std::uint64_t clipped_ = 0;
    bool capturing_ = false;
    std::uint64_t captureLimit_ = 0; // samples
    bool captureOverflowed_ = false;
    std::vector<float> capture_;
};

} // namespace platform
