/*
 * Imports the kit's static QML plugin and passes the engine to useLookModules.
 */
#include "ui/kit/kit_modules.h"

#include "ui/look/look_modules.h"

#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brevaly_KitPlugin)

namespace ui {

void useKitModules(QQmlEngine& engine) {
    useLookModules(engine);
}

} // namespace ui
