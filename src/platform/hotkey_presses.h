// Key presses as the system's hot-key service sees them: the Qt-backed keyboard hands every press of our
// windows (and, on X11, of the grabbed combinations) here. Answered by the simulated desktop
// (platform/sim/sim_desktop.h), which delivers the hot key's press event on the main queue. Main thread.
#pragma once

#include "platform/core_audio_types.h"

namespace platform::hotkeys {

// True when a registered hot key has this combination (its press event is then on its way).
bool press(UInt32 key, UInt32 modifiers);
// Whether a registered hot key has this combination.
bool isRegistered(UInt32 key, UInt32 modifiers);

// A system-wide hold on combinations beside the hot-key registry (the X server's key grabs on X11):
// registering a hot key also grabs its combination, and a refused grab refuses the registration.
class KeyGrabber {
  public:
    virtual ~KeyGrabber() = default;
    // False when the combination cannot be had (another client holds it).
    virtual bool grab(UInt32 key, UInt32 modifiers) = 0;
    virtual void ungrab(UInt32 key, UInt32 modifiers) = 0;
};
// Installs the grabber (null removes it); returns the previous one. Main thread.
KeyGrabber* setGrabber(KeyGrabber* grabber);
KeyGrabber* grabber();

} // namespace platform::hotkeys
