// The simulated audio world behind the Core Audio property calls: the system object, devices with their
// streams, and processes, each a SimObject with a property table keyed by (selector, scope, element) and a
// behaviour of its kind. Tests build a world in code or from a scenario file, install it, and pull its
// levers (faults, vanishing devices) while the code under test talks to it through the property calls.
//
// Thread safety: one lock guards the world; every public member takes it. Listeners are notified after the
// lock is released.
#pragma once

#include "platform/aggregate_device.h"
#include "platform/core_audio.h"
#include "platform/io_proc.h"
#include "platform/process_tap.h"
#include "platform/sim/device_meter.h"
#include "platform/sim/property_value.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_applications.h"
#include "platform/sim/sim_bluetooth.h"
#include "platform/sim/test_signal.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class World;
class WorldEdit;

// Kinds of object. Aggregate devices are devices (SimAggregate, aggregate_device.h).
enum class ObjectKind { system, device, stream, process, tap };

// One object of the world.
class SimObject {
  public:
    SimObject(AudioObjectID id, ObjectKind kind) : id_(id), kind_(kind) {}
    virtual ~SimObject() = default;
    SimObject(const SimObject&) = delete;
    SimObject& operator=(const SimObject&) = delete;

    AudioObjectID id() const { return id_; }
    ObjectKind kind() const { return kind_; }

    const Property* find(const AudioObjectPropertyAddress& address) const;
    Property* find(const AudioObjectPropertyAddress& address);

    // Answers a read through the property calls, under the world's lock. The default hands out the stored
    // value; a kind may compute one (from the qualifier, say).
    virtual OSStatus read(const AudioObjectPropertyAddress& address, UInt32 qualifierSize,
                          const void* qualifier, PropertyValue& out) const;
    // Carries out a write through the property calls that passed the settable and size checks, under the
    // world's lock. The default stores the value.
    virtual OSStatus write(WorldEdit& edit, const AudioObjectPropertyAddress& address, PropertyValue value);

    PropertyTable properties;

  private:
    friend class World;
    AudioObjectID id_;
    ObjectKind kind_;
};

// The system object (1): 'dev#', 'prs#', 'dOut', 'dIn '.
class SimSystem : public SimObject {
  public:
    SimSystem();
    OSStatus write(WorldEdit& edit, const AudioObjectPropertyAddress& address, PropertyValue value) override;
};

class SimDevice : public SimObject {
  public:
    explicit SimDevice(AudioObjectID id) : SimObject(id, ObjectKind::device) {}
    OSStatus write(WorldEdit& edit, const AudioObjectPropertyAddress& address, PropertyValue value) override;

    std::vector<AudioObjectID> streams; // in the device's order, output and input together
    std::vector<std::string> relatedUIDs;
    bool canBeDefault = true;
    // Output volume settling (sim_volume_settling.cpp): the behaviour, and per element how many writes
    // after the last plug-in are still to be ignored.
    std::optional<VolumeSettling> volumeSettling;
    std::map<AudioObjectPropertyElement, UInt32> ignoredVolumeWrites;
    // Called under the world's lock when restoreDevice brings the device back.
    void pluggedIn(WorldEdit& edit);
    // Adjusts a volume write as the device settles it; false when the write does not take.
    bool settleVolumeWrite(const AudioObjectPropertyAddress& address, PropertyValue& value);

  private:
    OSStatus writeVirtualMainVolume(WorldEdit& edit, const AudioObjectPropertyAddress& address,
                                    const PropertyValue& value);
};

class SimStream : public SimObject {
  public:
    SimStream(AudioObjectID id, bool isInput) : SimObject(id, ObjectKind::stream), input(isInput) {}
    bool input;
};

class SimProcess : public SimObject {
  public:
    explicit SimProcess(AudioObjectID id) : SimObject(id, ObjectKind::process) {}
    Signal signal;
    std::string executable;
};

// The world's objects by id: iterated in id order, looked up through a hash index (a property call looks its
// object up once or more, and a large world has thousands).
class ObjectTable {
  public:
    using Map = std::map<AudioObjectID, std::unique_ptr<SimObject>>;
    Map::const_iterator begin() const { return map_.begin(); }
    Map::const_iterator end() const { return map_.end(); }
    std::size_t count(AudioObjectID id) const { return index_.count(id); }
    // Null when there is no such object.
    SimObject* get(AudioObjectID id) const {
        auto it = index_.find(id);
        return it == index_.end() ? nullptr : it->second;
    }
    // Throws std::out_of_range when there is no such object.
    SimObject& at(AudioObjectID id) const { return *index_.at(id); }
    // Stores the object under `id`, replacing any there; returns it.
    SimObject& put(AudioObjectID id, std::unique_ptr<SimObject> object) {
        SimObject& stored = *object;
        map_[id] = std::move(object);
        index_[id] = &stored;
        return stored;
    }
    // Takes the object out; null when there is none.
    std::unique_ptr<SimObject> take(AudioObjectID id) {
        auto it = map_.find(id);
        if (it == map_.end()) return nullptr;
        std::unique_ptr<SimObject> object = std::move(it->second);
        map_.erase(it);
        index_.erase(id);
        return object;
    }
    void erase(AudioObjectID id) { take(id); }

  private:
    Map map_;
    std::unordered_map<AudioObjectID, SimObject*> index_;
};

// What one call was asked, for faults and the call log. The calls that are not property calls log the system
// object (creations) or the object they name, with a zero address.
enum class Call {
    any,
    hasProperty,
    isPropertySettable,
    getPropertyDataSize,
    getPropertyData,
    setPropertyData,
    addPropertyListener,
    removePropertyListener,
    createProcessTap,
    destroyProcessTap,
    createAggregateDevice,
    destroyAggregateDevice,
    createIOProcID,
    destroyIOProcID,
    deviceStart,
    deviceStop,
};

constexpr AudioObjectID anyObject = 0xFFFFFFFFu;

// Which calls a fault hits; every field defaults to "any".
struct FaultMatch {
    Call call = Call::any;
    AudioObjectID object = anyObject;
    AudioObjectPropertySelector selector = kAudioObjectPropertySelectorWildcard;
    AudioObjectPropertyScope scope = kAudioObjectPropertyScopeWildcard;
    AudioObjectPropertyElement element = kAudioObjectPropertyElementWildcard;
};

struct CallRecord {
    Call call;
    AudioObjectID object;
    AudioObjectPropertyAddress address;
    OSStatus status; // for hasProperty: 0 when it answered true
};

// A process's sound as the world has it now.
struct ProcessSignal {
    Signal signal;
    bool runningOutput = false;
};

// Default-device writes the system accepts but applies late: the next `writes` writes of one direction answer
// success and take effect `after` seconds later (none: never), as a busy system may (sim_default_writes.cpp).
struct DefaultWriteLag {
    int writes = 0;
    std::optional<double> after;
};

class World : public std::enable_shared_from_this<World> {
  public:
    // A world with the system object only.
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Builds a world from a scenario. Throws ScenarioError when object ids collide or a default names no
    // suitable device.
    static std::shared_ptr<World> fromScenario(const Scenario& scenario);
    // Builds a world from a scenario file. Throws ScenarioError naming the file and the fault.
    static std::shared_ptr<World> fromFile(const std::string& path);
    // The built-in default world.
    static std::shared_ptr<World> builtIn();
    // The world the program runs on: the scenario file named by BREVALY_AUDIO_WORLD when that is set and not
    // empty, else the built-in one. Throws ScenarioError for a file that cannot be used (never falls back).
    static std::shared_ptr<World> loadDefault();

    // Makes `world` the one the property calls answer from (null: none). Any thread.
    static void install(std::shared_ptr<World> world);
    static std::shared_ptr<World> current();

    // ---- Building and changing the world (any thread; listeners of what changes are notified) ----

    // Adds a device with its streams and controls; returns its id. Throws ScenarioError when the asked id
    // is taken.
    AudioObjectID addDevice(const DeviceSpec& spec);
    AudioObjectID addProcess(const ProcessSpec& spec);
    bool removeProcess(AudioObjectID process);
    // Takes a device and its streams out of the world (calls on them then fail with '!obj'). When it was a
    // default device the system picks another ('dOut' / 'dIn ' change). False when there is no such device.
    bool removeDevice(AudioObjectID device);
    // Brings a removed device back, under its old ids or, with freshID, under new ones (as a replugged
    // device gets). Returns its id now, 0 when it was not removed.
    AudioObjectID restoreDevice(AudioObjectID device, bool freshID = false);

    // Adds or replaces a property; false when there is no such object. A derived value (a list, a stream
    // configuration, related devices) replaced by RawBytes stays as set.
    bool setProperty(AudioObjectID object, const AudioObjectPropertyAddress& address, PropertyValue value,
                     bool settable);
    // Changes the value of an existing property (settable flag kept); false when there is none.
    bool setValue(AudioObjectID object, const AudioObjectPropertyAddress& address, PropertyValue value);
    void setProcessSignal(AudioObjectID process, const Signal& signal);
    void setProcessRunning(AudioObjectID process, bool output, bool input);
    // Replaces what is left of the earlier lag of that direction.
    void setDefaultWriteLag(bool input, const DefaultWriteLag& lag);

    // ---- Looking at the world (no faults, no call log) ----

    bool exists(AudioObjectID object) const;
    std::optional<PropertyValue> value(AudioObjectID object, const AudioObjectPropertyAddress& address) const;
    template <class T>
    std::optional<T> valueAs(AudioObjectID object, const AudioObjectPropertyAddress& address) const {
        auto v = value(object, address);
        if (!v) return std::nullopt;
        if (const T* t = std::get_if<T>(&*v)) return *t;
        return std::nullopt;
    }
    std::vector<AudioObjectID> devices() const;
    std::vector<AudioObjectID> processes() const;
    std::vector<AudioObjectID> streams(AudioObjectID device, bool input) const;
    // The first device (in id order) with this UID; 0 when none.
    AudioObjectID deviceWithUID(std::string_view uid) const;
    AudioObjectID processWithPID(SInt32 pid) const;
    AudioObjectID defaultDevice(bool input) const;
    std::size_t listenerCount(AudioObjectID object = anyObject) const;
    // The executable path of the process object with this pid; none when no process has that pid.
    std::optional<std::string> executableOf(SInt32 pid) const;

    // ---- Beside Core Audio: file tree, bundles, running applications, Bluetooth (their own locks) ----

    SimApplications& applications() const { return *applications_; }
    SimBluetooth& bluetooth() const { return *bluetooth_; }

    // ---- Sound ----

    std::optional<ProcessSignal> processSignal(AudioObjectID process) const;
    // Renders frames of the process's signal as interleaved stereo floats (2 × frames values): silence when
    // the process is gone or not running output. Takes the lock: not for an I/O thread, which renders a
    // snapshot with renderSignal instead.
    void renderProcess(AudioObjectID process, std::uint64_t startFrame, std::uint32_t frames,
                       double sampleRate, float* out) const;

    // ---- Faults on demand ----

    // The next call that matches fails with `status` (a has-property query answers false); then the fault
    // is gone.
    void failNext(const FaultMatch& match, OSStatus status);
    // Every matching call fails until clearFaults.
    void failAlways(const FaultMatch& match, OSStatus status);
    void failNext(AudioObjectID object, AudioObjectPropertySelector selector, OSStatus status);
    void failAlways(AudioObjectID object, AudioObjectPropertySelector selector, OSStatus status);
    void clearFaults();
    // The next property read (AudioObjectGetPropertyData) that matches reports at most `bytes` bytes read,
    // however many the value has and the caller's buffer holds: a short read, as a driver may give (cut
    // inside an element too). clearFaults drops it as well.
    void shortenNextRead(const FaultMatch& match, UInt32 bytes);

    // ---- Process taps, aggregate devices and I/O (sim_tap.cpp, sim_aggregate.cpp, io_cycle.cpp) ----

    // The format of taps created from now on; none: 32-bit float, interleaved, stereo (mono for a mono
    // mixdown), at the default output device's rate. For the format faults (six channels, non-interleaved,
    // 16-bit, big-endian); the tap then delivers its sound in that format.
    void setTapFormat(std::optional<AudioStreamBasicDescription> format);
    // How aggregate devices created from now on come up (stream publication delays, tap stream format).
    void setAggregateBehaviour(const AggregateBehaviour& behaviour);
    // The uptime clock (seconds) the world times stream publication by; none: platform::dispatcher()'s.
    void setClock(std::function<double()> uptime);
    // Makes the process play to `device` instead of the default output device (0: back to the default).
    void setProcessOutputDevice(AudioObjectID process, AudioObjectID device);

    std::vector<AudioObjectID> taps() const;
    std::optional<CATapDescription> tapDescription(AudioObjectID tap) const;
    // Aggregate devices, in id order.
    std::vector<AudioObjectID> aggregates() const;
    // I/O procedures registered on the device (anyObject: on all devices).
    std::size_t ioProcCount(AudioObjectID device = anyObject) const;
    // Whether any I/O procedure of the device is started.
    bool isRunning(AudioObjectID device) const;
    // The stream usage of one procedure in one direction (true = on), one flag per stream of that scope;
    // none when there is no such procedure.
    std::optional<std::vector<bool>> streamUsage(AudioObjectID device, AudioDeviceIOProcID proc,
                                                 bool input) const;
    // Whether a started procedure of any device reads one of this device's input streams (its microphone is
    // on).
    bool inputInUse(AudioObjectID device) const;
    // Makes every I/O cycle of the device hand its procedures a malformed buffer list, until
    // BufferFault::none.
    void setBufferFault(AudioObjectID device, BufferFault fault);

    // Deterministic (the default): I/O runs only in runIOCycles, on the calling thread. Live: one real thread
    // per started device at its buffer period, and one that plays the output devices. Any thread.
    void setIOMode(IOMode mode);
    IOMode ioMode() const;
    // Deterministic mode: runs `cycles` I/O cycles of `framesPerCycle` frames at 48 kHz (a device at another
    // rate runs and plays as many of its own frames as last as long, fractions carried): every started
    // device's procedures, then every output device plays its processes' direct sound and what the started
    // aggregates wrote for it. Throws std::logic_error in live mode. Not from inside an I/O procedure.
    void runIOCycles(std::uint32_t cycles, std::uint32_t framesPerCycle = 512);
    // Deterministic mode: AudioDeviceStart, once it has started a procedure, runs one cycle of
    // `framesPerCycle` frames of that device and one playback cycle before it returns, so that a test hears
    // what the first cycle plays with the state as it was at the start (none: it runs nothing).
    void setCycleOnStart(std::optional<std::uint32_t> framesPerCycle);

    // What an output device played since its meter was last reset: per channel, after its mute and volume.
    DeviceLevels levels(AudioObjectID device) const;
    // Resets the meter of one device, or of all of them.
    void resetLevels(AudioObjectID device = anyObject);
    // Keeps every sample the device plays from now on, until takeCapture (up to `limitBytes`: see
    // DeviceOutput::startCapture).
    void startCapture(AudioObjectID device, std::uint64_t limitBytes = kMaxWavDataBytes);
    Capture takeCapture(AudioObjectID device);

    // ---- The tap, aggregate and I/O calls (what the AudioHardware* and AudioDevice* functions run) ----

    OSStatus createProcessTap(const CATapDescription* description, AudioObjectID* outTap);
    OSStatus destroyProcessTap(AudioObjectID tap);
    OSStatus createAggregateDevice(CFDictionaryRef description, AudioObjectID* outDevice);
    OSStatus destroyAggregateDevice(AudioObjectID device);
    OSStatus createIOProcID(AudioObjectID device, AudioDeviceIOProc proc, void* clientData,
                            AudioDeviceIOProcID* outID);
    OSStatus destroyIOProcID(AudioObjectID device, AudioDeviceIOProcID id);
    OSStatus deviceStart(AudioObjectID device, AudioDeviceIOProcID id);
    OSStatus deviceStop(AudioObjectID device, AudioDeviceIOProcID id);

    // ---- Call log (off by default) ----

    void recordCalls(bool on);
    std::vector<CallRecord> calls() const;
    void clearCalls();

    // ---- The property calls (what the AudioObject* functions run) ----

    Boolean hasProperty(AudioObjectID object, const AudioObjectPropertyAddress* address);
    OSStatus isPropertySettable(AudioObjectID object, const AudioObjectPropertyAddress* address,
                                Boolean* out);
    OSStatus getPropertyDataSize(AudioObjectID object, const AudioObjectPropertyAddress* address,
                                 UInt32 qualifierSize, const void* qualifier, UInt32* outSize);
    OSStatus getPropertyData(AudioObjectID object, const AudioObjectPropertyAddress* address,
                             UInt32 qualifierSize, const void* qualifier, UInt32* ioSize, void* out);
    OSStatus setPropertyData(AudioObjectID object, const AudioObjectPropertyAddress* address,
                             UInt32 qualifierSize, const void* qualifier, UInt32 size, const void* data);
    OSStatus addPropertyListener(AudioObjectID object, const AudioObjectPropertyAddress* address,
                                 dispatch_queue_t queue, AudioObjectPropertyListenerBlock block);
    OSStatus removePropertyListener(AudioObjectID object, const AudioObjectPropertyAddress* address,
                                    dispatch_queue_t queue, const AudioObjectPropertyListenerBlock& block);

  private:
    friend class WorldEdit;
    struct IO;
    struct IODeleter {
        void operator()(IO* io) const;
    };
    struct Registration;
    struct Listener;
    struct Fault;
    struct Delivery;
    struct Removed;

    template <class F> auto mutate(F&& change);
    AudioObjectID allocateID(std::optional<AudioObjectID> wanted);
    SimObject* object(AudioObjectID id) const;
    // Ids of the objects of one kind, in id order. Takes the world's lock.
    std::vector<AudioObjectID> objectsOfKind(ObjectKind kind) const;
    AudioObjectID addDeviceLocked(const DeviceSpec& spec);
    AudioObjectID addProcessLocked(const ProcessSpec& spec);
    void assign(SimObject& object, const AudioObjectPropertyAddress& address, PropertyValue value);
    void derive(SimObject& object, const AudioObjectPropertyAddress& address, PropertyValue value);
    void changed(AudioObjectID object, const AudioObjectPropertyAddress& address);
    void settle();
    bool canBeDefault(AudioObjectID device, bool input) const;
    // The default input or output device's id, 0 when none; the caller holds the world's lock.
    AudioObjectID defaultDeviceLocked(bool input) const;
    std::vector<Delivery> takeDeliveries();
    static void deliver(std::vector<Delivery>& deliveries);
    OSStatus takeFault(Call call, AudioObjectID object, const AudioObjectPropertyAddress& address);
    void log(Call call, AudioObjectID object, const AudioObjectPropertyAddress* address, OSStatus status);
    // Runs a change under the lock, settles and notifies (mutate for the other source files).
    void mutateWith(const std::function<void()>& change);
    // I/O hooks (io_cycle.cpp, sim_aggregate.cpp).
    static IO* newIO();
    void settleIO();
    void soundChanged();
    void publishDueStreams();
    OSStatus setStreamUsageLocked(AudioObjectID device, const AudioObjectPropertyAddress& address,
                                  const PropertyValue& value);
    void shutdownIO();
    double uptime() const;
    // Takes one lagging write of the default device, under the world's lock; false when none is left.
    bool deferDefaultWriteLocked(bool input, AudioObjectID device);

    mutable std::mutex mutex_;
    ObjectTable objects_;
    std::map<AudioObjectID, std::unique_ptr<Removed>> removed_;
    std::set<AudioObjectID> reserved_; // explicit ids of a scenario being built
    std::set<AudioObjectID> retired_;  // ids of removed objects, never handed out again
    AudioObjectID nextID_ = 2;
    std::vector<Listener> listeners_;
    std::vector<Fault> faults_;
    std::vector<std::pair<FaultMatch, UInt32>> shortReads_;
    struct ChangeLess {
        bool operator()(const std::pair<AudioObjectID, AudioObjectPropertyAddress>& a,
                        const std::pair<AudioObjectID, AudioObjectPropertyAddress>& b) const {
            if (a.first != b.first) return a.first < b.first;
            return AddressLess{}(a.second, b.second);
        }
    };
    std::vector<std::pair<AudioObjectID, AudioObjectPropertyAddress>> changes_; // in the order they came
    // Set by a change that only assigns property values (a write, setValue): settle then recomputes the
    // derived values only when one of the assigned properties feeds them.
    bool plainChange_ = false;
    std::set<std::pair<AudioObjectID, AudioObjectPropertyAddress>, ChangeLess> changeSet_;
    // Process objects by pid (the lowest id first), built on the first lookup after a change.
    mutable std::unordered_map<SInt32, AudioObjectID> byPID_;
    mutable bool byPIDValid_ = false;
    const SimProcess* processWithPIDLocked(SInt32 pid) const;
    bool recording_ = false;
    std::vector<CallRecord> calls_;
    std::unique_ptr<IO, IODeleter> io_;
    std::shared_ptr<SimApplications> applications_;
    std::shared_ptr<SimBluetooth> bluetooth_;
    std::map<bool, DefaultWriteLag> defaultWriteLags_; // true = input
};

// What an object's behaviour may do to the world while it handles a write (under the world's lock).
class WorldEdit {
  public:
    explicit WorldEdit(World& world) : world_(world) {}
    SimObject* object(AudioObjectID id) const { return world_.object(id); }
    // Stores the value (adding the property when missing, not settable) and notes the change when the value
    // differs.
    void assign(SimObject& object, const AudioObjectPropertyAddress& address, PropertyValue value) {
        world_.assign(object, address, std::move(value));
    }
    bool canBeDefault(AudioObjectID device, bool input) const { return world_.canBeDefault(device, input); }
    bool deferDefaultWrite(bool input, AudioObjectID device) {
        return world_.deferDefaultWriteLocked(input, device);
    }
    // Applies a write of 'suse' (an I/O procedure's stream usage) to the device's procedures.
    OSStatus setStreamUsage(AudioObjectID device, const AudioObjectPropertyAddress& address,
                            const PropertyValue& value) {
        return world_.setStreamUsageLocked(device, address, value);
    }

  private:
    World& world_;
};

} // namespace platform
