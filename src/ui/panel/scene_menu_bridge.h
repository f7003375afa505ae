// The header's scene menu as QML sees it: whether it is in the header (scenes saved, or one being applied),
// its title, help and accessible name, and its rows for PanelMenu. The state is read once per applied model
// turn (its drift check takes a snapshot of the configuration). A row's value goes back through choose():
// a scene is applied, "停止后续切换" stops, "管理场景…" is handed back to the view. Changes arrive
// on the next Qt turn after the model's; only changed values notify. Main thread.
#pragma once

#include "ui/panel/model_turn_bridge.h"
#include "ui/panel/scene_menu_state.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace ui {

class SceneMenuBridge : public ModelTurnBridge {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The scene menu's bridge is made in C++ around the application model.")

    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString help READ help NOTIFY helpChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY accessibleNameChanged)
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)

  public:
    explicit SceneMenuBridge(AppModel& model, QObject* parent = nullptr);

    const SceneMenuState& state() const { return state_; }
    bool shown() const { return shown_; }
    QString title() const { return QString::fromStdString(state_.title); }
    QString help() const { return QString::fromStdString(state_.help()); }
    QString accessibleName() const { return QString::fromStdString(state_.accessibleName()); }
    QVariantList items() const;

    // A row's value, read against the model when it arrives: a saved scene's (refused while a scene is
    // being applied, as its row is disabled) or the stop row's (nothing once no scene is being applied).
    // True for the manage row ("管理场景…"), which the view answers with the settings' scenes page.
    // Anything else is refused with a warning.
    Q_INVOKABLE bool choose(const QVariant& value);

  signals:
    void shownChanged();
    void titleChanged();
    void helpChanged();
    void accessibleNameChanged();
    void itemsChanged();

  protected:
    void update() override;

  private:
    static bool shownIn(const AppModel& model);

    SceneMenuState state_;
    bool shown_ = false;
};

} // namespace ui
