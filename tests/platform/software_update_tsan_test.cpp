// The automatic-check switch changed on another thread reaches the driver's published value on the main
// thread only (ThreadSanitizer sees any write from the worker).
#include "platform/bundle_info.h"
#include "platform/dispatch.h"
#include "platform/real_dispatcher.h"
#include "platform/sim/sim_software_update.h"
#include "support/temporary_folder.h"
#include "ui/updates/app_updater.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(SoftwareUpdateThreads, ASwitchChangedOnAWorkerIsPublishedOnTheMainThread) {
    support::TemporaryFolder folder{"update-tsan"};
    ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    platform::SimUpdateFeed feed;
    feed.stepDelay = 0.01;
    platform::SimUpdateFeed::install(feed);
    auto dispatcher = std::make_shared<platform::RealDispatcher>();
    auto previous = platform::exchangeDispatcher(dispatcher);
    {
        ui::AppUpdater updater(false, "0.1.0");
        int published = 0;
        updater.addObserver([&] { ++published; }); // main thread only: a plain counter
        updater.start("com.local.Olvent");
        ASSERT_TRUE(updater.automaticChecks());
        const int before = published;
        std::thread worker([&] { updater.engine()->setAutomaticallyChecksForUpdates(false); });
        worker.join();
        EXPECT_TRUE(dispatcher->runMainUntil([&] { return !updater.automaticChecks(); }, 10));
        EXPECT_GT(published, before);
        // Let the check at start and the state write finish before the updater goes.
        dispatcher->runMainUntil([] { return false; }, 0.1);
    }
    dispatcher->shutdown();
    platform::exchangeDispatcher(previous);
    platform::SimUpdateFeed::install(std::nullopt);
    ::unsetenv("XDG_DATA_HOME");
}

} // namespace
