/*
 * Joins Qt's application object to the platform's active state, termination, action selectors and
 * main queue. Qt's state changes lead to activate and resignActive, which emit only when the state
 * really changes. A terminate call, a caught signal and Qt's own quit all meet in runTermination,
 * where a flag keeps the handler from running twice. Signals and dispatcher wakes are both handed
 * to the event loop, so the work they cause runs there and not where they arrive.
 */
#include "platform/qt/application.h"

#include "platform/qt/window.h"
#include "platform/real_dispatcher.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace platform::qt {
namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe just drops the wake-up.
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

Application& Application::shared() {
    if (!qApp) throw std::logic_error("Application::shared needs a QGuiApplication");
    // The instance is a child of qApp and is deleted with it, so the reference must not be used
    // after that.
    static Application* instance = [] {
        auto* made = new Application();
        made->setParent(qApp);
        return made;
    }();
    return *instance;
}

Application::Application() {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &Application::stateChanged);
    // A quit that Qt starts itself (the session ending) still goes through the termination handling.
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] { runTermination(); });
}

void Application::activate() {
    if (active_) return;
    active_ = true;
    emit activeChanged(true);
}

void Application::stateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        activate();
    } else if (active_) {
        resignActive();
    }
}

void Application::resignActive() {
    if (!active_) return;
    active_ = false;
    emit activeChanged(false);
    // Handlers may add or remove observers: the loop walks a copy, and the lookup skips one that
    // an earlier handler removed. One added meanwhile waits for the next change.
    auto observers = resignObservers_;
    for (auto& [id, handler] : observers)
        if (resignObservers_.count(id)) handler();
}

Application::ObserverID Application::observeResignActive(std::function<void()> handler) {
    ObserverID id = nextObserver_++;
    resignObservers_[id] = std::move(handler);
    return id;
}

void Application::removeObserver(ObserverID id) {
    resignObservers_.erase(id);
}

void Application::runTermination() {
    if (terminated_) return;
    // Set before the handler runs, so that neither a terminate call from inside it nor the
    // aboutToQuit signal that follows quit() runs it again.
    terminated_ = true;
    ++terminations_;
    if (terminationHandler_) terminationHandler_();
}

void Application::terminate() {
    runTermination();
    QCoreApplication::quit();
}

void Application::setActionHandler(const std::string& selector, std::function<void()> handler) {
    actions_[selector] = std::move(handler);
}

bool Application::sendAction(const std::string& selector) {
    // "undo:" becomes "undo", looked up below as the method "undo()"; a selector without a colon
    // stays whole.
    const QByteArray method = QByteArray::fromStdString(selector).chopped(selector.ends_with(':') ? 1 : 0);
    if (auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
        window && Window::from(window)) {
        if (QQuickItem* item = window->activeFocusItem()) {
            const QMetaObject* meta = item->metaObject();
            if (meta->indexOfMethod(method + "()") >= 0 &&
                QMetaObject::invokeMethod(item, method.constData()))
                return true;
        }
    }
    // Handlers come before the built-in action, so one set for "terminate:" replaces it.
    if (auto it = actions_.find(selector); it != actions_.end() && it->second) {
        it->second();
        return true;
    }
    if (selector == "terminate:") {
        terminate();
        return true;
    }
    return false;
}

void Application::installSignalHandlers() {
    if (signalNotifier_) return;
    // Non-blocking at both ends: the drain loop below stops at an empty pipe instead of hanging,
    // and the write in the signal handler cannot stall.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    signalNotifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(signalNotifier_.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        terminate();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The dispatcher is captured by reference, so it must outlive the wake handler and every run
// already posted.
void Application::driveMainQueue(platform::RealDispatcher& dispatcher) {
    // One posted run at a time: wakes while it is queued are covered by it.
    auto queued = std::make_shared<std::atomic<bool>>(false);
    QPointer<QCoreApplication> app(QCoreApplication::instance());
    dispatcher.setMainWakeHandler([queued, app, &dispatcher] {
        if (queued->exchange(true)) return;
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [queued, &dispatcher] {
                // Cleared before the queue runs: a task queued during the run then posts another
                // run instead of being left waiting.
                queued->store(false);
                dispatcher.runMainPending();
            },
            Qt::QueuedConnection);
    });
    // Tasks queued before the handler was set.
    dispatcher.wakeMainLoop();
    QMetaObject::invokeMethod(
        app, [&dispatcher] { dispatcher.runMainPending(); }, Qt::QueuedConnection);
}

} // namespace platform::qt
