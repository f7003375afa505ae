// The panel's banners, scene menu and pages in test scenes over a running model on the simulated world: the
// notice, the automation row and the scene menu in one column (`banners`), the detail page and the effects
// page each in their own. The bridges are made by the test and handed to the scene; `managed`, `multi` and
// `scenesManaged` count the navigation signals. heard() is what a device plays, after the model's work.
#pragma once

#include "look_fixture.h"
#include "shell/delegate_sound.h"
#include "ui/kit/panel_menu.h"
#include "ui/panel/app_detail_bridge.h"
#include "ui/panel/automation_bridge.h"
#include "ui/panel/notice_bridge.h"
#include "ui/panel/output_effects_bridge.h"
#include "ui/panel/scene_menu_bridge.h"

#include <QByteArray>
#include <QTest>
#include <QVariant>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(Brevaly_PanelPlugin)

namespace paneltest {

inline const QByteArray kBanners = R"(
import QtQuick
import QtQuick.Layouts
import Brevaly.Look
import Brevaly.Panel
Item {
    id: root
    required property DeviceConnectionNoticeBridge notice
    required property AutomationStatusBridge status
    required property SceneMenuBridge scenes
    property int scenesManaged: 0
    width: 400; height: 640
    readonly property real contentHeight: column.implicitHeight + 24
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    ColumnLayout {
        id: column
        x: 16; y: 12; width: 368; spacing: 12
        SceneMenu {
            visible: root.scenes.shown
            scenes: root.scenes
            onManage: root.scenesManaged++
        }
        DeviceConnectionNoticeView {
            visible: root.notice.shown
            Layout.fillWidth: true
            title: root.notice.title
            message: root.notice.message
            retryTitle: root.notice.retryTitle
            detail: root.notice.detail
            onRetry: root.notice.retry()
            onOpenBluetoothSettings: root.notice.openBluetoothSettings()
            onDismiss: root.notice.dismiss()
        }
        AutomationStatusView {
            Layout.fillWidth: true
            spacing: 12
            status: root.status
        }
    }
}
)";

inline const QByteArray kDetail = R"(
import QtQuick
import Brevaly.Look
import Brevaly.Panel
Item {
    id: root
    required property AppDetailBridge detail
    property int managed: 0
    property int multi: 0
    width: 400; height: 640
    readonly property real contentHeight: view.implicitHeight + 22
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    AppDetailView {
        id: view
        x: 14; y: 8; width: 372
        detail: root.detail
        onManageDevices: root.managed++
        onOpenMulti: root.multi++
    }
}
)";

inline const QByteArray kEffects = R"(
import QtQuick
import Brevaly.Bridge
import Brevaly.Look
import Brevaly.Panel
Item {
    id: root
    required property AppModelBridge model
    required property OutputEffectsBridge effects
    width: 400; height: 640
    readonly property real contentHeight: view.implicitHeight + 22
    Rectangle { anchors.fill: parent; color: PanelTheme.background }
    OutputEffectsView { id: view; x: 14; y: 8; width: 372; model: root.model; effects: root.effects }
}
)";

class PagesTest : public looktest::LookTest {
  protected:
    ~PagesTest() override { close(); }

    // The model with real tap sessions, so that what the devices play can be heard.
    AppModel& startHeard() { return start(AudioEngine::tapSessionFactory()); }

    void showBanners() {
        if (!model) start();
        close();
        notice = std::make_unique<ui::DeviceConnectionNoticeBridge>(*model);
        status = std::make_unique<ui::AutomationStatusBridge>(*model);
        scenes = std::make_unique<ui::SceneMenuBridge>(*model);
        show(kBanners, {{"notice", QVariant::fromValue(notice.get())},
                        {"status", QVariant::fromValue(status.get())},
                        {"scenes", QVariant::fromValue(scenes.get())}});
    }
    void showDetail(const std::string& appID) {
        if (!model) start();
        close();
        detail = std::make_unique<ui::AppDetailBridge>(*model, appID);
        show(kDetail, {{"detail", QVariant::fromValue(detail.get())}});
    }
    void showEffects(const std::string& deviceID) {
        if (!model) start();
        close();
        effects = std::make_unique<ui::OutputEffectsBridge>(*model, deviceID);
        show(kEffects, {{"model", QVariant::fromValue<QObject*>(bridge.get())},
                        {"effects", QVariant::fromValue(effects.get())}});
    }
    // The scene, then the bridges it shows.
    void close() {
        scene.reset();
        notice.reset();
        status.reset();
        scenes.reset();
        detail.reset();
        effects.reset();
    }

    // The first item of that name (under the named one when given).
    QQuickItem* item(const QString& name, const QString& under = {}) const {
        QQuickItem* from = under.isEmpty() ? scene->root() : support::findItem(scene->root(), under);
        QQuickItem* found = from ? support::findItem(from, name) : nullptr;
        EXPECT_NE(found, nullptr) << name.toStdString() << " in " << under.toStdString();
        return found;
    }
    bool shown(const QString& name, const QString& under = {}) const {
        QQuickItem* from = under.isEmpty() ? scene->root() : support::findItem(scene->root(), under);
        QQuickItem* found = from ? support::findItem(from, name) : nullptr;
        return found && found->isVisible();
    }
    // Lays the scene out first (a frame), as the window would before the pointer reaches it.
    void click(QQuickItem* i) {
        ASSERT_NE(i, nullptr);
        scene->grab();
        scene->click(i, {i->width() / 2, i->height() / 2});
    }
    static QString text(QQuickItem* i) { return i ? i->property("text").toString() : QString(); }
    // Opens the scene menu and chooses its row with that text (exactly).
    void chooseScene(const QString& rowText) {
        click(item("sceneMenu"));
        auto* menu = item("sceneMenu")->property("menu").value<ui::PanelMenu*>();
        ASSERT_TRUE(menu && menu->isOpen());
        const auto& rows = menu->rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].text != rowText) continue;
            QQuickWindow& w = menu->window()->quickWindow();
            const QPoint centre = menu->rowRect(static_cast<int>(i)).center().toPoint();
            QTest::mouseMove(&w, centre);
            QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, centre);
            settle();
            return;
        }
        menu->close();
        ADD_FAILURE() << "no menu row " << rowText.toStdString();
    }
    AudioObjectID liveDevice(const std::string& uid) const { return world->deviceWithUID(uid); }
    shelltest::Heard heard(const std::string& uid) { return sound.heard(uid); }

    std::unique_ptr<ui::DeviceConnectionNoticeBridge> notice;
    std::unique_ptr<ui::AutomationStatusBridge> status;
    std::unique_ptr<ui::SceneMenuBridge> scenes;
    std::unique_ptr<ui::AppDetailBridge> detail;
    std::unique_ptr<ui::OutputEffectsBridge> effects;
    std::unique_ptr<support::QuickScene> scene;

  private:
    void show(const QByteArray& document, const QVariantMap& properties) {
        scene = support::QuickScene::fromText(document, properties, {400, 640});
        ASSERT_NE(scene->root(), nullptr);
        scene->show();
        scene->moveMouse(nullptr, {395, 635});
        settle();
    }

    shelltest::DelegateSound sound{world, time};
};

} // namespace paneltest
