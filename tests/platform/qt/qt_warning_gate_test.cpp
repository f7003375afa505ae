// The Qt test gate: a warning printed by Qt or QML while a test runs is seen, and a clean run shows none.
#include "support/qt_test_support.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest-spi.h>
#include <memory>

namespace {

class QtWarningGate : public support::QtTest {};

TEST_F(QtWarningGate, RecordsAWarningOfQtAndOfQml) {
    failOnQtWarnings = false;
    qWarning("a warning of our own");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { width: undefinedName }\n", QUrl("qrc:/gate-test.qml"));
    std::unique_ptr<QObject> item(component.create());
    support::processQtEvents();
    const auto warnings = support::qtWarnings();
    ASSERT_GE(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "a warning of our own");
    EXPECT_NE(warnings[1].find("undefinedName"), std::string::npos);
    support::clearQtWarnings();
}

TEST_F(QtWarningGate, FailsTheTestThatWarned) {
    // The fixture's own check, run on a fixture that warned.
    class Warned : public support::QtTest {
      public:
        void run() {
            SetUp();
            qWarning("late warning");
            TearDown();
        }
        void TestBody() override {}
    };
    EXPECT_NONFATAL_FAILURE(Warned().run(), "Qt warned: late warning");
}

TEST_F(QtWarningGate, CleanQmlLeavesNoWarning) {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { width: 3 }\n", QUrl("qrc:/gate-clean.qml"));
    std::unique_ptr<QObject> item(component.create());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(support::qtWarnings().empty());
}

} // namespace
