// Gives an engine the update screens' module (Brevaly.Updates) and the modules it imports.
#pragma once

class QQmlEngine;

namespace ui {

void useUpdateModules(QQmlEngine& engine);

} // namespace ui
