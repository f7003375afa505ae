// The settings window's navigation as QML sees it. It owns the window's SettingsNavigation; a step asked for
// by a control (a sidebar button, "复制", Esc on a scene) is taken at once, but what the properties show
// follows on the next turn of the Qt event loop, so the page a control sits in is never rebuilt inside that
// control's handler. One `changed` per turn that changed something; `scanRequested` when that turn brought
// the devices section. Main thread.
#pragma once

#include "ui/settings/settings_navigation.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace ui {

class SettingsNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The navigation is made in C++ with the settings window.")

    // Indexes into the sections (sidebar order) and the device tabs (tab order).
    Q_PROPERTY(int section READ section NOTIFY changed)
    Q_PROPERTY(int deviceTab READ deviceTab NOTIFY changed)
    Q_PROPERTY(QString sceneID READ sceneID NOTIFY changed)
    Q_PROPERTY(bool showsScene READ showsScene NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(bool backButton READ backButton NOTIFY changed)
    // Counts the page area's rebuilds: another section or another open scene, never a tab.
    Q_PROPERTY(int pageGeneration READ pageGeneration NOTIFY changed)
    Q_PROPERTY(QStringList sectionTitles READ sectionTitles CONSTANT)
    Q_PROPERTY(QStringList deviceTabTitles READ deviceTabTitles CONSTANT)

  public:
    explicit SettingsNavigator(QObject* parent = nullptr);

    // The place as the last step left it (the properties show it from the next Qt turn on).
    const SettingsNavigation& navigation() const { return navigation_; }
    // The window opens at a section and tab, never on a scene.
    void open(SettingsSection section, DeviceSettingsTab tab) { navigation_.open(section, tab); }

    int section() const;
    int deviceTab() const;
    QString sceneID() const { return QString::fromStdString(shown_.sceneID().value_or(std::string())); }
    bool showsScene() const { return shown_.showsScene(); }
    QString headerTitle() const;
    bool backButton() const { return settingsHeader(shown_).backButton; }
    int pageGeneration() const { return pageGeneration_; }
    QStringList sectionTitles() const;
    QStringList deviceTabTitles() const;

    Q_INVOKABLE void selectSection(int index);
    Q_INVOKABLE void selectDeviceTab(int index);
    Q_INVOKABLE void openProtectionSettings();
    Q_INVOKABLE void openScene(const QString& sceneID);
    Q_INVOKABLE void closeScene();

    // Shows a step already taken now, instead of on the next event-loop turn (tests).
    void applyNow();

  signals:
    void changed();
    // The devices section came on: the view asks the model for one Bluetooth scan.
    void scanRequested();

  private:
    void schedule();

    SettingsNavigation navigation_;
    // What the properties show: the navigation as of the last applied turn.
    SettingsNavigation shown_;
    bool scheduled_ = false;
    int pageGeneration_ = 0;
};

} // namespace ui
