// The world's I/O: the procedures registered on simulated devices, the cycles that run them (on demand or
// on a thread per device), and the playback that mixes what each output device plays, applies its mute and
// volume, and meters it.
#include "platform/dispatch.h"
#include "platform/sim/world_io.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <set>
#include <stdexcept>

namespace platform {

namespace {

constexpr AudioObjectPropertySelector kFormat = fourcc("sfmt");
constexpr AudioObjectPropertyScope kOut = kAudioObjectPropertyScopeOutput;
constexpr AudioObjectPropertyScope kIn = kAudioObjectPropertyScopeInput;
// Offsets rather than sizeof: both structures end in an array declared with one element, which
// sizeof would count as part of the header.
constexpr std::size_t kListHeader = offsetof(AudioBufferList, mBuffers);
constexpr std::size_t kUsageHeader = offsetof(AudioHardwareIOProcStreamUsage, mStreamIsOn);
constexpr double kLiveTick = 0.01; // seconds between playback cycles in live mode

// The two helpers below copy an id's bits to and from a pointer-sized value, so the sizes have to
// match.
static_assert(sizeof(AudioDeviceIOProcID) == sizeof(void*));

// Gives an id in the form the stream usage structure carries it, so the two can be compared.
void* procPointer(AudioDeviceIOProcID id) {
    void* p;
    std::memcpy(&p, &id, sizeof p);
    return p;
}

// Turns a counter value into an id. The result is only compared and passed around here, never
// called.
AudioDeviceIOProcID procToken(std::uintptr_t token) {
    AudioDeviceIOProcID id;
    std::memcpy(&id, &token, sizeof id);
    return id;
}

// Empty flags mean that the usage was never set and every stream is on. With flags present, a
// stream beyond their end counts as off.
bool isOn(const std::vector<bool>& flags, std::size_t stream) {
    return flags.empty() || (stream < flags.size() && flags[stream]);
}

// Makes zeroed room for a buffer list in 64-bit words, which gives it the alignment its pointers
// need. With an 8-byte header and 16-byte entries, three buffers take 56 bytes, or 7 words. There
// is room for one entry even when `buffers` is 0. The pointer holds until `storage` is next
// reassigned.
AudioBufferList* listIn(std::vector<std::uint64_t>& storage, std::size_t buffers) {
    const std::size_t bytes = kListHeader + std::max<std::size_t>(buffers, 1) * sizeof(AudioBuffer);
    storage.assign((bytes + 7) / 8, 0);
    return reinterpret_cast<AudioBufferList*>(storage.data());
}

// One sample of a tap stream in the tap's format.
void encodeSample(std::uint8_t* to, float v, UInt32 bytes, bool isFloat, bool bigEndian) {
    // The sample is first built in host order in `raw`; the loop at the end then copies its low
    // `bytes` bytes, reversed for a big-endian format.
    std::uint8_t raw[8] = {};
    if (isFloat && bytes == 4) {
        std::memcpy(raw, &v, 4);
    } else if (isFloat && bytes == 8) {
        double d = v;
        std::memcpy(raw, &d, 8);
    } else {
        // The largest positive integer of the sample size: for 2 bytes 32767, so 1.0 becomes
        // 32767, -1.0 becomes -32767 and 0.5 becomes 16384.
        const double top = std::ldexp(1.0, int(8 * bytes - 1)) - 1;
        auto q = static_cast<std::int64_t>(std::llround(double(std::clamp(v, -1.0f, 1.0f)) * top));
        std::memcpy(raw, &q, 8); // little-endian host: the low bytes come first
    }
    for (UInt32 b = 0; b < bytes && b < 8; ++b)
        to[b] = raw[bigEndian ? bytes - 1 - b : b];
}

// The least distance ahead of playback at which resampled output starts; see the end of runCycle.
constexpr UInt32 kResampleSafetyFrames = 8;

} // namespace

// Appends `frames` frames of `writes` to what the resampler holds and makes every output frame that they
// complete (four-point cubic interpolation); returns how many. Allocates nothing.
UInt32 World::IO::resample(DeviceIO::Resampler& r, const std::vector<ChannelWrite>& writes, UInt32 frames) {
    // Input and output are interleaved with one column per entry of `writes`, so `count` has to
    // stay the same for as long as held input is carried over.
    const std::size_t count = writes.size();
    if (count == 0) return 0;
    float* in = r.input.data();
    const std::size_t room = r.input.size() / count;
    // Input beyond the buffer's room is dropped; refreshLocked sizes the buffer for a full cycle
    // plus four held frames.
    const std::size_t added = std::min<std::size_t>(frames, room - r.held);
    for (std::size_t w = 0; w < count; ++w) {
        const ChannelWrite& cw = writes[w];
        for (std::size_t i = 0; i < added; ++i)
            in[(r.held + i) * count + w] = cw.data ? cw.data[i * cw.stride] : 0.0f;
    }
    r.held += added;
    const std::size_t capacity = r.output.size() / count;
    std::size_t made = 0;
    for (; made < capacity; ++made) {
        // `position` is the next output frame's place in the held input, in input frames. It has
        // to be at least 1, because the interpolation reads the frame before it.
        const auto i = static_cast<std::size_t>(r.position);
        // The curve needs two frames past `i`; if they have not arrived yet, the output frame
        // waits for the next cycle.
        if (i + 2 >= r.held) break;
        const float x = float(r.position - double(i));
        for (std::size_t w = 0; w < count; ++w) {
            const float y0 = in[(i - 1) * count + w], y1 = in[i * count + w], y2 = in[(i + 1) * count + w],
                        y3 = in[(i + 2) * count + w];
            // The curve passes through the held samples: x = 0 gives y1 and x = 1 gives y2, so
            // neighbouring segments meet without a jump.
            const float c1 = 0.5f * (y2 - y0), c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3,
                        c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
            r.output[made * count + w] = ((c3 * x + c2) * x + c1) * x + y1;
        }
        r.position += r.step;
    }
    // Keep the frame before the next output frame and everything after it.
    const std::size_t drop = std::min(r.held, static_cast<std::size_t>(r.position) - 1);
    std::copy(in + drop * count, in + r.held * count, in);
    r.held -= drop;
    r.position -= double(drop);
    return UInt32(made);
}

// Converts a frame count at kCycleRate to one at `rate`, keeping the fraction for the next call.
// If a cycle comes to 470.4 frames, successive calls from a carry of 0 return 470, 470, 471 with
// carries 0.4, 0.8, 0.2, so the count does not drift over time.
UInt32 World::IO::framesAtRate(double rate, UInt32 frames, double& carry) {
    const double exact = double(frames) * rate / kCycleRate + carry;
    const double whole = std::floor(exact);
    carry = exact - whole;
    return UInt32(whole);
}

// Reads the device's stored nominal rate; the caller holds the world's lock.
double World::IO::rateLocked(const World& world, AudioObjectID device) {
    return usableRate(storedValue<Float64>(world.object(device), globalAddress(fourcc("nsrt"))));
}

// The counterpart of newIO(), which allocates with new.
void World::IODeleter::operator()(IO* io) const {
    delete io;
}

World::IO* World::newIO() {
    return new IO();
}

// The clock is copied under the lock and called after its release, so a clock function that uses
// the world does not run under a lock taken here. Without a clock set, the dispatcher's uptime
// counts.
double World::uptime() const {
    std::function<double()> clock;
    {
        std::lock_guard lock(mutex_);
        clock = io_->clock;
    }
    return clock ? clock() : dispatcher().uptime();
}

void World::setClock(std::function<double()> clock) {
    std::lock_guard lock(mutex_);
    io_->clock = std::move(clock);
}

// Marks the snapshots as out of date. Nothing is rebuilt here: runCycle and playCycle each compare
// their snapshot's version with this one and refresh when they differ. A change to anything they
// copy has to be followed by this call, or they go on with the old copy.
void World::soundChanged() {
    io_->version.fetch_add(1, std::memory_order_acq_rel);
}

// Sends a process's direct sound to a chosen device; kAudioObjectUnknown removes the choice, and
// the process follows the default output again.
void World::setProcessOutputDevice(AudioObjectID process, AudioObjectID device) {
    std::lock_guard lock(mutex_);
    if (device == kAudioObjectUnknown)
        io_->processOutput.erase(process);
    else
        io_->processOutput[process] = device;
    soundChanged();
}

// The fault lives in the device's I/O record, which createIOProcID makes. For a device without a
// record the call sets nothing, and the fault goes when the last procedure is destroyed.
void World::setBufferFault(AudioObjectID device, BufferFault fault) {
    std::lock_guard lock(mutex_);
    if (auto it = io_->devices.find(device); it != io_->devices.end()) it->second->fault = fault;
    soundChanged();
}

// Counts registered procedures, started or not; anyObject sums over the devices.
std::size_t World::ioProcCount(AudioObjectID device) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [id, d] : io_->devices)
        if (device == anyObject || id == device) n += d->procs.size();
    return n;
}

// True from the first started procedure to the last stopped one, whether or not a thread drives
// the device.
bool World::isRunning(AudioObjectID device) const {
    std::lock_guard lock(mutex_);
    auto it = io_->devices.find(device);
    return it != io_->devices.end() && IO::anyStarted(it->second->procs);
}

// Returns nothing for an unknown device or procedure. A procedure whose usage was never set gets
// one `true` per stream, so callers need not know that empty flags stand for all.
std::optional<std::vector<bool>> World::streamUsage(AudioObjectID device, AudioDeviceIOProcID proc,
                                                    bool input) const {
    std::lock_guard lock(mutex_);
    auto it = io_->devices.find(device);
    const auto* d = dynamic_cast<const SimDevice*>(object(device));
    if (it == io_->devices.end() || !d) return std::nullopt;
    for (const IO::ProcRecord& p : it->second->procs) {
        if (p.id != proc) continue;
        const std::vector<bool>& flags = input ? p.inputOn : p.outputOn;
        if (!flags.empty()) return flags;
        return std::vector<bool>(IO::streamsOf(*this, *d, input).size(), true);
    }
    return std::nullopt;
}

// Tells whether a started procedure reads the device's input, directly or through an aggregate. An
// aggregate's input stream counts for the device it mirrors, and only if the procedure has that
// stream switched on: with flags on, off, the device behind stream 1 is not in use.
bool World::inputInUse(AudioObjectID device) const {
    std::lock_guard lock(mutex_);
    for (const auto& [id, d] : io_->devices) {
        const auto* owner = dynamic_cast<const SimDevice*>(object(id));
        if (!owner) continue;
        std::vector<AudioObjectID> inputs = IO::streamsOf(*this, *owner, true);
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            const auto* mirrored = dynamic_cast<const SimAggregateStream*>(object(inputs[k]));
            // A stream that mirrors a tap is given the unknown id, so it is not counted for a real
            // device. A stream that is no mirror belongs to the device itself.
            AudioObjectID source =
                mirrored ? (mirrored->source.kind == StreamSource::device ? mirrored->source.object
                                                                          : kAudioObjectUnknown)
                         : id;
            if (source != device) continue;
            for (const IO::ProcRecord& p : d->procs)
                if (p.started && isOn(p.inputOn, k)) return true;
        }
    }
    return false;
}

// ---- Output devices ----

std::shared_ptr<DeviceOutput> World::IO::outputLocked(World& world, AudioObjectID device) {
    // Aggregates get no output of their own, since their streams are written to the devices they
    // mirror. A missing device or one without output channels gives null as well, which callers
    // have to check.
    const auto* d = dynamic_cast<const SimDevice*>(world.object(device));
    if (!d || dynamic_cast<const SimAggregate*>(d)) return nullptr;
    UInt32 channels = outputChannelsLocked(world, *d);
    if (channels == 0) return nullptr;
    double rate = usableRate(storedValue<Float64>(d, globalAddress(fourcc("nsrt"))));
    auto& slot = world.io_->outputs[device];
    // Made on first use and kept. Later calls pass on the current format, which leaves pending
    // sound and levels alone if nothing changed, so each snapshot refresh can come through here.
    if (!slot)
        slot = std::make_shared<DeviceOutput>(channels, rate);
    else
        slot->reconfigure(channels, rate);
    return slot;
}

DeviceLevels World::levels(AudioObjectID device) const {
    std::shared_ptr<DeviceOutput> out;
    UInt32 channels = 0;
    {
        // Only the pointer is fetched under the world's lock; the meter is then read under the
        // output's own lock.
        std::lock_guard lock(mutex_);
        if (auto it = io_->outputs.find(device); it != io_->outputs.end())
            out = it->second;
        else if (const auto* d = dynamic_cast<const SimDevice*>(object(device));
                 d && !dynamic_cast<const SimAggregate*>(d))
            channels = IO::outputChannelsLocked(*this, *d);
    }
    if (out) return out->levels();
    // Nothing played yet: silence on every channel.
    DeviceLevels none;
    none.peak.assign(channels, 0.0f);
    none.rms.assign(channels, 0.0);
    return none;
}

void World::resetLevels(AudioObjectID device) {
    std::vector<std::shared_ptr<DeviceOutput>> outs;
    {
        // The outputs are collected first, so the world's lock is free while each one is reset
        // under its own.
        std::lock_guard lock(mutex_);
        for (const auto& [id, o] : io_->outputs)
            if (device == anyObject || id == device) outs.push_back(o);
    }
    for (auto& o : outs)
        o->resetLevels();
}

void World::startCapture(AudioObjectID device, std::uint64_t limitBytes) {
    std::shared_ptr<DeviceOutput> out;
    {
        std::lock_guard lock(mutex_);
        // Creates the output if the device has not played yet, so a capture can be set up before
        // the first cycle. Without an output the call does nothing.
        out = IO::outputLocked(*this, device);
    }
    if (out) out->startCapture(limitBytes);
}

Capture World::takeCapture(AudioObjectID device) {
    std::shared_ptr<DeviceOutput> out;
    {
        std::lock_guard lock(mutex_);
        // Looks the output up without creating it; a device that has none gives a capture with 0
        // channels and no samples.
        if (auto it = io_->outputs.find(device); it != io_->outputs.end()) out = it->second;
    }
    return out ? out->takeCapture() : Capture{};
}

// ---- Procedures ----

OSStatus World::createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void* clientData,
                               AudioDeviceIOProcID* outID) {
    // The checks sit in an inner lambda so that an early return still reaches the log call with
    // its status.
    OSStatus status = kAudioHardwareNoError;
    mutateWith([&] {
        status = [&]() -> OSStatus {
            // An injected fault is taken before the arguments are checked, so it is reported even
            // for a call that would fail anyway.
            if (OSStatus fault = takeFault(Call::createIOProcID, device, kNoAddress)) return fault;
            auto* d = dynamic_cast<SimDevice*>(object(device));
            if (!d) return kAudioHardwareBadDeviceError;
            if (!proc || !outID) return kAudioHardwareIllegalOperationError;
            auto& io = io_->devices[device];
            // Shared, because a thread or a caller may still be using the record after
            // destroyIOProcID has taken it out of the map.
            if (!io) io = std::make_shared<IO::DeviceIO>(device);
            // The counter only moves forward, so an id is not given out again after its procedure
            // is destroyed.
            io_->nextProcToken += 0x10;
            AudioDeviceIOProcID id = procToken(io_->nextProcToken);
            // A new procedure is not started, and its empty flags leave every stream on.
            io->procs.push_back({id, proc, clientData, false, {}, {}});
            // The usage property is present in both scopes while the device has a procedure;
            // destroyIOProcID removes it with the last one.
            for (AudioObjectPropertyScope scope : {kIn, kOut})
                if (!d->find(globalAddress(kAudioDevicePropertyIOProcStreamUsage, scope)))
                    d->properties[globalAddress(kAudioDevicePropertyIOProcStreamUsage, scope)] = {RawBytes{},
                                                                                                  true};
            *outID = id;
            return kAudioHardwareNoError;
        }();
        log(Call::createIOProcID, device, nullptr, status);
    });
    return status;
}

OSStatus World::destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID id) {
    std::shared_ptr<IO::DeviceIO> io;
    bool stillRunning = false;
    OSStatus status = kAudioHardwareNoError;
    mutateWith([&] {
        status = [&]() -> OSStatus {
            if (OSStatus fault = takeFault(Call::destroyIOProcID, device, kNoAddress)) return fault;
            auto* d = dynamic_cast<SimDevice*>(object(device));
            if (!d) return kAudioHardwareBadDeviceError;
            auto it = io_->devices.find(device);
            if (it == io_->devices.end()) return kAudioHardwareIllegalOperationError;
            auto& procs = it->second->procs;
            auto p =
                std::find_if(procs.begin(), procs.end(), [&](const IO::ProcRecord& r) { return r.id == id; });
            if (p == procs.end()) return kAudioHardwareIllegalOperationError;
            // Holds the record past its removal from the map, for the wait and the thread's end
            // below.
            io = it->second;
            procs.erase(p);
            // Other started procedures share the device's thread, so it ends only when none is
            // left.
            stillRunning = IO::anyStarted(procs);
            if (procs.empty()) {
                io_->devices.erase(it);
                for (AudioObjectPropertyScope scope : {kIn, kOut})
                    d->properties.erase(globalAddress(kAudioDevicePropertyIOProcStreamUsage, scope));
            }
            return kAudioHardwareNoError;
        }();
        log(Call::destroyIOProcID, device, nullptr, status);
    });
    // Done after the change to the world is complete: a cycle in progress may need the world's
    // lock to refresh its snapshot, so waiting for it with that lock held would deadlock. Once the
    // wait is over, the procedure is no longer running, unless it made this call itself.
    if (io) {
        IO::waitForCycle(*io);
        if (!stillRunning) IO::stopThread(*io);
    }
    return status;
}

OSStatus World::IO::setStartedLocked(World& world, Call call, AudioObjectID device, AudioDeviceIOProcID id,
                                     bool started, std::shared_ptr<DeviceIO>& io) {
    // `io` is set only when a procedure's flag was written. Callers take a null `io` to mean that
    // there is no thread to start, no cycle to run and nothing to wait for.
    if (OSStatus fault = world.takeFault(call, device, kNoAddress)) return fault;
    if (!dynamic_cast<SimDevice*>(world.object(device))) return kAudioHardwareBadDeviceError;
    // A null id succeeds and changes nothing: no procedure is started or stopped by it.
    if (!id) return kAudioHardwareNoError;
    auto it = world.io_->devices.find(device);
    if (it == world.io_->devices.end()) return kAudioHardwareIllegalOperationError;
    for (ProcRecord& p : it->second->procs)
        if (p.id == id) {
            p.started = started;
            io = it->second;
            return kAudioHardwareNoError;
        }
    return kAudioHardwareIllegalOperationError;
}

OSStatus World::deviceStart(AudioObjectID device, AudioDeviceIOProcID id) {
    std::shared_ptr<IO::DeviceIO> io;
    bool live = false;
    std::optional<UInt32> cycle;
    double rate = IO::kCycleRate;
    OSStatus status = kAudioHardwareNoError;
    mutateWith([&] {
        status = IO::setStartedLocked(*this, Call::deviceStart, device, id, true, io);
        // Mode, cycle size and rate are read together with the start, then used after it, because
        // the thread or cycle started below takes the world's lock itself.
        live = io && io_->mode == IOMode::live;
        cycle = io_->cycleOnStart;
        rate = IO::rateLocked(*this, device);
        log(Call::deviceStart, device, nullptr, status);
    });
    if (io && live) IO::ensureThread(*this, io);
    // In deterministic mode a start can run one cycle at once. The device's procedures run before
    // playback, so the output plays what they have just written; the 0 asks for no frames ahead.
    // Playback covers the other output devices too.
    if (io && !live && cycle) {
        publishDueStreams();
        IO::runCycle(*this, *io, IO::framesAtRate(rate, *cycle, io->cycleCarry), 0);
        IO::playCycle(*this, *cycle, 0);
    }
    return status;
}

// An empty value turns the cycle off. The setting has no effect in live mode, where the device's
// thread runs the cycles.
void World::setCycleOnStart(std::optional<std::uint32_t> framesPerCycle) {
    std::lock_guard lock(mutex_);
    io_->cycleOnStart = framesPerCycle;
}

OSStatus World::deviceStop(AudioObjectID device, AudioDeviceIOProcID id) {
    std::shared_ptr<IO::DeviceIO> io;
    bool stillRunning = false;
    OSStatus status = kAudioHardwareNoError;
    mutateWith([&] {
        status = IO::setStartedLocked(*this, Call::deviceStop, device, id, false, io);
        // Read after the flag is cleared: a second started procedure keeps the device and its
        // thread running.
        stillRunning = io && IO::anyStarted(io->procs);
        log(Call::deviceStop, device, nullptr, status);
    });
    if (io) {
        // The next cycle sees the change; one in progress is waited for.
        IO::waitForCycle(*io);
        if (!stillRunning) IO::stopThread(*io);
    }
    return status;
}

OSStatus World::setStreamUsageLocked(AudioObjectID device, const AudioObjectPropertyAddress& address,
                                     const PropertyValue& value) {
    const auto* raw = std::get_if<RawBytes>(&value);
    // Checked before the header is read, since the fields below are copied from fixed offsets.
    if (!raw || raw->bytes.size() < kUsageHeader) return kAudioHardwareBadPropertySizeError;
    void* procID = nullptr;
    UInt32 count = 0;
    // Copied with memcpy, as a byte buffer need not be aligned for a pointer.
    std::memcpy(&procID, raw->bytes.data() + offsetof(AudioHardwareIOProcStreamUsage, mIOProc),
                sizeof procID);
    std::memcpy(&count, raw->bytes.data() + offsetof(AudioHardwareIOProcStreamUsage, mNumberStreams),
                sizeof count);
    // The size has to match the stream count exactly: with a 12-byte header, two streams take 12 +
    // 2 × 4 = 20 bytes.
    if (raw->bytes.size() != kUsageHeader + std::size_t(count) * sizeof(UInt32))
        return kAudioHardwareBadPropertySizeError;
    if (address.mScope != kIn && address.mScope != kOut) return kAudioHardwareIllegalOperationError;
    auto* d = dynamic_cast<SimDevice*>(object(device));
    auto it = io_->devices.find(device);
    if (!d || it == io_->devices.end()) return kAudioHardwareIllegalOperationError;
    auto p = std::find_if(it->second->procs.begin(), it->second->procs.end(),
                          [&](const IO::ProcRecord& r) { return procPointer(r.id) == procID; });
    if (p == it->second->procs.end()) return kAudioHardwareIllegalOperationError;
    bool input = address.mScope == kIn;
    // One flag per stream of the scope is required, because cycles look the flags up by stream
    // index.
    if (IO::streamsOf(*this, *d, input).size() != count) return kAudioHardwareIllegalOperationError;
    std::vector<bool> flags(count);
    for (UInt32 k = 0; k < count; ++k) {
        UInt32 on = 0;
        std::memcpy(&on, raw->bytes.data() + kUsageHeader + k * sizeof(UInt32), sizeof on);
        // Any non-zero value means on. The flags are gathered apart and stored only after every
        // check has passed, so a refused value leaves the old usage in place.
        flags[k] = on != 0;
    }
    (input ? p->inputOn : p->outputOn) = std::move(flags);
    // Also stored as the device's property, so that reading it back gives the bytes that were set.
    assign(*d, address, value);
    return kAudioHardwareNoError;
}

// ---- Cycles ----

bool World::IO::tapIsReadLocked(const World& world, const std::string& tapUID) {
    // A tap counts as read while an aggregate that lists it has a started procedure. Which streams
    // that procedure has switched on plays no part. refreshPlaybackLocked uses this for taps that
    // mute only when tapped.
    for (const auto& [id, o] : world.objects_) {
        const auto* a = dynamic_cast<const SimAggregate*>(o.get());
        if (!a) continue;
        auto it = world.io_->devices.find(id);
        if (it == world.io_->devices.end() || !IO::anyStarted(it->second->procs)) continue;
        for (const SimAggregate::Member& m : a->taps)
            if (m.uid == tapUID) return true;
    }
    return false;
}

void World::IO::refreshLocked(World& world, DeviceIO& d, UInt32 frames) {
    // Taken before anything is copied: a change that arrives later leaves the versions different,
    // and the next cycle refreshes again. The caller holds both the cycle lock and the world's
    // lock.
    d.snapshotVersion = world.io_->version.load(std::memory_order_acquire);
    d.snapshotFault = d.fault;
    d.inputs.clear();
    d.outputs.clear();
    d.tapFeeds.clear();
    // Resamplers carry on across snapshots, so a change elsewhere in the world is not heard as a click.
    std::vector<DeviceIO::Destination> previous = std::move(d.destinations);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    d.destinations.clear();
    d.started.clear();
    const auto* device = dynamic_cast<const SimDevice*>(world.object(d.device));
    if (!device) return;
    const auto* aggregate = dynamic_cast<const SimAggregate*>(device);
    d.rate = usableRate(storedValue<Float64>(device, globalAddress(fourcc("nsrt"))));
    d.periodRate = d.rate;
    // The live thread's period: 512 frames if the device stores no buffer size, and at least 32,
    // so the thread cannot spin on tiny periods.
    d.periodFrames = std::max<UInt32>(
        32, storedValue<UInt32>(device, globalAddress(kAudioDevicePropertyBufferFrameSize)).value_or(512));
    // The capacity only grows. Buffers are sized for it, so a smaller cycle after a large one
    // needs no refresh.
    d.capacityFrames = std::max(frames, d.capacityFrames);
    const std::size_t cap = d.capacityFrames;

    for (const ProcRecord& p : d.procs)
        if (p.started) d.started.push_back({p.proc, p.clientData, p.inputOn, p.outputOn});

    // The taps it reads, by object id: the running-output processes' signals and the tap's format.
    std::map<AudioObjectID, std::size_t> feedOf;
    std::map<AudioObjectID, AudioStreamBasicDescription> formatOf;
    // Makes one feed per tap, however many buffers read it, so its signals are rendered once per
    // cycle. A tap that no longer exists still gets a feed, marked absent, and is read as silence.
    auto feedFor = [&](AudioObjectID tapID) -> std::size_t {
        if (auto it = feedOf.find(tapID); it != feedOf.end()) return it->second;
        DeviceIO::TapFeed feed;
        if (const auto* tap = dynamic_cast<const SimTap*>(world.object(tapID))) {
            AudioStreamBasicDescription f = tapFormatLocked(*tap);
            formatOf[tapID] = f;
            feed.present = true;
            feed.channels = std::max<UInt32>(f.mChannelsPerFrame, 1);
            for (AudioObjectID pid : tap->description.processes) {
                const auto* process = dynamic_cast<const SimProcess*>(world.object(pid));
                // Only processes that are running output are heard; one that starts later is
                // picked up by a new snapshot.
                if (process && storedValue<UInt32>(process, globalAddress(fourcc("piro"))).value_or(0))
                    feed.signals.push_back(process->signal);
            }
        }
        feed.mixdown.assign(2 * cap, 0.0f);
        d.tapFeeds.push_back(std::move(feed));
        // An index rather than a pointer, because the vector may move its elements as feeds are
        // added.
        return feedOf[tapID] = d.tapFeeds.size() - 1;
    };

    std::vector<AudioObjectID> inStreams = streamsOf(world, *device, true);
    for (std::size_t k = 0; k < inStreams.size(); ++k) {
        const SimObject* s = world.object(inStreams[k]);
        auto format = storedValue<AudioStreamBasicDescription>(s, globalAddress(kFormat));
        UInt32 channels = format ? format->mChannelsPerFrame : 0;
        // A non-interleaved stream is presented as one single-channel buffer per channel, an
        // interleaved one as a single buffer: two channels make two buffers of one or one buffer
        // of two.
        bool split = format && (format->mFormatFlags & kAudioFormatFlagIsNonInterleaved);
        const auto* mirrored = dynamic_cast<const SimAggregateStream*>(s);
        bool fromTap = mirrored && mirrored->source.kind == StreamSource::tap;
        for (UInt32 b = 0; b < (split ? channels : 1); ++b) {
            DeviceIO::InBuffer in;
            in.channels = split ? 1 : channels;
            // Several buffers may belong to one stream; this index finds the usage flag they
            // share.
            in.stream = k;
            if (fromTap) {
                in.fromTap = true;
                in.tap = feedFor(mirrored->source.object);
                // For a split stream `b` is the channel within it; otherwise it is 0 and the
                // buffer starts at the stream's first tap channel.
                in.firstTapChannel = mirrored->source.firstChannel + b;
                if (auto f = formatOf.find(mirrored->source.object); f != formatOf.end()) {
                    // Held to 1...8 bytes, the range that encodeSample's 8-byte scratch can serve.
                    in.bytesPerSample = std::clamp<UInt32>(f->second.mBitsPerChannel / 8, 1, 8);
                    in.isFloat = f->second.mFormatFlags & kAudioFormatFlagIsFloat;
                    in.bigEndian = f->second.mFormatFlags & kAudioFormatFlagIsBigEndian;
                }
            }
            // Rounded up to whole 64-bit words: 512 frames of two 4-byte channels take 4096 bytes,
            // or 512 words.
            in.storage.assign((cap * in.channels * in.bytesPerSample + 7) / 8, 0);
            d.inputs.push_back(std::move(in));
        }
    }

    std::vector<AudioObjectID> outStreams = streamsOf(world, *device, false);
    struct Target {
        AudioObjectID device;
        UInt32 firstChannel;
    };
    std::vector<Target> targets;
    // Counts the channels of a plain device's streams in order: with two stereo streams the second
    // starts at channel 2. An aggregate's streams carry their own first channel instead.
    UInt32 ownChannel = 0;
    for (std::size_t k = 0; k < outStreams.size(); ++k) {
        const SimObject* s = world.object(outStreams[k]);
        auto format = storedValue<AudioStreamBasicDescription>(s, globalAddress(kFormat));
        UInt32 channels = format ? format->mChannelsPerFrame : 0;
        bool split = format && (format->mFormatFlags & kAudioFormatFlagIsNonInterleaved);
        const auto* mirrored = dynamic_cast<const SimAggregateStream*>(s);
        // A stream of an aggregate that mirrors no device gets the unknown id, for which
        // outputLocked finds no output, so its sound goes nowhere.
        Target target = aggregate ? Target{mirrored && mirrored->source.kind == StreamSource::device
                                               ? mirrored->source.object
                                               : kAudioObjectUnknown,
                                           mirrored ? mirrored->source.firstChannel : 0}
                                  : Target{d.device, ownChannel};
        ownChannel += channels;
        for (UInt32 b = 0; b < (split ? channels : 1); ++b) {
            DeviceIO::OutBuffer out;
            out.channels = split ? 1 : channels;
            out.stream = k;
            out.data.assign(cap * out.channels, 0.0f);
            out.sum.assign(cap * out.channels, 0.0f);
            d.outputs.push_back(std::move(out));
            targets.push_back({target.device, target.firstChannel + (split ? b : 0)});
        }
    }
    // Buffers for the same device are gathered into one destination and written in one call.
    // DeviceOutput::write appends after the writer's last frame, so a call per buffer would put
    // the channels one after another in time.
    for (std::size_t b = 0; b < d.outputs.size(); ++b) {
        std::shared_ptr<DeviceOutput> to = outputLocked(world, targets[b].device);
        if (!to) continue;
        auto dest = std::find_if(d.destinations.begin(), d.destinations.end(),
                                 [&](const DeviceIO::Destination& x) { return x.output == to; });
        if (dest == d.destinations.end()) {
            d.destinations.push_back({to, {}, {}});
            dest = d.destinations.end() - 1;
        }
        DeviceIO::OutBuffer& out = d.outputs[b];
        // Each channel reads from the buffer's sum, starting at sample `c` and stepping over the
        // other channels.
        for (UInt32 c = 0; c < out.channels; ++c)
            dest->writes.push_back({targets[b].firstChannel + c, out.sum.data() + c, out.channels});
    }
    for (DeviceIO::Destination& dest : d.destinations) {
        const double rate = dest.output->sampleRate();
        // Other destinations keep a step of 0, which runCycle takes to mean that no resampling is
        // needed.
        if (!aggregate || rate == d.rate) continue;
        DeviceIO::Resampler& r = dest.resampler;
        // Input frames per output frame: from 48000 to 44100 Hz about 1.088, so the output has
        // fewer frames than the input.
        r.step = d.rate / rate;
        const std::size_t count = dest.writes.size();
        // Held input can be carried over only for the same output, step and channel count, since
        // the samples are interleaved by that count and the position is measured in that step.
        auto kept = std::find_if(previous.begin(), previous.end(), [&](const DeviceIO::Destination& x) {
            return x.output == dest.output && x.resampler.step == r.step && x.writes.size() == count;
        });
        if (kept != previous.end()) {
            r.position = kept->resampler.position;
            r.held = kept->resampler.held;
            r.input = std::move(kept->resampler.input);
        }
        // Room for what a cycle adds to what is held (at most the four frames one output frame reads).
        r.input.resize((cap + 4) * count, 0.0f);
        // Room for the output frames one cycle can complete: 512 frames at a step of 1.0884 come
        // to 470.4, rounded up to 471, plus 2 to spare.
        r.output.assign((std::size_t(std::ceil(double(cap) / r.step)) + 2) * count, 0.0f);
        r.writes.clear();
        // Same device channels as before, but reading the resampler's interleaved output instead
        // of the sums.
        for (std::size_t w = 0; w < count; ++w)
            r.writes.push_back({dest.writes[w].deviceChannel, r.output.data() + w, UInt32(count)});
    }
    d.scratch.assign(2 * cap, 0.0f);
    listIn(d.inputList, d.inputs.size());
    listIn(d.outputList, d.outputs.size());
}

void World::IO::runCycle(World& world, DeviceIO& d, UInt32 frames, UInt32 safetyFrames) {
    // One cycle of a device at a time. waitForCycle takes the same lock, so this is what it waits
    // for.
    std::lock_guard cycle(d.cycleMutex);
    // Lets waitForCycle recognise a procedure that stops or destroys itself from inside its own
    // cycle. The guard clears the id on every way out, before the cycle lock is released.
    d.cycleThread.store(std::this_thread::get_id());
    struct Leave {
        DeviceIO& d;
        ~Leave() { d.cycleThread.store(std::thread::id()); }
    } leave{d};

    if (d.snapshotVersion != world.io_->version.load(std::memory_order_acquire) ||
        frames > d.capacityFrames) {
        // The lock order is cycle first, then world. The world's lock is dropped again before any
        // procedure runs, so procedures can call into the world.
        std::lock_guard lock(world.mutex_);
        refreshLocked(world, d, frames);
    }
    // With nothing to run, the device's position stands still.
    if (d.started.empty() || frames == 0) return;

    // The taps' stereo mixdowns, then every input buffer in its stream's format.
    for (DeviceIO::TapFeed& feed : d.tapFeeds) {
        if (!feed.present) continue;
        // Stereo, so two samples per frame. Signals are rendered from the device's own position,
        // which moves on by `frames` after the cycle.
        std::fill_n(feed.mixdown.begin(), 2 * std::size_t(frames), 0.0f);
        for (const Signal& signal : feed.signals) {
            renderSignal(signal, d.position, frames, d.rate, d.scratch.data());
            for (std::size_t i = 0; i < 2 * std::size_t(frames); ++i)
                feed.mixdown[i] += d.scratch[i];
        }
    }
    for (DeviceIO::InBuffer& in : d.inputs) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(in.storage.data());
        const std::size_t count = std::size_t(frames) * in.channels;
        // An input that does not come from an existing tap is silent, so a real input device
        // delivers zeros.
        if (!in.fromTap || !d.tapFeeds[in.tap].present) {
            std::memset(bytes, 0, count * in.bytesPerSample);
            continue;
        }
        const DeviceIO::TapFeed& feed = d.tapFeeds[in.tap];
        auto sample = [&](std::size_t i, UInt32 tapChannel) -> float {
            const float l = feed.mixdown[2 * i], r = feed.mixdown[2 * i + 1];
            // A mono tap averages both sides. In a wider tap, channels 0 and 1 are left and right
            // and the others are silent.
            if (feed.channels == 1) return tapChannel == 0 ? (l + r) * 0.5f : 0.0f;
            return tapChannel == 0 ? l : tapChannel == 1 ? r : 0.0f;
        };
        // Host-order 32-bit floats are stored directly; other formats go through the encoder
        // sample by sample.
        if (in.isFloat && in.bytesPerSample == 4 && !in.bigEndian) {
            auto* to = reinterpret_cast<float*>(bytes);
            for (std::size_t i = 0; i < frames; ++i)
                for (UInt32 c = 0; c < in.channels; ++c)
                    to[i * in.channels + c] = sample(i, in.firstTapChannel + c);
        } else {
            for (std::size_t i = 0; i < frames; ++i)
                for (UInt32 c = 0; c < in.channels; ++c)
                    encodeSample(bytes + (i * in.channels + c) * in.bytesPerSample,
                                 sample(i, in.firstTapChannel + c), in.bytesPerSample, in.isFloat,
                                 in.bigEndian);
        }
    }

    for (DeviceIO::OutBuffer& out : d.outputs)
        std::fill_n(out.sum.begin(), std::size_t(frames) * out.channels, 0.0f);
    auto* inList = reinterpret_cast<AudioBufferList*>(d.inputList.data());
    auto* outList = reinterpret_cast<AudioBufferList*>(d.outputList.data());
    AudioTimeStamp now{double(d.position), 0, 1.0, 0, 1, 0};
    for (const DeviceIO::Started& proc : d.started) {
        // The lists are filled anew for each procedure: usage flags differ, and a fault or the
        // previous procedure may have altered them.
        inList->mNumberBuffers = UInt32(d.inputs.size());
        for (std::size_t b = 0; b < d.inputs.size(); ++b) {
            DeviceIO::InBuffer& in = d.inputs[b];
            // A stream that is switched off keeps its entry, with no data and size 0, so the
            // positions of the other buffers do not shift.
            bool on = isOn(proc.inputOn, in.stream);
            inList->mBuffers[b] = {in.channels, on ? UInt32(frames * in.channels * in.bytesPerSample) : 0,
                                   on ? in.storage.data() : nullptr};
        }
        outList->mNumberBuffers = UInt32(d.outputs.size());
        for (std::size_t b = 0; b < d.outputs.size(); ++b) {
            DeviceIO::OutBuffer& out = d.outputs[b];
            bool on = isOn(proc.outputOn, out.stream);
            // Cleared before each call, so a procedure that leaves its buffer untouched adds
            // silence and not the previous procedure's sound.
            std::fill_n(out.data.begin(), std::size_t(frames) * out.channels, 0.0f);
            outList->mBuffers[b] = {out.channels, on ? UInt32(frames * out.channels * 4) : 0,
                                    on ? out.data.data() : nullptr};
        }
        const AudioBufferList* input = inList;
        std::size_t lastIn = d.inputs.empty() ? 0 : d.inputs.size() - 1;
        // Faults change only the list the procedure sees, not the stored samples. The input faults
        // that alter a buffer act on the last one, whatever feeds it.
        switch (d.snapshotFault) {
        case BufferFault::none:
            break;
        case BufferFault::noInput:
            input = nullptr;
            break;
        case BufferFault::missingTapBuffer:
            if (inList->mNumberBuffers) --inList->mNumberBuffers;
            break;
        case BufferFault::tapByteRemainder:
            // Leaves a partial sample: 4096 bytes become 4094, which 4-byte samples do not divide.
            if (!d.inputs.empty() && inList->mBuffers[lastIn].mDataByteSize >= 2)
                inList->mBuffers[lastIn].mDataByteSize -= 2;
            break;
        case BufferFault::outputByteRemainder:
            // Leaves a partial frame: a stereo buffer loses one 4-byte sample, a mono buffer half
            // of one.
            if (!d.outputs.empty() && outList->mBuffers[0].mDataByteSize >= 4)
                outList->mBuffers[0].mDataByteSize -= outList->mBuffers[0].mNumberChannels > 1 ? 4 : 2;
            break;
        case BufferFault::extraOutputChannel:
            // The byte size stays as it was, so channel count and data no longer agree.
            if (!d.outputs.empty()) ++outList->mBuffers[0].mNumberChannels;
            break;
        case BufferFault::nullTapData:
            if (!d.inputs.empty()) inList->mBuffers[lastIn].mData = nullptr;
            break;
        }
        // Runs with the cycle lock held and the world's lock free. The same time stamp serves as
        // now, input time and output time.
        proc.proc(d.device, &now, input, &now, outList, &now, proc.clientData);
        for (std::size_t b = 0; b < d.outputs.size(); ++b) {
            DeviceIO::OutBuffer& out = d.outputs[b];
            // A stream that was off had no buffer to fill. The others are added up, so the device
            // plays the sum of its procedures.
            if (!isOn(proc.outputOn, out.stream)) continue;
            for (std::size_t i = 0; i < std::size_t(frames) * out.channels; ++i)
                out.sum[i] += out.data[i];
        }
    }
    for (DeviceIO::Destination& dest : d.destinations) {
        // Equal rates: the sums go straight to the output, as far ahead as the caller asked.
        if (dest.resampler.step == 0) {
            dest.output->write(d.device, dest.writes.data(), dest.writes.size(), frames, safetyFrames);
            continue;
        }
        // The number of frames made can vary from cycle to cycle, as the resampler holds back
        // those whose following input is still to come.
        const UInt32 made = resample(dest.resampler, dest.writes, frames);
        // A few frames ahead, so that the cycles' rounding never leaves the device a frame short.
        dest.output->write(d.device, dest.resampler.writes.data(), dest.resampler.writes.size(), made,
                           std::max<UInt32>(safetyFrames, kResampleSafetyFrames));
    }
    // Advanced by the device's own frames, not the resampled count, because signals and time
    // stamps run at the device's rate.
    d.position += frames;
}

void World::IO::refreshPlaybackLocked(World& world) {
    Playback& pb = world.io_->playback;
    pb.snapshotVersion = world.io_->version.load(std::memory_order_acquire);
    // The fractions of a frame are carried over by device, so a refresh does not lose them and
    // shift the playback count.
    std::map<AudioObjectID, double> carries;
    for (const Playback::Entry& e : pb.entries)
        carries[e.device] = e.carry;
    pb.entries.clear();

    // Processes silenced by a tap: always for CATapMuted, and for CATapMutedWhenTapped only while
    // the tap is being read. One muting tap is enough, even if others leave the process audible.
    std::set<AudioObjectID> muted;
    for (const auto& [id, o] : world.objects_) {
        const auto* tap = dynamic_cast<const SimTap*>(o.get());
        if (!tap) continue;
        const CATapDescription& t = tap->description;
        if (t.muteBehavior == CATapMuted ||
            (t.muteBehavior == CATapMutedWhenTapped && tapIsReadLocked(world, t.UUID)))
            muted.insert(t.processes.begin(), t.processes.end());
    }
    const AudioObjectID defaultOutput = world.defaultDeviceLocked(false);

    for (const auto& [id, o] : world.objects_) {
        const auto* device = dynamic_cast<const SimDevice*>(o.get());
        if (!device || dynamic_cast<const SimAggregate*>(device)) continue;
        // A device that is not alive, or does not say so, gets no entry and plays nothing.
        if (!storedValue<UInt32>(device, globalAddress(fourcc("livn"))).value_or(0)) continue;
        std::shared_ptr<DeviceOutput> out = outputLocked(world, id);
        if (!out) continue;
        Playback::Entry e{id, out, {}, {}, carries[id]};
        const UInt32 channels = outputChannelsLocked(world, *device);
        // What reaches the speaker: nothing while muted, else the volume scalar as a linear factor.
        auto level = [](std::optional<Float32> v) {
            // A missing or non-finite volume counts as full volume; others are held to 0...1.
            return v && std::isfinite(*v) ? std::clamp(*v, 0.0f, 1.0f) : 1.0f;
        };
        bool mute = storedValue<UInt32>(device, {fourcc("mute"), kOut, 0}).value_or(0) != 0;
        auto mainVolume = storedValue<Float32>(device, {fourcc("volm"), kOut, 0});
        auto virtualVolume = storedValue<Float32>(device, {fourcc("vmvc"), kOut, 0});
        for (UInt32 c = 0; c < channels; ++c) {
            float g = 1;
            // The main volume wins, then the channel's own (elements count from 1), then the
            // virtual one. Without a main volume, channel volumes of 0.5 and none with a virtual
            // volume of 0.8 give gains of 0.5 and 0.8.
            if (mainVolume)
                g = level(mainVolume);
            else if (auto v = storedValue<Float32>(device, {fourcc("volm"), kOut, c + 1}))
                g = level(v);
            else if (virtualVolume)
                g = level(virtualVolume);
            e.gains.push_back(mute ? 0.0f : g);
        }
        for (const auto& [pid, p] : world.objects_) {
            const auto* process = dynamic_cast<const SimProcess*>(p.get());
            if (!process || muted.count(pid)) continue;
            if (!storedValue<UInt32>(process, globalAddress(fourcc("piro"))).value_or(0)) continue;
            // A chosen device counts only while it exists; otherwise the process falls back to the
            // default output. It has one target, so it is not heard on two devices at once.
            AudioObjectID target = defaultOutput;
            if (auto it = world.io_->processOutput.find(pid);
                it != world.io_->processOutput.end() && world.object(it->second))
                target = it->second;
            if (target == id) e.direct.push_back(process->signal);
        }
        pb.entries.push_back(std::move(e));
    }
}

void World::IO::playCycle(World& world, UInt32 frames, double seconds) {
    Playback& pb = world.io_->playback;
    // Guards the entries and their carries. As in runCycle, the world's lock is taken second and
    // only for the refresh.
    std::lock_guard lock(pb.mutex);
    if (pb.snapshotVersion != world.io_->version.load(std::memory_order_acquire)) {
        std::lock_guard worldLock(world.mutex_);
        refreshPlaybackLocked(world);
    }
    for (Playback::Entry& e : pb.entries) {
        UInt32 n = 0;
        // Live playback passes elapsed time: 0.0101 s at 44100 Hz is 445.41 frames, so 445 are
        // played and 0.41 is carried. Deterministic playback passes 0 seconds and a frame count at
        // kCycleRate.
        if (seconds > 0) {
            double exact = e.output->sampleRate() * seconds + e.carry;
            n = UInt32(std::floor(exact));
            e.carry = exact - n;
        } else {
            n = framesAtRate(e.output->sampleRate(), frames, e.carry);
        }
        e.output->play(n, e.direct, e.gains);
    }
}

void World::runIOCycles(std::uint32_t cycles, std::uint32_t framesPerCycle) {
    {
        std::lock_guard lock(mutex_);
        // In live mode the threads already run the cycles, and a second driver would advance the
        // same devices twice.
        if (io_->mode == IOMode::live) throw std::logic_error("runIOCycles needs the deterministic I/O mode");
    }
    publishDueStreams();
    std::vector<std::pair<std::shared_ptr<IO::DeviceIO>, double>> started;
    for (std::uint32_t c = 0; c < cycles; ++c) {
        // Collected again for every cycle, because a procedure may start or stop devices. The
        // shared pointers keep the records alive while the cycles run without the world's lock.
        started.clear();
        {
            std::lock_guard lock(mutex_);
            for (const auto& [id, d] : io_->devices)
                if (IO::anyStarted(d->procs)) started.emplace_back(d, IO::rateLocked(*this, id));
        }
        // Every started device writes before anything is played, so with no safety frames the
        // playback that follows contains this cycle's sound.
        for (const auto& [d, rate] : started)
            IO::runCycle(*this, *d, IO::framesAtRate(rate, framesPerCycle, d->cycleCarry), 0);
        IO::playCycle(*this, framesPerCycle, 0);
    }
}

// ---- Threads ----

void World::IO::waitForCycle(DeviceIO& d) {
    // A procedure that stops or destroys itself already holds the cycle lock on this thread;
    // waiting for it would never end.
    if (d.cycleThread.load() == std::this_thread::get_id()) return;
    // Getting the lock is the whole wait: it is free once the cycle in progress has ended.
    std::lock_guard cycle(d.cycleMutex);
}

void World::IO::ensureThread(World& world, const std::shared_ptr<DeviceIO>& device) {
    DeviceIO& d = *device;
    // Starting and stopping take turns, so two callers cannot both create the thread.
    std::lock_guard control(d.controlMutex);
    if (d.thread.joinable()) {
        std::lock_guard wake(d.wakeMutex);
        // A running thread that was not asked to quit is kept.
        if (!d.quit) return;
    }
    // A thread stopped from inside its own procedure was left unjoined. It has to be joined before
    // it is replaced, since assigning over a joinable std::thread ends the program.
    if (d.thread.joinable() && d.thread.get_id() != std::this_thread::get_id()) d.thread.join();
    {
        std::lock_guard wake(d.wakeMutex);
        d.quit = false;
    }
    // The thread holds plain references, so the world and the record have to outlive it;
    // stopThread joins it from outside.
    d.thread = std::thread([&world, &d] {
        auto next = std::chrono::steady_clock::now();
        for (;;) {
            // Read again in each round, so a new buffer size or rate taken up by a snapshot
            // changes the next period. 512 frames at 48000 Hz make about 10.7 ms.
            const UInt32 frames = d.periodFrames.load();
            const auto period = std::chrono::duration<double>(double(frames) / d.periodRate.load());
            // Counted from the last deadline rather than from now, so late wake-ups do not add up.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            {
                std::unique_lock wake(d.wakeMutex);
                if (d.wake.wait_until(wake, next, [&] { return d.quit; })) return;
            }
            // Starts two periods ahead of playback, since the playback thread keeps its own time
            // and could otherwise find nothing written.
            runCycle(world, d, frames, 2 * frames);
            // After a long stall (a debugger, a loaded machine) carry on from now rather than catch up.
            auto now = std::chrono::steady_clock::now();
            if (now - next > 20 * period) next = now;
        }
    });
}

void World::IO::stopThread(DeviceIO& d) {
    // Returns at once if there is no thread, so repeated calls do no harm.
    std::lock_guard control(d.controlMutex);
    if (!d.thread.joinable()) return;
    {
        // Set under the lock the thread waits with, so the request cannot fall between its check
        // and its sleep.
        std::lock_guard wake(d.wakeMutex);
        d.quit = true;
    }
    d.wake.notify_all();
    // Stopped from inside its own procedure: it ends after this cycle and is joined later.
    if (d.thread.get_id() != std::this_thread::get_id()) d.thread.join();
}

void World::IO::startPlaybackThread(World& world) {
    IO& io = *world.io_;
    // Keeps starting and stopping apart; a playback thread that exists is left running.
    std::lock_guard control(io.playbackControl);
    if (io.playbackThread.joinable()) return;
    {
        std::lock_guard wake(io.playbackWakeMutex);
        io.playbackQuit = false;
    }
    io.playbackThread = std::thread([&world, &io] {
        auto last = std::chrono::steady_clock::now();
        auto next = last;
        for (;;) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(kLiveTick));
            {
                std::unique_lock wake(io.playbackWakeMutex);
                if (io.playbackWake.wait_until(wake, next, [&] { return io.playbackQuit; })) return;
            }
            auto now = std::chrono::steady_clock::now();
            // Plays the time that really passed, not the nominal tick, so late wake-ups lose no
            // frames. A stall is cut to 0.2 s: after 3 s, 0.2 s are played.
            double seconds = std::min(std::chrono::duration<double>(now - last).count(), 0.2);
            last = now;
            // The frame count is unused here, because the elapsed seconds decide how much each
            // device plays at its own rate.
            playCycle(world, 0, seconds);
            if (now - next > std::chrono::milliseconds(200)) next = now;
        }
    });
}

void World::IO::stopPlaybackThread(World& world) {
    IO& io = *world.io_;
    // The join is unconditional, so this must not be called from the playback thread itself.
    std::lock_guard control(io.playbackControl);
    if (!io.playbackThread.joinable()) return;
    {
        std::lock_guard wake(io.playbackWakeMutex);
        io.playbackQuit = true;
    }
    io.playbackWake.notify_all();
    io.playbackThread.join();
}

void World::setIOMode(IOMode mode) {
    std::vector<std::shared_ptr<IO::DeviceIO>> all, running;
    {
        std::lock_guard lock(mutex_);
        // Set together with the look at the devices: a procedure started before this is in the
        // list, and one started later sees the new mode.
        io_->mode = mode;
        for (const auto& [id, d] : io_->devices) {
            all.push_back(d);
            if (IO::anyStarted(d->procs)) running.push_back(d);
        }
    }
    // Threads are started and joined after the world's lock is released, because their cycles may
    // need it to refresh.
    if (mode == IOMode::live) {
        IO::startPlaybackThread(*this);
        for (const auto& d : running)
            IO::ensureThread(*this, d);
    } else {
        IO::stopPlaybackThread(*this);
        // Goes through all devices, not only the running ones, since a thread that stopped itself
        // may still be waiting to be joined.
        for (const auto& d : all)
            IO::stopThread(*d);
    }
}

IOMode World::ioMode() const {
    std::lock_guard lock(mutex_);
    return io_->mode;
}

void World::shutdownIO() {
    std::vector<std::shared_ptr<IO::DeviceIO>> all;
    {
        std::lock_guard lock(mutex_);
        // Leaving live mode first keeps a later deviceStart from creating a new thread. The
        // procedures stay registered; only the threads end.
        io_->mode = IOMode::deterministic;
        for (const auto& [id, d] : io_->devices)
            all.push_back(d);
    }
    IO::stopPlaybackThread(*this);
    for (const auto& d : all)
        IO::stopThread(*d);
}

} // namespace platform
