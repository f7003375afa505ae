// The main of every Qt test program: the environment first (offscreen, software renderer, a private runtime
// folder; whatever the environment already names is kept), one QGuiApplication, a message handler that
// records warnings for QtTest, then GoogleTest.
#include "support/qt_test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gmock/gmock.h>
#include <mutex>
#include <unistd.h>

namespace support {
namespace {

std::mutex warningsMutex;
std::vector<std::string> warnings;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        std::lock_guard lock(warningsMutex);
        warnings.push_back(message.toStdString());
    }
    if (previousHandler) previousHandler(type, context, message);
}

void setDefault(const char* name, const std::string& value) {
    const char* current = std::getenv(name);
    if (!current || !*current) ::setenv(name, value.c_str(), 1);
}

} // namespace

std::vector<std::string> qtWarnings() {
    std::lock_guard lock(warningsMutex);
    return warnings;
}

void clearQtWarnings() {
    std::lock_guard lock(warningsMutex);
    warnings.clear();
}

void QtTest::SetUp() {
    clearQtWarnings();
}

void QtTest::TearDown() {
    processQtEvents();
    if (!failOnQtWarnings) return;
    for (const auto& message : qtWarnings())
        ADD_FAILURE() << "Qt warned: " << message;
    clearQtWarnings();
}

bool processQtEventsUntil(const std::function<bool()>& done, double timeoutSeconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (static_cast<double>(timer.elapsed()) / 1000.0 > timeoutSeconds) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void processQtEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace support

int main(int argc, char** argv) {
    // The X server tests run under xvfb-run; without a display they fall back to offscreen and skip.
    if (const char* platform = std::getenv("QT_QPA_PLATFORM");
        platform && std::string(platform) == "xcb" && !std::getenv("DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    support::setDefault("QT_QPA_PLATFORM", "offscreen");
    support::setDefault("QT_QUICK_BACKEND", "software");
    // A runtime folder made here goes when the program ends, after the application object.
    struct OwnRuntimeFolder {
        std::filesystem::path path;
        ~OwnRuntimeFolder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    } ownRuntime;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); !runtime || !*runtime) {
        ownRuntime.path =
            std::filesystem::temp_directory_path() / ("brevaly-test-runtime-" + std::to_string(::getpid()));
        std::filesystem::create_directories(ownRuntime.path);
        std::filesystem::permissions(ownRuntime.path, std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", ownRuntime.path.c_str(), 1);
    }
    if (std::string(std::getenv("QT_QUICK_BACKEND")) == "software")
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    support::previousHandler = qInstallMessageHandler(support::recordMessage);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
