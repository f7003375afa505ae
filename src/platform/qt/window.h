// A window of ours: a QQuickWindow with the window-server traits the shell relies on. An integer level
// (0 normal, 25 status, above 100 for pop-up menu windows; anything above 0 stays on top), whether it can
// become key (take keyboard focus) or main (never: there is no system glass here), a sheet parent and a
// parent window, ordering front and out, making it key, its frame in global coordinates, and collection
// behaviours (recorded only). Every window is a frameless-or-not tool window, so none shows in a task bar.
// A close request (the title bar's button, performClose) is answered by the owner; closing only orders the
// window out, and may drop the content the window keeps. A minimum content size, centring on the first
// show only, and a rounded outline the window is shaped to when no compositor draws its corners. Main thread.
#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::qt {

class Window {
  public:
    static constexpr int kNormalLevel = 0;
    static constexpr int kStatusLevel = 25;
    static constexpr int kPopUpMenuLevel = 101;

    // Owns the Qt window (a new one when none is given).
    explicit Window(std::unique_ptr<QQuickWindow> window = nullptr, bool frameless = true);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    QQuickWindow& quickWindow() const { return *window_; }

    int level() const { return level_; }
    void setLevel(int level);
    virtual bool canBecomeKey() const { return canBecomeKey_; }
    void setCanBecomeKey(bool can) {
        canBecomeKey_ = can;
        applyFlags();
    }
    virtual bool canBecomeMain() const { return false; }
    // Clicks pass through to whatever lies below.
    void setIgnoresMouseEvents(bool ignores) {
        ignoresMouseEvents_ = ignores;
        applyFlags();
    }
    bool ignoresMouseEvents() const { return ignoresMouseEvents_; }

    Window* sheetParent() const { return sheetParent_; }
    void setSheetParent(Window* parent) { sheetParent_ = parent; }
    Window* parentWindow() const { return parent_; }
    void setParentWindow(Window* parent) { parent_ = parent; }

    void setTitle(const QString& title) { window_->setTitle(title); }
    QString title() const { return window_->title(); }
    void setCollectionBehavior(std::uint64_t behavior) { collectionBehavior_ = behavior; }
    std::uint64_t collectionBehavior() const { return collectionBehavior_; }

    void orderFront();
    void orderOut();
    // Orders it front and gives it the keyboard focus (when it can become key).
    void makeKeyAndOrderFront();
    bool isVisible() const { return window_->isVisible(); }
    bool isKey() const;

    // Global coordinates. A frame smaller than the minimum content size is widened or heightened to it.
    QRectF frame() const;
    void setFrame(const QRectF& frame);

    // The content is never smaller than this (the window server is told too, for the user's resizing).
    void setMinimumContentSize(QSizeF size);
    QSizeF minimumContentSize() const { return minimumSize_; }
    // Centres the window on the main screen's visible frame.
    void center();
    // The first orderFront centres the window, unless a frame was set after this call; every later one keeps
    // the frame where it is.
    void setCentredOnce();

    // Keeps the frame in the standard user defaults under "NSWindow Frame <name>" ("x y width height" in
    // global coordinates) from now on (a window still to be centred once, from its centring on), and restores
    // a frame kept there in an earlier run (an explicit frame: it wins over centring once). A stored text
    // that is not four finite numbers with a positive size, a frame on no screen, or one larger than the
    // screens together, is ignored.
    void setFrameAutosaveName(const std::string& name);
    const std::string& frameAutosaveName() const { return autosaveName_; }

    enum class CloseAnswer { allow, refuse, allowAndDropContent };
    // Asked on every close request; absent, a request is allowed.
    std::function<CloseAnswer()> onCloseRequest;
    // After an allowed close has ordered the window out (and given up its content when asked to).
    std::function<void()> onClose;
    // A close request as from the title bar's button; true when the window is now out (a hidden window
    // ignores the request).
    bool performClose();
    // What the window keeps for its owner (a hosted view tree). A close that drops it gives it up at once
    // (content() is null) and destroys it on the next turn of the event loop, so that a close coming from
    // inside the content returns before its objects go.
    void setContent(std::unique_ptr<QObject> content);
    QObject* content() const { return content_.get(); }

    // The outline the window's visible shape follows: a rounded rectangle over the whole window. Without a
    // compositor the window is masked to it, since its translucent corners would show as black squares;
    // with one the mask is cleared and the corners stay translucent. 0 (the default) shapes nothing.
    void setRoundedOutline(double radius);
    double roundedOutline() const { return outlineRadius_; }

    // The window of ours that wraps a Qt window; nullptr for any other.
    static Window* from(const QWindow* window);
    static std::vector<Window*> all();

  private:
    class Events;
    void applyFlags();
    void applyShape();
    void applyFrame(const QRectF& frame);
    void saveFrame();
    void answerCloseRequest();

    std::unique_ptr<QQuickWindow> window_;
    // Declared after the Qt window: it goes first, while the window it lives in still exists.
    std::unique_ptr<QObject> content_;
    std::unique_ptr<Events> events_;
    bool frameless_;
    int level_ = kNormalLevel;
    bool canBecomeKey_ = true;
    bool ignoresMouseEvents_ = false;
    Window* sheetParent_ = nullptr;
    Window* parent_ = nullptr;
    std::uint64_t collectionBehavior_ = 0;
    QSizeF minimumSize_;
    bool centreOnShow_ = false;
    double outlineRadius_ = 0;
    std::string autosaveName_;
};

} // namespace platform::qt
