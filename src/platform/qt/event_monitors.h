// Event monitors over the Qt event stream. Local monitors see this application's mouse-down, wheel and
// key-press events through one application-wide event filter: each event once, at its window (Qt Quick
// re-sends it to items, which the filter leaves alone), handed to the matching monitors in the order they
// were added, each answering pass or consume; a consumed event goes no further. Global monitors stand for
// events delivered to other applications; nothing here sees those, so they arrive only through
// deliverForeign (on X11 a click elsewhere deactivates us, which the resign-active observers already hear).
// Main thread.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>

class QEvent;
class QInputEvent;
class QWindow;

namespace platform::qt {

namespace EventMask {
constexpr unsigned leftMouseDown = 1u << 0;
constexpr unsigned rightMouseDown = 1u << 1;
constexpr unsigned otherMouseDown = 1u << 2;
constexpr unsigned scrollWheel = 1u << 3;
constexpr unsigned keyDown = 1u << 4;
constexpr unsigned anyMouseDown = leftMouseDown | rightMouseDown | otherMouseDown;
} // namespace EventMask

enum class MonitorAnswer { pass, consume };

class EventMonitors final : public QObject {
  public:
    using MonitorID = std::uint64_t;
    // The event and the Qt window it was delivered to.
    using LocalHandler = std::function<MonitorAnswer(QInputEvent& event, QWindow* window)>;
    using GlobalHandler = std::function<void(QInputEvent& event)>;

    // The process's monitors; the filter is installed on first use (needs a QGuiApplication).
    static EventMonitors& shared();

    MonitorID addLocalMonitor(unsigned mask, LocalHandler handler);
    MonitorID addGlobalMonitor(unsigned mask, GlobalHandler handler);
    // Removing an unknown (or already removed) id does nothing; a handler may remove any monitor.
    void removeMonitor(MonitorID id);
    std::size_t count() const { return local_.size() + global_.size(); }

    // An event another application received: every matching global monitor sees it.
    void deliverForeign(QInputEvent& event);

    // The mask bit of an event; 0 for events no monitor can ask for.
    static unsigned maskOf(const QEvent& event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    EventMonitors();
    template <typename Handler> struct Entry {
        unsigned mask;
        Handler handler;
    };
    std::map<MonitorID, Entry<LocalHandler>> local_;
    std::map<MonitorID, Entry<GlobalHandler>> global_;
    MonitorID next_ = 1;
};

} // namespace platform::qt
