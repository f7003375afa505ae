// The world's process taps: creating and destroying a SimTap, and its format.
#include "platform/files.h"
#include "platform/sim/world_io.h"

namespace platform {

// Expects the caller to hold mutex_. The tap's stored format property wins, and the fallback of
// 48000 Hz with one or two channels serves a tap whose property does not hold a stream
// description.
AudioStreamBasicDescription World::IO::tapFormatLocked(const SimTap& tap) {
    if (auto f = storedValue<AudioStreamBasicDescription>(&tap, globalAddress(kAudioTapPropertyFormat)))
        return *f;
    return floatFormat(48000, tap.description.isMono ? 1 : 2);
}

// Reaches only taps created afterwards, since createProcessTap copies the format into the tap.
// Passing nullopt goes back to deriving it from the default output's rate.
void World::setTapFormat(std::optional<AudioStreamBasicDescription> format) {
    std::lock_guard lock(mutex_);
    io_->tapFormat = format;
}

std::vector<AudioObjectID> World::taps() const {
    return objectsOfKind(ObjectKind::tap);
}

std::optional<CATapDescription> World::tapDescription(AudioObjectID tap) const {
    std::lock_guard lock(mutex_);
    if (const auto* t = dynamic_cast<const SimTap*>(object(tap))) return t->description;
    return std::nullopt;
}

// A scripted fault is consumed before the arguments are looked at, so it wins even over a null
// description. Each failure leaves outTap untouched, and each outcome is logged.
OSStatus World::createProcessTap(const CATapDescription* description, AudioObjectID* outTap) {
    OSStatus status = kAudioHardwareNoError;
    mutateWith([&] {
        status = [&]() -> OSStatus {
            if (OSStatus fault = takeFault(Call::createProcessTap, kAudioObjectSystemObject, kNoAddress))
                return fault;
            if (!description || !outTap) return kAudioHardwareIllegalOperationError;
            // One id that is not a live process rejects the whole description, while an empty
            // process list passes.
            for (AudioObjectID p : description->processes) {
                const SimObject* o = object(p);
                if (!o || o->kind() != ObjectKind::process) return kAudioHardwareBadObjectError;
            }
            if (description->UUID.empty()) return kAudioHardwareIllegalOperationError;
            // The UUID becomes the tap's UID property, so a second live tap with the same one is
            // refused. Destroying the first frees the UUID again.
            for (const auto& [id, o] : objects_)
                if (const auto* t = dynamic_cast<const SimTap*>(o.get());
                    t && t->description.UUID == description->UUID)
                    return kAudioHardwareIllegalOperationError;
            AudioObjectID id = allocateID(std::nullopt);
            auto tap = std::make_unique<SimTap>(id, *description);
            // The mixdown follows the output it replaces: the default output device's rate.
            double rate = usableRate(
                storedValue<Float64>(object(defaultDeviceLocked(false)), globalAddress(fourcc("nsrt"))));
            // A format set through setTapFormat replaces the derived one entirely, channel count
            // included, even for a mono description.
            AudioStreamBasicDescription format =
                io_->tapFormat.value_or(floatFormat(rate, description->isMono ? 1 : 2));
            tap->properties[globalAddress(kAudioTapPropertyUID)] = {makeCFString(description->UUID), false};
            tap->properties[globalAddress(kAudioTapPropertyFormat)] = {format, false};
            tap->properties[globalAddress(fourcc("lnam"))] = {makeCFString(description->name), false};
            // Once stored, the tap enters the system's tap list when mutateWith settles the world,
            // which also notifies the listeners.
            objects_.put(id, std::move(tap));
            *outTap = id;
            return kAudioHardwareNoError;
        }();
        log(Call::createProcessTap, kAudioObjectSystemObject, nullptr, status);
    });
    return status;
}

OSStatus World::destroyProcessTap(AudioObjectID tap) {
    OSStatus status = kAudioHardwareNoError;
    mutateWith([&] {
        status = [&]() -> OSStatus {
            if (OSStatus fault = takeFault(Call::destroyProcessTap, tap, kNoAddress)) return fault;
            const SimObject* o = object(tap);
            if (!o || o->kind() != ObjectKind::tap) return kAudioHardwareBadObjectError;
            objects_.erase(tap);
            // The id is retired so that a stale handle cannot reach a later object.
            retired_.insert(tap);
            return kAudioHardwareNoError;
        }();
        log(Call::destroyProcessTap, tap, nullptr, status);
    });
    return status;
}

} // namespace platform
