// The application delegate: owner of everything the shell shows. Its launch builds, in a fixed order, the
// single-instance check, the main menu, the settings store, the model, launch at login, the status item,
// the scroll-volume controller, the panel with its content and dismissal rules, the model's callbacks, the
// "show" notification, the first show, the update window's host and the update driver. It also answers
// the status-item click, the re-open request, the menu's update command and termination. Held in a
// shared_ptr; every closure it gives away holds it weakly. Main thread.
#pragma once

#include "model/app_model.h"
#include "platform/qt/hotkey_keyboard.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/status_bar.h"
#include "shell/menu_bar_panel.h"
#include "shell/panel_dismissal_session.h"
#include "shell/shell_services.h"
#include "shell/status_scroll_controller.h"
#include "shell/volume_hud_controller.h"
#include "ui/bridge/app_model_bridge.h"
#include "ui/look/glass_host.h"
#include "ui/panel/panel_bridge.h"
#include "ui/settings/settings_window_controller.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// The main menu ("Brevaly" and "编辑") on the application's strip.
struct ApplicationMenu {
    static void install(platform::qt::SimulatedMenuBar& bar);
    static std::vector<platform::qt::Menu> menus();
};

class AppDelegate final : public std::enable_shared_from_this<AppDelegate> {
  public:
    static constexpr double kFirstShowDelay = 0.4; // s
    static constexpr const char* kShowArgument = "--show";
    static constexpr const char* kHasLaunchedKey = "hasLaunched";
    static constexpr const char* kInternalBuildKey = "BrevalyInternalBeta";

    // The command-line arguments (without the program's name) are read for "--show".
    explicit AppDelegate(std::vector<std::string> arguments);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // ---- Stored fields, in declaration order ----
    const std::string appIdentifier;
    platform::qt::StatusItem* statusItem = nullptr;
    std::unique_ptr<MenuBarPanel> panel;
    std::unique_ptr<PanelDismissalSession> panelDismissal;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ui::SettingsWindowController> settingsController;
    const std::unique_ptr<VolumeHUDController> hud;
    std::unique_ptr<StatusScrollController> scrollController;
    ScrollVolumeGesture scrollGesture;

    // ---- Operations ----
    void applicationDidFinishLaunching();
    void checkForSoftwareUpdates();
    void show();
    void toggle();
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    void applicationWillTerminate();

    // What the launch saw and built beside the fields.
    bool foundOtherInstance() const { return foundOtherInstance_; }
    // Why the launch stopped at the single-instance step without another copy to hand over to (one line for
    // standard error; the process then exits with status 1).
    const std::optional<std::string>& launchFailure() const { return launchFailure_; }
    bool internalBuild() const { return internalBuild_; }
    // The panel's root on the model's glass, and the model's bridge that feeds it.
    ui::GlassHost* panelHost() const { return panelHost_.get(); }
    ui::AppModelBridge* modelBridge() const { return bridge_.get(); }
    // The applications' rows the panel shows.
    ui::PanelBridge* panelBridge() const { return panelBridge_.get(); }
    platform::qt::DistributedNotificationCenter* notifications() const { return notifications_.get(); }
    ui::UpdateWindowController* updateWindow() const { return updateWindow_.get(); }
    // The closure the panel content gets to open the settings window.
    std::function<void(ui::SettingsSection, ui::DeviceSettingsTab)> openSettingsClosure();

  private:
    void openSettings(ui::SettingsSection section, ui::DeviceSettingsTab deviceTab);
    // One accepted wheel event over the status button: a volume step on the default output.
    void scrollVolume(const QWheelEvent& event);
    InterfaceSettings effectiveInterface() const;

    std::vector<std::string> arguments_;
    std::unique_ptr<platform::qt::DistributedNotificationCenter> notifications_;
    // Dropped after the panel's host it feeds and before the model it observes.
    std::unique_ptr<ui::AppModelBridge> bridge_;
    std::unique_ptr<ui::PanelBridge> panelBridge_;
    std::unique_ptr<ui::GlassHost> panelHost_;
    std::unique_ptr<platform::qt::HotKeyKeyboard> hotKeyKeyboard_;
    // The update window (the shared driver's window port), made at launch step 15.
    std::unique_ptr<ui::UpdateWindowController> updateWindow_;
    bool foundOtherInstance_ = false;
    std::optional<std::string> launchFailure_;
    bool internalBuild_ = false;
    bool terminated_ = false;
};

} // namespace shell
