// The window of a menu or a popover: a frameless window of ours opened from another window (its parent, so
// the panel's dismissal counts a click in it as the panel's own unless its level is a menu's), at a level
// and placed within the visible frame of the anchor's screen. While open it watches the application: a
// mouse-down in any other window of ours, the application resigning active or the parent window going away
// dismiss it (a menu's outside click goes no further, a popover's goes on to what was clicked); every key
// press goes to its key handler first. Created on the
// first show and kept; closing only orders it out. A window opened from it (a menu of its content) counts
// as its own for clicks, and the last one opened has the keyboard. Main thread.
#pragma once

#include "platform/qt/event_monitors.h"
#include "platform/qt/window.h"

#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

namespace ui {

class TransientWindow {
  public:
    TransientWindow(int level, bool swallowsOutsideClicks)
        : level_(level), swallowsOutsideClicks_(swallowsOutsideClicks) {}
    ~TransientWindow();
    TransientWindow(const TransientWindow&) = delete;
    TransientWindow& operator=(const TransientWindow&) = delete;

    // Made on first use.
    platform::qt::Window& window();
    bool exists() const { return window_ != nullptr; }
    bool isOpen() const { return open_; }

    // Opens it over `parent` (a Qt window of ours or not) at `frame`, made key when asked; a level of 0 takes
    // the parent's.
    void show(QQuickWindow* parent, const QRectF& frame, bool key);
    void setFrame(const QRectF& frame);
    // Orders it out and stops watching, giving the keyboard back to the parent when asked; does nothing when
    // closed.
    void hide(bool giveBackFocus = true);

    // The visible frame of the screen that holds `anchor` (global), else of the main screen; none without
    // any screen.
    static std::optional<QRectF> visibleFrameFor(const QRectF& anchor);

    // An outside click, resign-active or the parent hidden: after it is hidden.
    std::function<void()> onDismiss;
    // Every key press while open; its answer decides whether the key goes on.
    std::function<platform::qt::MonitorAnswer(QKeyEvent&)> onKey;

  private:
    void dismiss();
    void unwatch();

    int level_;
    bool swallowsOutsideClicks_;
    std::unique_ptr<platform::qt::Window> window_;
    bool open_ = false;
    QPointer<QQuickWindow> parent_;
    std::optional<platform::qt::EventMonitors::MonitorID> mouseMonitor_;
    std::optional<platform::qt::EventMonitors::MonitorID> keyMonitor_;
    std::optional<std::uint64_t> resignObserver_;
    QMetaObject::Connection parentVisible_;
};

} // namespace ui
