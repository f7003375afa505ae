// The bridges of the panel's banners, scene menu and pages without views: the automation row's texts, the
// scene menu's rows and what a row's value does, a detail page's switch that calls nothing for the value in
// force, and the effects page's offline flag that notifies only when it changes.
#include "panel_pages_scene.h"

#include <QSignalSpy>

namespace {

class PanelPagesBridgeTest : public paneltest::PagesTest {};

TEST_F(PanelPagesBridgeTest, TheAutomationRowShowsTheCallWhileActiveAndTheNotice) {
    start();
    struct Case {
        CallDuckingState call;
        std::optional<std::string> notice;
        bool showsCall;
        const char* text;
        const char* button;
    };
    const Case cases[] = {
        {{true, false, 1.0}, std::nullopt, true, "通话降音中", "暂停"},
        {{true, true, 1.0}, std::string("已应用场景 · 工作"), true, "通话降音已暂停", "恢复"},
        {{false, true, 1.0}, std::string("已应用场景 · 工作"), false, "通话降音中", "暂停"},
        {{}, std::nullopt, false, "通话降音中", "暂停"},
    };
    for (const Case& c : cases) {
        model->callState = c.call;
        model->transientNotice = c.notice;
        const ui::AutomationStatusState s = ui::AutomationStatusState::of(*model);
        EXPECT_EQ(s.showsCall, c.showsCall);
        EXPECT_EQ(s.callText(), c.text);
        EXPECT_EQ(s.callButtonTitle(), c.button);
        EXPECT_EQ(s.notice, c.notice);
    }
}

TEST_F(PanelPagesBridgeTest, SceneMenuRowsAndWhatTheirValuesDo) {
    start();
    model->saveScene("工作", std::nullopt);
    const std::string id = model->preferences->advanced->scenes.front().id;
    showBanners();
    model->applyingSceneID = std::string("elsewhere");
    settle();
    const QVariantList rows = scenes->items();
    ASSERT_EQ(rows.size(), 5);
    const auto field = [&](int row, const char* name) { return rows[row].toMap().value(name); };
    EXPECT_EQ(field(0, "value").toString(), "stop");
    EXPECT_EQ(field(1, "kind").toString(), "divider");
    EXPECT_EQ(field(2, "value").toString(), QString::fromStdString("scene:" + id));
    EXPECT_FALSE(field(2, "enabled").toBool());
    EXPECT_EQ(field(3, "kind").toString(), "divider");
    EXPECT_EQ(field(4, "value").toString(), "manage");

    // A scene's value while another one is being applied, as its disabled row: nothing.
    EXPECT_FALSE(scenes->choose(field(2, "value")));
    EXPECT_EQ(model->applyingSceneID.get(), std::optional<std::string>("elsewhere"));
    EXPECT_TRUE(scenes->choose(field(4, "value"))) << "the view opens the scenes page";
    EXPECT_FALSE(scenes->choose(field(0, "value")));
    EXPECT_FALSE(model->applyingSceneID.get());
    EXPECT_FALSE(scenes->choose(field(0, "value"))) << "nothing to stop";
    EXPECT_FALSE(scenes->choose(field(2, "value")));
    EXPECT_EQ(model->activeSceneID.get(), std::optional<std::string>(id)) << "applied at once";
}

TEST_F(PanelPagesBridgeTest, TheFallbackSwitchCallsNothingForTheValueInForce) {
    start();
    std::size_t engineRequests = 0;
    model->onEngineRequest = [&](const AudioEngine::Request&) { ++engineRequests; };
    ui::AppDetailBridge page(*model, modeltest::kMusic);
    page.setFallback(false);
    EXPECT_EQ(engineRequests, 0u);
    EXPECT_FALSE(model->preferences->apps.count(modeltest::kMusic)) << "nothing stored";
    page.setFallback(true);
    EXPECT_EQ(model->level(modeltest::kMusic).followSystemWhenOffline, std::optional<bool>(true));
    EXPECT_GT(engineRequests, 0u);
}

TEST_F(PanelPagesBridgeTest, TheEffectsPageNotifiesOnlyWhenItsDeviceComesOrGoes) {
    start();
    ui::OutputEffectsBridge page(*model, "audio:USB-Headset");
    QSignalSpy offline(&page, &ui::OutputEffectsBridge::offlineChanged);
    EXPECT_FALSE(page.offline());
    model->setAppVolume(modeltest::kMusic, 0.3f); // the settings change, the device does not
    settle();
    EXPECT_EQ(offline.count(), 0);
    const AudioObjectID headset = world->deviceWithUID("USB-Headset");
    ASSERT_TRUE(world->removeDevice(headset));
    model->refresh(false);
    settle();
    EXPECT_TRUE(page.offline());
    EXPECT_EQ(offline.count(), 1);
}

} // namespace
