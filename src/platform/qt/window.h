// A window of ours: a QQuickWindow with the window-server traits the shell relies on. An integer level
// (0 normal, 25 status, above 100 for pop-up menu windows; anything above 0 stays on top), whether it can
// become key (take keyboard focus) or main (never: there is no system glass here), a sheet parent and a
// parent window, ordering front and out, making it key, its frame in global coordinates, and collection
// behaviours (recorded only). Every window is a frameless-or-not tool window, so none shows in a task bar.
// Main thread.
#pragma once

#include <QQuickWindow>
#include <QRectF>
#include <cstdint>
#include <memory>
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

    // Global coordinates.
    QRectF frame() const;
    void setFrame(const QRectF& frame);

    // The window of ours that wraps a Qt window; nullptr for any other.
    static Window* from(const QWindow* window);
    static std::vector<Window*> all();

  private:
    void applyFlags();

    std::unique_ptr<QQuickWindow> window_;
    bool frameless_;
    int level_ = kNormalLevel;
    bool canBecomeKey_ = true;
    bool ignoresMouseEvents_ = false;
    Window* sheetParent_ = nullptr;
    Window* parent_ = nullptr;
    std::uint64_t collectionBehavior_ = 0;
};

} // namespace platform::qt
