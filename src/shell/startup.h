// The executable's start-up: installs the simulated world the platform calls answer from, then runs the
// report or the menu-bar application. The only product code that sees the world.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace shell {

// The process entry: the report when any argument is exactly "--diagnose" (on the world that
// BREVALY_AUDIO_WORLD names, else the built-in one; status 0, or 1 with one line on `err` when the world
// cannot be loaded or the report cannot be written to `out`), otherwise the menu-bar application (not
// built yet: one line on `err`, status 2).
int runBrevaly(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace shell
