#include "ui/kit/transient_window.h"

#include "platform/qt/application.h"
#include "platform/qt/screens.h"
#include "ui/look/look_environment.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace ui {

namespace EventMask = platform::qt::EventMask;
using platform::qt::EventMonitors;
using platform::qt::MonitorAnswer;
using platform::qt::Window;

namespace {

// The open ones, the last opened last: it has the keyboard.
std::vector<const TransientWindow*>& openWindows() {
    static auto* open = new std::vector<const TransientWindow*>;
    return *open;
}

// Whether a window is `own` or was opened from it (a menu of a popover's content).
bool within(const QWindow* at, const Window* own) {
    for (const Window* w = Window::from(at); w; w = w->parentWindow())
        if (w == own) return true;
    return false;
}

} // namespace

TransientWindow::~TransientWindow() {
    unwatch();
    if (!window_) return;
    window_->orderOut();
    // Deleted on a later turn: the owner may go from inside the window's own event handling.
    Window* window = window_.release();
    QTimer::singleShot(0, QCoreApplication::instance(), [window] { delete window; });
}

Window& TransientWindow::window() {
    if (!window_) {
        window_ = std::make_unique<Window>();
        window_->quickWindow().setColor(Qt::transparent);
    }
    return *window_;
}

void TransientWindow::show(QQuickWindow* parent, const QRectF& frame, bool key) {
    Window& w = window();
    Window* parentWindow = Window::from(parent);
    w.setParentWindow(parentWindow);
    w.setLevel(level_ > 0 ? level_ : parentWindow ? std::max(parentWindow->level(), 1) : 1);
    w.quickWindow().setTransientParent(parent);
    // The parent's appearance, so what it shows resolves as the window it opened from.
    LookEnvironment::setWindowAppearance(&w.quickWindow(), LookEnvironment::windowAppearance(parent));
    w.setFrame(frame);
    if (!open_) {
        open_ = true;
        parent_ = parent;
        EventMonitors& monitors = EventMonitors::shared();
        openWindows().push_back(this);
        mouseMonitor_ = monitors.addLocalMonitor(EventMask::anyMouseDown, [this](QInputEvent&, QWindow* at) {
            if (within(at, window_.get())) return MonitorAnswer::pass;
            dismiss();
            return swallowsOutsideClicks_ ? MonitorAnswer::consume : MonitorAnswer::pass;
        });
        keyMonitor_ = monitors.addLocalMonitor(EventMask::keyDown, [this](QInputEvent& event, QWindow*) {
            if (openWindows().empty() || openWindows().back() != this || !onKey) return MonitorAnswer::pass;
            return onKey(static_cast<QKeyEvent&>(event));
        });
        resignObserver_ = platform::qt::Application::shared().observeResignActive([this] { dismiss(); });
        if (parent)
            parentVisible_ = QObject::connect(parent, &QWindow::visibleChanged, parent, [this](bool visible) {
                if (!visible) dismiss();
            });
    }
    if (key)
        w.makeKeyAndOrderFront();
    else
        w.orderFront();
}

void TransientWindow::setFrame(const QRectF& frame) {
    if (window_) window_->setFrame(frame);
}

void TransientWindow::hide(bool giveBackFocus) {
    if (!open_) return;
    unwatch();
    if (window_) window_->orderOut();
    // Back to the window it opened from, which had the keyboard before.
    if (giveBackFocus && parent_ && parent_->isVisible()) parent_->requestActivate();
    parent_.clear();
}

void TransientWindow::dismiss() {
    if (!open_) return;
    // What was clicked, or another application, has the keyboard now.
    hide(false);
    if (onDismiss) onDismiss();
}

void TransientWindow::unwatch() {
    open_ = false;
    auto& open = openWindows();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    EventMonitors& monitors = EventMonitors::shared();
    if (mouseMonitor_) monitors.removeMonitor(*mouseMonitor_);
    if (keyMonitor_) monitors.removeMonitor(*keyMonitor_);
    mouseMonitor_.reset();
    keyMonitor_.reset();
    if (resignObserver_) platform::qt::Application::shared().removeObserver(*resignObserver_);
    resignObserver_.reset();
    QObject::disconnect(parentVisible_);
}

std::optional<QRectF> TransientWindow::visibleFrameFor(const QRectF& anchor) {
    platform::qt::Screens& screens = platform::qt::Screens::current();
    if (auto screen = screens.screenContaining(anchor)) return screen->visibleFrame;
    if (auto main = screens.mainScreen()) return main->visibleFrame;
    return std::nullopt;
}

} // namespace ui
