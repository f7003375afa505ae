// Hot keys from real key presses: while it exists, a key press in any window of ours whose combination
// (through the key table) a registered hot key has is consumed and fires that hot key on the main queue.
// Held auto-repeats are consumed without firing again. On X11 the registered combinations are also grabbed
// system-wide (platform/qt/x11_key_grabs.h) while it exists, so create it before registering. While a
// HotKeyRecording exists the keys are a shortcut recorder's: no press fires a hot key (it goes on to the
// monitors added later, the recorder's among them) and the X11 grabs are let go, so the combinations reach
// our focused window; they are taken again when the last recording ends. Main thread.
#pragma once

#include "platform/qt/event_monitors.h"
#include "platform/qt/x11_key_grabs.h"

#include <memory>

namespace platform::qt {

class HotKeyKeyboard {
  public:
    HotKeyKeyboard();
    ~HotKeyKeyboard();
    HotKeyKeyboard(const HotKeyKeyboard&) = delete;
    HotKeyKeyboard& operator=(const HotKeyKeyboard&) = delete;

  private:
    friend class HotKeyRecording;
    void setRecording(bool recording);

    EventMonitors::MonitorID monitor_;
    std::unique_ptr<X11KeyGrabs> grabs_;
};

// A recorder's hold on the keyboard, for as long as it lives (several may overlap).
class HotKeyRecording {
  public:
    HotKeyRecording();
    ~HotKeyRecording();
    HotKeyRecording(const HotKeyRecording&) = delete;
    HotKeyRecording& operator=(const HotKeyRecording&) = delete;

    static bool active();
};

} // namespace platform::qt
