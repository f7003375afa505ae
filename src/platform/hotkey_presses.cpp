/*
 * Passes key presses and lookups to the current simulated desktop, both answering false when there
 * is none, and holds the one grabber pointer that setGrabber swaps.
 */
#include "platform/hotkey_presses.h"

#include "platform/sim/sim_desktop.h"

#include <algorithm>
#include <utility>

namespace platform::hotkeys {

namespace {
KeyGrabber* installedGrabber = nullptr;
} // namespace

// Only the pointer is kept, so a grabber must stay alive until another one or null replaces it.
KeyGrabber* setGrabber(KeyGrabber* grabber) {
    return std::exchange(installedGrabber, grabber);
}

KeyGrabber* grabber() {
    return installedGrabber;
}

bool press(UInt32 key, UInt32 modifiers) {
    auto desktop = SimDesktop::current();
    return desktop && desktop->press(key, modifiers);
}

// Unlike press, this delivers nothing; key and modifiers must both match exactly.
bool isRegistered(UInt32 key, UInt32 modifiers) {
    auto desktop = SimDesktop::current();
    if (!desktop) return false;
    const auto hotKeys = desktop->hotKeys();
    return std::any_of(hotKeys.begin(), hotKeys.end(), [&](const SimDesktop::HotKey& hotKey) {
        return hotKey.key == key && hotKey.modifiers == modifiers;
    });
}

} // namespace platform::hotkeys
