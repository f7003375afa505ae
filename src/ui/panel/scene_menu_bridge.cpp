/*
 * Turns the scene menu's items into rows for QML, and a chosen row's value back into a model
 * operation. menuRow() writes the same strings that choose() parses, so the two must change
 * together. The menu state and the shown flag are read again on each observed turn and stored in
 * one step when either differs.
 */
#include "ui/panel/scene_menu_bridge.h"

#include "ui/panel/panel_header_state.h"

#include <QVariantMap>
#include <QtGlobal>

namespace ui {

namespace {

// A scene's value is this prefix and its id: "a1" becomes "scene:a1". The prefix also keeps a
// scene whose id is "stop" apart from the stop row.
constexpr const char* kSceneValue = "scene:";
constexpr const char* kStopValue = "stop";
constexpr const char* kManageValue = "manage";

QVariantMap menuRow(const SceneMenuItem& item) {
    using Kind = SceneMenuItem::Kind;
    // Separators and placeholders get a kind but no value; the stop, scene and manage rows get a
    // value but no kind.
    QVariantMap row{{QStringLiteral("text"), QString::fromStdString(item.text)},
                    {QStringLiteral("enabled"), item.enabled}};
    switch (item.kind) {
    case Kind::separator:
        row[QStringLiteral("kind")] = QStringLiteral("divider");
        break;
    case Kind::placeholder:
        row[QStringLiteral("kind")] = QStringLiteral("text");
        break;
    case Kind::stop:
        row[QStringLiteral("value")] = QString::fromLatin1(kStopValue);
        break;
    case Kind::scene:
        row[QStringLiteral("value")] = kSceneValue + QString::fromStdString(item.sceneID);
        break;
    case Kind::manage:
        row[QStringLiteral("value")] = QString::fromLatin1(kManageValue);
        break;
    }
    return row;
}

} // namespace

// The title and the scene states follow the scenes, the scene being applied and the active one; whether the
// active scene drifted follows everything its snapshot reads (devices, defaults, their volumes and mutes,
// the settings) and the solo.
SceneMenuBridge::SceneMenuBridge(AppModel& model, QObject* parent)
    : ModelTurnBridge(model,
                      {ModelField::preferences, ModelField::applyingSceneID, ModelField::activeSceneID,
                       ModelField::activeSceneReference, ModelField::soloAppID, ModelField::devices,
                       ModelField::outputID, ModelField::inputID, ModelField::systemVolume,
                       ModelField::systemMuted, ModelField::inputVolume, ModelField::inputMuted},
                      parent),
      state_(SceneMenuState::make(model)), shown_(shownIn(model)) {}

bool SceneMenuBridge::shownIn(const AppModel& model) {
    // Asks for the header as it is on the mixer, so the flag does not depend on which page is
    // open.
    return PanelHeaderState::make(model, std::nullopt).showsSceneMenu;
}

void SceneMenuBridge::update() {
    SceneMenuState next = SceneMenuState::make(model());
    const bool shown = shownIn(model());
    if (next != state_ || shown != shown_)
        change([&] {
            state_ = std::move(next);
            shown_ = shown;
        });
}

QVariantList SceneMenuBridge::items() const {
    QVariantList rows;
    for (const SceneMenuItem& item : state_.items)
        rows.append(menuRow(item));
    return rows;
}

// Returns true for the manage row alone, which changes nothing in the model and is left to the
// caller; other values, known or not, return false.
bool SceneMenuBridge::choose(const QVariant& value) {
    const QString chosen = value.toString();
    if (chosen == QLatin1String(kManageValue)) return true;
    if (chosen == QLatin1String(kStopValue)) {
        // The application may have ended while the menu was open; the stop row then does nothing.
        if (model().applyingSceneID.get()) model().stopSceneApplication();
    } else if (chosen.startsWith(QLatin1String(kSceneValue))) {
        // A scene chosen while another is being applied is dropped without a warning.
        if (model().applyingSceneID.get()) return false;
        // Cuts off the six characters of the prefix, so "scene:a1" gives "a1".
        const std::string id = chosen.mid(int(qstrlen(kSceneValue))).toStdString();
        const auto& advanced = model().preferences.get().advanced;
        if (advanced)
            for (const AudioScene& scene : advanced->scenes)
                if (scene.id == id) {
                    const AudioScene chosenScene = scene; // applying may replace the list
                    model().applyScene(chosenScene);
                    // Leaves the loop at once, because the list it walks may have been replaced by
                    // the call above.
                    return false;
                }
        // Reached when no saved scene has the id, for instance when it was removed while the menu
        // was open.
        qWarning("SceneMenuBridge: no saved scene %s", qPrintable(chosen));
    } else {
        qWarning("SceneMenuBridge: no scene menu item %s", qPrintable(chosen));
    }
    return false;
}

} // namespace ui
