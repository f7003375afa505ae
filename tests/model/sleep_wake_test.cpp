// Sleep and wake through the workspace's notifications.
#include "model_fixture.h"

namespace {

using modeltest::bookmark;
using modeltest::kMusic;
using modeltest::ModelTest;

TEST_F(ModelTest, SleepDropsPendingWorkStopsEverySessionAndRefreshesNothingUntilWake) {
    Preferences stored;
    stored.apps[kMusic].volume = 0.3f;
    writeSettings(stored);
    // The settings are written first because the model makes its session from them: the stored
    // volume of 0.3 for kMusic gives the one live session checked below.
    AppModel& m = start();
    pump();
    ASSERT_EQ(fakes.liveCount(), 1u);

    // Pending work is planted by hand, so the checks after sleep can't pass on values that were
    // empty from the start.
    m.sceneToApply = PendingScene{AudioScene{}, time.wallClock() + 28};
    m.applyingSceneID = std::string("scene-1");
    PendingSelection selection;
    selection.token = "token";
    selection.bookmark = bookmark("BT-Headset", true, true);
    m.pending[false] = selection;
    m.connectionLabels.edit()["false:audio:BT-Headset"] = "正在连接…";
    m.lastProtectedPlaybackAt = 12.0;
    m.outputVolumeRestore = RunningOutputVolumeRestore{};
    m.deviceVolumeState.selected[true] = {"audio:BuiltInMicrophone", m.inputID};

    desktop->post(platform::workspace::Notification::willSleep);
    pump();
    EXPECT_TRUE(m.sleeping);
    EXPECT_FALSE(m.sceneToApply);
    EXPECT_FALSE(m.applyingSceneID->has_value());
    EXPECT_TRUE(m.pending.empty());
    EXPECT_TRUE(m.connectionLabels->empty());
    EXPECT_FALSE(m.lastProtectedPlaybackAt);
    EXPECT_FALSE(m.outputVolumeRestore);
    EXPECT_TRUE(m.deviceVolumeState.selected.empty());
    EXPECT_EQ(fakes.liveCount(), 0u);

    // Counted once sleep has settled, so requests made by the start or by going to sleep are left
    // out of the comparison.
    const std::size_t sent = requests.size();
    const auto devicesBefore = m.devices.get();
    // The new device has to stay unseen through the ticks and then appear at wake, where the list
    // grows by one.
    world->addDevice(support::outputDevice("Display"));
    advance(6);
    EXPECT_EQ(requests.size(), sent) << "timer ticks refresh nothing while asleep";
    EXPECT_EQ(m.devices.get(), devicesBefore);

    desktop->post(platform::workspace::Notification::didWake);
    pump();
    EXPECT_FALSE(m.sleeping);
    EXPECT_EQ(requests.size(), sent + 1) << "wake refreshes once, at once";
    EXPECT_EQ(m.devices->size(), devicesBefore.size() + 1);
    EXPECT_EQ(fakes.liveCount(), 1u) << "the sessions are rebuilt";
}

TEST_F(ModelTest, AFailedSessionIsRetriedAtWake) {
    Preferences stored;
    stored.apps[kMusic].volume = 0.3f;
    writeSettings(stored);
    // Set before start(), since the first attempt is made while the model starts. The fault is
    // used up by that attempt, so the retry succeeds.
    fakes.failNext(kMusic, AudioFailure("输出设备尚未准备就绪。", true));
    AppModel& m = start();
    pump();
    ASSERT_EQ(fakes.attempts(kMusic).size(), 1u);
    // The test doesn't advance the clock after the failure, so the second attempt comes from the
    // wake and not from the scheduled retry.
    m.willSleep();
    m.didWake();
    pump();
    EXPECT_EQ(fakes.attempts(kMusic).size(), 2u) << "retried at once, before the 2 s schedule";
    EXPECT_EQ(fakes.liveCount(), 1u);
}

} // namespace
