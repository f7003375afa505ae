// The device manager in the real settings window on the simulated world: the model (with extra output
// devices added before it starts, when asked), the window opened on the devices tab "显示的设备", and the
// real mouse and keys on it. The catalog is the model's own, made from the live devices.
#pragma once

#include "look_fixture.h"
#include "support/qt_scene.h"
#include "ui/devices/device_drag_area.h"
#include "ui/devices/device_manager_page.h"
#include "ui/settings/settings_window_controller.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <memory>
#include <string>

namespace devicestest {

class DevicesWindowTest : public looktest::LookTest {
  protected:
    ~DevicesWindowTest() override { controller.reset(); }

    // Starts the model with `extra` more output devices ("Speaker-01" …) and opens the manager.
    void openManager(int extra = 0) {
        for (int i = 1; i <= extra; ++i) {
            const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
            platform::DeviceSpec speaker = support::outputDevice("Speaker-" + n);
            speaker.name = "音箱 " + n;
            world->addDevice(speaker);
        }
        start();
        controller = std::make_unique<ui::SettingsWindowController>(*model, nullptr);
        controller->open(ui::SettingsSection::devices, ui::DeviceSettingsTab::favorites, std::nullopt);
        window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        settle();
    }

    ui::DeviceManagerPage& page() const { return controller->content()->deviceManager(); }
    QQuickWindow& window() const { return controller->window()->quickWindow(); }
    QQuickItem* item(const QString& name) const { return support::findItem(controller->root(), name); }
    QQuickItem* row(const std::string& id) const {
        return item(QStringLiteral("deviceRow_") + QString::fromStdString(id));
    }
    // A named child of a row.
    QQuickItem* inRow(const std::string& id, const char* name) const {
        return support::findItem(row(id), QString::fromUtf8(name));
    }
    ui::DeviceDragArea* handle(const std::string& id) const {
        return qobject_cast<ui::DeviceDragArea*>(inRow(id, "orderRowHandleArea"));
    }
    QQuickItem* scroller() const { return item(QStringLiteral("settingsPageScroller")); }
    QStringList ids() const { return page().ids(); }
    std::vector<std::string> catalogIDs() const {
        std::vector<std::string> out;
        for (const DeviceBookmark& b : model->catalogEntries())
            out.push_back(b.id);
        return out;
    }

    // A point of an item in the window.
    static QPoint at(QQuickItem* target, double dx = 0, double dy = 0) {
        return target->mapToScene(QPointF(target->width() / 2 + dx, target->height() / 2 + dy)).toPoint();
    }
    void press(QPoint p) { QTest::mousePress(&window(), Qt::LeftButton, Qt::NoModifier, p); }
    // Moves in steps of at most 10 points, as a hand would.
    void moveTo(QPoint from, QPoint to) {
        const int steps = std::max(1, std::abs(to.y() - from.y()) / 10);
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = from + (to - from) * i / steps;
            QTest::mouseMove(&window(), p);
        }
    }
    void release(QPoint p) {
        QTest::mouseRelease(&window(), Qt::LeftButton, Qt::NoModifier, p);
        settle();
    }
    void key(Qt::Key k) {
        QTest::keyClick(&window(), k);
        settle();
    }
    void click(QQuickItem* target, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(&window(), button, Qt::NoModifier, at(target));
        settle();
    }
    // Whether the closed hand is the application's override cursor.
    static bool closedHand() {
        return QGuiApplication::overrideCursor() &&
               QGuiApplication::overrideCursor()->shape() == Qt::ClosedHandCursor;
    }

    std::unique_ptr<ui::SettingsWindowController> controller;
};

} // namespace devicestest
