/*
 * Links the static Brevaly_UpdatesPlugin into the program and prepares an engine through
 * useKitModules().
 */
#include "ui/updates/update_modules.h"

#include "ui/kit/kit_modules.h"

#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brevaly_UpdatesPlugin)

namespace ui {

void useUpdateModules(QQmlEngine& engine) {
    useKitModules(engine);
}

} // namespace ui
