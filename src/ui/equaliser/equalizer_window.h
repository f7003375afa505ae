// The equaliser window: one titled, resizable window made with the controller (the model makes the
// controller on its first openEqualizer and keeps it for the run), 660 × 720 at first, never smaller than
// 640 × 600, centred once. Each open titles it for the device and builds fresh content, the device's
// detailed editor in a scroll view on the glass of the given model bridge; earlier content goes on the next
// turn. Closing hides the window and drops its content; the frame stays for the next open. The window
// takes the application's appearance. Main thread.
#pragma once

#include "model/equalizer_window.h"
#include "platform/qt/window.h"
#include "ui/look/glass_host.h"

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class QQmlEngine;
class QQuickItem;

namespace ui {

class AppModelBridge;

class EqualizerWindow final : public EqualizerWindowController {
  public:
    static constexpr double kContentWidth = 660;
    static constexpr double kContentHeight = 720;
    static constexpr double kMinimumWidth = 640;
    static constexpr double kMinimumHeight = 600;

    // `bridge` feeds the glass and the editors; while it is gone, opening does nothing.
    explicit EqualizerWindow(AppModelBridge* bridge);
    ~EqualizerWindow() override;

    void open(AppModel& model, const std::string& deviceID) override;

    platform::qt::Window& window() const { return *window_; }
    // The content while the window has one: its host, the view's root and the editor in it.
    GlassHost* host() const { return host_.get(); }
    QQuickItem* root() const;
    QQuickItem* editor() const;

    // Orders the window out and gives up its content, which goes on the next turn or with the controller
    // (termination: before the bridge goes, and never inside a handler of the content).
    void dropContent();

  private:
    void giveUpContent();

    QPointer<AppModelBridge> bridge_;
    std::shared_ptr<QQmlEngine> engine_;
    std::unique_ptr<platform::qt::Window> window_;
    std::unique_ptr<GlassHost> host_;
    // Content given up and still waiting for its turn.
    std::vector<QPointer<GlassHost>> leaving_;
};

} // namespace ui
