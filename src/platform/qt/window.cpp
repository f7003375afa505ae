#include "platform/qt/window.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace platform::qt {
namespace {

std::vector<Window*>& registry() {
    // Never destroyed: a window that outlives static destruction still finds it.
    static auto* windows = new std::vector<Window*>;
    return *windows;
}

} // namespace

Window::Window(std::unique_ptr<QQuickWindow> window, bool frameless)
    : window_(window ? std::move(window) : std::make_unique<QQuickWindow>()), frameless_(frameless) {
    registry().push_back(this);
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
    window_->setGeometry(
        QRect(static_cast<int>(std::lround(frame.x())), static_cast<int>(std::lround(frame.y())),
              static_cast<int>(std::lround(frame.width())), static_cast<int>(std::lround(frame.height()))));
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
