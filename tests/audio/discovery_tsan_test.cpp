// The installed-application index under concurrent first use: it is built once, and every thread sees it.
#include "audio/application_identity.h"
#include "platform/applications.h"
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

} // namespace
