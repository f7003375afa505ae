/*
 * Forwards each call to whichever desktop `SimDesktop::current()` returns at that moment; nothing
 * is kept here, so a removal goes to the desktop current then, not to the one that registered the
 * observer.
 */
#include "platform/workspace_events.h"

#include "platform/sim/sim_desktop.h"

namespace platform::workspace {

ObserverID addObserver(Notification name, std::function<void()> handler) {
    return SimDesktop::current()->addObserver(name, std::move(handler));
}

void removeObserver(ObserverID observer) {
    SimDesktop::current()->removeObserver(observer);
}

bool openURL(const std::string& url) {
    return SimDesktop::current()->openURL(url);
}

void beep() {
    SimDesktop::current()->beep();
}

} // namespace platform::workspace
