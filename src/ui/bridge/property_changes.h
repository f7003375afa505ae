// The bridges' one rule for notifying QML: read every property that can change before and after a new
// state is stored, and emit the NOTIFY signal of exactly those whose value changed, as QML reads them.
// Main thread.
#pragma once

#include <functional>

class QObject;

namespace ui {

// Runs `store` and emits the NOTIFY signals of `object`'s own properties (not QObject's, not constant ones,
// not writable ones unless `writable`) whose value it changed. Returns whether any changed.
bool notifyChangedProperties(QObject& object, const std::function<void()>& store, bool writable = true);

} // namespace ui
