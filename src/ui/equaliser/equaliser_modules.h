// Links the equaliser's QML module (and the kit's, the look's and the bridge's under it) into the program and
// gives an engine the import path they live under. Call once per engine before it loads a document. Main
// thread.
#pragma once

class QQmlEngine;

namespace ui {

void useEqualiserModules(QQmlEngine& engine);

} // namespace ui
