// A scenario's timeline: changes that a live world goes through at given seconds after the program starts,
// so that a person can watch protection, ducking or switching happen in the running application. The
// scenario file's top-level "timeline" holds the entries:
//
//   {"at": 2.0, "removeDevice": "jack-headphones"}
//   {"at": 3.5, "process": 815, "runningInput": true}          (and/or "runningOutput")
//   {"at": 6.0, "restoreDevice": "jack-headphones"}
//   {"at": 7.0, "device": "usb-interface", "outputVolume": 0.5}
//
// Each entry names one change; every device (by UID) and process (by pid) it names must exist in the world
// at the start, else the file is refused with a ScenarioError naming the entry.
#pragma once

#include "platform/core_audio_types.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class World;

struct TimelineEntry {
    enum class Kind { removeDevice, restoreDevice, process, outputVolume };
    double at = 0; // seconds after the start
    Kind kind = Kind::removeDevice;
    std::string uid;
    AudioObjectID device = 0; // the device's id at the start
    SInt32 pid = 0;
    std::optional<bool> runningOutput;
    std::optional<bool> runningInput;
    float volume = 0;
};

class ScenarioTimeline {
  public:
    // The timeline of a scenario's JSON text (none: empty), checked against the world built from it.
    static ScenarioTimeline parse(const std::string& text, const std::string& source, const World& world);
    // The same for a scenario file.
    static ScenarioTimeline fromFile(const std::string& path, const World& world);

    const std::vector<TimelineEntry>& entries() const { return entries_; }
    // Makes one entry's change in the world.
    static void apply(World& world, const TimelineEntry& entry);

  private:
    std::vector<TimelineEntry> entries_; // in the order of their times
};

} // namespace platform
