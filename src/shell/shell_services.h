// The shell's objects whose behaviour comes with later work, as the small interfaces the launch calls: the
// update driver. It keeps what it was given and records what it was asked, so the launch order can be
// seen; it does not act yet. Main thread.
#pragma once

#include "platform/qt/status_bar.h"
#include "ui/look/glass_host.h"

#include <QSizeF>
#include <functional>
#include <memory>
#include <string>

class AppModel;

namespace shell {

// The shared software-update driver.
class AppUpdater {
  public:
    // Hosts the update window's content, in its window, on glass of the given size.
    using ContentHost = std::function<std::unique_ptr<ui::GlassHost>(
        QQuickWindow& window, std::unique_ptr<QQuickItem> content, QSizeF size)>;
    static AppUpdater& shared();
    ContentHost contentHost;
    void start(const std::string& bundleIdentifier) {
        started = true;
        startedFor = bundleIdentifier;
    }
    void checkForUpdates() { ++checks; }
    bool started = false;
    std::string startedFor;
    int checks = 0;
    // Tests: back to the state of a fresh process.
    void reset() { *this = AppUpdater(); }
};

} // namespace shell
