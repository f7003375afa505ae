// The world's aggregate devices: reading a description, building and destroying a SimAggregate, and
// publishing its streams (late when the aggregate behaviour asks).
#include "platform/sim/world_io.h"

#include <algorithm>

namespace platform {

namespace {

constexpr AudioObjectPropertySelector kUID = fourcc("uid ");
constexpr AudioObjectPropertySelector kRate = fourcc("nsrt");
constexpr AudioObjectPropertySelector kFormat = fourcc("sfmt");
constexpr AudioObjectPropertySelector kStreams = fourcc("stm#");
constexpr AudioObjectPropertySelector kLayout = fourcc("slay");

// The description dictionary, read and checked.
struct Description {
    std::string name, uid, master;
    bool isPrivate = false;
    std::vector<SimAggregate::Member> subDevices, taps;
};

// The result is borrowed from the dictionary and must not be released or kept beyond it; null
// means that the key is absent.
const void* member(CFDictionaryRef dictionary, const char* key) {
    CFRef k = makeCFString(key);
    return CFDictionaryGetValue(dictionary, k.get());
}

// A Boolean given as a CFBoolean or a number; false (not ok) for anything else.
bool readFlag(const void* value, bool& out) {
    // An absent flag counts as read and leaves `out` alone, so the caller's initial value is the
    // default.
    if (!value) return true;
    if (CFGetTypeID(value) == CFBooleanGetTypeID()) {
        out = CFBooleanGetValue(static_cast<CFBooleanRef>(value));
        return true;
    }
    if (CFGetTypeID(value) == CFNumberGetTypeID()) {
        double v = 0;
        if (!CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloat64Type, &v)) return false;
        out = v != 0;
        return true;
    }
    return false;
}

// Absent text succeeds and leaves `out` as it was. A caller that needs the text must therefore
// test for empty as well, as is done for the UIDs.
bool readText(const void* value, std::string& out) {
    if (!value) return true;
    auto text = cfStringText(value);
    if (!text) return false;
    out = *text;
    return true;
}

// An array of {uid, drift} dictionaries; every entry needs a UID.
bool readMembers(const void* value, std::vector<SimAggregate::Member>& out) {
    if (!value) return true;
    if (CFGetTypeID(value) != CFArrayGetTypeID()) return false;
    auto array = static_cast<CFArrayRef>(value);
    for (CFIndex i = 0, n = CFArrayGetCount(array); i < n; ++i) {
        const void* entry = CFArrayGetValueAtIndex(array, i);
        if (CFGetTypeID(entry) != CFDictionaryGetTypeID()) return false;
        auto dictionary = static_cast<CFDictionaryRef>(entry);
        SimAggregate::Member m;
        // Sub-devices and taps both pass through here, so tap entries are read under the
        // sub-device keys too.
        if (!readText(member(dictionary, kAudioSubDeviceUIDKey), m.uid) || m.uid.empty()) return false;
        if (!readFlag(member(dictionary, kAudioSubDeviceDriftCompensationKey), m.drift)) return false;
        // Entries read before a bad one stay in `out`, so a false result means that the list must
        // not be used.
        out.push_back(std::move(m));
    }
    return true;
}

bool readDescription(CFDictionaryRef dictionary, Description& d) {
    if (!dictionary || CFGetTypeID(dictionary) != CFDictionaryGetTypeID()) return false;
    // These two are read only to refuse a value of the wrong type; what they say is then dropped.
    bool stacked = false, autoStart = false;
    // The chain stops at the first fault and can leave `d` half filled, so use it only after true.
    // The aggregate's own UID must be present and not empty, while name, master and both lists may
    // be absent.
    return readText(member(dictionary, kAudioAggregateDeviceNameKey), d.name) &&
           readText(member(dictionary, kAudioAggregateDeviceUIDKey), d.uid) && !d.uid.empty() &&
           readFlag(member(dictionary, kAudioAggregateDeviceIsPrivateKey), d.isPrivate) &&
           readFlag(member(dictionary, kAudioAggregateDeviceIsStackedKey), stacked) &&
           readText(member(dictionary, kAudioAggregateDeviceMasterSubDeviceKey), d.master) &&
           readMembers(member(dictionary, kAudioAggregateDeviceSubDeviceListKey), d.subDevices) &&
           readMembers(member(dictionary, kAudioAggregateDeviceTapListKey), d.taps) &&
           readFlag(member(dictionary, kAudioAggregateDeviceTapAutoStartKey), autoStart);
}

} // namespace

// Keeps the order of device.streams, which publishLocked needs to work out each stream's first
// channel. Ids that no longer lead to a stream are passed over.
std::vector<AudioObjectID> World::IO::streamsOf(const World& world, const SimDevice& device, bool input) {
    std::vector<AudioObjectID> ids;
    for (AudioObjectID sid : device.streams)
        if (const auto* s = dynamic_cast<const SimStream*>(world.object(sid)); s && s->input == input)
            ids.push_back(sid);
    return ids;
}

// Adds up the channels over the output streams, so two stereo streams give 4. A stream without a
// stored format adds nothing.
UInt32 World::IO::outputChannelsLocked(const World& world, const SimDevice& device) {
    UInt32 channels = 0;
    for (AudioObjectID sid : streamsOf(world, device, false))
        if (auto f = storedValue<AudioStreamBasicDescription>(world.object(sid), globalAddress(kFormat)))
            channels += f->mChannelsPerFrame;
    return channels;
}

// createAggregateDevice copies the delays, the tap stream format and the buffer size into the new
// aggregate. Set the behaviour before creating one; those copies don't change with a later call.
void World::setAggregateBehaviour(const AggregateBehaviour& behaviour) {
    std::lock_guard lock(mutex_);
    io_->aggregateBehaviour = behaviour;
}

std::vector<AudioObjectID> World::aggregates() const {
    std::lock_guard lock(mutex_);
    std::vector<AudioObjectID> ids;
    for (const auto& [id, o] : objects_)
        if (dynamic_cast<const SimAggregate*>(o.get())) ids.push_back(id);
    return ids;
}

// Publishes the aggregate's streams that are due: outputs mirror the sub-devices' output streams in
// sub-device order; inputs are the sub-devices' hardware inputs, then each tap's streams (one interleaved
// stream, or one single-channel stream per channel of a non-interleaved tap).
void World::IO::publishLocked(World& world, SimAggregate& aggregate, double now) {
    Float64 rate = storedValue<Float64>(&aggregate, globalAddress(kRate)).value_or(48000);
    // Gives each new stream its own object id and enters it both in the aggregate's list and in
    // the world's objects. Both entries are needed: the list gives the order and lets
    // destroyAggregateDevice find the streams, and the object holds the properties.
    auto addStream = [&](bool input, AudioStreamBasicDescription format, UInt32 terminal,
                         StreamSource source) {
        AudioObjectID sid = world.allocateID(std::nullopt);
        auto stream = std::make_unique<SimAggregateStream>(sid, input, source);
        stream->properties[globalAddress(kFormat)] = {format, false};
        stream->properties[globalAddress(fourcc("term"))] = {terminal, false};
        stream->properties[globalAddress(fourcc("sdir"))] = {UInt32(input ? 1 : 0), false};
        aggregate.streams.push_back(sid);
        world.objects_.put(sid, std::move(stream));
    };
    auto subDevice = [&](const std::string& uid) { return deviceWithUIDLocked(world, uid, false); };
    auto mirror = [&](bool input) {
        for (const SimAggregate::Member& m : aggregate.subDevices) {
            const SimDevice* device = subDevice(m.uid);
            // A sub-device that can't be found adds no streams, and the others are still mirrored.
            if (!device) continue;
            // Counts channels within one sub-device and starts again at 0 for the next. A device
            // with two stereo streams gives sources that begin at channels 0 and 2.
            UInt32 first = 0;
            for (AudioObjectID sid : streamsOf(world, *device, input)) {
                const SimObject* s = world.object(sid);
                auto format = storedValue<AudioStreamBasicDescription>(s, globalAddress(kFormat));
                if (!format) continue;
                AudioStreamBasicDescription f = *format;
                // Every mirrored stream takes the aggregate's rate, whatever its sub-device runs
                // at; the rest of the format is kept.
                f.mSampleRate = rate;
                addStream(input, f, storedValue<UInt32>(s, globalAddress(fourcc("term"))).value_or(0),
                          {StreamSource::device, device->id(), first, format->mChannelsPerFrame});
                first += format->mChannelsPerFrame;
            }
        }
    };
    // Each direction has its own due time and flag. The flag makes repeated calls harmless:
    // without it, every later call would add the same streams again.
    if (!aggregate.outputPublished && now >= aggregate.outputDueAt) {
        aggregate.outputPublished = true;
        mirror(false);
    }
    if (!aggregate.inputPublished && now >= aggregate.inputDueAt) {
        aggregate.inputPublished = true;
        mirror(true);
        for (const SimAggregate::Member& m : aggregate.taps) {
            const SimTap* tap = nullptr;
            for (const auto& [id, o] : world.objects_)
                if (const auto* t = dynamic_cast<const SimTap*>(o.get()); t && t->description.UUID == m.uid)
                    tap = t;
            // A tap that isn't there adds no streams. Since inputPublished is already set, a later
            // call doesn't add them either.
            if (!tap) continue;
            AudioStreamBasicDescription f = tapFormatLocked(*tap);
            if (f.mFormatFlags & kAudioFormatFlagIsNonInterleaved) {
                AudioStreamBasicDescription one = f;
                one.mChannelsPerFrame = 1;
                // With one channel per stream, a frame is a single sample: a stereo tap of 32-bit
                // samples becomes two streams of 32 / 8 = 4 bytes per frame, with source channels
                // 0 and 1.
                one.mBytesPerFrame = one.mBytesPerPacket = f.mBitsPerChannel / 8;
                for (UInt32 c = 0; c < f.mChannelsPerFrame; ++c)
                    addStream(true, aggregate.tapStreamFormat.value_or(one), 0,
                              {StreamSource::tap, tap->id(), c, 1});
            } else {
                // tapStreamFormat replaces only the format that the stream reports; its source
                // still counts the tap's real channels.
                addStream(true, aggregate.tapStreamFormat.value_or(f), 0,
                          {StreamSource::tap, tap->id(), 0, f.mChannelsPerFrame});
            }
        }
    }
}

void World::publishDueStreams() {
    // Lets the usual call with nothing pending return without taking the lock.
    if (io_->pendingPublications.load(std::memory_order_acquire) == 0) return;
    double now = uptime();
    {
        std::lock_guard lock(mutex_);
        // Looks for due streams first, so that a pending aggregate whose time hasn't come doesn't
        // cause a mutation.
        bool due = false;
        for (const auto& [id, o] : objects_)
            if (const auto* a = dynamic_cast<const SimAggregate*>(o.get()))
                due = due || (!a->outputPublished && now >= a->outputDueAt) ||
                      (!a->inputPublished && now >= a->inputDueAt);
        if (!due) return;
    }
    // Another thread may have published between the check and this point. publishLocked tests the
    // flags again, so nothing is published twice.
    mutateWith([&] {
        for (const auto& [id, o] : objects_)
            if (auto* a = dynamic_cast<SimAggregate*>(o.get())) IO::publishLocked(*this, *a, now);
    });
}

// After every change: aggregate streams of a sub-device that went away go with it, the active sub-device
// lists and the tap list follow, and the I/O picks the change up.
OSStatus World::createAggregateDevice(CFDictionaryRef description, AudioObjectID* outDevice) {
    Description d;
    // Read ahead of the mutation but judged inside it, so that an injected fault takes precedence
    // and an unreadable description is still logged.
    bool readable = readDescription(description, d);
    double now = uptime();
    OSStatus status = kAudioHardwareNoError;
    mutateWith([&] {
        // The inner lambda lets every early return reach the log call below with its status.
        status = [&]() -> OSStatus {
            if (OSStatus fault = takeFault(Call::createAggregateDevice, kAudioObjectSystemObject, kNoAddress))
                return fault;
            if (!outDevice || !readable) return kAudioHardwareIllegalOperationError;
            // A UID already in use is refused, so that lookups by UID stay unambiguous.
            if (IO::deviceWithUIDLocked(*this, d.uid, true)) return kAudioHardwareIllegalOperationError;
            AudioObjectID id = allocateID(std::nullopt);
            auto aggregate = std::make_unique<SimAggregate>(id);
            aggregate->uid = d.uid;
            aggregate->subDevices = d.subDevices;
            aggregate->taps = d.taps;
            const AggregateBehaviour& behaviour = io_->aggregateBehaviour;
            aggregate->tapStreamFormat = behaviour.tapStreamFormat;
            // With a delay of 0 the due time equals `now`, and the publishLocked call further down
            // adds the streams before this function returns. A longer delay leaves them to
            // publishDueStreams.
            aggregate->outputDueAt = now + behaviour.outputStreamDelay;
            aggregate->inputDueAt = now + behaviour.inputStreamDelay;

            // The aggregate runs at its master's rate (as that device reports it), else its first
            // sub-device's.
            std::optional<Float64> rate;
            // The master comes first and may appear again among the sub-devices: master b with
            // sub-devices a and b gives b, a, b. The repeat does no harm, as the search stops at
            // the first rate found.
            std::vector<std::string> order;
            if (!d.master.empty()) order.push_back(d.master);
            for (const auto& m : d.subDevices)
                order.push_back(m.uid);
            for (const std::string& uid : order) {
                if (const SimDevice* device = IO::deviceWithUIDLocked(*this, uid, true))
                    rate = storedValue<Float64>(device, globalAddress(kRate));
                // A device that is missing or has no stored rate leaves `rate` empty and the
                // search goes on. If none has one, 48000 is used below.
                if (rate) break;
            }
            std::vector<std::string> subUIDs, tapUIDs;
            for (const auto& m : d.subDevices)
                subUIDs.push_back(m.uid);
            for (const auto& m : d.taps)
                tapUIDs.push_back(m.uid);

            auto& props = aggregate->properties;
            props[globalAddress(kUID)] = {makeCFString(d.uid), false};
            props[globalAddress(fourcc("lnam"))] = {makeCFString(d.name), false};
            props[globalAddress(fourcc("livn"))] = {UInt32(1), false};
            props[globalAddress(fourcc("tran"))] = {kAudioDeviceTransportTypeAggregate, false};
            props[globalAddress(kRate)] = {rate.value_or(48000), false};
            props[globalAddress(fourcc("akin"))] = {ObjectList{}, false};
            props[globalAddress(kAudioDevicePropertyBufferFrameSize)] = {behaviour.bufferFrameSize, true};
            props[globalAddress(kAudioAggregateDevicePropertyFullSubDeviceList)] = {
                makeCFStringArray(subUIDs), false};
            props[globalAddress(kAudioAggregateDevicePropertyActiveSubDeviceList)] = {ObjectList{}, false};
            props[globalAddress(kAudioAggregateDevicePropertyTapList)] = {makeCFStringArray(tapUIDs), false};
            props[globalAddress(kAudioAggregateDevicePropertyComposition)] = {CFRef::retain(description),
                                                                              false};
            // Without a named master the property doesn't exist at all, so a reader can tell that
            // from an empty name.
            if (!d.master.empty())
                props[globalAddress(kAudioAggregateDevicePropertyMasterSubDevice)] = {makeCFString(d.master),
                                                                                      false};
            // The stream lists start out empty in all three scopes, so the properties exist even
            // while publication is still delayed.
            for (AudioObjectPropertyScope scope :
                 {kAudioObjectPropertyScopeGlobal, kAudioObjectPropertyScopeOutput,
                  kAudioObjectPropertyScopeInput})
                props[globalAddress(kStreams, scope)] = {ObjectList{}, false};
            for (AudioObjectPropertyScope scope :
                 {kAudioObjectPropertyScopeOutput, kAudioObjectPropertyScopeInput})
                props[globalAddress(kLayout, scope)] = {StreamLayout{}, false};
            // The reference is taken before the move, which leaves `aggregate` null; the object
            // itself stays where it is, now owned by objects_.
            SimAggregate& a = *aggregate;
            objects_.put(id, std::move(aggregate));
            IO::publishLocked(*this, a, now);
            *outDevice = id;
            return kAudioHardwareNoError;
        }();
        log(Call::createAggregateDevice, kAudioObjectSystemObject, nullptr, status);
    });
    return status;
}

OSStatus World::destroyAggregateDevice(AudioObjectID device) {
    // Shares ownership of the I/O record, so that it outlives its removal from io_->devices and
    // can still be waited on at the end.
    std::shared_ptr<IO::DeviceIO> io;
    OSStatus status = kAudioHardwareNoError;
    mutateWith([&] {
        status = [&]() -> OSStatus {
            if (OSStatus fault = takeFault(Call::destroyAggregateDevice, device, kNoAddress)) return fault;
            // The cast gives null for an unknown id as well as for an ordinary device, so only
            // aggregates can be destroyed here.
            auto* aggregate = dynamic_cast<SimAggregate*>(object(device));
            if (!aggregate) return kAudioHardwareBadDeviceError;
            if (auto it = io_->devices.find(device); it != io_->devices.end()) {
                io = it->second;
                for (IO::ProcRecord& p : io->procs)
                    p.started = false;
                io->procs.clear();
                io_->devices.erase(it);
            }
            // The streams go first, because erasing the aggregate destroys the list that names
            // them.
            for (AudioObjectID sid : aggregate->streams) {
                objects_.erase(sid);
                retired_.insert(sid);
            }
            objects_.erase(device);
            retired_.insert(device);
            return kAudioHardwareNoError;
        }();
        log(Call::destroyAggregateDevice, device, nullptr, status);
    });
    // Waiting for the cycle and stopping the thread happen after the mutation has ended, so that
    // it isn't held open meanwhile. `io` is null when the call was refused or the aggregate had no
    // I/O record.
    if (io) {
        IO::waitForCycle(*io);
        IO::stopThread(*io);
    }
    return status;
}

} // namespace platform
