// The inert model: every field at its initial value, nothing loaded or started.
#include "model/app_model.h"
#include "platform/files.h"
#include "platform/sim/sim_desktop.h"
#include "support/temporary_folder.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>

namespace {

// The member initialisers install a new simulated desktop and keep the one they displaced; the
// destructor puts that one back. The handler and observer counts read in the test therefore belong
// to this model alone, and a later test does not inherit the desktop.
class InertModelTest : public support::VirtualTimeTest {
  protected:
    support::TemporaryFolder folder{"inert-model"};
    std::shared_ptr<platform::SimDesktop> desktop = std::make_shared<platform::SimDesktop>();
    // Must stay below `desktop`: members initialise in declaration order, and this one passes it
    // to install.
    std::shared_ptr<platform::SimDesktop> previous = platform::SimDesktop::install(desktop);
    ~InertModelTest() override { platform::SimDesktop::install(previous); }
};

TEST_F(InertModelTest, KeepsEveryInitialValueAndStartsNothing) {
    // The settings file does not exist beforehand, so finding it at the end would mean that
    // construction had saved something.
    auto store = std::make_shared<PreferencesStore>(folder.path() / "settings.json");
    AppModel model(false, store);
    EXPECT_EQ(model.preferences.get(), Preferences{});
    EXPECT_EQ(model.systemVolume.get(), 1.0f);
    EXPECT_EQ(model.outputID.get(), 0u);
    EXPECT_FALSE(model.errorMessage->has_value());
    EXPECT_FALSE(model.timer);
    EXPECT_FALSE(model.automationMonitor);
    EXPECT_EQ(model.lastBluetoothScan, AppModel::distantPast);
    EXPECT_EQ(model.bluetoothQueue->label(), "com.local.Olvent.bluetooth");
    EXPECT_FALSE(model.transientNoticeToken.empty());
    // The hot-key handler is installed even for an inert model.
    EXPECT_EQ(desktop->installedHandlerCount(), 1u);
    EXPECT_EQ(desktop->observerCount(), 0u);
    EXPECT_FALSE(platform::fileExists(folder.path() / "settings.json"));
}

} // namespace
