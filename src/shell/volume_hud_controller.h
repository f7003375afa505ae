// The volume display: a small click-through panel that shows the device, the level as text and a bar for
// 1.3 s after the last show, on the screen under the mouse (else the main one), at the top, the centre or
// the bottom of its visible frame. It never takes the focus and never activates the application; there is
// no fade. Each style's content is made on its first show and kept; a show sets its values. Main thread.
#pragma once

#include "platform/qt/window.h"
#include "settings/device_kinds.h"
#include "settings/interface_settings.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <map>
#include <memory>
#include <string>

namespace shell {

class VolumeHUDController {
  public:
    static constexpr double kWidth = 280;
    static constexpr double kHeight = 84;
    static constexpr double kHideDelay = 1.3; // s after the last show
    // Collection behaviour: can join all spaces, ignores cycle, full-screen auxiliary.
    static constexpr std::uint64_t kCollectionBehavior = 321;

    VolumeHUDController();
    ~VolumeHUDController();
    VolumeHUDController(const VolumeHUDController&) = delete;
    VolumeHUDController& operator=(const VolumeHUDController&) = delete;

    // Shows or refreshes the display and restarts its hide timer; nothing while the display is switched off.
    void show(const std::string& device, float volume, bool muted, AudioDirection direction,
              const InterfaceSettings& settings);
    // Cancels the pending hide and orders the display out now.
    void hide();

    // The display's window (none before the first show) and its current content.
    platform::qt::Window* panel() const { return panel_.get(); }
    QQuickItem* view() const { return view_; }

    // The frame within a visible frame (global, y-down coordinates) for a position setting.
    static QRectF frame(const QRectF& visible, const std::string& position);
    // "静音" when muted, else the level in whole percent (halves away from zero), clamped to 0...100 like
    // the bar, a level that is no number counting as 0.
    static QString valueText(float volume, bool muted);
    static QString symbolName(AudioDirection direction, bool muted);

  private:
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<platform::qt::Window> panel_;
    // One content per style (true: dark), made on its first show and given new values on every show.
    QQuickItem* contentFor(bool dark);
    std::map<bool, std::unique_ptr<QQuickItem>> views_;
    QQuickItem* view_ = nullptr;
    // The pending hide runs only while its token is the current one.
    std::shared_ptr<int> hideToken_;
};

} // namespace shell
