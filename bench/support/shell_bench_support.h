// What the shell's benchmarks share around a launched application delegate: fresh folders and a bundle
// identifier of their own (as a test's shell environment gives), a wait on the Qt loop, and the end of a
// delegate that leaves the process ready for the next launch.
#pragma once

#include "platform/bundle_info.h"
#include "platform/qt/application.h"
#include "platform/qt/status_bar.h"
#include "platform/sim/sim_world.h"
#include "platform/user_defaults.h"
#include "shell/app_delegate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace qt_bench {

// Runs the Qt loop until `done` or 10 s have passed.
inline void waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Seconds from `action` to the window's next frame; negative when none came within 10 s.
inline double toNextFrame(QQuickWindow& window, const std::function<void()>& action) {
    bool framed = false;
    std::chrono::steady_clock::time_point end;
    auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (framed) return;
        framed = true;
        end = std::chrono::steady_clock::now();
    });
    const auto start = std::chrono::steady_clock::now();
    action();
    waitFor([&] { return framed; });
    QObject::disconnect(connection);
    return framed ? std::chrono::duration<double>(end - start).count() : -1;
}

// Seconds from `action` to the first frame of the window it makes (`window` names it afterwards); negative
// when none came within 10 s.
inline double toFirstFrame(const std::function<void()>& action,
                           const std::function<QQuickWindow&()>& window) {
    bool framed = false;
    std::chrono::steady_clock::time_point end;
    const auto start = std::chrono::steady_clock::now();
    action();
    QQuickWindow& made = window();
    auto connection = QObject::connect(&made, &QQuickWindow::frameSwapped, &made, [&] {
        if (framed) return;
        framed = true;
        end = std::chrono::steady_clock::now();
    });
    waitFor([&] { return framed; });
    QObject::disconnect(connection);
    return framed ? std::chrono::duration<double>(end - start).count() : -1;
}

// Empties `root` and points the settings, the user defaults, the single-instance lock and the bundle
// identifier at it, with fresh in-memory user defaults.
inline void useFreshShellFolders(const std::filesystem::path& root, const std::string& identifier) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "run");
    std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    std::ofstream(root / "Info.json") << R"({"CFBundleIdentifier": ")" << identifier << R"("})";
    platform::BundleInfo::setOverride(root / "Info.json");
    platform::UserDefaults::setStandard(nullptr);
}

// Terminates and drops a launched delegate, then the strip and the termination state it left.
inline void endDelegate(std::shared_ptr<shell::AppDelegate>& delegate) {
    delegate->applicationWillTerminate();
    delegate.reset();
    platform::qt::SimulatedMenuBar::reset();
    platform::qt::Application::shared().resetTermination();
}

// A delegate launched on the built-in world in fresh folders of its own (named by `name`), its first-launch
// show done, for as long as it lives.
class LaunchedDelegate {
  public:
    explicit LaunchedDelegate(const std::string& name)
        : root_(std::filesystem::temp_directory_path() /
                ("brevaly-bench-" + name + "-" + std::to_string(::getpid()))) {
        useFreshShellFolders(root_, "com.local.Olvent.bench" + name);
        platform::World::install(platform::World::builtIn());
        delegate = std::make_shared<shell::AppDelegate>(std::vector<std::string>{});
        delegate->applicationDidFinishLaunching();
        waitFor([&] { return delegate->panel->isVisible(); });
    }
    ~LaunchedDelegate() {
        endDelegate(delegate);
        platform::World::install(nullptr);
        platform::BundleInfo::setOverride(std::nullopt);
        std::filesystem::remove_all(root_);
    }
    LaunchedDelegate(const LaunchedDelegate&) = delete;
    LaunchedDelegate& operator=(const LaunchedDelegate&) = delete;

    std::shared_ptr<shell::AppDelegate> delegate;

  private:
    std::filesystem::path root_;
};

} // namespace qt_bench
