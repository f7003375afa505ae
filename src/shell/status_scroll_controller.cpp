/*
 * Filters wheel events from two monitors and computes the volume steps they stand for. The
 * controller only decides whether an event counts and passes it to onScroll; scrollStep keeps no
 * state, but takes the last gesture and returns a new one, which its caller has to hand in again
 * for the next step to build on it.
 */
#include "shell/status_scroll_controller.h"

#include "platform/qt/screens.h"

#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace shell {

namespace EventMask = platform::qt::EventMask;
using platform::qt::EventMonitors;
using platform::qt::MonitorAnswer;

namespace {
constexpr double kGestureGap = 0.8;  // s between steps that still build on each other
constexpr double kLineStep = 0.0625; // one wheel notch
// Since scrollStep clamps to kLineStep, one event counts for at most 18.75 pixels.
constexpr double kPixelsPerVolume = 300;
} // namespace

StatusScrollController::StatusScrollController(platform::qt::StatusButton& button) : button_(&button) {
    EventMonitors& monitors = EventMonitors::shared();
    localMonitor_ =
        monitors.addLocalMonitor(EventMask::scrollWheel, [this](QInputEvent& event, QWindow* window) {
            const auto& wheel = static_cast<const QWheelEvent&>(event);
            if (!accepts(wheel, window)) return MonitorAnswer::pass;
            if (onScroll) onScroll(wheel);
            return MonitorAnswer::consume;
        });
    globalMonitor_ = monitors.addGlobalMonitor(EventMask::scrollWheel, [this](QInputEvent& event) {
        const auto& wheel = static_cast<const QWheelEvent&>(event);
        // No window of ours belongs to this event, so accepts gets null and goes by the current
        // mouse location.
        if (accepts(wheel, nullptr) && onScroll) onScroll(wheel);
    });
}

StatusScrollController::~StatusScrollController() {
    stop();
}

void StatusScrollController::stop() {
    EventMonitors& monitors = EventMonitors::shared();
    if (localMonitor_) monitors.removeMonitor(*localMonitor_);
    if (globalMonitor_) monitors.removeMonitor(*globalMonitor_);
    // Cleared ids let stop run twice: the destructor calls it again after an explicit stop.
    localMonitor_.reset();
    globalMonitor_.reset();
}

bool StatusScrollController::accepts(const QWheelEvent& event, const QWindow* window) const {
    // An unset isEnabled counts as no.
    if (!isEnabled || !isEnabled()) return false;
    if (!button_ || !button_->isVisible()) return false;
    platform::qt::Window* statusWindow = button_->statusWindow();
    if (!statusWindow || !statusWindow->isVisible()) return false;
    const QPointF location =
        window ? window->mapToGlobal(event.position()) : platform::qt::Screens::current().mouseLocation();
    return button_->globalRect().contains(location);
}

std::optional<ScrollStep> scrollStep(const QWheelEvent& event, float deviceVolume, AudioObjectID device,
                                     const ScrollVolumeGesture& gesture) {
    const bool precise = !event.pixelDelta().isNull();
    // A notched wheel gives only its direction, whatever the size of its angle; a purely
    // horizontal movement gives 0 and is dropped below.
    const double dy = precise ? event.pixelDelta().y()
                              : (event.angleDelta().y() > 0   ? 1.0
                                 : event.angleDelta().y() < 0 ? -1.0
                                                              : 0.0);
    if (dy == 0 || !std::isfinite(dy) || !std::isfinite(deviceVolume)) return std::nullopt;
    const double s = event.inverted() ? -dy : dy;
    const double step =
        precise ? std::clamp(s / kPixelsPerVolume, -kLineStep, kLineStep) : (s > 0 ? kLineStep : -kLineStep);
    const double time = static_cast<double>(event.timestamp()) / 1000.0;
    // After a step at 10.0 s, one at 10.5 s on the same device continues and one at 11.0 s starts
    // afresh, as does a timestamp that runs backwards.
    const bool continues = gesture.target && gesture.device == device && time >= gesture.lastTime &&
                           time <= gesture.lastTime + kGestureGap;
    // From 0.5, two quick notches up give 0.5625 and then 0.625, even if the device still reports
    // 0.5.
    const float base = continues ? *gesture.target : deviceVolume;
    float volume = std::min(base + static_cast<float>(step), 1.0f);
    // The negated test also turns NaN into 0, which a plain "less than 0" would let through.
    if (!(volume >= 0)) volume = 0;
    return ScrollStep{volume, ScrollVolumeGesture{volume, device, time}};
}

} // namespace shell
