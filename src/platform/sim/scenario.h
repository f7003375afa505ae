// A description of a simulated audio world: its devices with their streams and controls, its processes,
// and the default devices. Built in code by tests or read from a scenario file (JSON).
#pragma once

#include "platform/core_audio_types.h"
#include "platform/sim/desktop_scenario.h"
#include "platform/sim/test_signal.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

struct StreamSpec {
    UInt32 channels = 2;
    UInt32 terminal = 0; // 'term': 'spkr', 'hdph', 'micr', 'line', ...
    std::optional<AudioStreamBasicDescription>
        format; // 'sfmt'; packed 32-bit float at the device rate if none
};

// One volume scalar ('volm' or 'vmvc' on one element).
struct VolumeSpec {
    Float32 value = 1.0f;
    bool settable = true;
};

// What a device offers in one direction (scope 'outp' or 'inpt').
struct ScopeSpec {
    std::vector<StreamSpec> streams;
    std::optional<VolumeSpec> mainVolume;                  // 'volm' on element 0
    std::vector<std::optional<VolumeSpec>> channelVolumes; // 'volm' on elements 1...n (none: no property)
    std::optional<VolumeSpec> virtualMainVolume;           // 'vmvc' on element 0
    std::optional<bool> mute;                              // 'mute'; none: no mute property
    bool muteSettable = true;
    std::optional<bool> jack;         // 'jack'; none: no jack property
    std::optional<UInt32> dataSource; // 'ssrc'; none: no data source property
};

// How a device's output volume settles after a write, as some headsets do: what it reads back differs a
// little from what was written, and after being plugged back in it reports one volume and lets the first
// writes pass without taking them (it "jumps back" to that volume).
struct VolumeSettling {
    Float32 readBackOffset = 0;          // added to every written output volume, kept within 0...1
    std::optional<Float32> plugInVolume; // the output volume it comes back at after restoreDevice
    // Per volume element: how many writes after a plug-in are accepted without taking.
    UInt32 writesIgnoredAfterPlugIn = 0;
    bool operator==(const VolumeSettling&) const = default;
};

struct DeviceSpec {
    std::optional<AudioObjectID> id; // assigned by the world when none
    std::string uid;
    std::string name;
    UInt32 transport = 0;       // 'tran': 'bltn', 'usb ', 'blue', 'dprt', 'hdmi', 'virt', ...
    bool alive = true;          // 'livn'
    Float64 sampleRate = 48000; // 'nsrt'
    ScopeSpec output;
    ScopeSpec input;
    std::vector<std::string> relatedUIDs; // 'akin' lists the device itself and these
    bool canBeDefault = true;             // whether the system may make it a default device
    // None: a written volume reads back as written.
    std::optional<VolumeSettling> volumeSettling;
};

struct ProcessSpec {
    std::optional<AudioObjectID> id; // assigned by the world when none
    SInt32 pid = 0;                  // 'ppid'
    std::string bundleID;            // 'pbid'; may be empty
    std::string executable;          // executable path
    bool runningOutput = false;      // 'piro'
    bool runningInput = false;       // 'piri'
    Signal signal;                   // what it plays while it runs output
};

struct Scenario {
    std::vector<DeviceSpec> devices;
    std::vector<ProcessSpec> processes;
    std::optional<std::string> defaultOutput; // device UIDs; the system picks one when none
    std::optional<std::string> defaultInput;
    DesktopSpec desktop;     // file tree, bundles, running applications, Bluetooth
    std::string assetFolder; // where the desktop's image files are named from (the scenario file's folder)
};

// A scenario that cannot be used. The message names the file (or source) and the fault.
class ScenarioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The message of a ScenarioError about `source` (a file path): its name and the fault.
std::string scenarioMessage(const std::string& source, const std::string& fault);

// Reads a scenario from JSON text; `source` names it in errors. Every member must be known, at the top level
// as inside a device, scope, stream, volume, process or signal; a number out of range is refused too. Throws
// ScenarioError only.
Scenario parseScenario(const std::string& text, const std::string& source);

// The text of a scenario file: a regular file of at most 16 MiB (a FIFO or a device is refused, never waited
// on). Throws ScenarioError naming the file when it cannot be read.
std::string readScenarioFile(const std::string& path);

// Reads a scenario file (as readScenarioFile). Throws ScenarioError naming the file when it cannot be read or
// is malformed.
Scenario loadScenarioFile(const std::string& path);

// The scenario of the built-in default world (JSON text), and its parsed form.
const std::string& defaultScenarioText();
Scenario defaultScenario();

// Text form of a four-character code ('usb ' for fourcc("usb ")); non-printable bytes as \xNN.
std::string fourccText(UInt32 code);

} // namespace platform
