// The application object of the Qt-backed platform: activation policy, active state and its resign-active
// notification, the one termination path (also for SIGINT and SIGTERM and for a quit Qt starts itself), and
// the main queue driven by the Qt event loop. Main thread.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {
class RealDispatcher;
}

namespace platform::qt {

enum class ActivationPolicy { regular, accessory, prohibited };

class Application final : public QObject {
    Q_OBJECT

  public:
    using ObserverID = std::uint64_t;

    // The process's application object; needs a QGuiApplication.
    static Application& shared();

    // Recorded only: every window of ours is a tool window, so there is no task-bar entry either way.
    void setActivationPolicy(ActivationPolicy policy) { policy_ = policy; }
    ActivationPolicy activationPolicy() const { return policy_; }

    // Makes the application active (the Qt windows it shows then take focus).
    void activate();
    bool isActive() const { return active_; }
    // The application lost its active state (Qt's state change, or a test standing in for the system):
    // every resign-active observer runs, once per change.
    void resignActive();
    ObserverID observeResignActive(std::function<void()> handler);
    void removeObserver(ObserverID id);

    // The delegate's termination handling; run once, before the event loop is asked to quit.
    void setTerminationHandler(std::function<void()> handler) { terminationHandler_ = std::move(handler); }
    // The one way out: the handler (only the first time), then QCoreApplication::quit().
    void terminate();
    // Tests: forgets that termination ran (and how often), so a fresh delegate can be driven in the same
    // process.
    void resetTermination() {
        terminated_ = false;
        terminations_ = 0;
    }
    int terminationCount() const { return terminations_; }
    // Routes SIGINT and SIGTERM into terminate() through a self-pipe read on the Qt loop. Once per process.
    void installSignalHandlers();

    // The end of the responder chain: what an action selector ("terminate:", "checkForSoftwareUpdates:")
    // runs when no focused item answers it. "terminate:" is built in.
    void setActionHandler(const std::string& selector, std::function<void()> handler);
    // Sends an action up the responder chain: the focused item of the focused window of ours first (a text
    // item answers "undo:", "redo:", "cut:", "copy:", "paste:", "selectAll:"), then the handlers above.
    // False when nothing answered.
    bool sendAction(const std::string& selector);

    // Runs the real dispatcher's main queue from the Qt loop: each wake posts one runMainPending.
    static void driveMainQueue(platform::RealDispatcher& dispatcher);

  signals:
    void activeChanged(bool active);

  private:
    Application();
    void stateChanged(Qt::ApplicationState state);
    void runTermination();

    ActivationPolicy policy_ = ActivationPolicy::regular;
    bool active_ = false;
    std::map<ObserverID, std::function<void()>> resignObservers_;
    ObserverID nextObserver_ = 1;
    std::function<void()> terminationHandler_;
    bool terminated_ = false;
    int terminations_ = 0;
    std::unique_ptr<QSocketNotifier> signalNotifier_;
    std::map<std::string, std::function<void()>> actions_;
};

} // namespace platform::qt
