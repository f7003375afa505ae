// The main panel's bridge without its view: a page change reaches QML on the next Qt turn with a fresh
// bridge of the page's own; the height goes to the shell once per turn with the last values, when it
// changed or the panel was shown again, within the limit as it is at that moment; a turn that changes
// nothing notifies nothing; the settings entries are named by their titles.
#include "look_fixture.h"
#include "ui/panel/main_panel_bridge.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <vector>

namespace {

using ui::DeviceSettingsTab;
using ui::SettingsSection;

// Stands in for the shell: the bridge's three handlers write to plain members, so a test can read
// which heights and settings requests went out, in what order, and can change `limit` between
// turns.
class PanelMainBridgeTest : public looktest::LookTest {
  protected:
    void SetUp() override {
        LookTest::SetUp();
        start();
        bridge = std::make_unique<ui::MainPanelBridge>(*model);
        bridge->resizeHandler = [this](double h) { resized.push_back(h); };
        // Passed as a function and not as a number, so the bridge can ask for the limit whenever
        // it needs it.
        bridge->heightLimit = [this] { return limit; };
        bridge->openSettingsHandler = [this](SettingsSection s, DeviceSettingsTab t) {
            opened.push_back({s, t});
        };
    }
    void TearDown() override {
        // The bridge is built on the model, so it goes before the base fixture takes down what it
        // stands on.
        bridge.reset();
        LookTest::TearDown();
    }
    void turn() { QCoreApplication::processEvents(); }

    std::unique_ptr<ui::MainPanelBridge> bridge;
    std::vector<double> resized;
    double limit = 500;
    std::vector<std::pair<SettingsSection, DeviceSettingsTab>> opened;
};

TEST_F(PanelMainBridgeTest, APageOpensOnTheNextTurnWithABridgeOfItsOwn) {
    QSignalSpy pages(bridge.get(), &ui::MainPanelBridge::pageChanged);
    bridge->openApp(modeltest::kMusic);
    EXPECT_EQ(bridge->page(), "mixer") << "not inside the handler that asked";
    turn();
    EXPECT_EQ(bridge->page(), "app");
    EXPECT_EQ(bridge->pageID(), modeltest::kMusic);
    EXPECT_EQ(pages.size(), 1);
    // Watches the page's bridge without owning it, so the test can tell when it is really deleted.
    QPointer<ui::AppDetailBridge> detail = bridge->appDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->appID(), modeltest::kMusic);
    EXPECT_EQ(bridge->effects(), nullptr);

    // The return value says whether the key was used: true when a page was closed, false on the
    // mixer, where the window may handle it.
    EXPECT_TRUE(bridge->escape());
    turn();
    EXPECT_EQ(bridge->page(), "mixer");
    EXPECT_EQ(bridge->appDetail(), nullptr);
    // processEvents() called like this does not carry out deleteLater() requests, so they are
    // delivered explicitly. Until then, the old bridge may still be alive although appDetail() is
    // already null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(detail) << "the page's bridge goes after its views";
    EXPECT_EQ(bridge->takeRowToReveal(), modeltest::kMusic);
    EXPECT_EQ(bridge->takeRowToReveal(), "") << "once";
    EXPECT_FALSE(bridge->escape()) << "Esc on the mixer is the window's";

    bridge->openEffects("audio:BuiltInSpeakers");
    turn();
    ASSERT_NE(bridge->effects(), nullptr);
    EXPECT_EQ(bridge->effects()->deviceID(), "audio:BuiltInSpeakers");
    EXPECT_EQ(bridge->title().toStdString(), "MacBook Pro 扬声器");
}

TEST_F(PanelMainBridgeTest, TheHeightGoesOncePerTurnWithTheLastValuesWithinTheLimitOfThatMoment) {
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<double> expected; // reported after the turn
    };
    // The steps run on one bridge and their order matters: "the same height again" is silent only
    // because 263 was sent before it.
    const std::vector<Step> steps = {
        {"the limit before both are measured", [this] { bridge->appeared(); }, {500}},
        {"intermediate values, then the last",
         [this] {
             // This sum, 140, must never reach the shell. The next report replaces it within the
             // same turn: 52.3 + 210.1 = 262.4, which is sent rounded up as 263.
             bridge->reportHeights(40, 100);
             bridge->reportHeights(52.3, 210.1);
         },
         {263}},
        {"the same height again", [this] { bridge->reportHeights(52.3, 210.1); }, {}},
        {"shown again: the same height once more", [this] { bridge->appeared(); }, {263}},
        {"taller than the limit", [this] { bridge->reportHeights(52, 900); }, {500}},
        {"the limit read at the measurement",
         [this] {
             // The limit drops before the report, and 52 + 901 = 953 is cut to the new 300, not to
             // the 500 used one step earlier.
             limit = 300;
             bridge->reportHeights(52, 901);
         },
         {300}},
        {"a measurement that is no number", [this] { bridge->reportHeights(52, std::nan("")); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Emptied for each step, so that the comparison below also catches an extra report and not
        // just a wrong height.
        resized.clear();
        step.act();
        EXPECT_TRUE(resized.empty()) << "not inside the report";
        turn();
        EXPECT_EQ(resized, step.expected);
    }
}

TEST_F(PanelMainBridgeTest, ATurnThatChangesNothingNotifiesNothing) {
    QSignalSpy turns(bridge.get(), &ui::MainPanelBridge::turnApplied);
    model->setAppVolume(modeltest::kMusic, 0.4f); // preferences change; the header's values do not
    // Runs the model's waiting work first; applyNow() then brings the bridge up to date without a
    // Qt turn, so a count of zero isn't merely a turn that has yet to come.
    time.pump();
    bridge->applyNow();
    EXPECT_EQ(turns.size(), 0);

    model->errorMessage = std::string("失败");
    time.pump();
    bridge->applyNow();
    EXPECT_EQ(turns.size(), 1);
    EXPECT_EQ(bridge->errorMessage(), "失败");
    bridge->closeError();
    // Closing the message clears it in the model, not just in the bridge, so the next turn can't
    // bring it back.
    EXPECT_FALSE(model->errorMessage.get());
}

TEST_F(PanelMainBridgeTest, TheSettingsEntriesAreNamedByTheirTitles) {
    bridge->openSettings("通用", "显示的设备");
    bridge->openSettings("设备", "多输出");
    // The next two calls warn on purpose, and the fixture would otherwise count their warnings as
    // failures.
    failOnQtWarnings = false;
    // "Devices" is no section title, and the call after it pairs a valid section with an empty tab
    // title. Both are refused whole, so neither may add an entry to `opened`.
    bridge->openSettings("Devices", "多输出");
    bridge->openSettings("设备", "");
    EXPECT_EQ(support::qtWarnings().size(), 2u) << "refused with a warning";
    support::clearQtWarnings();
    EXPECT_EQ(opened, (std::vector<std::pair<SettingsSection, DeviceSettingsTab>>{
                          {SettingsSection::general, DeviceSettingsTab::favorites},
                          {SettingsSection::devices, DeviceSettingsTab::multi}}));
}

} // namespace
