// Inside the simulated world: process taps, aggregate devices and the I/O that runs them. Shared by
// sim_world.cpp, sim_tap.cpp, sim_aggregate.cpp and io_cycle.cpp; not for code outside the world (tests
// aside).
//
// Locks, always taken in this order: a device's cycle lock (held for one I/O cycle), the playback lock (one
// playback cycle), the world's lock, a DeviceOutput's lock. The world's lock is never held while waiting for
// a cycle, so AudioDeviceStop can wait for a callback in progress.
#pragma once

#include "platform/sim/sim_world.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// The address logged and matched for calls that name no property (creating a tap, starting a device, ...).
inline constexpr AudioObjectPropertyAddress kNoAddress{0, 0, 0};

inline constexpr AudioObjectPropertyAddress
globalAddress(AudioObjectPropertySelector selector,
              AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal) {
    return {selector, scope, kAudioObjectPropertyElementMain};
}

template <class T>
std::optional<T> storedValue(const SimObject* object, const AudioObjectPropertyAddress& address) {
    if (!object) return std::nullopt;
    const Property* p = object->find(address);
    if (!p) return std::nullopt;
    if (const T* v = std::get_if<T>(&p->value)) return *v;
    return std::nullopt;
}

// A device's UID, as its 'uid ' property holds it; none when it holds no text.
inline std::optional<std::string> uidOf(const SimObject& object) {
    return cfStringText(storedValue<CFRef>(&object, globalAddress(fourcc("uid "))).value_or(CFRef()).get());
}

// A rate the simulated hardware can run at; anything else runs at 48 kHz (a driver may report nonsense).
inline double usableRate(std::optional<Float64> rate) {
    return rate && *rate >= 1000 && *rate <= 1e6 ? *rate : 48000.0;
}

class SimTap : public SimObject {
  public:
    SimTap(AudioObjectID id, CATapDescription d)
        : SimObject(id, ObjectKind::tap), description(std::move(d)) {}
    CATapDescription description;
};

// Where one stream of an aggregate device comes from.
struct StreamSource {
    enum Kind { device, tap };
    Kind kind = device;
    AudioObjectID object = 0; // the sub-device or tap at publication
    UInt32 firstChannel = 0;  // within the sub-device's channels of that direction, or the tap's channels
    UInt32 channels = 0;
};

class SimAggregateStream : public SimStream {
  public:
    SimAggregateStream(AudioObjectID id, bool isInput, StreamSource from)
        : SimStream(id, isInput), source(from) {}
    StreamSource source;
};

class SimAggregate : public SimDevice {
  public:
    explicit SimAggregate(AudioObjectID id) : SimDevice(id) { canBeDefault = false; }
    struct Member {
        std::string uid;
        bool drift = false;
    };
    std::string uid;
    std::vector<Member> subDevices;
    std::vector<Member> taps;
    std::optional<AudioStreamBasicDescription> tapStreamFormat;
    double outputDueAt = 0;
    double inputDueAt = 0;
    bool outputPublished = false;
    bool inputPublished = false;
};

struct World::IO {
    struct ProcRecord {
        AudioDeviceIOProcID id;
        AudioDeviceIOProc proc;
        void* clientData;
        bool started = false;
        std::vector<bool> inputOn, outputOn; // per stream of the scope; empty: all on
    };

    // The I/O of one device that has procedures: their records (world lock) and the cycle state (cycle
    // lock).
    struct DeviceIO {
        explicit DeviceIO(AudioObjectID id) : device(id) {}
        DeviceIO(const DeviceIO&) = delete;
        DeviceIO& operator=(const DeviceIO&) = delete;
        // A thread stopped from inside its own procedure is joined here at the latest.
        ~DeviceIO() {
            if (!thread.joinable()) return;
            {
                std::lock_guard lock(wakeMutex);
                quit = true;
            }
            wake.notify_all();
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();
            else
                thread.join();
        }
        AudioObjectID device;
        std::vector<ProcRecord> procs; // world lock
        BufferFault fault = BufferFault::none;

        std::mutex cycleMutex;
        std::atomic<std::thread::id> cycleThread{};

        // Cycle state, rebuilt from the world when its version moved (cycle lock).
        struct InBuffer {
            UInt32 channels = 0;
            std::size_t stream = 0; // index among the device's input streams
            bool fromTap = false;
            std::size_t tap = 0;        // index into taps
            UInt32 firstTapChannel = 0; // the tap channel of the buffer's first channel
            UInt32 bytesPerSample = 4;
            bool isFloat = true;
            bool bigEndian = false;
            std::vector<std::uint64_t> storage; // 8-byte aligned
        };
        struct OutBuffer {
            UInt32 channels = 0;
            std::size_t stream = 0;
            std::vector<float> data; // what one procedure writes
            std::vector<float> sum;  // all procedures together
        };
        struct TapFeed {
            bool present = false;
            UInt32 channels = 2;
            std::vector<Signal> signals;
            std::vector<float> mixdown; // stereo, interleaved
        };
        // A sub-device at another rate than the aggregate's gets its channels resampled to its own rate,
        // as drift compensation does, so it plays at the right pitch and keeps up with its own clock.
        struct Resampler {
            double step = 0;                  // input frames per output frame; 0: same rate, written as is
            double position = 1;              // the next output frame, in frames of `input`
            std::size_t held = 1;             // frames in `input` (the first is the one before the next)
            std::vector<float> input;         // frames × writes, interleaved
            std::vector<float> output;        // frames × writes, interleaved
            std::vector<ChannelWrite> writes; // into `output`
        };
        struct Destination {
            std::shared_ptr<DeviceOutput> output;
            std::vector<ChannelWrite> writes;
            Resampler resampler;
        };
        struct Started {
            AudioDeviceIOProc proc;
            void* clientData;
            std::vector<bool> inputOn, outputOn;
        };
        std::uint64_t snapshotVersion = 0;
        BufferFault snapshotFault = BufferFault::none;
        UInt32 capacityFrames = 0;
        double rate = 48000;
        std::vector<InBuffer> inputs;
        std::vector<OutBuffer> outputs;
        std::vector<TapFeed> tapFeeds;
        std::vector<Destination> destinations;
        std::vector<Started> started;
        std::vector<std::uint64_t> inputList, outputList; // AudioBufferList storage
        std::vector<float> scratch;                       // one signal's stereo frames
        std::uint64_t position = 0;
        double cycleCarry = 0; // deterministic mode: fractional frames owed

        // Live mode.
        std::mutex controlMutex; // starting and stopping the thread
        std::thread thread;
        std::mutex wakeMutex;
        std::condition_variable wake;
        bool quit = false;
        std::atomic<UInt32> periodFrames{512};
        std::atomic<double> periodRate{48000};
    };

    // Plays every output device once per cycle (both modes).
    struct Playback {
        struct Entry {
            AudioObjectID device;
            std::shared_ptr<DeviceOutput> output;
            std::vector<Signal> direct;
            std::vector<float> gains;
            double carry = 0; // fractional frames owed
        };
        std::mutex mutex;
        std::uint64_t snapshotVersion = 0;
        std::vector<Entry> entries;
    };

    std::optional<AudioStreamBasicDescription> tapFormat;
    AggregateBehaviour aggregateBehaviour;
    std::function<double()> clock;
    std::map<AudioObjectID, AudioObjectID> processOutput;
    std::map<AudioObjectID, std::shared_ptr<DeviceIO>> devices;
    std::map<AudioObjectID, std::shared_ptr<DeviceOutput>> outputs;
    std::atomic<std::uint64_t> version{1};
    std::atomic<int> pendingPublications{0};
    std::uintptr_t nextProcToken = 0x10000;
    IOMode mode = IOMode::deterministic;
    std::optional<UInt32> cycleOnStart; // frames of the cycle AudioDeviceStart runs (deterministic mode)
    Playback playback;
    std::mutex playbackControl;
    std::thread playbackThread;
    std::mutex playbackWakeMutex;
    std::condition_variable playbackWake;
    bool playbackQuit = false;

    static bool anyStarted(const std::vector<ProcRecord>& procs) {
        for (const ProcRecord& p : procs)
            if (p.started) return true;
        return false;
    }

    // ---- Under the world's lock ----
    // Marks procedure `id` of `device` started or stopped for AudioDeviceStart/Stop (`call`); returns their
    // status and, when a record changed, sets `io` to the device's I/O. A null id changes nothing.
    static OSStatus setStartedLocked(World& world, Call call, AudioObjectID device, AudioDeviceIOProcID id,
                                     bool started, std::shared_ptr<DeviceIO>& io);
    static std::shared_ptr<DeviceOutput> outputLocked(World& world, AudioObjectID device);
    static void publishLocked(World& world, SimAggregate& aggregate, double now);
    static AudioStreamBasicDescription tapFormatLocked(const SimTap& tap);
    static bool tapIsReadLocked(const World& world, const std::string& tapUID);
    static std::vector<AudioObjectID> streamsOf(const World& world, const SimDevice& device, bool input);
    static UInt32 outputChannelsLocked(const World& world, const SimDevice& device);
    // The device with that UID, the lowest id first; aggregate devices only when `aggregates`. Null when
    // none.
    static const SimDevice* deviceWithUIDLocked(const World& world, std::string_view uid, bool aggregates);

    // ---- Cycles ----
    // Deterministic mode: a cycle lasts `frames` frames at kCycleRate; each device runs and plays as many
    // of its own frames as fit that time (fractions carried), so devices at other rates keep in step.
    static constexpr double kCycleRate = 48000;
    static UInt32 framesAtRate(double rate, UInt32 frames, double& carry);
    static double rateLocked(const World& world, AudioObjectID device);
    static void runCycle(World& world, DeviceIO& device, UInt32 frames, UInt32 safetyFrames);
    static UInt32 resample(DeviceIO::Resampler& r, const std::vector<ChannelWrite>& writes, UInt32 frames);
    static void refreshLocked(World& world, DeviceIO& device, UInt32 frames);
    static void playCycle(World& world, UInt32 frames, double seconds);
    static void refreshPlaybackLocked(World& world);

    // ---- Threads ----
    static void ensureThread(World& world, const std::shared_ptr<DeviceIO>& device);
    static void stopThread(DeviceIO& device);
    static void waitForCycle(DeviceIO& device);
    static void startPlaybackThread(World& world);
    static void stopPlaybackThread(World& world);
};

} // namespace platform
