// The model on the program's real dispatcher with real tap sessions on a live world: the timer, the engine
// queue, the I/O threads, and sleep, wake and hot-key presses posted from another thread, all while
// ThreadSanitizer watches.
#include "model/app_model.h"
#include "model_fixture.h"
#include "platform/real_dispatcher.h"

#include <thread>

namespace {

using modeltest::InstalledDesktop;
using modeltest::kMusic;

constexpr double kHangGuardSeconds = 60;

class ModelLive : public ::testing::Test {
  protected:
    ModelLive() {
        Preferences stored;
        stored.apps[kMusic].volume = 0.3f;
        PreferencesStore(folder.path() / "settings.json").save(stored);
        world->setIOMode(platform::IOMode::live);
    }
    ~ModelLive() override {
        model.reset();
        world->setIOMode(platform::IOMode::deterministic);
        platform::exchangeDispatcher(previous);
        dispatcher->shutdown();
    }
    bool active() const {
        auto it = model->statuses->find(kMusic);
        return it != model->statuses->end() && it->second.active;
    }

    std::shared_ptr<platform::RealDispatcher> dispatcher = std::make_shared<platform::RealDispatcher>();
    std::shared_ptr<platform::Dispatcher> previous = platform::exchangeDispatcher(dispatcher);
    support::InstalledWorld world{modeltest::modelWorld()};
    InstalledDesktop desktop;
    support::TemporaryFolder folder{"model-live"};
    std::unique_ptr<AppModel> model;
};

TEST_F(ModelLive, RefreshesSleepWakeAndPressesWhileRendering) {
    model =
        std::make_unique<AppModel>(true, std::make_shared<PreferencesStore>(folder.path() / "settings.json"));
    std::size_t notifications = 0;
    model->addObserver([&](const std::vector<ModelField>&) { ++notifications; });
    ASSERT_TRUE(dispatcher->runMainUntil([&] { return active(); }, kHangGuardSeconds));

    std::thread other([&] {
        desktop->press(46, Shortcut::command | Shortcut::option); // the panel's shortcut
        desktop->post(platform::workspace::Notification::willSleep);
        desktop->post(platform::workspace::Notification::didWake);
    });
    other.join();
    const double start = dispatcher->uptime();
    // Two timer ticks after the wake, rendering meanwhile.
    ASSERT_TRUE(dispatcher->runMainUntil([&] { return dispatcher->uptime() - start > 3.2 && active(); },
                                         kHangGuardSeconds));
    EXPECT_FALSE(model->sleeping);
    EXPECT_GT(notifications, 0u);
    model->shutdown();
    EXPECT_TRUE(support::nothingLeft(*world));
}

} // namespace
