// The panel tour of resources/panel_tour.json with its settings file, as `scripts/run` plays it: its timeline
// starts the meeting's microphone and the call card shows; a click on the paired headset's row links it, no
// audio comes, and the connection notice follows.
#include "panel_fixture.h"
#include "platform/sim/scenario_timeline.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kWorld = std::string(BREVALY_SOURCE_DIR) + "/resources/panel_tour.json";
const std::string kSettings = std::string(BREVALY_SOURCE_DIR) + "/resources/panel_tour_settings.json";

class PanelTourTest : public shelltest::PanelFixture {
  protected:
    PanelTourTest() : PanelFixture("panel-tour") {}

    void SetUp() override {
        env.writeSettings(support::ShellEnvironment::read(kSettings));
        PanelFixture::SetUp();
        delegate->model->togglePanel();
        settle();
        ASSERT_TRUE(delegate->panel->isVisible());
    }

    // Virtual time from the launch on, with each timeline entry applied when its time comes.
    void playUntil(double seconds) {
        for (const platform::TimelineEntry& entry : timeline.entries()) {
            if (entry.at <= played_ || entry.at > seconds) continue;
            advance(entry.at - played_);
            platform::ScenarioTimeline::apply(*tour, entry);
        }
        advance(seconds - played_);
    }
    void advance(double seconds) {
        // In steps, so the refresh cycle and the connection's retries run as they would.
        for (double left = seconds; left > 0; left -= 0.5) {
            time.advance(std::min(0.5, left));
            support::settle(time);
        }
        played_ += seconds;
        settle();
    }
    QString text(QQuickItem* target) { return target ? target->property("text").toString() : QString(); }

    // Installed over the fixture's built-in world before the launch, as BREVALY_AUDIO_WORLD does.
    support::InstalledWorld tour{platform::loadScenarioFile(kWorld)};
    platform::ScenarioTimeline timeline = platform::ScenarioTimeline::fromFile(kWorld, *tour);

    double played_ = 0; // virtual seconds since the launch
};

TEST_F(PanelTourTest, TheMeetingShowsTheCallCardAndTheHeadsetEndsInTheConnectionNotice) {
    ASSERT_FALSE(timeline.entries().empty());
    playUntil(3);
    EXPECT_FALSE(delegate->model->callState->active) << "no call before the meeting takes the microphone";
    EXPECT_FALSE(item("callCard")->isVisible());

    playUntil(timeline.entries().back().at + 2);
    ASSERT_TRUE(delegate->model->callState->active);
    EXPECT_TRUE(item("callCard")->isVisible());
    EXPECT_EQ(text(item("callText")), "通话降音中");
    EXPECT_EQ(text(item("callButton")), "暂停");

    const QString row = "sectionRow-bluetooth:AC-DE-48-23-45-67";
    ASSERT_NE(support::findItem(root(), row), nullptr) << "the settings show the paired headset's row";
    EXPECT_FALSE(item("deviceConnectionNotice")->isVisible());
    click(item("rowButton", item(row)));
    ASSERT_TRUE(delegate->model->pending.contains(false));
    // The link comes up after its virtual delay on the connection's own queue.
    const auto linked = [&] {
        const auto it = delegate->model->pending.find(false);
        return it != delegate->model->pending.end() && it->second.waitingForAudio;
    };
    const double clicked = played_;
    support::processQtEventsUntil(
        [&] {
            if (played_ < clicked + 10) advance(0.1);
            return linked();
        },
        20);
    ASSERT_TRUE(linked()) << "the headset links";
    playUntil(clicked + 26);
    ASSERT_TRUE(delegate->model->deviceConnectionNotice->has_value());
    QQuickItem* notice = item("deviceConnectionNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(text(item("noticeTitle", notice)), "Lin的AirPods Pro 的音频尚未就绪");
    EXPECT_TRUE(
        text(item("noticeMessage", notice)).startsWith("蓝牙已连接，但 Mac 尚未提供可用的音频输出通道。"))
        << text(item("noticeMessage", notice)).toStdString();
    EXPECT_TRUE(item("callCard")->isVisible()) << "the call goes on under the notice";
}

} // namespace
