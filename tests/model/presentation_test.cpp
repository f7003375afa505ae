// The mixer's presentation of an engine status, and the equaliser window's title and single controller.
#include "model/app_audio_presentation.h"
#include "model_fixture.h"

namespace {

using modeltest::ModelTest;
using Phase = AppAudioPresentation::Phase;

TEST(AppAudioPresentation, TheFirstRuleThatAppliesDecides) {
    const AppAudioStatus active{true, "独立音量", std::nullopt, false, "指定输出离线"};
    // Also active and pending, so its case below shows that an error outranks both; its text "x"
    // must not surface.
    const AppAudioStatus failed{true, "x", "无法创建音频处理", true, std::nullopt};
    const AppAudioStatus pending{false, "x", std::nullopt, true, std::nullopt};
    // Carries a warning that is expected to vanish: among these cases a route warning is shown in
    // the active phase alone.
    const AppAudioStatus idle{false, "原始音量", std::nullopt, false, "w"};
    struct Case {
        bool enabled;
        std::optional<AppAudioStatus> status;
        AppAudioPresentation expected;
    };
    // The cases stand in order of precedence: the switch being off hides even a live status, a
    // missing status reads as idle, then error, pending and active decide.
    const Case cases[] = {
        {false, active, {Phase::paused, "处理已暂停 · 设置未生效", std::nullopt, std::nullopt}},
        {true, std::nullopt, {Phase::idle, "原始音量", std::nullopt, std::nullopt}},
        {true, failed, {Phase::error, "处理失败 · 静音及音量设置未生效", "无法创建音频处理", std::nullopt}},
        {true, pending, {Phase::pending, "正在建立处理 · 设置尚未生效", std::nullopt, std::nullopt}},
        {true, active, {Phase::active, "独立音量", std::nullopt, "指定输出离线"}},
        {true, idle, {Phase::idle, "原始音量", std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppAudioPresentation::make(c.enabled, c.status), c.expected) << c.expected.message;
}

TEST_F(ModelTest, TheEqualiserWindowIsTitledByTheOutputBookmark) {
    AppModel& m = start(false);
    DeviceBookmark speakers = modeltest::bookmark("BuiltInSpeakers", true, true);
    // The alias is what the title shows for this bookmark; an id without a bookmark falls back to
    // a generic name.
    speakers.alias = "书桌音箱";
    m.preferences.edit().deviceList = DeviceListPreferences{{speakers}, std::nullopt};
    EXPECT_EQ(EqualizerWindowController::title(m, "audio:BuiltInSpeakers"), "书桌音箱 · 均衡器");
    EXPECT_EQ(EqualizerWindowController::title(m, "audio:Gone"), "输出设备 · 均衡器");
}

TEST_F(ModelTest, AThrowingMainQueueTaskShowsItsErrorAndTheModelRunsOn) {
    AppModel& m = start();
    int calls = 0;
    m.onEngineRequest = [&](const AudioEngine::Request&) {
        // Only the first request throws. The error is caught and shown with a prefix, and since
        // the timer fires again at 3.0 s, the second call proves that one failed task does not end
        // the cycle.
        if (++calls == 1) throw std::runtime_error("测试故障");
    };
    advance(1.5); // the timer's refresh throws inside reconcile
    ASSERT_TRUE(m.errorMessage->has_value());
    EXPECT_EQ(*m.errorMessage.get(), "操作失败：测试故障");
    advance(1.5);
    EXPECT_EQ(calls, 2) << "the timer keeps running";
}

} // namespace
