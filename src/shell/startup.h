// The executable's start-up: installs the simulated world the platform calls answer from, then runs the
// report or the menu-bar application. The only product code that sees the world.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace shell {

// The process entry: the report when any argument is exactly "--diagnose" (on the world that
// BREVALY_AUDIO_WORLD names, else the built-in one; status 0, or 1 with one line on `err` when the world
// cannot be loaded or the report cannot be written to `out`), otherwise the menu-bar application (status 1
// without a display or with an unusable world).
//
// The application runs the world live. BREVALY_AUDIO_RECORD=folder records what every output device plays
// while it runs, written as one WAV file per device on quit; a "timeline" in the scenario file is played on
// the real clock from the start.
int runBrevaly(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The one line printed when there is no display to show the interface on.
extern const char* const kNoDisplayMessage;

} // namespace shell
