/*
 * Hooks three event sources for the object's lifetime and turns them into one action, ordering the
 * panel out. Clicks in this application go through mouseDown, which decides by window; clicks
 * elsewhere and loss of activation go straight to hidePanel.
 */
#include "shell/panel_dismissal_session.h"

namespace shell {

namespace EventMask = platform::qt::EventMask;
using platform::qt::EventMonitors;
using platform::qt::MonitorAnswer;
using platform::qt::Window;

namespace {
constexpr int kMenuLevels = 100; // pop-up menus and higher
}

PanelDismissalSession::PanelDismissalSession(Window& forPanel, Window* forStatusWindow)
    : panel(&forPanel), statusWindow(forStatusWindow) {
    EventMonitors& monitors = EventMonitors::shared();
    localMonitor_ = monitors.addLocalMonitor(EventMask::anyMouseDown, [this](QInputEvent&, QWindow* window) {
        mouseDown(window);
        return MonitorAnswer::pass;
    });
    globalMonitor_ =
        monitors.addGlobalMonitor(EventMask::anyMouseDown, [this](QInputEvent&) { hidePanel(); });
    deactivateObserver_ = platform::qt::Application::shared().observeResignActive([this] { hidePanel(); });
}

PanelDismissalSession::~PanelDismissalSession() {
    EventMonitors& monitors = EventMonitors::shared();
    // The callbacks hold a bare this, so they must be unregistered before the object goes.
    if (localMonitor_) monitors.removeMonitor(*localMonitor_);
    if (globalMonitor_) monitors.removeMonitor(*globalMonitor_);
    if (deactivateObserver_) platform::qt::Application::shared().removeObserver(*deactivateObserver_);
}

void PanelDismissalSession::mouseDown(const QWindow* qtWindow) {
    Window* window = Window::from(qtWindow);
    if (!window || window == statusWindow || window->level() > kMenuLevels) return;
    // A sheet on the settings window climbs to that window through sheetParent and so leaves the
    // panel open.
    for (Window* current = window; current;
         current = current->sheetParent() ? current->sheetParent() : current->parentWindow()) {
        if (current == panel || (settingsWindow && current == settingsWindow)) return;
    }
    hidePanel();
}

void PanelDismissalSession::hidePanel() {
    // One click in another application can arrive through both the monitor and the observer; the
    // second call finds the panel hidden.
    if (panel && panel->isVisible()) panel->orderOut();
}

} // namespace shell
