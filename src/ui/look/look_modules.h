// Links the look's and the bridge's QML modules into the program (they are static plugins) and gives an
// engine the import path they live under. Call once per engine before it loads a document. Main thread.
#pragma once

class QQmlEngine;

namespace ui {

void useLookModules(QQmlEngine& engine);

} // namespace ui
