// The settings window: one titled window made with the controller and kept for the rest of the run, the
// navigation that says which page it shows, and the rules that keep it one level above the menu-bar panel
// while the user works in it and beside the panel rather than over it. Its content (the window view on the
// plain sidebar material, with the pages' objects over their own model bridge) is built on an open and
// dropped when the window closes; closing only hides the window. Main thread.
#pragma once

#include "platform/qt/window.h"
#include "ui/settings/settings_destination.h"
#include "ui/settings/settings_navigator.h"

#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class QQmlEngine;
class QQuickItem;

namespace ui {

class GlassHost;
class SettingsWindowContent;

class SettingsWindowController {
  public:
    static constexpr const char* kTitle = "Brevaly 设置";
    static constexpr const char* kFrameAutosaveName = "Olvent.Settings";

    // `panel` may be null; when given it outlives the controller.
    SettingsWindowController(AppModel& model, platform::qt::Window* panel);
    ~SettingsWindowController();
    SettingsWindowController(const SettingsWindowController&) = delete;
    SettingsWindowController& operator=(const SettingsWindowController&) = delete;

    platform::qt::Window* window() const { return window_.get(); }
    AppModel& model() const { return model_; }
    platform::qt::Window* mixer() const { return panel_; }
    SettingsNavigator& navigator() const { return *navigator_; }

    // Called after the window closed.
    std::function<void()> onClose;

    // Shows the window at that page, beside `avoiding` (the panel's frame) when it covers it.
    void open(SettingsSection section, DeviceSettingsTab deviceTab, const std::optional<QRectF>& avoiding);

    // The content while the window has one: the view's root and its host.
    QQuickItem* root() const;
    GlassHost* host() const;
    SettingsWindowContent* content() const;

    // The level rule: one above the shown panel while the window is shown, key and the application active.
    void syncWindowLevel();

  private:
    void buildContent();
    void becameKey();
    void closed();
    bool isKeyOrOwnsKey() const;

    AppModel& model_;
    platform::qt::Window* panel_;
    std::unique_ptr<SettingsNavigator> navigator_;
    std::shared_ptr<QQmlEngine> engine_;
    std::unique_ptr<platform::qt::Window> window_;
    bool keyShown_ = false;
    bool building_ = false;
    // Lets a deferred resign-key step see that the controller is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<QMetaObject::Connection> connections_;
    std::uint64_t resignObserver_ = 0;
};

} // namespace ui

#include "ui/bridge/app_model_bridge.h"
#include "ui/devices/device_manager_page.h"
#include "ui/devices/call_ducking_page.h"
#include "ui/devices/multi_output_page.h"
#include "ui/devices/protection_page.h"
#include "ui/look/glass_host.h"
#include "ui/settings/settings_appearance_pages.h"
#include "ui/settings/settings_general_page.h"
#include "ui/settings/settings_scene_pages.h"
#include "ui/settings/settings_window_page.h"

namespace ui {

// One opening's content: the pages' objects over their own model bridge and the window view on its host.
// The host (and with it the view) goes first, then the pages, then the bridge; the engine last.
class SettingsWindowContent final : public QObject {
  public:
    SettingsWindowContent(std::shared_ptr<QQmlEngine> engine, AppModel& model, SettingsNavigator& navigator);
    ~SettingsWindowContent() override;

    AppModelBridge& bridge() const { return *bridge_; }
    SettingsWindowPage& windowPage() const { return *windowPage_; }
    GeneralPage& general() const { return *general_; }
    InterfaceOptionsPage& interfaceOptions() const { return *interface_; }
    AppearanceOptionsPage& appearanceOptions() const { return *appearance_; }
    ScenePages& scenePages() const { return *scenePages_; }
    DeviceManagerPage& deviceManager() const { return *deviceManager_; }
    ProtectionPage& protection() const { return *protection_; }
    CallDuckingPage& callDucking() const { return *callDucking_; }
    MultiOutputPage& multiOutput() const { return *multiOutput_; }
    GlassHost* host() const { return host_.get(); }
    void setHost(std::unique_ptr<GlassHost> host) { host_ = std::move(host); }

  private:
    std::shared_ptr<QQmlEngine> engine_;
    std::unique_ptr<AppModelBridge> bridge_;
    std::unique_ptr<SettingsWindowPage> windowPage_;
    std::unique_ptr<GeneralPage> general_;
    std::unique_ptr<InterfaceOptionsPage> interface_;
    std::unique_ptr<AppearanceOptionsPage> appearance_;
    std::unique_ptr<ScenePages> scenePages_;
    std::unique_ptr<DeviceManagerPage> deviceManager_;
    std::unique_ptr<ProtectionPage> protection_;
    std::unique_ptr<CallDuckingPage> callDucking_;
    std::unique_ptr<MultiOutputPage> multiOutput_;
    std::unique_ptr<GlassHost> host_;
};

} // namespace ui
