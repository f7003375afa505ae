// Qt in tests: the test main (tests/support/qt_test_main.cpp) makes one QGuiApplication for the program,
// offscreen with the software renderer and a private runtime folder unless the environment chooses. Fixtures
// derive from QtTest, which fails the test when Qt or QML printed a warning, critical or fatal message while
// it ran.
#pragma once

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace support {

// Messages Qt printed at warning level or above since the gate was last cleared.
std::vector<std::string> qtWarnings();
void clearQtWarnings();

class QtTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The gate's own test turns it off for its check.
    bool failOnQtWarnings = true;
};

// Processes Qt events (posted events, timers due, socket notifiers) until `done` or `timeoutSeconds` of real
// time; returns the last value of `done`.
bool processQtEventsUntil(const std::function<bool()>& done, double timeoutSeconds);
// Processes the Qt events queued now.
void processQtEvents();

} // namespace support
