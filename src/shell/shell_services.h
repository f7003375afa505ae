// The shell's objects whose behaviour comes with later work, as the small interfaces the launch calls: the
// update driver and the settings window. Each keeps what it was given and records what it was asked,
// so the launch order can be seen; none acts yet. Main thread.
#pragma once

#include "platform/qt/status_bar.h"
#include "platform/qt/window.h"
#include "settings/device_kinds.h"
#include "settings/interface_settings.h"
#include "ui/look/glass_host.h"
#include "ui/settings/settings_destination.h"

#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppModel;

namespace shell {

// The shared software-update driver.
class AppUpdater {
  public:
    // Hosts the update window's content, in its window, on glass of the given size.
    using ContentHost = std::function<std::unique_ptr<ui::GlassHost>(
        QQuickWindow& window, std::unique_ptr<QQuickItem> content, QSizeF size)>;
    static AppUpdater& shared();
    ContentHost contentHost;
    void start(const std::string& bundleIdentifier) {
        started = true;
        startedFor = bundleIdentifier;
    }
    void checkForUpdates() { ++checks; }
    bool started = false;
    std::string startedFor;
    int checks = 0;
    // Tests: back to the state of a fresh process.
    void reset() { *this = AppUpdater(); }
};

class SettingsWindowController {
  public:
    struct Opened {
        ui::SettingsSection section;
        ui::DeviceSettingsTab deviceTab;
        QRectF avoiding;
    };
    SettingsWindowController(AppModel& model, platform::qt::Window* mixer) : model_(&model), mixer_(mixer) {}
    platform::qt::Window* window() const { return nullptr; }
    AppModel& model() const { return *model_; }
    platform::qt::Window* mixer() const { return mixer_; }
    std::function<void()> onClose;
    void open(ui::SettingsSection section, ui::DeviceSettingsTab deviceTab, const QRectF& avoiding) {
        opened.push_back({section, deviceTab, avoiding});
    }
    std::vector<Opened> opened;

  private:
    AppModel* model_;
    platform::qt::Window* mixer_;
};

} // namespace shell
