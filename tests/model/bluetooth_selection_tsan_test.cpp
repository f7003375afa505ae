// A Bluetooth selection on the program's real dispatcher: the scan on the utility queue, the connection on
// the Bluetooth queue with its hop to the main queue, late audio and a late default write on the world's
// side, and the sessions stopped for the switch, while ThreadSanitizer watches.
#include "model/app_model.h"
#include "model_fixture.h"
#include "platform/real_dispatcher.h"

namespace {

using modeltest::InstalledDesktop;
using modeltest::kMusic;

// A ceiling on each wait, not a delay: a wait ends as soon as its condition holds, so the value
// matters only when the selection gets stuck.
constexpr double kHangGuardSeconds = 60;
constexpr const char* kHeadsetOutput = "AC-DE-48-23-45-67:output";

platform::Scenario headsetWorld() {
    platform::Scenario scenario = modeltest::modelWorld();
    platform::BluetoothDeviceSpec headset = modeltest::pairedAirPods();
    headset.connect.after = 0.2;
    headset.connect.audioAfter = 0.3;
    scenario.desktop.bluetooth.devices = {headset};
    return scenario;
}

class BluetoothLive : public ::testing::Test {
  protected:
    BluetoothLive() {
        Preferences stored;
        stored.apps[kMusic].volume = 0.3f;
        PreferencesStore(folder.path() / "settings.json").save(stored);
        world->setIOMode(platform::IOMode::live);
    }
    // The model goes first, while its dispatcher is still installed and the world still runs live.
    // The old dispatcher is put back before this one shuts down, so later teardown does not look
    // up a stopped one.
    ~BluetoothLive() override {
        model.reset();
        world->setIOMode(platform::IOMode::deterministic);
        platform::exchangeDispatcher(previous);
        dispatcher->shutdown();
    }

    // Order matters: `previous` installs the dispatcher made just above it, and both precede the
    // world and the model, which are therefore built with the real queues already current.
    std::shared_ptr<platform::RealDispatcher> dispatcher = std::make_shared<platform::RealDispatcher>();
    std::shared_ptr<platform::Dispatcher> previous = platform::exchangeDispatcher(dispatcher);
    support::InstalledWorld world{headsetWorld()};
    InstalledDesktop desktop;
    support::TemporaryFolder folder{"bluetooth-live"};
    std::unique_ptr<AppModel> model;
};

TEST_F(BluetoothLive, APairedHeadsetBecomesTheDefaultOutput) {
    model =
        std::make_unique<AppModel>(true, std::make_shared<PreferencesStore>(folder.path() / "settings.json"));
    const std::string id = "bluetooth:AC-DE-48-23-45-67";
    auto inCatalog = [&] {
        if (!model->preferences->deviceList) return false;
        for (const DeviceBookmark& b : model->preferences->deviceList->devices)
            if (b.id == id) return true;
        return false;
    };
    ASSERT_TRUE(dispatcher->runMainUntil(inCatalog, kHangGuardSeconds));
    // Set once the headset is listed but before it is chosen, so the lag meets the default-output
    // write that the selection leads to.
    world->setDefaultWriteLag(false, {1, 0.2});
    for (const DeviceBookmark& b : model->preferences->deviceList->devices)
        if (b.id == id) {
            const DeviceBookmark chosen = b;
            model->selectBookmark(chosen, false);
        }
    // Checked before the main queue runs again. It shows that the selection has begun, so the wait
    // below cannot pass on a `pending` that was never filled.
    EXPECT_FALSE(model->pending.empty());
    ASSERT_TRUE(dispatcher->runMainUntil(
        [&] {
            // The UID is looked up on each try because the headset's output device appears only
            // after the connection.
            return model->pending.empty() && model->outputID.get() == world->deviceWithUID(kHeadsetOutput);
        },
        kHangGuardSeconds));
    EXPECT_FALSE(model->deviceConnectionNotice->has_value());
    EXPECT_TRUE(model->connectionLabels->empty());
    EXPECT_EQ(world->defaultDevice(false), world->deviceWithUID(kHeadsetOutput));
    model->shutdown();
    EXPECT_TRUE(support::nothingLeft(*world));
}

} // namespace
