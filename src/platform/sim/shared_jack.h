// A headphone jack shared with the built-in speakers, as many laptops have it: one output device whose
// 'jack' says whether headphones are plugged in and whose output streams' terminal follows it, headphones
// while connected and speaker while not. A lever for tests and scenarios.
#pragma once

#include "platform/core_audio_types.h"
#include "platform/sim/sim_world.h"

namespace platform {

// Plugs headphones into the device's jack or pulls them out: 'jack' ('outp', 0) becomes 1 or 0 and every
// output stream's 'term' 'hdph' or 'spkr'; listeners hear each change. False when the device has no jack.
bool setSharedJack(World& world, AudioObjectID device, bool connected);

} // namespace platform
