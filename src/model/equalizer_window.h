// The equaliser window as the model sees it: created once, on the first request, and opened for one output
// device. The interface installs the factory of its real window; until then (and headless) the controller
// has no window and opening it does nothing but record the request. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class AppModel;

class EqualizerWindowController {
  public:
    using Factory = std::function<std::unique_ptr<EqualizerWindowController>()>;

    virtual ~EqualizerWindowController() = default;

    // Titles the window for the device (see title), installs that device's equaliser view, shows it, makes
    // it key and front and activates the application. Does nothing without a window.
    virtual void open(AppModel& model, const std::string& deviceID) = 0;

    // The displayName of the first output bookmark with that id, or "输出设备", then " · 均衡器".
    static std::string title(const AppModel& model, const std::string& deviceID);

    // A new controller from the installed factory (a windowless one when none is installed).
    static std::unique_ptr<EqualizerWindowController> make();
    // Installs the interface's factory (empty: windowless controllers).
    static void setFactory(Factory factory);
};

// The controller of a process without an interface: it remembers what it was asked to open.
class WindowlessEqualizerController final : public EqualizerWindowController {
  public:
    void open(AppModel& model, const std::string& deviceID) override;
    const std::optional<std::string>& lastOpened() const { return lastOpened_; }
    int openCount() const { return openCount_; }

  private:
    std::optional<std::string> lastOpened_;
    int openCount_ = 0;
};
