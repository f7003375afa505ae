#include "platform/qt/hotkey_keyboard.h"

#include "platform/hotkey_presses.h"
#include "platform/qt/key_table.h"

#include <QKeyEvent>

namespace platform::qt {

HotKeyKeyboard::HotKeyKeyboard() : grabs_(X11KeyGrabs::create()) {
    monitor_ = EventMonitors::shared().addLocalMonitor(EventMask::keyDown, [](QInputEvent& event, QWindow*) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        const auto combination = keys::combination(key);
        if (!combination) return MonitorAnswer::pass;
        if (key.isAutoRepeat())
            return hotkeys::isRegistered(combination->key, combination->modifiers) ? MonitorAnswer::consume
                                                                                   : MonitorAnswer::pass;
        return hotkeys::press(combination->key, combination->modifiers) ? MonitorAnswer::consume
                                                                        : MonitorAnswer::pass;
    });
}

HotKeyKeyboard::~HotKeyKeyboard() {
    EventMonitors::shared().removeMonitor(monitor_);
}

} // namespace platform::qt
