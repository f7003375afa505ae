#include "platform/qt/screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace platform::qt {
namespace {

std::shared_ptr<Screens>& installed() {
    static std::shared_ptr<Screens> screens;
    return screens;
}

Screen fromQt(const QScreen& screen, bool main) {
    Screen s{QRectF(screen.geometry()), QRectF(screen.availableGeometry())};
    // The strip covers the top of the main screen's available area.
    if (main) s.visibleFrame.setTop(std::max(s.visibleFrame.top(), s.frame.top() + Screens::kMenuBarHeight));
    return s;
}

} // namespace

std::optional<Screen> Screens::screenContaining(const QRectF& rect) const {
    const auto all = screens();
    for (const auto& s : all)
        if (s.frame.contains(rect.center())) return s;
    std::optional<Screen> best;
    double bestArea = 0;
    for (const auto& s : all) {
        const QRectF common = s.frame.intersected(rect);
        const double area = common.width() * common.height();
        if (area > bestArea) best = s, bestArea = area;
    }
    return best;
}

std::optional<Screen> Screens::screenAt(const QPointF& point) const {
    // QRectF's own test would also count a second screen's first column as the first one's right edge.
    for (const Screen& s : screens())
        if (point.x() >= s.frame.left() && point.x() < s.frame.right() && point.y() >= s.frame.top() &&
            point.y() < s.frame.bottom())
            return s;
    return std::nullopt;
}

Screens& Screens::current() {
    auto& screens = installed();
    if (!screens) screens = std::make_shared<QtScreens>();
    return *screens;
}

std::shared_ptr<Screens> Screens::install(std::shared_ptr<Screens> screens) {
    auto previous = installed();
    installed() = std::move(screens);
    return previous;
}

std::vector<Screen> QtScreens::screens() const {
    std::vector<Screen> result;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
        result.push_back(fromQt(*screen, screen == primary));
    return result;
}

std::optional<Screen> QtScreens::mainScreen() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return std::nullopt;
    return fromQt(*primary, true);
}

QPointF QtScreens::mouseLocation() const {
    return QPointF(QCursor::pos());
}

std::optional<Screen> FakeScreens::mainScreen() const {
    if (screens_.empty()) return std::nullopt;
    return screens_.front();
}

Screen FakeScreens::withMenuBar(const QRectF& frame) {
    Screen s{frame, frame};
    s.visibleFrame.setTop(frame.top() + kMenuBarHeight);
    return s;
}

} // namespace platform::qt
