// What the Qt benchmarks share: an offscreen application on the software renderer, as the tests run, and
// for the shell's benchmarks a main that drives the real main queue from the Qt loop.
#pragma once

#include "platform/qt/application.h"
#include "platform/real_dispatcher.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace qt_bench {

// The process's application, made on first use (for benchmarks that keep Google Benchmark's own main).
inline QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("QT_QUICK_BACKEND", "software", 0);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// Runs the benchmarks inside an application whose loop drives the real dispatcher's main queue.
inline int runWithMainQueue(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    auto dispatcher = std::make_shared<platform::RealDispatcher>();
    platform::setDispatcher(dispatcher);
    {
        QGuiApplication app(argc, argv);
        QGuiApplication::setQuitOnLastWindowClosed(false);
        platform::qt::Application::driveMainQueue(*dispatcher);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        dispatcher->setMainWakeHandler(nullptr);
    }
    platform::setDispatcher(nullptr);
    return 0;
}

} // namespace qt_bench
