/*
 * Mixes sound for one output device in a ring-free "pending" buffer: writers add samples at their
 * own cursors, and each play() takes frames off the front and moves the rest up. play() adds the
 * direct signals, applies gains, clips, then feeds the meter and, if one is running, the capture.
 * levels() derives RMS from the sums play() accumulated, and takeCapture() hands over the samples
 * that writeWavFile() turns into a file. Writing has to come before the play() that should contain
 * it, since a play() with nothing pending yields silence from the writers.
 */
#include "platform/sim/device_meter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Picks every `channels`-th sample starting at `c`: for stereo samples 1, 2, 3, 4, channel 1 is 2,
// 4. A channel out of range, or a capture without channels, gives an empty result.
std::vector<float> Capture::channel(UInt32 c) const {
    std::vector<float> out;
    if (channels == 0 || c >= channels) return out;
    out.reserve(samples.size() / channels);
    for (std::size_t i = c; i < samples.size(); i += channels)
        out.push_back(samples[i]);
    return out;
}

void writeWavFile(const std::string& path, const Capture& capture) {
    const std::filesystem::path target(path);
    const std::string name = target.filename().string();
    auto refuse = [&](const std::string& reason) -> void {
        throw std::runtime_error("录音文件 " + path + " 未能写入：" + reason);
    };
    // Counted in 64 bits so that the limit is checked before the size is narrowed to the header's
    // 32-bit field.
    const std::uint64_t dataBytes64 = std::uint64_t(capture.samples.size()) * sizeof(float);
    if (capture.overflowed || dataBytes64 > kMaxWavDataBytes) refuse("录音超过了 WAV 文件 4 GiB 的上限");
    std::string header;
    // Copies the integers in host byte order, which matches WAV's little-endian fields only on a
    // little-endian host.
    auto u32 = [&](std::uint32_t v) { header.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { header.append(reinterpret_cast<const char*>(&v), 2); };
    const auto dataBytes = std::uint32_t(dataBytes64);
    const std::uint16_t channels = std::uint16_t(std::max<UInt32>(capture.channels, 1));
    const std::uint32_t rate = std::uint32_t(std::lround(capture.sampleRate));
    header += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    u32(36 + dataBytes);
    header += "WAVEfmt ";
    u32(16);
    u16(3); // IEEE float
    u16(channels);
    u32(rate);
    // Bytes per second: 48000 Hz in stereo gives 48000 × 2 × 4 = 384000.
    u32(rate * channels * 4);
    u16(std::uint16_t(channels * 4));
    u16(32);
    header += "data";
    u32(dataBytes);

    // mkstemp makes a file of its own (O_EXCL): nothing planted in the folder is opened.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // Kept in the target's folder so that the rename stays on one file system. mkstemp replaces
    // the six X's in place, so the string then holds the real name.
    std::string temporary = (folder / ("." + name + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) refuse(std::strerror(errno));
    // write may take fewer bytes than asked, so this goes on from where it stopped. An interrupted
    // call is repeated; a return of 0 counts as failure, or the loop could spin.
    auto put = [&](const char* bytes, std::size_t count) {
        while (count > 0) {
            const ssize_t n = ::write(fd, bytes, count);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes += n;
            count -= std::size_t(n);
        }
        return true;
    };
    // mkstemp creates the file for its owner alone, hence the mode change. The fsync comes before
    // the rename, so the final name is not given to data that failed to reach the disk.
    const bool written = ::fchmod(fd, 0644) == 0 && put(header.data(), header.size()) &&
                         put(reinterpret_cast<const char*>(capture.samples.data()), dataBytes) &&
                         ::fsync(fd) == 0;
    // Saved at once, because close may overwrite errno.
    const int code = errno;
    ::close(fd);
    // rename replaces whatever has the name, a link included, and never writes through it.
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // If the data was written, it was the rename that failed, and its error is read before
        // unlink can change it.
        const int failure = written ? errno : code;
        ::unlink(temporary.c_str());
        refuse(std::strerror(failure));
    }
}

DeviceOutput::DeviceOutput(UInt32 channels, double sampleRate) {
    reconfigure(channels, sampleRate);
}

UInt32 DeviceOutput::channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
}

double DeviceOutput::sampleRate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}

void DeviceOutput::reconfigure(UInt32 channels, double sampleRate) {
    std::lock_guard lock(mutex_);
    // An unchanged format keeps everything, so callers may repeat this call freely without cutting
    // the sound. The empty check lets the first call allocate the buffer. A real change leaves
    // position_ and capturing_ alone: a running capture goes on, from empty, in the new format.
    if (channels == channels_ && sampleRate == rate_ && !pending_.empty()) return;
    channels_ = channels;
    rate_ = sampleRate;
    pending_.assign(kCapacityFrames * channels, 0.0f);
    pendingFrames_ = 0;
    writers_.clear();
    peak_.assign(channels, 0.0f);
    sumSquares_.assign(channels, 0.0);
    meteredFrames_ = 0;
    clipped_ = 0;
    capture_.clear();
    captureOverflowed_ = false;
}

void DeviceOutput::write(AudioObjectID writer, const ChannelWrite* writes, std::size_t count, UInt32 frames,
                         UInt32 safetyFrames) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(writers_.begin(), writers_.end(), [&](const Writer& w) { return w.id == writer; });
    if (it == writers_.end()) {
        writers_.push_back({writer, 0});
        it = writers_.end() - 1;
    }
    // A writer that ran dry (or is new) starts again a little ahead of playback.
    if (it->cursor == 0) it->cursor = std::min<std::size_t>(safetyFrames, kCapacityFrames);
    const std::size_t start = it->cursor;
    // Frames beyond the buffer's end are dropped: at cursor 16000, 384 of 512 frames fit.
    const std::size_t fit = std::min<std::size_t>(frames, kCapacityFrames - start);
    for (std::size_t w = 0; w < count; ++w) {
        const ChannelWrite& cw = writes[w];
        if (!cw.data || cw.deviceChannel >= channels_) continue;
        // Samples are added, not stored, so several writers mix where they overlap; that relies on
        // unwritten frames being zero.
        float* to = pending_.data() + start * channels_ + cw.deviceChannel;
        for (std::size_t i = 0; i < fit; ++i)
            to[i * channels_] += cw.data[i * cw.stride];
    }
    it->cursor = start + fit;
    // The furthest cursor of the writers bounds what play() has to move.
    pendingFrames_ = std::max(pendingFrames_, it->cursor);
}

void DeviceOutput::play(UInt32 frames, const std::vector<Signal>& direct, const std::vector<float>& gains) {
    std::lock_guard lock(mutex_);
    const std::size_t ch = channels_;
    if (ch == 0 || frames == 0) return;
    mix_.resize(std::size_t(frames) * ch);
    stereo_.resize(std::size_t(frames) * 2);

    // What the writers wrote for these frames; the rest of the ahead buffer moves up.
    const std::size_t take = std::min<std::size_t>(frames, pendingFrames_);
    // With 1000 frames pending and 512 played, 512 are taken, 488 move to the front, and frames
    // 488 to 999 are zeroed for later writes to add to.
    std::copy_n(pending_.begin(), take * ch, mix_.begin());
    std::fill(mix_.begin() + std::ptrdiff_t(take * ch), mix_.end(), 0.0f);
    std::copy(pending_.begin() + std::ptrdiff_t(take * ch),
              pending_.begin() + std::ptrdiff_t(pendingFrames_ * ch), pending_.begin());
    std::fill(pending_.begin() + std::ptrdiff_t((pendingFrames_ - take) * ch),
              pending_.begin() + std::ptrdiff_t(pendingFrames_ * ch), 0.0f);
    pendingFrames_ -= take;
    for (Writer& w : writers_)
        w.cursor = w.cursor > frames ? w.cursor - frames : 0;
    // A writer with nothing ahead starts afresh anyway, so it is forgotten (aggregates come and go).
    std::erase_if(writers_, [](const Writer& w) { return w.cursor == 0; });

    for (const Signal& signal : direct) {
        renderSignal(signal, position_, frames, rate_, stereo_.data());
        for (std::size_t i = 0; i < frames; ++i) {
            const float l = stereo_[2 * i], r = stereo_[2 * i + 1];
            if (ch == 1) {
                // The average keeps two full-scale sides within full scale on a mono device.
                mix_[i] += (l + r) * 0.5f;
            } else {
                mix_[i * ch] += l;
                mix_[i * ch + 1] += r;
            }
        }
    }

    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < ch; ++c) {
            float v = mix_[i * ch + c] * (c < gains.size() ? gains[c] : 1.0f);
            // Replaced before metering, since one NaN would stay in the sum of squares until the
            // next reset.
            if (!std::isfinite(v)) v = 0;
            if (std::fabs(v) > 1.0f) {
                // Counted before the clamp, so the peak stops at 1 while the count still shows the
                // excess.
                ++clipped_;
                v = std::clamp(v, -1.0f, 1.0f);
            }
            peak_[c] = std::max(peak_[c], std::fabs(v));
            sumSquares_[c] += double(v) * double(v);
            mix_[i * ch + c] = v;
        }
    if (capturing_ && !captureOverflowed_) {
        // Past the limit nothing more is kept: the recording is refused whole at the end.
        if (capture_.size() + mix_.size() > captureLimit_)
            captureOverflowed_ = true;
        else
            capture_.insert(capture_.end(), mix_.begin(), mix_.end());
    }
    meteredFrames_ += frames;
    position_ += frames;
}

DeviceLevels DeviceOutput::levels() const {
    std::lock_guard lock(mutex_);
    DeviceLevels l;
    l.frames = meteredFrames_;
    l.peak = peak_;
    l.clipped = clipped_;
    // Four frames of 0.5 sum to 1.0 in squares; 1.0 / 4 = 0.25, whose root is 0.5.
    for (double s : sumSquares_)
        l.rms.push_back(meteredFrames_ ? std::sqrt(s / double(meteredFrames_)) : 0.0);
    return l;
}

void DeviceOutput::resetLevels() {
    std::lock_guard lock(mutex_);
    std::fill(peak_.begin(), peak_.end(), 0.0f);
    std::fill(sumSquares_.begin(), sumSquares_.end(), 0.0);
    meteredFrames_ = 0;
    clipped_ = 0;
}

void DeviceOutput::startCapture(std::uint64_t limitBytes) {
    std::lock_guard lock(mutex_);
    capturing_ = true;
    // The limit is held in samples of 4 bytes, so a limit of 10 bytes keeps at most 2.
    captureLimit_ = limitBytes / sizeof(float);
    captureOverflowed_ = false;
    capture_.clear();
}

Capture DeviceOutput::takeCapture() {
    std::lock_guard lock(mutex_);
    // One format describes all the samples, because reconfigure() empties the capture when the
    // format changes.
    Capture c{channels_, rate_, std::move(capture_), captureOverflowed_};
    capture_.clear();
    capturing_ = false;
    captureOverflowed_ = false;
    return c;
}

std::uint64_t DeviceOutput::framesPlayed() const {
    std::lock_guard lock(mutex_);
    return position_;
}

} // namespace platform
