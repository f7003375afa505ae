/*
 * Turns key presses in our windows into hot-key presses, except while a recording is active. Each
 * keyboard adds a local key-down monitor that consumes registered combinations. Recordings are
 * counted process-wide, and the first to start and the last to end tell every listed keyboard to
 * suspend or resume its grabs.
 */
#include "platform/qt/hotkey_keyboard.h"

#include "platform/hotkey_presses.h"
#include "platform/qt/key_table.h"

#include <QKeyEvent>
#include <algorithm>
#include <vector>

namespace platform::qt {
namespace {

int& recordings() {
    static int count = 0;
    return count;
}

std::vector<HotKeyKeyboard*>& keyboards() {
    static auto* all = new std::vector<HotKeyKeyboard*>;
    return *all;
}

} // namespace

HotKeyKeyboard::HotKeyKeyboard() : grabs_(X11KeyGrabs::create()) {
    keyboards().push_back(this);
    // A keyboard made during a recording missed the step from 0 to 1 that suspends the grabs, so
    // it catches up here.
    if (HotKeyRecording::active()) setRecording(true);
    monitor_ = EventMonitors::shared().addLocalMonitor(EventMask::keyDown, [](QInputEvent& event, QWindow*) {
        // A recorder takes every key, registered combinations included.
        if (HotKeyRecording::active()) return MonitorAnswer::pass;
        const auto& key = static_cast<const QKeyEvent&>(event);
        const auto combination = keys::combination(key);
        if (!combination) return MonitorAnswer::pass;
        // A held key must not press the hot key again, yet its repeats are consumed so that they
        // do not reach the focused item.
        if (key.isAutoRepeat())
            return hotkeys::isRegistered(combination->key, combination->modifiers) ? MonitorAnswer::consume
                                                                                   : MonitorAnswer::pass;
        return hotkeys::press(combination->key, combination->modifiers) ? MonitorAnswer::consume
                                                                        : MonitorAnswer::pass;
    });
}

HotKeyKeyboard::~HotKeyKeyboard() {
    EventMonitors::shared().removeMonitor(monitor_);
    auto& all = keyboards();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void HotKeyKeyboard::setRecording(bool recording) {
    // Without grabs there is nothing to suspend; the monitor checks active() for itself.
    if (grabs_) grabs_->setSuspended(recording);
}

HotKeyRecording::HotKeyRecording() {
    if (recordings()++ == 0)
        for (HotKeyKeyboard* keyboard : keyboards())
            keyboard->setRecording(true);
}

// With two recordings open the count is 2; ending one leaves 1, so the grabs stay suspended until
// the other ends too.
HotKeyRecording::~HotKeyRecording() {
    if (--recordings() == 0)
        for (HotKeyKeyboard* keyboard : keyboards())
            keyboard->setRecording(false);
}

bool HotKeyRecording::active() {
    return recordings() > 0;
}

} // namespace platform::qt
