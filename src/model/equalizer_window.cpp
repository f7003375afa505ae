/*
 * Builds the title from the model's bookmarks and hands out controllers through one process-wide
 * factory slot.
 */
#include "model/equalizer_window.h"

#include "model/app_model.h"

namespace {
EqualizerWindowController::Factory& installedFactory() {
    static EqualizerWindowController::Factory factory;
    return factory;
}
} // namespace

std::string EqualizerWindowController::title(const AppModel& model, const std::string& deviceID) {
    for (const DeviceBookmark& bookmark : model.outputBookmarks())
        if (bookmark.id == deviceID) return bookmark.displayName() + " · 均衡器";
    return "输出设备 · 均衡器";
}

std::unique_ptr<EqualizerWindowController> EqualizerWindowController::make() {
    // Falls through to the windowless controller both when the slot is empty and when the
    // installed factory returns null, so callers need no null check.
    if (auto& factory = installedFactory())
        if (auto controller = factory()) return controller;
    return std::make_unique<WindowlessEqualizerController>();
}

void EqualizerWindowController::setFactory(Factory factory) {
    installedFactory() = std::move(factory);
}

void WindowlessEqualizerController::open(AppModel&, const std::string& deviceID) {
    lastOpened_ = deviceID;
    ++openCount_;
}
