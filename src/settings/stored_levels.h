// The one rule for a level as the settings store it: held to 0...1, and 1 for a value that is not a
// number. The volume sliders, a scene being applied and the store's read all use it, so no stored
// application volume or multi-output level is ever outside 0...1. Pure functions; any thread.
#pragma once

#include "settings/preferences.h"

namespace settings {

float storedLevel(float value);

// A scene's application levels and multi-output levels. Its device volumes go through the volume
// operations, which hold them on their own.
void clampLevels(AudioScene& scene);

// Every application level, remembered device volume and multi-output level of the document, those of
// its scenes included.
void clampLevels(Preferences& preferences);

// Whether clampLevels would change nothing.
bool levelsInRange(const Preferences& preferences);

} // namespace settings
