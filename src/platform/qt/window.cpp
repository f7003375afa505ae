#include "platform/qt/window.h"

#include "platform/qt/screens.h"
#include "platform/qt/window_shape.h"
#include "platform/user_defaults.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace platform::qt {
namespace {

std::string autosaveKey(const std::string& name) {
    return "NSWindow Frame " + name;
}

// "x y width height": four finite numbers, the size positive; anything else is no frame.
std::optional<QRectF> parseFrame(const std::string& text) {
    double values[4];
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (double& value : values) {
        while (at < end && *at == ' ')
            ++at;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
        at = next;
    }
    while (at < end && *at == ' ')
        ++at;
    if (at != end || values[2] <= 0 || values[3] <= 0) return std::nullopt;
    return QRectF(values[0], values[1], values[2], values[3]);
}

std::string formatFrame(const QRectF& frame) {
    std::ostringstream text;
    text << std::lround(frame.x()) << ' ' << std::lround(frame.y()) << ' ' << std::lround(frame.width())
         << ' ' << std::lround(frame.height());
    return text.str();
}

std::vector<Window*>& registry() {
    // Never destroyed: a window that outlives static destruction still finds it.
    static auto* windows = new std::vector<Window*>;
    return *windows;
}

// Qt closes every visible window before it quits, and a refused close cancels the quit. The termination
// path asks no owner: while a quit is under way, close events take Qt's own course.
class QuitWatch final : public QObject {
  public:
    static bool quitting() { return instance().quitting_; }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == qApp && event->type() == QEvent::Quit && !quitting_) {
            quitting_ = true;
            // A quit that was cancelled all the same leaves the flag for this turn only.
            QTimer::singleShot(0, this, [this] { quitting_ = false; });
        }
        return false;
    }

    static QuitWatch& instance() {
        static QPointer<QuitWatch> watch;
        if (!watch) {
            watch = new QuitWatch;
            watch->setParent(qApp);
            qApp->installEventFilter(watch);
        }
        return *watch;
    }

  private:
    bool quitting_ = false;
};

} // namespace

// The Qt window's close requests and size changes, seen before the window handles them.
class Window::Events final : public QObject {
  public:
    explicit Events(Window& owner) : owner_(owner) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && !QuitWatch::quitting()) {
            // Qt would destroy the platform window; ours is only ordered out, and only when the owner agrees.
            event->ignore();
            owner_.answerCloseRequest();
            return true;
        }
        if (event->type() == QEvent::Resize) owner_.applyShape();
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) owner_.saveFrame();
        return false;
    }

  private:
    Window& owner_;
};

Window::Window(std::unique_ptr<QQuickWindow> window, bool frameless)
    : window_(window ? std::move(window) : std::make_unique<QQuickWindow>()),
      events_(std::make_unique<Events>(*this)), frameless_(frameless) {
    registry().push_back(this);
    QuitWatch::instance();
    window_->installEventFilter(events_.get());
    applyFlags();
}

Window::~Window() {
    auto& windows = registry();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    for (Window* other : windows) {
        if (other->sheetParent_ == this) other->sheetParent_ = nullptr;
        if (other->parent_ == this) other->parent_ = nullptr;
    }
}

void Window::setLevel(int level) {
    level_ = level;
    applyFlags();
}

void Window::applyFlags() {
    Qt::WindowFlags flags = Qt::Tool;
    if (frameless_) flags |= Qt::FramelessWindowHint;
    if (level_ > kNormalLevel) flags |= Qt::WindowStaysOnTopHint;
    if (!canBecomeKey_) flags |= Qt::WindowDoesNotAcceptFocus;
    if (ignoresMouseEvents_) flags |= Qt::WindowTransparentForInput;
    window_->setFlags(flags);
}

void Window::orderFront() {
    if (centreOnShow_) {
        centreOnShow_ = false;
        center();
    }
    applyShape();
    window_->show();
    // The offscreen platform has no stacking order (and warns when asked for one).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window_->raise();
}

void Window::orderOut() {
    window_->hide();
}

void Window::makeKeyAndOrderFront() {
    orderFront();
    if (canBecomeKey()) window_->requestActivate();
}

bool Window::isKey() const {
    return window_->isVisible() && QGuiApplication::focusWindow() == window_.get();
}

QRectF Window::frame() const {
    return QRectF(window_->geometry());
}

void Window::setFrame(const QRectF& frame) {
    centreOnShow_ = false;
    applyFrame(frame);
}

void Window::applyFrame(const QRectF& frame) {
    const double width = std::max(frame.width(), minimumSize_.width());
    const double height = std::max(frame.height(), minimumSize_.height());
    window_->setGeometry(QRect(static_cast<int>(std::lround(frame.x())),
                               static_cast<int>(std::lround(frame.y())), static_cast<int>(std::lround(width)),
                               static_cast<int>(std::lround(height))));
    saveFrame();
}

void Window::setMinimumContentSize(QSizeF size) {
    minimumSize_ = size.expandedTo(QSizeF(0, 0));
    window_->setMinimumSize(QSize(static_cast<int>(std::ceil(minimumSize_.width())),
                                  static_cast<int>(std::ceil(minimumSize_.height()))));
    const QRectF current = frame();
    if (current.width() < minimumSize_.width() || current.height() < minimumSize_.height())
        applyFrame(current);
}

void Window::center() {
    const auto screen = Screens::current().mainScreen();
    if (!screen) return;
    const QRectF current = frame();
    const QPointF origin = screen->visibleFrame.center() - QPointF(current.width() / 2, current.height() / 2);
    applyFrame(QRectF(origin, current.size()));
}

void Window::setCentredOnce() {
    centreOnShow_ = true;
}

void Window::setFrameAutosaveName(const std::string& name) {
    autosaveName_.clear();
    if (name.empty()) return;
    const auto stored = UserDefaults::standard().stringForKey(autosaveKey(name));
    if (const auto frame = stored ? parseFrame(*stored) : std::nullopt) {
        const auto& screens = Screens::current();
        // A frame larger than all the screens together was never one of ours: its numbers could be anything.
        QRectF desktop;
        for (const Screen& screen : screens.screens())
            desktop = desktop.united(screen.frame);
        if (screens.screenContaining(*frame) && frame->width() <= desktop.width() &&
            frame->height() <= desktop.height())
            setFrame(*frame);
    }
    autosaveName_ = name;
    saveFrame();
}

void Window::saveFrame() {
    // Until its centring the frame is not yet the window's: the next run would restore it over the centring.
    if (autosaveName_.empty() || centreOnShow_) return;
    UserDefaults& defaults = UserDefaults::standard();
    const std::string key = autosaveKey(autosaveName_);
    const std::string text = formatFrame(frame());
    if (defaults.stringForKey(key) != text) defaults.setString(text, key);
}

bool Window::performClose() {
    answerCloseRequest();
    return !isVisible();
}

void Window::answerCloseRequest() {
    if (!isVisible()) return;
    const CloseAnswer answer = onCloseRequest ? onCloseRequest() : CloseAnswer::allow;
    if (answer == CloseAnswer::refuse) return;
    orderOut();
    if (answer == CloseAnswer::allowAndDropContent && content_) {
        // Held weakly: content parented to another object may go with it first.
        QTimer::singleShot(0, qApp,
                           [content = QPointer<QObject>(content_.release())] { delete content.data(); });
    }
    if (onClose) onClose();
}

void Window::setContent(std::unique_ptr<QObject> content) {
    content_ = std::move(content);
}

void Window::setRoundedOutline(double radius) {
    outlineRadius_ = std::max(0.0, radius);
    applyShape();
}

void Window::applyShape() {
    if (outlineRadius_ <= 0 || screenHasCompositor()) {
        if (!window_->mask().isEmpty()) window_->setMask(QRegion());
        return;
    }
    window_->setMask(roundedOutlineMask(window_->size(), outlineRadius_));
}

Window* Window::from(const QWindow* window) {
    for (Window* w : registry())
        if (w->window_.get() == window) return w;
    return nullptr;
}

std::vector<Window*> Window::all() {
    return registry();
}

} // namespace platform::qt
