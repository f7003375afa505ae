// Keeps numbers that are not finite out of the stored settings: the file's JSON form cannot hold them, so
// one such value would make every later save fail.
#pragma once

#include "settings/preferences.h"

namespace model {

// Whether any number in the document is NaN or infinite.
bool hasNonFiniteValue(const Preferences& preferences);

// Replaces each such number by the value the system already reads it as: a volume or level NaN by 1 and an
// infinity by its clamp; an equaliser gain by 0; an absent-able value (preamp, glass density, a saved
// protected volume, a scene's input volume) by none; the remaining call volume by 0.25; a remembered device
// volume is dropped. Returns whether anything changed.
bool replaceNonFiniteValues(Preferences& preferences);

} // namespace model
