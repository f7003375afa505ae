/*
 * Keeps a simulated audio object system in memory and answers property calls on it. Changes go
 * through mutate: under mutex_ the change runs, settle recomputes derived lists, layouts and
 * default devices, and takeDeliveries pairs the noted changes with listeners; only after unlocking
 * are blocks run or queued. Objects record changes through assign, which notes real differences
 * only. Reads take the same lock and copy values out. Scripted faults are consulted early in the
 * property calls, and outcomes go to the call log when recording is on. Ids of removed objects are
 * retired, so they come back only with their own device.
 */
#include "platform/sim/sim_world.h"

#include "platform/sim/world_io.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace platform {

namespace {

// Short form for addresses, defaulting to the global scope and the main element. Scoped values
// such as volumes and stream lists must name their scope, because properties are looked up by the
// full address.
constexpr AudioObjectPropertyAddress
at(UInt32 selector, AudioObjectPropertyScope scope = kAudioObjectPropertyScopeGlobal,
   AudioObjectPropertyElement element = kAudioObjectPropertyElementMain) {
    return {selector, scope, element};
}

constexpr UInt32 kDevices = fourcc("dev#");
constexpr UInt32 kProcesses = fourcc("prs#");
constexpr UInt32 kDefaultOutput = fourcc("dOut");
constexpr UInt32 kDefaultInput = fourcc("dIn ");
constexpr UInt32 kStreams = fourcc("stm#");
constexpr UInt32 kLayout = fourcc("slay");
constexpr UInt32 kRelated = fourcc("akin");
constexpr UInt32 kAlive = fourcc("livn");
constexpr UInt32 kTransport = fourcc("tran");
constexpr UInt32 kUID = fourcc("uid ");
constexpr UInt32 kName = fourcc("lnam");
constexpr UInt32 kRate = fourcc("nsrt");
constexpr UInt32 kFormat = fourcc("sfmt");
constexpr UInt32 kTerminal = fourcc("term");
constexpr UInt32 kDirection = fourcc("sdir");
constexpr UInt32 kBuiltIn = fourcc("bltn");
constexpr UInt32 kStreamUsage = fourcc("suse");
constexpr UInt32 kVolume = fourcc("volm");
constexpr UInt32 kVirtualMainVolume = fourcc("vmvc");
constexpr AudioObjectPropertyScope kOut = kAudioObjectPropertyScopeOutput;
constexpr AudioObjectPropertyScope kIn = kAudioObjectPropertyScopeInput;

// Guards only the installed pointer. It is separate from the mutex_ inside each world, which
// guards that world's contents.
std::mutex installedMutex;
std::shared_ptr<World> installed;

// Values that no derived property, default-device choice or aggregate's sub-device list reads: a change that
// touches only these leaves them all as they are.
bool readByNoDerivedValue(AudioObjectPropertySelector selector) {
    // settle skips its whole recomputation for these selectors. A selector may stand here only
    // while nothing in settle, settleIO or canBeDefault reads it; otherwise the derived values
    // would go stale without a notification.
    return selector == kVolume || selector == kVirtualMainVolume || selector == fourcc("mute") ||
           selector == fourcc("piro") || selector == fourcc("piri") ||
           selector == kAudioDevicePropertyBufferFrameSize;
}

// A stream without a readable format counts as having no channels, which keeps it from qualifying
// its device as a default.
UInt32 streamChannels(const SimObject& stream) {
    auto format = storedValue<AudioStreamBasicDescription>(&stream, at(kFormat));
    return format ? format->mChannelsPerFrame : 0;
}

} // namespace

// ---- SimObject and kinds ----

const Property* SimObject::find(const AudioObjectPropertyAddress& address) const {
    auto it = properties.find(address);
    return it == properties.end() ? nullptr : &it->second;
}

Property* SimObject::find(const AudioObjectPropertyAddress& address) {
    auto it = properties.find(address);
    return it == properties.end() ? nullptr : &it->second;
}

// The plain read ignores the qualifier and copies the stored value. getPropertyData and
// getPropertyDataSize both go through it, so a type that overrides it changes the size and the
// data together.
OSStatus SimObject::read(const AudioObjectPropertyAddress& address, UInt32, const void*,
                         PropertyValue& out) const {
    const Property* p = find(address);
    if (!p) return kAudioHardwareUnknownPropertyError;
    out = p->value;
    return kAudioHardwareNoError;
}

// Whether the property exists and is settable was already checked by setPropertyData. An override
// decides what else a write touches, and everything it stores must go through the edit so that
// listeners hear of it.
OSStatus SimObject::write(WorldEdit& edit, const AudioObjectPropertyAddress& address, PropertyValue value) {
    edit.assign(*this, address, std::move(value));
    return kAudioHardwareNoError;
}

// The lists start empty and read-only, and settle fills them. The two defaults are settable and
// start at the unknown object, which settle replaces as soon as a usable device exists.
SimSystem::SimSystem() : SimObject(kAudioObjectSystemObject, ObjectKind::system) {
    properties[at(kDevices)] = {ObjectList{}, false};
    properties[at(kProcesses)] = {ObjectList{}, false};
    properties[at(kDefaultOutput)] = {UInt32(kAudioObjectUnknown), true};
    properties[at(kDefaultInput)] = {UInt32(kAudioObjectUnknown), true};
}

OSStatus SimSystem::write(WorldEdit& edit, const AudioObjectPropertyAddress& address, PropertyValue value) {
    if (address.mSelector == kDefaultOutput || address.mSelector == kDefaultInput) {
        // Only a live device with channels in that direction can become the default.
        const UInt32* id = std::get_if<UInt32>(&value);
        // A value of another type is refused like an unusable device. Checking before the deferral
        // means a bad device is reported at once, not after the caller has been told the write
        // succeeded.
        if (!id || !edit.canBeDefault(*id, address.mSelector == kDefaultInput))
            return kAudioHardwareBadDeviceError;
        // When the edit takes the write for later, the caller sees success although the property
        // still reads the old device and no change is noted here.
        if (edit.deferDefaultWrite(address.mSelector == kDefaultInput, *id)) return kAudioHardwareNoError;
    }
    return SimObject::write(edit, address, std::move(value));
}

// The order matters. Volume settling comes before the virtual main volume, so its read-back offset
// is applied once and then spread: with an offset of 0.02, a write of 0.5 to the output's virtual
// volume sets the main volume to 0.52. A swallowed write still returns success while nothing
// changes.
OSStatus SimDevice::write(WorldEdit& edit, const AudioObjectPropertyAddress& address, PropertyValue value) {
    if (address.mSelector == kStreamUsage) return edit.setStreamUsage(id(), address, value);
    if (volumeSettling && !settleVolumeWrite(address, value)) return kAudioHardwareNoError;
    if (address.mSelector == kVirtualMainVolume) return writeVirtualMainVolume(edit, address, value);
    if (address.mSelector == kRate) {
        const Float64* asked = std::get_if<Float64>(&value);
        // Rejects a value of another type, NaN, infinity, zero and negatives before a stream is
        // touched, so a refused rate leaves device and streams in agreement.
        if (!asked || !std::isfinite(*asked) || *asked <= 0) return kAudioHardwareIllegalOperationError;
        Float64 rate = *asked;
        // The streams run at the device's rate.
        for (AudioObjectID id : streams) {
            SimObject* stream = edit.object(id);
            auto format = storedValue<AudioStreamBasicDescription>(stream, at(kFormat));
            if (!format) continue;
            // Only the rate in the format changes; channel count and flags stay. Streams and
            // device change within one mutation, so no reader taking mutex_ can see them at
            // different rates.
            format->mSampleRate = rate;
            edit.assign(*stream, at(kFormat), *format);
        }
    }
    return SimObject::write(edit, address, std::move(value));
}

// The virtual main volume is not a control of its own: as the system does, it sets the device's main volume
// of that scope when there is one, else its channel volumes, keeping their balance (the loudest channel
// takes the new value, the others keep their ratio to it).
OSStatus SimDevice::writeVirtualMainVolume(WorldEdit& edit, const AudioObjectPropertyAddress& address,
                                           const PropertyValue& value) {
    const Float32* asked = std::get_if<Float32>(&value);
    if (!asked || !std::isfinite(*asked)) return kAudioHardwareIllegalOperationError;
    // Out-of-range requests are clamped, not refused: 1.3 becomes 1.0 and -0.2 becomes 0. NaN and
    // infinity were turned away above.
    const Float32 level = std::clamp(*asked, 0.0f, 1.0f);
    const AudioObjectPropertyAddress main{kVolume, address.mScope, kAudioObjectPropertyElementMain};
    // With a main volume present the channel volumes are left alone, even when the device has
    // both.
    if (storedValue<Float32>(this, main)) {
        edit.assign(*this, main, level);
    } else {
        std::vector<std::pair<AudioObjectPropertyAddress, Float32>> channels;
        Float32 loudest = 0;
        // The scan finishes before a channel is written, because the scaling needs the loudest of
        // the old values. Channels of the other scope and non-finite values are skipped.
        for (const auto& [a, p] : properties)
            if (a.mSelector == kVolume && a.mScope == address.mScope && a.mElement != 0)
                if (const Float32* v = std::get_if<Float32>(&p.value); v && std::isfinite(*v)) {
                    channels.push_back({a, *v});
                    loudest = std::max(loudest, *v);
                }
        // With channels at 0.8 and 0.4 and a new level of 0.5, the first becomes 0.5 and the
        // second 0.4 / 0.8 * 0.5 = 0.25. When all are at zero there is no ratio to keep, and each
        // takes the level itself.
        for (const auto& [a, old] : channels)
            edit.assign(*this, a, loudest > 0 ? std::clamp(old / loudest * level, 0.0f, 1.0f) : level);
    }
    // The virtual property stores the level too, so reading it back gives the clamped request and
    // its own listeners are notified.
    edit.assign(*this, address, level);
    return kAudioHardwareNoError;
}

// ---- World internals ----

// Whether a registration still stands. Its lock is held while a notification is handed to the listener's
// queue or, without a queue, while the block runs; removal takes it to end the registration, so once removal
// returns neither the queue nor the block is touched any more. Recursive: a block may remove itself.
struct World::Registration {
    std::recursive_mutex mutex;
    // Atomic because a block already queued checks it on the queue's thread without taking the
    // mutex.
    std::atomic<bool> active{true};
};

// One successful addPropertyListener call. The address may hold wildcards, and removal must name
// the same object, address, queue and block.
struct World::Listener {
    AudioObjectID object;
    AudioObjectPropertyAddress address;
    dispatch_queue_t queue;
    AudioObjectPropertyListenerBlock block;
    std::shared_ptr<Registration> registration;
};

// A scripted failure. With once set it is erased when it hits; otherwise it stays until
// clearFaults.
struct World::Fault {
    FaultMatch match;
    OSStatus status;
    bool once;
};

// A copy of what one notification needs, taken under mutex_ and used after it is released. Sharing
// the registration lets deliver notice a removal that happened in between.
struct World::Delivery {
    dispatch_queue_t queue;
    AudioObjectPropertyListenerBlock block;
    std::shared_ptr<Registration> registration;
    AudioObjectPropertyAddress address;
};

// Owns an unplugged device and its streams with all their values until restoreDevice puts them
// back. It is kept in removed_ under the id the device had when it was removed.
struct World::Removed {
    std::unique_ptr<SimObject> device;
    std::vector<std::unique_ptr<SimObject>> streams;
};

World::World()
    : io_(newIO()), applications_(std::make_shared<SimApplications>()),
      bluetooth_(std::make_shared<SimBluetooth>()) {
    // The system object must exist from the start, since settle and settleIO look it up
    // unconditionally.
    objects_.put(kAudioObjectSystemObject, std::make_unique<SimSystem>());
}

World::~World() {
    // Runs while the members still exist, because they are destroyed only after the destructor's
    // body.
    shutdownIO();
}

// The single path for changes that can notify. The change runs under mutex_, so it must use
// object, assign and the Locked helpers, not public methods that take the lock again. Delivery
// waits for the unlock because a listener without a queue runs right here and may call back into
// the world.
template <class F> auto World::mutate(F&& change) {
    std::vector<Delivery> deliveries;
    // A void change has no result to hold, hence two branches with the same order of steps.
    if constexpr (std::is_void_v<decltype(change())>) {
        {
            std::lock_guard lock(mutex_);
            change();
            settle();
            deliveries = takeDeliveries();
        }
        deliver(deliveries);
    } else {
        decltype(change()) result;
        {
            std::lock_guard lock(mutex_);
            result = change();
            // Settling precedes the collection so that derived values changed by this mutation are
            // announced together with the direct ones.
            settle();
            deliveries = takeDeliveries();
        }
        deliver(deliveries);
        return result;
    }
}

// A non-template way into mutate for other source files, which cannot see the template's body.
// They hand results out through captured variables.
void World::mutateWith(const std::function<void()>& change) {
    mutate(change);
}

// Expects mutex_ to be held, or a world nobody else can see yet. A wanted id is taken or refused
// with ScenarioError; without one the counter skips used ids. If nextID_ is 10, with 10 stored and
// 11 reserved, the call returns 12 and leaves the counter at 13.
AudioObjectID World::allocateID(std::optional<AudioObjectID> wanted) {
    if (wanted) {
        AudioObjectID id = *wanted;
        // Rules out the unknown object, the system object and the anyObject marker. A reserved id
        // is accepted here, since the reservation is held for exactly such an explicit request.
        if (id <= kAudioObjectSystemObject || id == anyObject || objects_.count(id) || retired_.count(id))
            throw ScenarioError("对象编号 " + std::to_string(id) + " 已被占用或不可用");
        reserved_.erase(id);
        return id;
    }
    while (objects_.count(nextID_) || reserved_.count(nextID_) || retired_.count(nextID_))
        ++nextID_;
    return nextID_++;
}

// Yields null for an id that is not stored. The pointer is good only while mutex_ is held, as
// another thread could remove the object afterwards.
SimObject* World::object(AudioObjectID id) const {
    return objects_.get(id);
}

// Every value that listeners should hear about passes through here. A property that does not exist
// yet is created read-only and counts as changed.
void World::assign(SimObject& target, const AudioObjectPropertyAddress& address, PropertyValue value) {
    Property* p = target.find(address);
    if (!p) {
        target.properties[address] = {std::move(value), false};
        changed(target.id(), address);
        return;
    }
    // Writing the value already held is no change: nothing is noted and no listener is called.
    if (p->value == value) return;
    p->value = std::move(value);
    changed(target.id(), address);
}

// Works by the kind of value held: the update is dropped when the stored alternative differs from
// the derived one. A missing property is simply created.
void World::derive(SimObject& target, const AudioObjectPropertyAddress& address, PropertyValue value) {
    // A test that replaced a derived value with raw bytes keeps them.
    if (const Property* p = target.find(address); p && p->value.index() != value.index()) return;
    assign(target, address, std::move(value));
}

void World::changed(AudioObjectID id, const AudioObjectPropertyAddress& address) {
    std::pair<AudioObjectID, AudioObjectPropertyAddress> change{id, address};
    // The set drops repeats while the vector keeps the order of first change. A value altered
    // twice in one mutation is announced once, and whoever reads it then finds the final value.
    if (changeSet_.insert(change).second) changes_.push_back(change);
}

// Builds the device and its streams but leaves the derived lists for settle, so the caller must
// settle before anyone reads them. An unusable explicit id throws before anything is stored.
AudioObjectID World::addDeviceLocked(const DeviceSpec& spec) {
    AudioObjectID id = allocateID(spec.id);
    // Stored before its streams are numbered, so that no stream can take the device's id.
    auto* device = &static_cast<SimDevice&>(objects_.put(id, std::make_unique<SimDevice>(id)));
    // These values go straight into the map, not through assign, so they note no changes.
    // Listeners learn of the device from the system's device list once settle has run.
    auto& props = device->properties;
    props[at(kUID)] = {makeCFString(spec.uid), false};
    props[at(kName)] = {makeCFString(spec.name), false};
    props[at(kAlive)] = {UInt32(spec.alive ? 1 : 0), false};
    props[at(kTransport)] = {spec.transport, false};
    props[at(kRate)] = {spec.sampleRate, true};
    props[at(kRelated)] = {ObjectList{}, false};
    // The empty lists already have the type that settle derives, so derive accepts the filled ones
    // later. A direction without streams keeps its empty list.
    for (AudioObjectPropertyScope scope : {kAudioObjectPropertyScopeGlobal, kOut, kIn})
        props[at(kStreams, scope)] = {ObjectList{}, false};
    for (AudioObjectPropertyScope scope : {kOut, kIn})
        props[at(kLayout, scope)] = {StreamLayout{}, false};
    device->relatedUIDs = spec.relatedUIDs;
    device->canBeDefault = spec.canBeDefault;
    device->volumeSettling = spec.volumeSettling;

    // The first pass handles output, the second input, so output streams get their ids first and
    // come first in the device's stream list.
    for (bool input : {false, true}) {
        const ScopeSpec& s = input ? spec.input : spec.output;
        AudioObjectPropertyScope scope = input ? kIn : kOut;
        if (s.mainVolume) props[at(fourcc("volm"), scope, 0)] = {s.mainVolume->value, s.mainVolume->settable};
        // Element 0 is the main control, so channels count from one: channelVolumes[0] lands on
        // element 1. An empty entry leaves that channel without a volume property at all.
        for (std::size_t i = 0; i < s.channelVolumes.size(); ++i)
            if (const auto& v = s.channelVolumes[i])
                props[at(fourcc("volm"), scope, UInt32(i + 1))] = {v->value, v->settable};
        if (s.virtualMainVolume)
            props[at(fourcc("vmvc"), scope, 0)] = {s.virtualMainVolume->value, s.virtualMainVolume->settable};
        if (s.mute) props[at(fourcc("mute"), scope, 0)] = {UInt32(*s.mute ? 1 : 0), s.muteSettable};
        if (s.jack) props[at(fourcc("jack"), scope, 0)] = {UInt32(*s.jack ? 1 : 0), false};
        if (s.dataSource) props[at(fourcc("ssrc"), scope, 0)] = {*s.dataSource, true};
        for (const StreamSpec& st : s.streams) {
            auto stream = std::make_unique<SimStream>(allocateID(std::nullopt), input);
            stream->properties[at(kTerminal)] = {st.terminal, false};
            stream->properties[at(kDirection)] = {UInt32(input ? 1 : 0), false};
            // Without an explicit format the stream gets the device's rate and the stated channel
            // count, in line with the rule that streams run at the device's rate.
            stream->properties[at(kFormat)] = {st.format.value_or(floatFormat(spec.sampleRate, st.channels)),
                                               false};
            AudioObjectID sid = stream->id();
            // The device keeps only ids while objects_ owns the streams. The order kept here is
            // the order of the buffers in the stream layout.
            device->streams.push_back(sid);
            objects_.put(sid, std::move(stream));
        }
    }
    return id;
}

// Adds the process without noting changes; the system's process list, derived by settle, announces
// it. Signal and executable are plain members, so property calls cannot reach them.
AudioObjectID World::addProcessLocked(const ProcessSpec& spec) {
    AudioObjectID id = allocateID(spec.id);
    auto process = std::make_unique<SimProcess>(id);
    process->properties[at(fourcc("ppid"))] = {spec.pid, false};
    process->properties[at(fourcc("pbid"))] = {makeCFString(spec.bundleID), false};
    process->properties[at(fourcc("piro"))] = {UInt32(spec.runningOutput ? 1 : 0), false};
    process->properties[at(fourcc("piri"))] = {UInt32(spec.runningInput ? 1 : 0), false};
    process->signal = spec.signal;
    process->executable = spec.executable;
    objects_.put(id, std::move(process));
    return id;
}

// Needs a device that allows it, is alive and has at least one stream with channels in the asked
// direction. An unknown id, 0 included, gives false, which lets settle test an unset default the
// same way.
bool World::canBeDefault(AudioObjectID id, bool input) const {
    const auto* device = dynamic_cast<const SimDevice*>(object(id));
    if (!device || !device->canBeDefault) return false;
    auto alive = storedValue<UInt32>(device, at(kAlive));
    if (!alive || *alive == 0) return false;
    for (AudioObjectID sid : device->streams) {
        const auto* stream = dynamic_cast<const SimStream*>(object(sid));
        if (stream && stream->input == input && streamChannels(*stream) > 0) return true;
    }
    return false;
}

// The I/O side of a change: a new world version for the cycles, aggregate streams whose sub-device left
// removed, active sub-devices and the tap list recomputed, and the count of publications still due.
void World::settleIO() {
    // Raised on every settled change, in the plain path of settle as well, so that I/O can tell
    // its picture of the world is out of date.
    io_->version.fetch_add(1, std::memory_order_acq_rel);
    std::vector<AudioObjectID> gone;
    ObjectList taps;
    int pending = 0;
    for (const auto& [id, o] : objects_) {
        if (o->kind() == ObjectKind::tap) taps.ids.push_back(id);
        auto* aggregate = dynamic_cast<SimAggregate*>(o.get());
        if (!aggregate) continue;
        // An aggregate counts once, whether one direction or both are still unpublished.
        if (!aggregate->outputPublished || !aggregate->inputPublished) ++pending;
        // Lost streams leave the aggregate's own list at once but are only gathered here, since
        // erasing them from objects_ would disturb the loop walking it. They are erased and
        // retired afterwards.
        std::erase_if(aggregate->streams, [&](AudioObjectID sid) {
            const auto* s = dynamic_cast<const SimAggregateStream*>(object(sid));
            bool lost = s && s->source.kind == StreamSource::device && !object(s->source.object);
            if (lost) gone.push_back(sid);
            return lost;
        });
        ObjectList active;
        // Follows the order of the members, not of ids. A member whose device is missing is
        // skipped and returns to the list when the device does; aggregates are not accepted as
        // members here.
        for (const SimAggregate::Member& m : aggregate->subDevices)
            if (const SimDevice* d = IO::deviceWithUIDLocked(*this, m.uid, false))
                active.ids.push_back(d->id());
        derive(*aggregate, globalAddress(kAudioAggregateDevicePropertyActiveSubDeviceList), active);
    }
    for (AudioObjectID sid : gone) {
        objects_.erase(sid);
        retired_.insert(sid);
    }
    derive(objects_.at(kAudioObjectSystemObject), globalAddress(kAudioHardwarePropertyTapList), taps);
    io_->pendingPublications.store(pending, std::memory_order_release);
}

// Brings the derived properties (lists, stream layouts, related devices) and the default devices in line
// with the objects, noting every value that changes.
void World::settle() {
    // Dropped even for a plain change, because a process id is itself a property that could have
    // been rewritten.
    byPIDValid_ = false;
    // Both tests are needed. Removing a device notes no change of its own, so looking at changes_
    // alone would find nothing and skip the work; plainChange_ is set only by paths that alter
    // property values.
    const bool plain = plainChange_ && std::all_of(changes_.begin(), changes_.end(), [](const auto& change) {
                           return readByNoDerivedValue(change.second.mSelector);
                       });
    plainChange_ = false;
    if (plain) {
        // Nothing the derived values are made of moved: only the I/O needs to see the change.
        io_->version.fetch_add(1, std::memory_order_acq_rel);
        return;
    }
    // Comes first because it may remove aggregate streams, which the stream lists below must no
    // longer contain.
    settleIO();
    SimObject& system = objects_.at(kAudioObjectSystemObject);
    ObjectList devices, processes;
    bool anyRelated = false;
    for (const auto& [id, o] : objects_) {
        if (o->kind() == ObjectKind::device) {
            devices.ids.push_back(id);
            anyRelated = anyRelated || !static_cast<const SimDevice&>(*o).relatedUIDs.empty();
        }
        if (o->kind() == ObjectKind::process) processes.ids.push_back(id);
    }
    // Every device's UID, read once and only when some device names related ones.
    std::map<std::string, std::vector<AudioObjectID>, std::less<>> withUID;
    // A UID may map to several ids, so each entry is a list. Devices without a readable UID are
    // left out.
    if (anyRelated)
        for (AudioObjectID id : devices.ids)
            if (auto uid = uidOf(objects_.at(id))) withUID[*uid].push_back(id);
    for (AudioObjectID id : devices.ids) {
        auto& device = static_cast<SimDevice&>(objects_.at(id));
        ObjectList all, outs, ins;
        StreamLayout outLayout, inLayout;
        for (AudioObjectID sid : device.streams) {
            const auto* stream = dynamic_cast<const SimStream*>(object(sid));
            if (!stream) continue;
            all.ids.push_back(sid);
            (stream->input ? ins : outs).ids.push_back(sid);
            StreamLayout& layout = stream->input ? inLayout : outLayout;
            // The layout lists channels per buffer. An interleaved stereo stream adds one entry of
            // 2, while a non-interleaved one adds two entries of 1.
            auto format = storedValue<AudioStreamBasicDescription>(stream, at(kFormat));
            UInt32 channels = format ? format->mChannelsPerFrame : 0;
            // A non-interleaved stream brings one single-channel buffer per channel.
            if (format && (format->mFormatFlags & kAudioFormatFlagIsNonInterleaved))
                layout.channels.insert(layout.channels.end(), channels, 1);
            else
                layout.channels.push_back(channels);
        }
        derive(device, at(kStreams), all);
        derive(device, at(kStreams, kOut), outs);
        derive(device, at(kStreams, kIn), ins);
        derive(device, at(kLayout, kOut), outLayout);
        derive(device, at(kLayout, kIn), inLayout);
        // The device itself, then the others whose UID it names, in id order.
        ObjectList related{{id}};
        // The set also drops repeats, so a device reached through a UID named twice appears once.
        // A UID that matches no present device adds nothing until that device is plugged in.
        std::set<AudioObjectID> others;
        for (const std::string& uid : device.relatedUIDs)
            if (auto it = withUID.find(uid); it != withUID.end())
                for (AudioObjectID other : it->second)
                    if (other != id) others.insert(other);
        related.ids.insert(related.ids.end(), others.begin(), others.end());
        derive(device, at(kRelated), related);
    }
    derive(system, at(kDevices), devices);
    derive(system, at(kProcesses), processes);

    // A default that is gone or unusable is replaced as the system would: a built-in device first, else the
    // first usable one.
    for (bool input : {false, true}) {
        auto address = at(input ? kDefaultInput : kDefaultOutput);
        // A default that still works is kept even when a built-in device is present, so plugging
        // devices in does not move it.
        if (canBeDefault(storedValue<UInt32>(&system, address).value_or(0), input)) continue;
        AudioObjectID pick = kAudioObjectUnknown;
        // The first usable device is remembered, but the search goes on for a built-in one: with a
        // usable USB device 20 and a usable built-in device 30, the pick is 30. With none usable
        // the default becomes the unknown object.
        for (AudioObjectID id : devices.ids) {
            if (!canBeDefault(id, input)) continue;
            if (storedValue<UInt32>(object(id), at(kTransport)) == kBuiltIn) {
                pick = id;
                break;
            }
            if (pick == kAudioObjectUnknown) pick = id;
        }
        // Assigned directly, not through SimSystem::write, so a replacement is never deferred.
        assign(system, address, UInt32(pick));
    }
}

// Must run under mutex_. Deliveries follow the order of the changes, then the order of
// registration. A listener whose wildcards match several changes gets one delivery for each.
std::vector<World::Delivery> World::takeDeliveries() {
    std::vector<Delivery> out;
    for (const auto& [id, address] : changes_)
        for (const Listener& l : listeners_)
            if (l.object == id && addressMatches(l.address, address))
                out.push_back({l.queue, l.block, l.registration, address});
    // Both containers are emptied together; an entry left in the set would keep later changes of
    // that property from being noted.
    changes_.clear();
    changeSet_.clear();
    return out;
}

// Called without mutex_. Holding the registration's mutex across the handover makes a concurrent
// removal wait until the queue has been used, so the caller may release the queue once removal
// returns.
void World::deliver(std::vector<Delivery>& deliveries) {
    for (Delivery& d : deliveries) {
        std::lock_guard lock(d.registration->mutex);
        // Removed since the change: its queue may be gone already, and it hears nothing.
        if (!d.registration->active.load(std::memory_order_acquire)) continue;
        // Without a queue the block runs on the thread that made the change, before the changing
        // call returns.
        if (!d.queue) {
            (*d.block)(1, &d.address);
            continue;
        }
        // The lambda owns copies of all it needs, since the deliveries vector may be gone when it
        // runs.
        d.queue->async([block = std::move(d.block), registration = d.registration, address = d.address] {
            // A registration removed after the change was queued hears nothing.
            if (registration->active.load(std::memory_order_acquire)) (*block)(1, &address);
        });
    }
}

namespace {

// The fault's own address acts as the pattern and the call's address is what is tested against it,
// so wildcards belong in the fault.
bool hits(const FaultMatch& m, Call call, AudioObjectID id, const AudioObjectPropertyAddress& address) {
    return (m.call == Call::any || m.call == call) && (m.object == anyObject || m.object == id) &&
           addressMatches({m.selector, m.scope, m.element}, address);
}

} // namespace

// The earliest matching fault wins. With a failNext followed by a failAlways for the same call,
// the first call gets the former's status and later ones the latter's. Callers go on only when the
// result is zero.
OSStatus World::takeFault(Call call, AudioObjectID id, const AudioObjectPropertyAddress& address) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!hits(it->match, call, id, address)) continue;
        // Read before the erase, which destroys the entry.
        OSStatus status = it->status;
        if (it->once) faults_.erase(it);
        return status;
    }
    return kAudioHardwareNoError;
}

// Expects mutex_ to be held. Calls made with a null address are recorded under kNoAddress.
void World::log(Call call, AudioObjectID id, const AudioObjectPropertyAddress* address, OSStatus status) {
    if (recording_) calls_.push_back({call, id, address ? *address : kNoAddress, status});
}

// ---- Construction and installation ----

std::shared_ptr<World> World::fromScenario(const Scenario& scenario) {
    // No lock is taken, since nobody else has the world yet. The explicit ids and UIDs of the
    // whole scenario are checked before a single object is built, including those of Bluetooth
    // devices that are not connected.
    auto world = std::make_shared<World>();
    std::set<AudioObjectID> explicitIDs;
    auto reserve = [&](const std::optional<AudioObjectID>& id) {
        if (!id) return;
        if (*id <= kAudioObjectSystemObject || *id == anyObject || !explicitIDs.insert(*id).second)
            throw ScenarioError("对象编号 " + std::to_string(*id) + " 重复或不可用");
    };
    std::set<std::string> uids;
    auto reserveDevice = [&](const DeviceSpec& d) {
        reserve(d.id);
        // Two devices with one UID would make every lookup by UID ambiguous.
        if (!uids.insert(d.uid).second) throw ScenarioError("设备 UID “" + d.uid + "” 重复");
    };
    for (const DeviceSpec& d : scenario.devices)
        reserveDevice(d);
    for (const ProcessSpec& p : scenario.processes)
        reserve(p.id);
    for (const BluetoothDeviceSpec& b : scenario.desktop.bluetooth.devices)
        for (const DeviceSpec& d : b.audio)
            reserveDevice(d);
    // Keeps automatic ids clear of explicit ones that come later. If the first device names no id
    // and a later one asks for 40, the counter steps over 40 while numbering the first device and
    // its streams.
    world->reserved_ = explicitIDs;
    for (const DeviceSpec& d : scenario.devices)
        world->addDeviceLocked(d);
    for (const ProcessSpec& p : scenario.processes)
        world->addProcessLocked(p);
    // A connected Bluetooth device's audio devices are there from the start; the others come on connection.
    for (const BluetoothDeviceSpec& b : scenario.desktop.bluetooth.devices)
        for (const DeviceSpec& d : b.audio)
            if (b.connected) world->addDeviceLocked(d);
    world->reserved_.clear();
    SimObject& system = world->objects_.at(kAudioObjectSystemObject);
    for (bool input : {false, true}) {
        const auto& uid = input ? scenario.defaultInput : scenario.defaultOutput;
        // Without a named default the choice is left to settle below.
        if (!uid) continue;
        const SimDevice* device = IO::deviceWithUIDLocked(*world, *uid, true);
        AudioObjectID id = device ? device->id() : kAudioObjectUnknown;
        // A UID that matches nothing yields the unknown object, which fails this test too, so both
        // cases end in the same error. Throwing here keeps a scenario from silently running with
        // another default than it names.
        if (!world->canBeDefault(id, input))
            throw ScenarioError(std::string(input ? "默认输入" : "默认输出") + "设备 “" + *uid +
                                "” 不存在或没有" + (input ? "输入" : "输出") + "声道");
        world->assign(system, at(input ? kDefaultInput : kDefaultOutput), UInt32(id));
    }
    world->settle();
    // Building the world is not an event. Left in place, these entries would reach listeners
    // registered later, at the first mutation.
    world->changes_.clear();
    world->changeSet_.clear();
    world->applications_ = std::make_shared<SimApplications>(scenario.desktop, scenario.assetFolder);
    // Made last because it is handed the world, whose devices must already be in place.
    world->bluetooth_ = std::make_shared<SimBluetooth>(scenario.desktop.bluetooth, *world);
    return world;
}

// Errors found while building get the path added here. Loading stands outside the try, so its
// errors pass through as they are.
std::shared_ptr<World> World::fromFile(const std::string& path) {
    Scenario scenario = loadScenarioFile(path);
    try {
        return fromScenario(scenario);
    } catch (const ScenarioError& e) {
        throw ScenarioError(scenarioMessage(path, e.what()));
    }
}

std::shared_ptr<World> World::builtIn() {
    return fromScenario(defaultScenario());
}

std::shared_ptr<World> World::loadDefault() {
    const char* path = std::getenv("BREVALY_AUDIO_WORLD");
    // An unset or empty variable selects the built-in world. A file that fails to load throws; it
    // does not fall back.
    if (path && *path) return fromFile(path);
    return builtIn();
}

void World::install(std::shared_ptr<World> world) {
    std::lock_guard lock(installedMutex);
    installed = std::move(world);
}

std::shared_ptr<World> World::current() {
    std::lock_guard lock(installedMutex);
    // Hands out a shared pointer, so a caller's world stays alive even if another is installed
    // meanwhile. The result is null when none has been installed.
    return installed;
}

// ---- Changing the world ----

AudioObjectID World::addDevice(const DeviceSpec& spec) {
    // An explicit id that is in use or retired throws ScenarioError out of the call, before
    // settling or delivery.
    return mutate([&] { return addDeviceLocked(spec); });
}

AudioObjectID World::addProcess(const ProcessSpec& spec) {
    return mutate([&] { return addProcessLocked(spec); });
}

// False when the id is missing or names another kind of object. The process is destroyed at once,
// unlike a removed device, which can return.
bool World::removeProcess(AudioObjectID id) {
    return mutate([&] {
        SimObject* o = object(id);
        if (!o || o->kind() != ObjectKind::process) return false;
        objects_.erase(id);
        retired_.insert(id);
        return true;
    });
}

bool World::removeDevice(AudioObjectID id) {
    return mutate([&] {
        auto* device = dynamic_cast<SimDevice*>(object(id));
        if (!device) return false;
        auto removed = std::make_unique<Removed>();
        // Streams leave together with their device and move to its Removed record. The device's
        // own id list stays as it is, which lets a restore under the old ids work. Listeners also
        // stay registered and hear changes again after such a restore.
        for (AudioObjectID sid : device->streams) {
            std::unique_ptr<SimObject> stream = objects_.take(sid);
            if (!stream) continue;
            removed->streams.push_back(std::move(stream));
            retired_.insert(sid);
        }
        removed->device = objects_.take(id);
        retired_.insert(id);
        removed_[id] = std::move(removed);
        return true;
    });
}

// Takes the id the device had when it was removed and returns the one it has now, or the unknown
// object when nothing is kept under that id. The record is used up, so a second restore of the
// same id finds nothing.
AudioObjectID World::restoreDevice(AudioObjectID id, bool freshID) {
    return mutate([&]() -> AudioObjectID {
        auto it = removed_.find(id);
        if (it == removed_.end()) return kAudioObjectUnknown;
        std::unique_ptr<Removed> removed = std::move(it->second);
        removed_.erase(it);
        auto& device = static_cast<SimDevice&>(*removed->device);
        // With fresh ids, device 40 with stream 41 might return as 52 with 53; 40 and 41 stay
        // retired and listeners on them hear nothing more. The stream list is rebuilt because it
        // held the old ids.
        if (freshID) {
            device.id_ = allocateID(std::nullopt);
            device.streams.clear();
            for (auto& stream : removed->streams) {
                stream->id_ = allocateID(std::nullopt);
                device.streams.push_back(stream->id_);
            }
        } else {
            // The old ids become live again, so they must leave the retired set.
            retired_.erase(device.id_);
            for (auto& stream : removed->streams)
                retired_.erase(stream->id_);
        }
        AudioObjectID now = device.id_;
        auto& plugged = static_cast<SimDevice&>(objects_.put(now, std::move(removed->device)));
        for (auto& stream : removed->streams) {
            AudioObjectID sid = stream->id_;
            objects_.put(sid, std::move(stream));
        }
        WorldEdit edit(*this);
        // Runs after the device and its streams are stored, and writes through an edit, so a
        // volume that changes on plugging in is announced with the rest.
        plugged.pluggedIn(edit);
        return now;
    });
}

// Bypasses the object's write, so no range check, rate propagation or volume settling applies, and
// it can replace a value with one of another type. False only when the object does not exist.
bool World::setProperty(AudioObjectID id, const AudioObjectPropertyAddress& address, PropertyValue value,
                        bool settable) {
    return mutate([&] {
        SimObject* o = object(id);
        if (!o) return false;
        plainChange_ = true;
        assign(*o, address, std::move(value));
        // The property exists by now, as assign creates it when missing. Changing only this flag
        // notifies nobody.
        o->find(address)->settable = settable;
        return true;
    });
}

// Like setProperty but for existing properties only, and it leaves the settable flag alone.
bool World::setValue(AudioObjectID id, const AudioObjectPropertyAddress& address, PropertyValue value) {
    return mutate([&] {
        SimObject* o = object(id);
        if (!o || !o->find(address)) return false;
        plainChange_ = true;
        assign(*o, address, std::move(value));
        return true;
    });
}

void World::setProcessSignal(AudioObjectID id, const Signal& signal) {
    // The signal is not a property, so there is nothing to settle or announce; soundChanged is the
    // only follow-up.
    std::lock_guard lock(mutex_);
    if (auto* p = dynamic_cast<SimProcess*>(object(id))) p->signal = signal;
    soundChanged();
}

void World::setProcessRunning(AudioObjectID id, bool output, bool input) {
    mutate([&] {
        SimObject* o = object(id);
        if (!o || o->kind() != ObjectKind::process) return;
        // The two running flags are among the values nothing is derived from, so this takes the
        // short path through settle.
        plainChange_ = true;
        assign(*o, at(fourcc("piro")), UInt32(output ? 1 : 0));
        assign(*o, at(fourcc("piri")), UInt32(input ? 1 : 0));
    });
}

// ---- Looking at the world ----

bool World::exists(AudioObjectID id) const {
    std::lock_guard lock(mutex_);
    return object(id) != nullptr;
}

// Returns a copy, which stays valid after the lock is released. A missing object and a missing
// property look the same to the caller.
std::optional<PropertyValue> World::value(AudioObjectID id, const AudioObjectPropertyAddress& address) const {
    std::lock_guard lock(mutex_);
    const SimObject* o = object(id);
    const Property* p = o ? o->find(address) : nullptr;
    if (!p) return std::nullopt;
    return p->value;
}

std::vector<AudioObjectID> World::objectsOfKind(ObjectKind kind) const {
    std::lock_guard lock(mutex_);
    std::vector<AudioObjectID> ids;
    for (const auto& [id, o] : objects_)
        if (o->kind() == kind) ids.push_back(id);
    return ids;
}

std::vector<AudioObjectID> World::devices() const {
    return objectsOfKind(ObjectKind::device);
}

std::vector<AudioObjectID> World::processes() const {
    return objectsOfKind(ObjectKind::process);
}

std::vector<AudioObjectID> World::streams(AudioObjectID device, bool input) const {
    std::lock_guard lock(mutex_);
    std::vector<AudioObjectID> ids;
    if (const auto* d = dynamic_cast<const SimDevice*>(object(device)))
        for (AudioObjectID sid : d->streams)
            if (const auto* s = dynamic_cast<const SimStream*>(object(sid)); s && s->input == input)
                ids.push_back(sid);
    return ids;
}

AudioObjectID World::deviceWithUID(std::string_view uid) const {
    std::lock_guard lock(mutex_);
    const SimDevice* device = IO::deviceWithUIDLocked(*this, uid, true);
    return device ? device->id() : kAudioObjectUnknown;
}

// Expects mutex_ to be held. The first match in the order of objects_ is returned, and with
// aggregates false a matching aggregate is passed over.
const SimDevice* World::IO::deviceWithUIDLocked(const World& world, std::string_view uid, bool aggregates) {
    for (const auto& [id, o] : world.objects_) {
        const auto* device = dynamic_cast<const SimDevice*>(o.get());
        if (device && (aggregates || !dynamic_cast<const SimAggregate*>(device)) && uidOf(*device) == uid)
            return device;
    }
    return nullptr;
}

AudioObjectID World::processWithPID(SInt32 pid) const {
    std::lock_guard lock(mutex_);
    const SimProcess* process = processWithPIDLocked(pid);
    return process ? process->id() : kAudioObjectUnknown;
}

// Uses an index from process id to object, rebuilt on the first lookup after a change. It alters
// that index although it is const, so the caller must hold mutex_.
const SimProcess* World::processWithPIDLocked(SInt32 pid) const {
    auto lookUp = [&]() -> const SimProcess* {
        auto it = byPID_.find(pid);
        const auto* p = it == byPID_.end() ? nullptr : dynamic_cast<const SimProcess*>(object(it->second));
        return p && storedValue<SInt32>(p, at(fourcc("ppid"))) == pid ? p : nullptr;
    };
    // Every change drops the index (settle); an entry is checked against the object all the same.
    if (byPIDValid_) {
        // While the index is valid, absence from it is a final answer, which spares a rebuild for
        // each unknown process id.
        if (!byPID_.count(pid)) return nullptr;
        if (const SimProcess* p = lookUp()) return p;
    }
    byPID_.clear();
    // emplace keeps the first entry, so of two processes with one id the earlier in objects_ is
    // found.
    for (const auto& [id, o] : objects_)
        if (o->kind() == ObjectKind::process)
            if (auto p = storedValue<SInt32>(o.get(), at(fourcc("ppid")))) byPID_.emplace(*p, id);
    byPIDValid_ = true;
    return lookUp();
}

AudioObjectID World::defaultDevice(bool input) const {
    std::lock_guard lock(mutex_);
    return defaultDeviceLocked(input);
}

AudioObjectID World::defaultDeviceLocked(bool input) const {
    // A missing or oddly typed value reads as 0, the unknown object.
    return storedValue<UInt32>(object(kAudioObjectSystemObject), at(input ? kDefaultInput : kDefaultOutput))
        .value_or(0);
}

std::size_t World::listenerCount(AudioObjectID id) const {
    std::lock_guard lock(mutex_);
    return std::size_t(std::count_if(listeners_.begin(), listeners_.end(),
                                     [&](const Listener& l) { return id == anyObject || l.object == id; }));
}

std::optional<std::string> World::executableOf(SInt32 pid) const {
    std::lock_guard lock(mutex_);
    const SimProcess* process = processWithPIDLocked(pid);
    if (!process) return std::nullopt;
    return process->executable;
}

// ---- Sound ----

std::optional<ProcessSignal> World::processSignal(AudioObjectID id) const {
    std::lock_guard lock(mutex_);
    const auto* p = dynamic_cast<const SimProcess*>(object(id));
    if (!p) return std::nullopt;
    return ProcessSignal{p->signal, storedValue<UInt32>(p, at(fourcc("piro"))).value_or(0) != 0};
}

void World::renderProcess(AudioObjectID id, std::uint64_t startFrame, std::uint32_t frames, double sampleRate,
                          float* out) const {
    // Only the snapshot is taken under the lock; rendering works on the copy. An unknown process
    // and one that is not running output both render a default Signal.
    auto snapshot = processSignal(id);
    Signal silence;
    renderSignal(snapshot && snapshot->runningOutput ? snapshot->signal : silence, startFrame, frames,
                 sampleRate, out);
}

// ---- Faults and the call log ----

void World::failNext(const FaultMatch& match, OSStatus status) {
    std::lock_guard lock(mutex_);
    faults_.push_back({match, status, true});
}

void World::failAlways(const FaultMatch& match, OSStatus status) {
    std::lock_guard lock(mutex_);
    faults_.push_back({match, status, false});
}

void World::failNext(AudioObjectID id, AudioObjectPropertySelector selector, OSStatus status) {
    // Leaves scope and element at FaultMatch's defaults and applies to whichever kind of call
    // comes first.
    failNext(FaultMatch{Call::any, id, selector}, status);
}

void World::failAlways(AudioObjectID id, AudioObjectPropertySelector selector, OSStatus status) {
    failAlways(FaultMatch{Call::any, id, selector}, status);
}

void World::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
    // Pending short reads go as well; the call log stays.
    shortReads_.clear();
}

void World::shortenNextRead(const FaultMatch& match, UInt32 bytes) {
    // Consumed only by getPropertyData, so a match naming another call never takes effect.
    std::lock_guard lock(mutex_);
    shortReads_.push_back({match, bytes});
}

void World::recordCalls(bool on) {
    std::lock_guard lock(mutex_);
    // Switching recording off keeps what was logged; clearCalls empties it.
    recording_ = on;
}

std::vector<CallRecord> World::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void World::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// ---- The property calls ----

Boolean World::hasProperty(AudioObjectID id, const AudioObjectPropertyAddress* address) {
    // Runs before the lock is taken, so the answer already reflects streams that have come due.
    // The other property calls begin the same way, while the listener calls do not.
    publishDueStreams();
    std::lock_guard lock(mutex_);
    if (!address) return false;
    // A scripted fault turns the answer to false, and the log shows the fault's status rather than
    // an unknown property.
    OSStatus status = takeFault(Call::hasProperty, id, *address);
    const SimObject* o = object(id);
    bool has = status == kAudioHardwareNoError && o && o->find(*address);
    log(Call::hasProperty, id, address,
        status ? status
        : has  ? kAudioHardwareNoError
               : kAudioHardwareUnknownPropertyError);
    return has;
}

OSStatus World::isPropertySettable(AudioObjectID id, const AudioObjectPropertyAddress* address,
                                   Boolean* out) {
    publishDueStreams();
    std::lock_guard lock(mutex_);
    OSStatus status = [&] {
        // Bad arguments return before a fault is taken, so they do not use up a failNext. A fault
        // in turn comes before the object lookup, so it can be scripted for an id that does not
        // exist.
        if (!address || !out) return kAudioHardwareIllegalOperationError;
        if (OSStatus fault = takeFault(Call::isPropertySettable, id, *address)) return fault;
        const SimObject* o = object(id);
        if (!o) return kAudioHardwareBadObjectError;
        const Property* p = o->find(*address);
        if (!p) return kAudioHardwareUnknownPropertyError;
        *out = p->settable;
        return kAudioHardwareNoError;
    }();
    log(Call::isPropertySettable, id, address, status);
    return status;
}

OSStatus World::getPropertyDataSize(AudioObjectID id, const AudioObjectPropertyAddress* address,
                                    UInt32 qualifierSize, const void* qualifier, UInt32* outSize) {
    publishDueStreams();
    std::lock_guard lock(mutex_);
    OSStatus status = [&] {
        if (!address || !outSize) return kAudioHardwareIllegalOperationError;
        if (OSStatus fault = takeFault(Call::getPropertyDataSize, id, *address)) return fault;
        const SimObject* o = object(id);
        if (!o) return kAudioHardwareBadObjectError;
        PropertyValue v;
        // Asks the object's read, not the stored property, so the size fits what getPropertyData
        // would deliver for the same qualifier.
        if (OSStatus s = o->read(*address, qualifierSize, qualifier, v)) return s;
        *outSize = encodedSize(v);
        return kAudioHardwareNoError;
    }();
    log(Call::getPropertyDataSize, id, address, status);
    return status;
}

OSStatus World::getPropertyData(AudioObjectID id, const AudioObjectPropertyAddress* address,
                                UInt32 qualifierSize, const void* qualifier, UInt32* ioSize, void* out) {
    publishDueStreams();
    std::lock_guard lock(mutex_);
    OSStatus status = [&] {
        if (!address || !ioSize) return kAudioHardwareIllegalOperationError;
        if (OSStatus fault = takeFault(Call::getPropertyData, id, *address)) return fault;
        const SimObject* o = object(id);
        if (!o) return kAudioHardwareBadObjectError;
        PropertyValue v;
        if (OSStatus s = o->read(*address, qualifierSize, qualifier, v)) return s;
        // Works on a copy of the caller's size, so a failed call leaves *ioSize as it was.
        UInt32 size = *ioSize;
        OSStatus s = encodeValue(v, &size, out);
        if (s != kAudioHardwareNoError) return s;
        for (auto it = shortReads_.begin(); it != shortReads_.end(); ++it)
            if (hits(it->first, Call::getPropertyData, id, *address)) {
                // The data is already encoded in full; only the reported size shrinks. A 40-byte
                // value with a short read of 12 reports 12, and a limit above the real size
                // changes nothing. The entry is used up only by a read that succeeded.
                size = std::min(size, it->second);
                shortReads_.erase(it);
                break;
            }
        *ioSize = size;
        return s;
    }();
    log(Call::getPropertyData, id, address, status);
    return status;
}

OSStatus World::setPropertyData(AudioObjectID id, const AudioObjectPropertyAddress* address, UInt32,
                                const void*, UInt32 size, const void* data) {
    publishDueStreams();
    // The status comes back after delivery, so listeners without a queue have already run when the
    // caller gets it.
    return mutate([&] {
        OSStatus status = [&] {
            if (!address) return kAudioHardwareIllegalOperationError;
            if (OSStatus fault = takeFault(Call::setPropertyData, id, *address)) return fault;
            SimObject* o = object(id);
            if (!o) return kAudioHardwareBadObjectError;
            const Property* p = o->find(*address);
            if (!p) return kAudioHardwareUnknownPropertyError;
            if (!p->settable) return kAudioHardwareIllegalOperationError;
            PropertyValue v;
            if (OSStatus s = decodeValue(p->value, size, data, v)) return s;
            WorldEdit edit(*this);
            // Marks the write as a property change; settle still recomputes everything if it
            // touched more than the harmless selectors, as a new sample rate does.
            plainChange_ = true;
            return o->write(edit, *address, std::move(v));
        }();
        log(Call::setPropertyData, id, address, status);
        return status;
    });
}

OSStatus World::addPropertyListener(AudioObjectID id, const AudioObjectPropertyAddress* address,
                                    dispatch_queue_t queue, AudioObjectPropertyListenerBlock block) {
    std::lock_guard lock(mutex_);
    OSStatus status = [&] {
        if (!address || !block || !*block) return kAudioHardwareIllegalOperationError;
        if (OSStatus fault = takeFault(Call::addPropertyListener, id, *address)) return fault;
        const SimObject* o = object(id);
        if (!o) return kAudioHardwareBadObjectError;
        bool wildcard = address->mSelector == kAudioObjectPropertySelectorWildcard ||
                        address->mScope == kAudioObjectPropertyScopeWildcard ||
                        address->mElement == kAudioObjectPropertyElementWildcard;
        // An exact address must name an existing property. A wildcard is accepted without a match,
        // since it may fit properties that appear later.
        if (!wildcard && !o->find(*address)) return kAudioHardwareUnknownPropertyError;
        // Each call gets its own registration, so adding the same block twice gives two deliveries
        // and needs two removals.
        listeners_.push_back({id, *address, queue, std::move(block), std::make_shared<Registration>()});
        return kAudioHardwareNoError;
    }();
    log(Call::addPropertyListener, id, address, status);
    return status;
}

OSStatus World::removePropertyListener(AudioObjectID id, const AudioObjectPropertyAddress* address,
                                       dispatch_queue_t queue,
                                       const AudioObjectPropertyListenerBlock& block) {
    std::shared_ptr<Registration> removed;
    OSStatus status;
    {
        std::lock_guard lock(mutex_);
        status = [&] {
            if (!address || !block) return kAudioHardwareIllegalOperationError;
            if (OSStatus fault = takeFault(Call::removePropertyListener, id, *address)) return fault;
            // The address is compared literally, so a wildcard removes only a listener registered
            // with that same wildcard. The object need not exist any more, which lets listeners of
            // an unplugged device be taken off.
            auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
                return l.object == id && l.address == *address && l.queue == queue && l.block == block;
            });
            if (it == listeners_.end()) return kAudioHardwareIllegalOperationError;
            // Moved out before the erase, so the registration outlives its list entry and can be
            // ended below.
            removed = std::move(it->registration);
            listeners_.erase(it);
            return kAudioHardwareNoError;
        }();
        log(Call::removePropertyListener, id, address, status);
    }
    // Outside the world's lock, which a block being run may be waiting for: waits until no delivery of this
    // registration is in progress on another thread.
    if (removed) {
        std::lock_guard lock(removed->mutex);
        removed->active.store(false, std::memory_order_release);
    }
    return status;
}

} // namespace platform
