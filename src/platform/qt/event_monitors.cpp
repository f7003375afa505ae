/*
 * Shows input events to registered handlers. The one shared object installs itself as a filter on
 * the application; eventFilter then turns each event into a mask bit and asks the matching local
 * monitors in turn until one consumes it. Global monitors are reached only through deliverForeign
 * and cannot consume. Both maps draw their ids from one counter, so an id belongs to a single map
 * and removeMonitor can simply erase it from both.
 */
#include "platform/qt/event_monitors.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <vector>

namespace platform::qt {

EventMonitors& EventMonitors::shared() {
    static EventMonitors* monitors = new EventMonitors();
    return *monitors;
}

EventMonitors::EventMonitors() {
    // The object is built once, so the application must exist by the first call of shared() for
    // the filter to be installed.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        setParent(application);
        application->installEventFilter(this);
    }
}

EventMonitors::MonitorID EventMonitors::addLocalMonitor(unsigned mask, LocalHandler handler) {
    const MonitorID id = next_++;
    local_.emplace(id, Entry<LocalHandler>{mask, std::move(handler)});
    return id;
}

EventMonitors::MonitorID EventMonitors::addGlobalMonitor(unsigned mask, GlobalHandler handler) {
    const MonitorID id = next_++;
    global_.emplace(id, Entry<GlobalHandler>{mask, std::move(handler)});
    return id;
}

void EventMonitors::removeMonitor(MonitorID id) {
    local_.erase(id);
    global_.erase(id);
}

unsigned EventMonitors::maskOf(const QEvent& event) {
    switch (event.type()) {
    // Not MouseButtonDblClick: Qt sends it after the second click's own press, which was seen already.
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<const QMouseEvent&>(event).button();
        if (button == Qt::LeftButton) return EventMask::leftMouseDown;
        if (button == Qt::RightButton) return EventMask::rightMouseDown;
        return EventMask::otherMouseDown;
    }
    case QEvent::Wheel:
        return EventMask::scrollWheel;
    case QEvent::KeyPress:
        return EventMask::keyDown;
    default:
        return 0;
    }
}

bool EventMonitors::eventFilter(QObject* watched, QEvent* event) {
    const unsigned mask = maskOf(*event);
    // Only at the window: Qt Quick sends the same event on to its items.
    if (!mask || local_.empty() || !watched->isWindowType()) return false;
    // Both casts rest on the checks above: the object is a window, and a non-zero mask comes only
    // from mouse, wheel and key events, which are all input events.
    auto* window = static_cast<QWindow*>(watched);
    auto& input = static_cast<QInputEvent&>(*event);
    // A handler may add or remove monitors: walk a copy of the ids, skipping the ones gone meanwhile.
    std::vector<MonitorID> ids;
    ids.reserve(local_.size());
    // Ids only grow and the map is sorted by them, so this walk gives the order of adding.
    for (const auto& [id, entry] : local_)
        if (entry.mask & mask) ids.push_back(id);
    for (MonitorID id : ids) {
        auto it = local_.find(id);
        if (it == local_.end()) continue;
        // Copied because a handler may remove its own monitor, which would destroy the function
        // while it runs.
        LocalHandler handler = it->second.handler;
        if (handler && handler(input, window) == MonitorAnswer::consume) return true;
    }
    return false;
}

void EventMonitors::deliverForeign(QInputEvent& event) {
    const unsigned mask = maskOf(event);
    // An event with mask 0 matches no entry, so it needs no early return here.
    std::vector<MonitorID> ids;
    for (const auto& [id, entry] : global_)
        if (entry.mask & mask) ids.push_back(id);
    for (MonitorID id : ids) {
        auto it = global_.find(id);
        if (it == global_.end()) continue;
        GlobalHandler handler = it->second.handler;
        if (handler) handler(event);
    }
}

} // namespace platform::qt
