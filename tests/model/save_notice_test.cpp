// The debounced save, the write at shutdown, a failing write, transient notices and the processing switch.
#include "model_fixture.h"
#include "platform/files.h"

#include <filesystem>

namespace {

using modeltest::kMusic;
using modeltest::ModelTest;

class SaveTest : public ModelTest {
  protected:
    // The settings on disk, or none.
    std::optional<Preferences> onDisk() const {
        // A missing file gives an empty result, so a test can tell "nothing written" from a file
        // that holds defaults.
        if (!platform::fileExists(settingsFile())) return std::nullopt;
        return PreferencesStore::decode(platform::readFile(settingsFile()));
    }
    // save() only starts the debounce here; the value reaches the disk once 0.35 s have passed
    // without another save, or at shutdown.
    void change(AppModel& m, float volume) {
        m.preferences.edit().apps[kMusic].volume = volume;
        m.save();
    }
};

// The volumes run from 0.1 to 1.0, so the value on disk tells which change was written. If the
// first save were not cancelled, it would write at 0.35 s, which is 0.08 s after the last change
// and inside the checking loop.
TEST_F(SaveTest, TenChangesWithinAFewTenthsGiveOneWriteAfterTheLast) {
    AppModel& m = start();
    ASSERT_FALSE(onDisk()) << "loading fresh settings writes nothing";
    for (int i = 1; i <= 10; ++i) {
        change(m, float(i) / 10);
        if (i < 10) advance(0.03);
    }
    // The last change was at 0.27 s; every earlier write was cancelled.
    for (int step = 0; step < 34; ++step) {
        advance(0.01);
        ASSERT_FALSE(onDisk()) << "written " << (step + 1) * 0.01 << " s after the last change";
    }
    advance(0.01 + 1e-9); // the steps' float sum falls just short of 0.35
    ASSERT_TRUE(onDisk());
    EXPECT_FLOAT_EQ(onDisk()->apps.at(kMusic).volume, 1.0f);
    // Nothing further is scheduled: delete the file and it stays gone.
    std::filesystem::remove(settingsFile());
    // Far longer than the debounce, so a second scheduled write would have put the file back.
    advance(2);
    EXPECT_FALSE(onDisk());
}

TEST_F(SaveTest, ShutdownWritesOnceAtOnceAndStopsTheTimer) {
    AppModel& m = start();
    change(m, 0.4f);
    // No time has passed since the change, so its save is still waiting when shutdown begins.
    m.shutdown();
    ASSERT_TRUE(onDisk()) << "written synchronously";
    EXPECT_FLOAT_EQ(onDisk()->apps.at(kMusic).volume, 0.4f);
    EXPECT_FALSE(m.timer);
    EXPECT_FALSE(m.automationMonitor);
    EXPECT_EQ(desktop->observerCount(), 0u);
    std::filesystem::remove(settingsFile());
    const std::size_t sent = requests.size();
    advance(5);
    EXPECT_FALSE(onDisk()) << "the cancelled debounced save never runs";
    EXPECT_EQ(requests.size(), sent) << "no refresh after shutdown";
    EXPECT_EQ(fakes.liveCount(), 0u);
}

TEST_F(SaveTest, AFailingWriteShowsItsMessageAndALaterSaveWritesTheWholeDocument) {
    AppModel& m = start();
    // A folder where the settings file should be makes the write fail.
    platform::createDirectories(settingsFile());
    change(m, 0.4f);
    advance(0.35);
    ASSERT_TRUE(m.errorMessage->has_value());
    EXPECT_TRUE(m.errorMessage.get()->starts_with("保存设置失败：")) << *m.errorMessage.get();

    // Removes the empty folder, which clears the way for the next write.
    std::filesystem::remove(settingsFile());
    // Only another field changes here. The volume of 0.4 from the failed save must come along,
    // because the whole document is compared below.
    m.preferences.edit().rememberDevices = false;
    m.save();
    advance(0.35);
    ASSERT_TRUE(onDisk());
    // The store leaves the remembered volumes out while remembering devices is off.
    Preferences expected = m.preferences.get();
    expected.deviceVolumes.clear();
    EXPECT_EQ(*onDisk(), expected);
}

TEST_F(SaveTest, ANonFiniteValueNeverReachesTheFile) {
    AppModel& m = start();
    m.preferences.edit().apps[kMusic].volume = std::numeric_limits<float>::quiet_NaN();
    AdvancedPreferences advanced;
    advanced.multiOutput.levels["audio:X"] = -std::numeric_limits<float>::infinity();
    m.preferences.edit().advanced = advanced;
    m.save();
    advance(0.35);
    // The streamed text is evaluated only when the check fails, so an empty message is not
    // dereferenced on success.
    EXPECT_FALSE(m.errorMessage->has_value()) << *m.errorMessage.get();
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->apps.at(kMusic).volume, 1.0f) << "NaN counts as full volume, as the engine plays it";
    EXPECT_EQ(onDisk()->advanced->multiOutput.levels.at("audio:X"), 0.0f);
    // NaN is unequal to itself, so this comparison would fail if the model had kept the raw value.
    EXPECT_EQ(*onDisk(), m.preferences.get()) << "the model holds what the file holds";
}

TEST_F(ModelTest, ASecondNoticeStaysForItsOwnThreeSeconds) {
    AppModel& m = start();
    m.showTransientNotice("已应用场景 · 工作");
    EXPECT_EQ(m.transientNotice.get(), "已应用场景 · 工作");
    advance(2);
    // Shown at t = 2, so it is due to go at t = 5, while the first notice's expiry falls at t = 3,
    // right before the next check.
    m.showTransientNotice("已应用场景 · 游戏");
    advance(1);
    EXPECT_EQ(m.transientNotice.get(), "已应用场景 · 游戏") << "the first notice's expiry leaves the second";
    advance(1.99);
    EXPECT_EQ(m.transientNotice.get(), "已应用场景 · 游戏");
    advance(0.01);
    EXPECT_FALSE(m.transientNotice->has_value()) << "gone at t = 5";
}

TEST_F(ModelTest, SwitchingProcessingOffDropsTheSoloSavesAndReconciles) {
    AppModel& m = start();
    m.soloAppID = std::string(kMusic);
    const std::size_t sent = requests.size();
    m.setProcessing(false);
    EXPECT_FALSE(m.preferences->processingEnabled);
    EXPECT_FALSE(m.soloAppID->has_value());
    // Exactly one request: ending the solo and switching processing off must not each send their
    // own.
    ASSERT_EQ(requests.size(), sent + 1);
    EXPECT_FALSE(requests.back().enabled);
    advance(0.35);
    EXPECT_FALSE(PreferencesStore::decode(platform::readFile(settingsFile())).processingEnabled);
}

} // namespace
