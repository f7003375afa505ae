// The installed-application index under concurrent use: it is built once, every thread sees it, and a rebuild
// leaves the index a lookup holds alone.
#include "audio/application_identity.h"
#include "platform/applications.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"
#include "support/installed_world.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kWorld = R"({"bundles": [
    {"path": "/Applications/A.app", "registered": false, "info": {"CFBundleIdentifier": "com.x.a"}},
    {"path": "/Applications/Tools/B.app", "registered": false, "info": {"CFBundleIdentifier": "com.x.b"}}]})";

TEST(InstalledApplicationsThreads, ConcurrentFirstUsesBuildTheIndexOnce) {
    // Folders one build lists, measured on a world of the same shape.
    std::size_t oneBuild = 0;
    {
        support::InstalledWorld reference(kWorld);
        ApplicationIdentity::installedApplication("com.x.none");
        oneBuild = reference->applications().directoryListings();
    }
    ASSERT_GT(oneBuild, 0u);

    support::InstalledWorld world(kWorld);
    std::atomic<int> found{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            if (ApplicationIdentity::installedApplication("com.x.b") == "/Applications/Tools/B.app") ++found;
        });
    go = true;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(found.load(), 8);
    EXPECT_EQ(world->applications().directoryListings(), oneBuild);
}

// A rebuild for a newly installed world replaces the index: a lookup still holding the one it took before
// reads it undisturbed.
TEST(InstalledApplicationsThreads, AHeldIndexSurvivesARebuild) {
    support::InstalledWorld first(kWorld);
    auto second = platform::World::fromScenario(platform::parseScenario(kWorld, "second"));
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            while (!stop.load()) {
                ApplicationIdentity::InstalledIndex index;
                for (const char* id : {"com.x.a", "com.x.b"})
                    if (!ApplicationIdentity::installedApplication(id, index)) ++wrong;
            }
        });
    for (int i = 0; i < 50; ++i)
        platform::World::install(i % 2 ? first.get() : second);
    platform::World::install(first.get());
    stop = true;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
