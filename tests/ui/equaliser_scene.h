// The equaliser editor of the built-in speakers in a window of its own, for the view's tests and pictures:
// the model's bridge and the layout are the scene's required properties.
#pragma once

#include "support/qt_scene.h"
#include "ui/bridge/app_model_bridge.h"
#include "ui/equaliser/equaliser_modules.h"

#include <QByteArray>
#include <QVariant>
#include <memory>

namespace equalisertest {

inline constexpr const char* kSpeakers = "audio:BuiltInSpeakers";

inline const QByteArray kEditorScene = R"(
import QtQuick
import Brevaly.Bridge
import Brevaly.Look
import Brevaly.Equaliser
Item {
    id: root
    required property AppModelBridge model
    required property bool detailed
    width: 660; height: 1000
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    EqualizerView { objectName: "view"; x: 20; y: 20; width: root.detailed ? 620 : 340; model: root.model
                    deviceID: "audio:BuiltInSpeakers"; detailed: root.detailed }
}
)";

inline std::unique_ptr<support::QuickScene> editorScene(ui::AppModelBridge& bridge, bool detailed) {
    auto scene = support::QuickScene::fromText(
        kEditorScene, {{"model", QVariant::fromValue<QObject*>(&bridge)}, {"detailed", detailed}},
        {660, 1000});
    if (scene->root()) ui::useEqualiserModules(scene->engine());
    return scene;
}

} // namespace equalisertest
