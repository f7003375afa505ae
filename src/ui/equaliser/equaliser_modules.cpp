/*
 * Imports the equaliser's static QML plugin and leaves the engine's set-up to useKitModules.
 */
#include "ui/equaliser/equaliser_modules.h"

#include "ui/kit/kit_modules.h"

#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brevaly_EqualiserPlugin)

namespace ui {

void useEqualiserModules(QQmlEngine& engine) {
    useKitModules(engine);
}

} // namespace ui
