// The process tap calls, answered by the installed world.
#include "platform/process_tap.h"

#include "platform/files.h"
#include "platform/sim/sim_world.h"

// The UUID is drawn once, here. A copy of the description keeps it, so a second tap alongside the
// first needs a newly constructed description or another UUID.
CATapDescription::CATapDescription(std::vector<AudioObjectID> stereoMixdownOfProcesses)
    : processes(std::move(stereoMixdownOfProcesses)), UUID(platform::randomUUID()) {}

CATapDescription CATapDescription::monoMixdownOfProcesses(std::vector<AudioObjectID> processes) {
    // Takes the UUID and the defaults from the stereo constructor; only the flag differs.
    CATapDescription d(std::move(processes));
    d.isMono = true;
    return d;
}

OSStatus AudioHardwareCreateProcessTap(const CATapDescription* inDescription, AudioObjectID* outTapID) {
    auto world = platform::World::current();
    // Bad object here, not the bad device of the I/O procedure calls; outTapID stays unwritten.
    if (!world) return kAudioHardwareBadObjectError;
    return world->createProcessTap(inDescription, outTapID);
}

OSStatus AudioHardwareDestroyProcessTap(AudioObjectID inTapID) {
    auto world = platform::World::current();
    if (!world) return kAudioHardwareBadObjectError;
    return world->destroyProcessTap(inTapID);
}
