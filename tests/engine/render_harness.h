// Helpers for the render engine tests: owned states, owned buffer lists of any shape, test signals.
#pragma once

#include "engine/ov_state.h"
#include "engine/render_engine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

namespace enginetest {

struct StateDeleter {
    void operator()(OVState* state) const { OVDestroyState(state); }
};
using StatePtr = std::unique_ptr<OVState, StateDeleter>;

inline StatePtr makeState(std::uint32_t tapBuffers = 1, float gain = 1, double sampleRate = 48000) {
    return StatePtr(OVCreateState(tapBuffers, gain, sampleRate));
}

// One buffer of a list: its channel count and frames; `withData` false leaves its data pointer null.
struct BufferSpec {
    std::uint32_t channels;
    std::size_t frames;
    bool withData = true;
};

// An AudioBufferList laid out as the platform delivers it (count, then that many buffers), owning the
// samples of every buffer. Samples are interleaved within a buffer.
class BufferList {
  public:
    explicit BufferList(const std::vector<BufferSpec>& specs) : samples_(specs.size()) {
        const std::size_t bytes =
            sizeof(AudioBufferList) + sizeof(AudioBuffer) * (specs.empty() ? 0 : specs.size() - 1);
        storage_.resize((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
        list_ = ::new (static_cast<void*>(storage_.data())) AudioBufferList{};
        list_->mNumberBuffers = static_cast<std::uint32_t>(specs.size());
        for (std::size_t b = 0; b < specs.size(); ++b) {
            samples_[b].assign(specs[b].channels * specs[b].frames, 0.0f);
            AudioBuffer& buffer = list_->mBuffers[b];
            buffer.mNumberChannels = specs[b].channels;
            buffer.mDataByteSize = static_cast<std::uint32_t>(samples_[b].size() * sizeof(float));
            buffer.mData = specs[b].withData && !samples_[b].empty() ? samples_[b].data() : nullptr;
        }
    }
    BufferList(const BufferList&) = delete;
    BufferList& operator=(const BufferList&) = delete;

    AudioBufferList* get() { return list_; }
    AudioBuffer& buffer(std::size_t b) { return list_->mBuffers[b]; }
    std::vector<float>& samples(std::size_t b) { return samples_[b]; }
    std::uint32_t channels(std::size_t b) const { return list_->mBuffers[b].mNumberChannels; }
    std::size_t frames(std::size_t b) const {
        return channels(b) == 0 ? 0 : samples_[b].size() / channels(b);
    }
    float& at(std::size_t b, std::size_t frame, std::uint32_t channel) {
        return samples_[b][frame * channels(b) + channel];
    }
    // One channel of a buffer as a plain sequence of frames.
    std::vector<float> channel(std::size_t b, std::uint32_t c) const {
        std::vector<float> out;
        for (std::size_t i = 0; i < frames(b); ++i)
            out.push_back(samples_[b][i * channels(b) + c]);
        return out;
    }
    void fill(float value) {
        for (auto& s : samples_)
            s.assign(s.size(), value);
    }

  private:
    std::vector<std::max_align_t> storage_;
    AudioBufferList* list_ = nullptr;
    std::vector<std::vector<float>> samples_;
};

inline float sineAt(double frequency, double sampleRate, std::size_t frame, float amplitude) {
    return static_cast<float>(amplitude *
                              std::sin(2.0 * std::numbers::pi * frequency * double(frame) / sampleRate));
}

inline double rms(const std::vector<float>& v, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += double(v[i]) * double(v[i]);
    return std::sqrt(sum / double(count));
}

} // namespace enginetest
