#include "ui/panel/output_effects_bridge.h"

#include "ui/panel/panel_header_state.h"

#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

// The page holds the equaliser editor: whoever shows it needs the editor's module.
Q_IMPORT_QML_PLUGIN(Brevaly_EqualiserPlugin)

namespace ui {

// The bookmarks live in the settings; whether one resolves follows the devices.
OutputEffectsBridge::OutputEffectsBridge(AppModel& model, const std::string& deviceID, QObject* parent)
    : ModelTurnBridge(model, {ModelField::preferences, ModelField::devices}, parent), id_(deviceID),
      offline_(outputEffectsOffline(model, deviceID)) {}

void OutputEffectsBridge::update() {
    const bool next = outputEffectsOffline(model(), id_);
    if (next != offline_) change([&] { offline_ = next; });
}

} // namespace ui
