#include "platform/sim/device_meter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace platform {

std::vector<float> Capture::channel(UInt32 c) const {
    std::vector<float> out;
    if (channels == 0 || c >= channels) return out;
    out.reserve(samples.size() / channels);
    for (std::size_t i = c; i < samples.size(); i += channels)
        out.push_back(samples[i]);
    return out;
}

void writeWavFile(const std::string& path, const Capture& capture) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot write " + path);
    auto u32 = [&](std::uint32_t v) { file.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { file.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t dataBytes = std::uint32_t(capture.samples.size() * sizeof(float));
    const std::uint16_t channels = std::uint16_t(std::max<UInt32>(capture.channels, 1));
    const std::uint32_t rate = std::uint32_t(std::lround(capture.sampleRate));
    file.write("RIFF", 4);
    u32(36 + dataBytes);
    file.write("WAVEfmt ", 8);
    u32(16);
    u16(3); // IEEE float
    u16(channels);
    u32(rate);
    u32(rate * channels * 4);
    u16(std::uint16_t(channels * 4));
    u16(32);
    file.write("data", 4);
    u32(dataBytes);
    file.write(reinterpret_cast<const char*>(capture.samples.data()), std::streamsize(dataBytes));
    if (!file) throw std::runtime_error("cannot write " + path);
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
    const std::size_t fit = std::min<std::size_t>(frames, kCapacityFrames - start);
    for (std::size_t w = 0; w < count; ++w) {
        const ChannelWrite& cw = writes[w];
        if (!cw.data || cw.deviceChannel >= channels_) continue;
        float* to = pending_.data() + start * channels_ + cw.deviceChannel;
        for (std::size_t i = 0; i < fit; ++i)
            to[i * channels_] += cw.data[i * cw.stride];
    }
    it->cursor = start + fit;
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
            if (!std::isfinite(v)) v = 0;
            if (std::fabs(v) > 1.0f) {
                ++clipped_;
                v = std::clamp(v, -1.0f, 1.0f);
            }
            peak_[c] = std::max(peak_[c], std::fabs(v));
            sumSquares_[c] += double(v) * double(v);
            mix_[i * ch + c] = v;
        }
    if (capturing_) capture_.insert(capture_.end(), mix_.begin(), mix_.end());
    meteredFrames_ += frames;
    position_ += frames;
}

DeviceLevels DeviceOutput::levels() const {
    std::lock_guard lock(mutex_);
    DeviceLevels l;
    l.frames = meteredFrames_;
    l.peak = peak_;
    l.clipped = clipped_;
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

void DeviceOutput::startCapture() {
    std::lock_guard lock(mutex_);
    capturing_ = true;
    capture_.clear();
}

Capture DeviceOutput::takeCapture() {
    std::lock_guard lock(mutex_);
    Capture c{channels_, rate_, std::move(capture_)};
    capture_.clear();
    capturing_ = false;
    return c;
}

std::uint64_t DeviceOutput::framesPlayed() const {
    std::lock_guard lock(mutex_);
    return position_;
}

} // namespace platform
