// Scrolling over the status button changes the default output's volume. The controller watches wheel
// events (ours through a local monitor, other applications' through a global one), keeps the ones over the
// visible button while its switch says yes, and hands them to onScroll; an accepted event of ours goes no
// further. The gesture's memory lets quick steps build on each other instead of on a device that reports
// its volume in coarse steps. Main thread.
#pragma once

#include "platform/core_audio_types.h"
#include "platform/qt/event_monitors.h"
#include "platform/qt/status_bar.h"

#include <QPointer>
#include <functional>
#include <limits>
#include <optional>

class QWheelEvent;
class QWindow;

namespace shell {

// Memory of a running scroll gesture on the status button.
struct ScrollVolumeGesture {
    std::optional<float> target;
    AudioObjectID device = 0;
    double lastTime = -std::numeric_limits<double>::infinity();
    bool operator==(const ScrollVolumeGesture&) const = default;
};

class StatusScrollController {
  public:
    explicit StatusScrollController(platform::qt::StatusButton& button);
    ~StatusScrollController();
    StatusScrollController(const StatusScrollController&) = delete;
    StatusScrollController& operator=(const StatusScrollController&) = delete;

    std::function<bool()> isEnabled;
    std::function<void(const QWheelEvent&)> onScroll;

    // Removes both monitors.
    void stop();
    bool stopped() const { return !localMonitor_ && !globalMonitor_; }
    platform::qt::StatusButton* button() const { return button_; }

    // Whether the event (at that window, or from another application when there is none) counts.
    bool accepts(const QWheelEvent& event, const QWindow* window) const;

  private:
    QPointer<platform::qt::StatusButton> button_;
    std::optional<platform::qt::EventMonitors::MonitorID> localMonitor_;
    std::optional<platform::qt::EventMonitors::MonitorID> globalMonitor_;
};

// The volume a wheel event gives, from the base the gesture allows; none when the event carries no usable
// movement. Also the gesture's new memory on success.
struct ScrollStep {
    float volume;
    ScrollVolumeGesture gesture;
};
std::optional<ScrollStep> scrollStep(const QWheelEvent& event, float deviceVolume, AudioObjectID device,
                                     const ScrollVolumeGesture& gesture);

} // namespace shell
