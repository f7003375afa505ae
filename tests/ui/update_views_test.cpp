// The settings row and the panel badge over a driver on the simulated framework: their texts, a click
// that checks, the switch that the framework keeps, a long status that wraps, a badge that comes and goes.
#include "platform/sim/sim_software_update.h"
#include "support/qt_scene.h"
#include "support/qt_shell_environment.h"
#include "support/qt_test_support.h"
#include "support/update_signing.h"
#include "support/virtual_time.h"
#include "ui/updates/update_screen_state.h"

#include <gtest/gtest.h>

namespace {

using support::findItem;
using ui::AppUpdater;
using ui::UpdateScreenState;

class UpdateViewsTest : public support::QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        env.writeInfo({{"CFBundleShortVersionString", "0.1.0"}, {"BrevalyUpdatePublicKey", key.publicKey()}});
        platform::SimUpdateFeed::Item item;
        item.version = "0.2.0";
        item.size = 1000;
        feed.item = key.signedItem(item);
        feed.stepDelay = 1;
        platform::SimUpdateFeed::install(feed);
    }
    void TearDown() override {
        scene.reset();
        state.reset();
        updater.reset();
        platform::SimUpdateFeed::install(std::nullopt);
        QtTest::TearDown();
    }
    void load(const char* type, QSize size) {
        updater = std::make_unique<AppUpdater>(false);
        state = std::make_unique<UpdateScreenState>(*updater, nullptr);
        scene = std::make_unique<support::QuickScene>(
            QStringLiteral("Brevaly.Updates"), QString::fromUtf8(type),
            QVariantMap{{"updates", QVariant::fromValue(state.get())}}, size);
        scene->show();
    }
    QQuickItem* item(const char* name) const { return findItem(scene->root(), QString::fromUtf8(name)); }
    void settle(double seconds = 0) {
        time.advance(seconds);
        support::processQtEvents();
    }
    void click(QQuickItem* target) {
        scene->click(target, QPointF(target->width() / 2, target->height() / 2));
        settle();
    }

    support::VirtualTime time;
    support::ShellEnvironment env{"update-views"};
    support::UpdateSigningKey key;
    platform::SimUpdateFeed feed;
    std::unique_ptr<AppUpdater> updater;
    std::unique_ptr<UpdateScreenState> state;
    std::unique_ptr<support::QuickScene> scene;
};

TEST_F(UpdateViewsTest, TheRowShowsTheVersionOrTheStatusWrapsItAndChecksOnClick) {
    load("UpdateSettingsView", {420, 200});
    QQuickItem* status = item("updateStatus");
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("当前版本 0.1.0"));
    const double oneLine = status->height();

    click(item("updateCheckButton")); // starts the updater, then checks
    EXPECT_TRUE(updater->hasEngine());
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("正在检查更新…"));
    settle(2);
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("发现新版本 0.2.0"));

    // A failure's long description stays inside the row, above the button.
    updater->showUpdaterError({std::string(200, 'x'), {}}, platform::update::Acknowledgement([] {}));
    updater->showDownloadInitiated(platform::update::Cancellation([] {}));
    updater->showUpdateFound({std::string(120, '9'), "", false}, {0},
                             platform::update::ChoiceReply([](platform::update::UserChoice) {}));
    settle();
    scene->grab(); // a frame lays the row out again
    EXPECT_GT(status->height(), oneLine * 2);
    QQuickItem* button = item("updateCheckButton");
    EXPECT_LE(button->mapToScene({button->width(), 0}).x(), scene->root()->width());
    EXPECT_LE(status->mapToScene({status->width(), 0}).x(), button->mapToScene({0, 0}).x());
}

TEST_F(UpdateViewsTest, TheSwitchWritesTheFrameworksSwitchWhichTheNextStartReadsBack) {
    load("UpdateSettingsView", {420, 200});
    QQuickItem* toggle = item("updateAutomaticChecks");
    EXPECT_TRUE(toggle->property("checked").toBool());
    click(toggle); // before the updater exists: only the published value
    EXPECT_FALSE(toggle->property("checked").toBool());
    updater->start("com.local.Olvent");
    settle();
    EXPECT_TRUE(toggle->property("checked").toBool()); // the framework's own value wins
    click(toggle);
    settle(1);
    EXPECT_FALSE(toggle->property("checked").toBool());

    AppUpdater next(false);
    next.start("com.local.Olvent");
    EXPECT_FALSE(next.automaticChecks());
}

TEST_F(UpdateViewsTest, TheBadgeShowsWhileAnUpdateIsKnownAndItsClickChecks) {
    load("PanelUpdateBadge", {360, 60});
    QQuickItem* badge = scene->root();
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(badge->implicitHeight(), 0);

    updater->start("com.local.Olvent"); // the background check at start finds it
    settle(2);
    ASSERT_TRUE(badge->isVisible());
    EXPECT_GE(badge->implicitHeight(), 30);
    EXPECT_EQ(item("updateBadgeText")->property("text").toString(),
              QStringLiteral("新版本 0.2.0 可用，点击查看"));
    EXPECT_EQ(state->badgeHint(), QStringLiteral("打开 Brevaly 0.2.0 的更新窗口"));
    EXPECT_EQ(state->badgeHelp(), QStringLiteral("查看 Brevaly 0.2.0 更新"));

    // "稍后提醒" leaves it; a click checks: the checking screen, then the found one.
    updater->performAction(1);
    settle(1);
    EXPECT_TRUE(badge->isVisible());
    click(badge);
    EXPECT_EQ(updater->title(), "正在检查更新");
    settle(2);
    EXPECT_EQ(updater->title(), "发现新版本 0.2.0");

    // Skipping clears it at once; a very long version stays on one line.
    updater->performAction(2);
    settle();
    EXPECT_FALSE(badge->isVisible());
    updater->showUpdateFound({std::string(200, '9'), "", false}, {0},
                             platform::update::ChoiceReply([](platform::update::UserChoice) {}));
    settle();
    scene->grab(); // a frame places the label again
    QQuickItem* text = item("updateBadgeText");
    EXPECT_TRUE(badge->isVisible());
    EXPECT_LT(text->height(), 2 * 16);
    EXPECT_LE(text->mapToScene({text->width(), 0}).x(), badge->width());
    updater->updaterDidNotFindUpdate();
    settle();
    EXPECT_FALSE(badge->isVisible());
}

} // namespace
