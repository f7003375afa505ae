#include "shell/startup.h"

#include "platform/io_proc.h"
#include "platform/qt/application.h"
#include "platform/qt/status_bar.h"
#include "platform/real_dispatcher.h"
#include "platform/sim/output_recorder.h"
#include "platform/sim/scenario.h"
#include "platform/sim/scenario_timeline.h"
#include "platform/sim/sim_world.h"
#include "shell/app_delegate.h"
#include "shell/diagnostic_report.h"
#include "shell/update_relaunch.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace shell {

const char* const kNoDisplayMessage =
    "Brevaly：没有可用的显示（未设置 DISPLAY、WAYLAND_DISPLAY 或 QT_QPA_PLATFORM），无法启动菜单栏界面。";

namespace {

std::string writeFailureReason(int code) {
    switch (code) {
    case ENOSPC:
        return "，因为磁盘空间不足";
    case EFBIG:
        return "，因为文件已达到大小上限";
    case EBADF:
        return "，因为标准输出已关闭";
    case EPIPE:
        return "，因为读取输出的一方已关闭";
    case EIO:
        return "，因为发生了输入输出错误";
    default:
        return "";
    }
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// Qt aborts the process when it finds no display; say so in one line instead.
bool hasDisplay() {
    return environment("QT_QPA_PLATFORM") || environment("DISPLAY") || environment("WAYLAND_DISPLAY");
}

int runApplication(const std::vector<std::string>& arguments, std::ostream& err) {
    if (!hasDisplay()) {
        err << kNoDisplayMessage << '\n';
        return 1;
    }
    // Installed before anything asks for the process dispatcher: its main queue runs on the Qt loop.
    auto dispatcher = std::make_shared<platform::RealDispatcher>();
    platform::setDispatcher(dispatcher);
    struct Restore {
        ~Restore() {
            platform::World::install(nullptr);
            platform::setDispatcher(nullptr);
        }
    } restore;

    std::shared_ptr<platform::World> world;
    platform::ScenarioTimeline timeline;
    std::unique_ptr<platform::OutputRecorder> recorder;
    try {
        world = platform::World::loadDefault();
        if (const auto path = environment("BREVALY_AUDIO_WORLD"))
            timeline = platform::ScenarioTimeline::fromFile(*path, *world);
        if (const auto folder = environment("BREVALY_AUDIO_RECORD"))
            recorder = std::make_unique<platform::OutputRecorder>(world, *folder);
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
    platform::World::install(world);
    world->setIOMode(platform::IOMode::live);

    // The views are simple; the software renderer needs no graphics driver.
    if (!environment("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    static std::vector<std::string> storage;
    storage.assign(1, "brevaly");
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    static std::vector<char*> argv;
    argv.clear();
    for (auto& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(storage.size());
    QGuiApplication app(argc, argv.data());
    // Closing our last window is no reason to leave: only the termination path ends the process.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    platform::qt::Application::driveMainQueue(*dispatcher);

    auto& application = platform::qt::Application::shared();
    application.setActivationPolicy(platform::qt::ActivationPolicy::accessory);
    application.installSignalHandlers();
    auto delegate = std::make_shared<AppDelegate>(arguments);
    application.setTerminationHandler([weak = std::weak_ptr<AppDelegate>(delegate)] {
        if (auto self = weak.lock()) self->applicationWillTerminate();
    });
    // Launching runs from the loop, as the platform's did-finish-launching does: a copy that finds another
    // one terminates from there.
    QTimer::singleShot(0, &app, [delegate] { delegate->applicationDidFinishLaunching(); });
    for (const auto& entry : timeline.entries()) {
        const int ms = static_cast<int>(std::lround(entry.at * 1000));
        QTimer::singleShot(ms, &app, [world, entry] { platform::ScenarioTimeline::apply(*world, entry); });
    }

    int status = app.exec();
    application.setTerminationHandler(nullptr);
    if (const auto& failure = delegate->launchFailure()) {
        err << *failure << '\n';
        status = 1;
    }
    delegate.reset();
    // The strip's windows go while the Qt application still exists.
    platform::qt::SimulatedMenuBar::reset();
    world->setIOMode(platform::IOMode::deterministic);
    if (recorder) {
        recorder->finish();
        for (const auto& failure : recorder->failures())
            err << failure << '\n';
    }
    // An installed update starts the program again, now that the settings are written and the lock is free.
    relaunchIfRequested(arguments);
    dispatcher->setMainWakeHandler(nullptr);
    return status;
}

} // namespace

int runBrevaly(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (std::find(arguments.begin(), arguments.end(), "--diagnose") != arguments.end()) {
        try {
            platform::World::install(platform::World::loadDefault());
        } catch (const platform::ScenarioError& e) {
            err << e.what() << '\n';
            return 1;
        }
        errno = 0;
        writeDiagnosticReport(out);
        if (!out) {
            // A report that did not reach its reader must not look like one that did.
            err << "Brevaly：诊断报告未能写到标准输出" << writeFailureReason(errno) << "。\n";
            return 1;
        }
        return 0;
    }
    return runApplication(arguments, err);
}

} // namespace shell
