// Hot keys from real key presses: while it exists, a key press in any window of ours whose combination
// (through the key table) a registered hot key has is consumed and fires that hot key on the main queue.
// Held auto-repeats are consumed without firing again. On X11 the registered combinations are also grabbed
// system-wide (platform/qt/x11_key_grabs.h) while it exists, so create it before registering. Main thread.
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
    EventMonitors::MonitorID monitor_;
    std::unique_ptr<X11KeyGrabs> grabs_;
};

} // namespace platform::qt
