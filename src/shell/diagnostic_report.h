// The "--diagnose" report: a read-only text listing of the audio devices and of the applications that own
// audio process objects, read through the same calls as the rest of the product.
#pragma once

#include "platform/core_audio_types.h"

#include <iosfwd>
#include <string>
#include <vector>

struct AudioApp;
struct AudioDevice;

namespace shell {

// Writes the report of the installed world to `out`, one line per record. Reads no settings and writes no
// property. Main thread.
void writeDiagnosticReport(std::ostream& out);

// The output volume of a device as the report prints it: the mean (32-bit) of its volume control's values
// as the shortest decimal that reads back as the same 32-bit value, always with a fractional part ("0.75",
// "1.0"); "unsupported" without a volume control or when any value is unreadable or outside 0...1.
std::string diagnosticVolumeText(AudioObjectID device);

// One report line, without its line feed: "device=<id> name=<name> input=<n> output=<n> volume=<text>".
std::string deviceLine(const AudioDevice& device);
// "app=<name> id=<id> processes=[<id>, <id>] playing=<true|false>"; no processes print as "[]".
std::string applicationLine(const AudioApp& app);

} // namespace shell
