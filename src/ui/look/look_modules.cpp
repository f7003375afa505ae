/*
 * Imports two static QML plugins at file scope and adds their resource path to an engine.
 */
#include "ui/look/look_modules.h"

#include <QQmlEngine>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Brevaly_LookPlugin)
Q_IMPORT_QML_PLUGIN(Brevaly_BridgePlugin)

namespace ui {

void useLookModules(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace ui
