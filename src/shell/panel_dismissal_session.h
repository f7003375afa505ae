// Hides the panel when the user clicks outside its family (the panel, the settings window, their sheets)
// or switches to another application. Clicks on the status button are left to the button's own toggle, and
// clicks in pop-up menus (levels above 100) to the menus. Every event passes on unchanged. Active from
// launch until it is dropped, which removes its monitors and its observer. Main thread.
#pragma once

#include "platform/qt/application.h"
#include "platform/qt/event_monitors.h"
#include "platform/qt/window.h"

#include <optional>

namespace shell {

class PanelDismissalSession {
  public:
    PanelDismissalSession(platform::qt::Window& panel, platform::qt::Window* statusWindow);
    ~PanelDismissalSession();
    PanelDismissalSession(const PanelDismissalSession&) = delete;
    PanelDismissalSession& operator=(const PanelDismissalSession&) = delete;

    platform::qt::Window* panel;
    // Set while the settings window is open (by the delegate).
    platform::qt::Window* settingsWindow = nullptr;
    platform::qt::Window* statusWindow;

  private:
    void mouseDown(const QWindow* window);
    void hidePanel();

    std::optional<platform::qt::EventMonitors::MonitorID> localMonitor_;
    std::optional<platform::qt::EventMonitors::MonitorID> globalMonitor_;
    std::optional<platform::qt::Application::ObserverID> deactivateObserver_;
};

} // namespace shell
