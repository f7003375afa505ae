// Hot keys from real key presses: while it exists, a key press in any window of ours whose combination
// (through the key table) a registered hot key has is consumed and fires that hot key on the main queue.
// Held auto-repeats are consumed without firing again. Main thread.
#pragma once

#include "platform/qt/event_monitors.h"

namespace platform::qt {

class HotKeyKeyboard {
  public:
    HotKeyKeyboard();
    ~HotKeyKeyboard();
    HotKeyKeyboard(const HotKeyKeyboard&) = delete;
    HotKeyKeyboard& operator=(const HotKeyKeyboard&) = delete;

  private:
    EventMonitors::MonitorID monitor_;
};

} // namespace platform::qt
