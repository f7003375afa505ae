// The screens as the shell sees them, in Qt's global coordinates (y grows downwards): each screen's frame,
// its visible frame (the available area less the simulated menu-bar strip at the top of the main screen),
// the main screen and the mouse location. The Qt-backed set reads QGuiApplication::screens() and
// QCursor::pos(); a fake holds any screens and mouse position for tests. Main thread.
#pragma once

#include <QPointF>
#include <QRectF>
#include <memory>
#include <optional>
#include <vector>

namespace platform::qt {

struct Screen {
    QRectF frame;
    QRectF visibleFrame;
    bool operator==(const Screen&) const = default;
};

class Screens {
  public:
    // The height of the simulated menu-bar strip.
    static constexpr double kMenuBarHeight = 24;

    virtual ~Screens() = default;
    virtual std::vector<Screen> screens() const = 0;
    // The screen that holds the menu bar; none without any screen.
    virtual std::optional<Screen> mainScreen() const = 0;
    virtual QPointF mouseLocation() const = 0;
    // The screen whose frame holds the rectangle's centre (else the one it overlaps most); none when it lies
    // on no screen.
    std::optional<Screen> screenContaining(const QRectF& rect) const;
    // The screen whose frame holds the point, frames taken half-open (the column where a second screen
    // begins is that screen's); none when it lies on no screen.
    std::optional<Screen> screenAt(const QPointF& point) const;

    // The installed set (the Qt-backed one unless a test installed another).
    static Screens& current();
    // nullptr goes back to the Qt-backed set; returns the previous one.
    static std::shared_ptr<Screens> install(std::shared_ptr<Screens> screens);
};

class QtScreens final : public Screens {
  public:
    std::vector<Screen> screens() const override;
    std::optional<Screen> mainScreen() const override;
    QPointF mouseLocation() const override;
};

class FakeScreens final : public Screens {
  public:
    std::vector<Screen> screens() const override { return screens_; }
    std::optional<Screen> mainScreen() const override;
    QPointF mouseLocation() const override { return mouse_; }

    // The first screen is the main one.
    void setScreens(std::vector<Screen> screens) { screens_ = std::move(screens); }
    void setMouseLocation(QPointF point) { mouse_ = point; }
    // A screen of that frame with the strip taken off its top.
    static Screen withMenuBar(const QRectF& frame);

  private:
    std::vector<Screen> screens_;
    QPointF mouse_;
};

} // namespace platform::qt
