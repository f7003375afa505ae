// An I/O procedure for tests: records the shape (and bytes) of every buffer list it is handed and fills its
// outputs as told.
#pragma once

#include "platform/core_audio_types.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

namespace iotest {

// Captures what an audio I/O callback is handed, so that a test can look at it afterwards. The
// static procedure finds its Probe through the client pointer, copies the shape of both buffer
// lists into a SeenCall, stores that under the mutex, runs the write hook and last of all raises
// an atomic counter. fillOutputs has a form that fits inside the hook, and asFloats turns recorded
// input bytes back into samples.
struct SeenBuffer {
    UInt32 channels;
    UInt32 bytes;
    bool hasData;
    std::vector<std::uint8_t> data; // input buffers only
};

struct SeenCall {
    bool inputNull = false;
    std::vector<SeenBuffer> inputs;
    std::vector<SeenBuffer> outputs;
    double sampleTime = 0;
};

class Probe {
  public:
    // Called with the lists after they were recorded, to write the outputs.
    std::function<void(const AudioBufferList* in, AudioBufferList* out)> write;
    // Read without the lock, as `write` is, so set both before the procedure can run. When false,
    // calls are still counted and `write` still runs.
    bool record = true;

    std::vector<SeenCall> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Raised after the recording and the write, so a count of n means that n calls have finished
    // both.
    std::size_t count() const { return count_.load(); }

    static OSStatus proc(AudioObjectID, const AudioTimeStamp* now, const AudioBufferList* in,
                         const AudioTimeStamp*, AudioBufferList* out, const AudioTimeStamp*, void* client) {
        auto* self = static_cast<Probe*>(client);
        if (self->record) {
            SeenCall call;
            call.inputNull = in == nullptr;
            call.sampleTime = now ? now->mSampleTime : -1;
            if (in)
                for (UInt32 b = 0; b < in->mNumberBuffers; ++b) {
                    const AudioBuffer& buf = in->mBuffers[b];
                    SeenBuffer s{buf.mNumberChannels, buf.mDataByteSize, buf.mData != nullptr, {}};
                    if (buf.mData) {
                        auto* p = static_cast<const std::uint8_t*>(buf.mData);
                        s.data.assign(p, p + buf.mDataByteSize);
                    }
                    call.inputs.push_back(std::move(s));
                }
            if (out)
                for (UInt32 b = 0; b < out->mNumberBuffers; ++b) {
                    const AudioBuffer& buf = out->mBuffers[b];
                    call.outputs.push_back(
                        {buf.mNumberChannels, buf.mDataByteSize, buf.mData != nullptr, {}});
                }
            // Held only for the push and released before `write` runs, so the hook may call
            // calls() without a deadlock.
            std::lock_guard lock(self->mutex_);
            self->calls_.push_back(std::move(call));
        }
        if (self->write) self->write(in, out);
        self->count_.fetch_add(1);
        return 0;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<SeenCall> calls_;
    std::atomic<std::size_t> count_{0};
};

// Writes `value(channel)` into every flattened output channel that has data.
inline void fillOutputs(AudioBufferList* out, const std::function<float(UInt32)>& value) {
    UInt32 flat = 0;
    for (UInt32 b = 0; b < out->mNumberBuffers; ++b) {
        AudioBuffer& buf = out->mBuffers[b];
        const UInt32 ch = buf.mNumberChannels;
        if (buf.mData && ch) {
            auto* f = static_cast<float*>(buf.mData);
            // A sample is a 4-byte float: 4096 bytes of 2 channels are 512 frames. A partial frame
            // at the end is left untouched.
            const std::size_t frames = buf.mDataByteSize / (4 * ch);
            for (std::size_t i = 0; i < frames; ++i)
                for (UInt32 c = 0; c < ch; ++c)
                    f[i * ch + c] = value(flat + c);
        }
        // Advances past buffers without data too, so channel numbers stay put: buffers of 2, 1 and
        // 2 channels start at 0, 2 and 3.
        flat += ch;
    }
}

inline std::vector<float> asFloats(const std::vector<std::uint8_t>& bytes) {
    // The division drops trailing bytes: 10 bytes give 2 floats.
    std::vector<float> f(bytes.size() / 4);
    if (!f.empty()) std::memcpy(f.data(), bytes.data(), f.size() * 4);
    return f;
}

} // namespace iotest
