// A shell test around the application delegate: the built-in world, the simulated desktop, its own folders
// and defaults, virtual time. launch() starts the delegate as the process does; stop() ends it and drops the
// strip, the termination state and the activation, so the next test starts from a fresh process's state.
#pragma once

#include "platform/qt/application.h"
#include "platform/qt/status_bar.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_desktop.h"
#include "shell/app_delegate.h"
#include "shell/shell_services.h"
#include "support/installed_world.h"
#include "support/look_state.h"
#include "support/qt_shell_environment.h"
#include "support/qt_test_support.h"
#include "support/virtual_time.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shelltest {

class DelegateFixture : public support::QtTest {
  protected:
    explicit DelegateFixture(const std::string& name) : env(name) {}

    void SetUp() override {
        QtTest::SetUp();
        platform::qt::Application::shared().resignActive();
        platform::qt::Application::shared().resetTermination();
        shell::AppUpdater::shared().reset();
        previousDesktop_ = platform::SimDesktop::install(desktop);
    }

    void TearDown() override {
        stop();
        platform::SimDesktop::install(previousDesktop_);
        shell::AppUpdater::shared().reset();
        QtTest::TearDown();
    }

    // Ends a running delegate first; the application's termination reaches the delegate as in the process.
    shell::AppDelegate& launch(std::vector<std::string> arguments = {}) {
        stop();
        delegate = std::make_shared<shell::AppDelegate>(std::move(arguments));
        platform::qt::Application::shared().setTerminationHandler(
            [weak = std::weak_ptr<shell::AppDelegate>(delegate)] {
                if (auto self = weak.lock()) self->applicationWillTerminate();
            });
        delegate->applicationDidFinishLaunching();
        support::settle(time);
        return *delegate;
    }

    // Also after a test ended the delegate itself: what it left in the process goes either way.
    void stop() {
        if (delegate) {
            delegate->applicationWillTerminate();
            // Let a pending first show run while the strip still exists.
            time.advance(1.0);
            support::settle(time);
            delegate.reset();
        }
        platform::qt::SimulatedMenuBar::reset();
        platform::qt::Application::shared().setTerminationHandler(nullptr);
        platform::qt::Application::shared().resetTermination();
        platform::qt::Application::shared().resignActive();
        support::settle(time);
    }

    platform::qt::StatusButton& button() const { return delegate->statusItem->button(); }

    support::VirtualTime time;
    support::InstalledWorld world{platform::defaultScenarioText()};
    std::shared_ptr<platform::SimDesktop> desktop = std::make_shared<platform::SimDesktop>();
    support::ShellEnvironment env;
    std::shared_ptr<shell::AppDelegate> delegate;

  private:
    std::shared_ptr<platform::SimDesktop> previousDesktop_;
};

// The delegate launched as after an earlier launch (no first-run panel), from the look's fresh state, which
// is put back afterwards too.
class LaunchedDelegateFixture : public DelegateFixture {
  protected:
    using DelegateFixture::DelegateFixture;

    void SetUp() override {
        DelegateFixture::SetUp();
        support::resetLook();
        env.writeDefaults({{"hasLaunched", true}});
        launch();
    }

    void TearDown() override {
        DelegateFixture::TearDown();
        support::resetLook();
    }
};

} // namespace shelltest
