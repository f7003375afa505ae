// Process taps: a private capture of chosen processes' sound, read through an aggregate device that lists
// the tap. Declared by us for the simulated audio system, under the platform's names.
#pragma once

#include "platform/core_audio_types.h"

#include <cstdint>
#include <string>
#include <vector>

// What a tap does to its processes' own output.
enum CATapMuteBehavior : std::int32_t {
    CATapUnmuted = 0,         // they keep playing
    CATapMuted = 1,           // silent while the tap exists
    CATapMutedWhenTapped = 2, // silent while an aggregate device that lists the tap is running
};

// What a process tap captures and how. Plain value; the world copies it on creation.
class CATapDescription {
  public:
    // A stereo mixdown of the given process objects, public, unmuted, under a new random UUID.
    explicit CATapDescription(std::vector<AudioObjectID> stereoMixdownOfProcesses);
    // A mono mixdown of the given process objects.
    static CATapDescription monoMixdownOfProcesses(std::vector<AudioObjectID> processes);

    std::vector<AudioObjectID> processes;
    std::string name;
    bool isPrivate = false;
    CATapMuteBehavior muteBehavior = CATapUnmuted;
    bool isMono = false;
    std::string UUID; // upper-case text form; the tap's 'tuid'

    bool operator==(const CATapDescription&) const = default;
};

constexpr AudioObjectPropertySelector kAudioHardwarePropertyTapList = fourcc("tps#");
constexpr AudioObjectPropertySelector kAudioTapPropertyUID = fourcc("tuid");
constexpr AudioObjectPropertySelector kAudioTapPropertyFormat = fourcc("tfmt");
constexpr AudioObjectPropertySelector kAudioTapPropertyDescription = fourcc("tdsc");

// Creates a process tap from the description. '!obj' when a listed object is not a process, 'nope' for a
// null argument or a UUID already in use. Any thread but an I/O thread.
OSStatus AudioHardwareCreateProcessTap(const CATapDescription* inDescription, AudioObjectID* outTapID);

// Destroys a process tap; an aggregate device that still lists it then reads silence from it. '!obj' when
// there is no such tap. Any thread but an I/O thread.
OSStatus AudioHardwareDestroyProcessTap(AudioObjectID inTapID);
