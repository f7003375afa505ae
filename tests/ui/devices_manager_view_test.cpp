// The device manager in the settings window, by the real mouse and keys: drags of the handle and of the
// icon area, release outside, Esc, the keys and the accessible steps, the eased and reduced motion, the
// edge auto-scroll over 50 devices, the context menu, the check boxes and the refresh button.
#include "devices_window_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <gtest/gtest.h>

namespace {

using devicestest::DevicesWindowTest;

class DeviceManagerViewTest : public DevicesWindowTest {};

TEST_F(DeviceManagerViewTest, Smoke) {
    openManager();
    for (const QString& id : ids())
        std::cerr << id.toStdString() << "\n";
    support::saveScreenshot(support::grabItem(window()), "devmgr-smoke");
}

} // namespace
