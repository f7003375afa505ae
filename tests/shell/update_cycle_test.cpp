// The update driver in the launched delegate: the launch check finds an update and the window shows it;
// "安装并重启" by clicks writes the settings, frees the lock and starts the real program, which reports the
// install; an internal build starts nothing until "检查更新…".
#include "delegate_fixture.h"
#include "platform/sim/sim_software_update.h"
#include "shell/update_relaunch.h"
#include "support/qt_scene.h"
#include "support/qt_wav.h"
#include "support/temporary_folder.h"
#include "support/update_signing.h"

#include <QTest>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using shell::AppUpdater;
using support::findItem;

class UpdateCycleTest : public shelltest::DelegateFixture {
  protected:
    UpdateCycleTest() : DelegateFixture("update-cycle") {}
    void SetUp() override {
        DelegateFixture::SetUp();
        platform::SimUpdateFeed::Item item;
        item.version = "0.2.0";
        item.size = 4000;
        item.chunks = 2;
        feed.item = key.signedItem(item);
        feed.stepDelay = 1;
        platform::SimUpdateFeed::install(feed);
    }
    void TearDown() override {
        platform::SimUpdateFeed::install(std::nullopt);
        platform::update::takeRelaunchRequest();
        DelegateFixture::TearDown();
    }
    void info(nlohmann::json extra = nlohmann::json::object()) {
        extra["CFBundleShortVersionString"] = "0.1.0";
        extra["BrevalyUpdatePublicKey"] = key.publicKey();
        env.writeInfo(extra);
        AppUpdater::shared().reset(); // a fresh process reads its version from the bundle it starts with
    }
    platform::qt::Window* window() const { return delegate->updateWindow()->window(); }
    void run(double seconds) {
        time.advance(seconds);
        support::settle(time);
    }
    void click(const char* name) {
        QQuickItem* root = delegate->updateWindow()->root();
        QQuickItem* target = root ? findItem(root, QString::fromUtf8(name)) : nullptr;
        ASSERT_TRUE(target && target->isVisible()) << name;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window()->quickWindow(), Qt::LeftButton, {}, centre.toPoint());
        support::settle(time);
    }

    support::UpdateSigningKey key;
    platform::SimUpdateFeed feed;
};

TEST_F(UpdateCycleTest, TheLaunchCheckFindsAnUpdateAndInstallingRelaunchesTheRealProgram) {
    info();
    env.writeDefaults({{"hasLaunched", true}});
    env.writeSettings(R"({"version":1,"processingEnabled":true,"rememberApps":true,"rememberDevices":true,)"
                      R"("apps":{},"deviceVolumes":{},"shortcuts":{}})");
    EXPECT_FALSE(shell::relaunchIfRequested({}, QStringLiteral("/bin/true"))); // nothing asked for yet
    launch();
    delegate->model->setAppVolume("com.apple.Music", 0.3f); // what the next copy must keep
    support::settle(time);
    EXPECT_EQ(window(), nullptr);
    run(1.5);
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->title(), QStringLiteral("Brevaly 更新"));
    EXPECT_EQ(AppUpdater::shared().availableUpdateVersion(), "0.2.0");
    ASSERT_NE(delegate->updateWindow()->host(), nullptr);
    EXPECT_NE(delegate->updateWindow()->host()->glass(), nullptr); // the model's glass

    click("updateDefaultButton"); // 下载更新
    run(6);
    EXPECT_EQ(AppUpdater::shared().title(), "更新已下载");
    click("updateDefaultButton"); // 安装并重启
    EXPECT_EQ(AppUpdater::shared().title(), "正在安装更新");
    run(1.5);
    EXPECT_EQ(platform::qt::Application::shared().terminationCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(env.settingsFile())); // written by the termination path
    stop();                                                   // the delegate goes, and with it the lock

    support::TemporaryFolder recordings("update-relaunch-recordings");
    ::setenv("BREVALY_AUDIO_RECORD", recordings.path().c_str(), 1);
    qint64 pid = 0;
    const bool started = shell::relaunchIfRequested({}, QStringLiteral(BREVALY_EXECUTABLE), &pid);
    ::unsetenv("BREVALY_AUDIO_RECORD");
    ASSERT_TRUE(started);
    const auto folder = env.settingsFile().parent_path();
    const bool reported = support::processQtEventsUntil(
        [&] {
            const auto state = platform::SimUpdateState::load(folder);
            return state.installedVersion == "0.2.0" && !state.relaunchedVersion;
        },
        30);
    // The new copy plays for a while: the second measured starts 2.5 s after its report, since on a loaded
    // machine (a sanitizer build among other tests) its session has been seen to stand only after 1.5 s.
    QThread::msleep(3500);
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    support::processQtEventsUntil([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }, 30);
    EXPECT_TRUE(reported) << "the relaunched copy did not report the install";

    // It plays the music at the volume the first copy stored (the headphones' 0.35, the music's 0.25 tone).
    const auto wav = support::readWav(recordings.path() / "BuiltInHeadphoneOutputDevice.wav");
    ASSERT_GT(wav.seconds(), 1.5);
    const double end = wav.seconds();
    EXPECT_NEAR(support::toneAmplitude(wav, 0, 440, end - 1, end), 0.25 * 0.3 * 0.35, 0.002);
}

TEST_F(UpdateCycleTest, TheBadgeInTheOpenPanelComesWithTheLaunchCheckChecksOnClickAndGoesWithASkip) {
    info();
    env.writeDefaults({{"hasLaunched", true}});
    launch();
    delegate->show();
    support::settle(time);
    QQuickItem* badge = findItem(delegate->panel->contentRoot(), QStringLiteral("updateBadge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible());
    run(1.5); // the check at launch finds 0.2.0
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(findItem(badge, QStringLiteral("updateBadgeText"))->property("text").toString(),
              QStringLiteral("新版本 0.2.0 可用，点击查看"));
    AppUpdater::shared().performAction(1); // 稍后提醒: the badge stays
    run(0);
    EXPECT_TRUE(badge->isVisible());

    delegate->show();
    support::settle(time);
    const QPointF centre = badge->mapToScene(QPointF(badge->width() / 2, badge->height() / 2));
    QTest::mouseClick(&delegate->panel->quickWindow(), Qt::LeftButton, {}, centre.toPoint());
    support::settle(time);
    EXPECT_EQ(AppUpdater::shared().title(), "正在检查更新");
    run(1.5);
    EXPECT_EQ(AppUpdater::shared().title(), "发现新版本 0.2.0");

    delegate->show();
    support::settle(time);
    AppUpdater::shared().performAction(2); // 跳过此版本
    support::settle(time);
    EXPECT_TRUE(delegate->panel->isVisible());
    EXPECT_FALSE(badge->isVisible());
}

TEST_F(UpdateCycleTest, TheGeneralPagesRowShowsTheStatusAndChecks) {
    info({{"BrevalyInternalBeta", true}});
    env.writeDefaults({{"hasLaunched", true}});
    launch();
    delegate->openSettingsClosure()(ui::SettingsSection::general, ui::DeviceSettingsTab::favorites);
    support::settle(time);
    ASSERT_TRUE(delegate->settingsController);
    QQuickItem* page = delegate->settingsController->root();
    ASSERT_NE(page, nullptr);
    QQuickItem* status = findItem(page, QStringLiteral("updateStatus"));
    QQuickItem* check = findItem(page, QStringLiteral("updateCheckButton"));
    ASSERT_TRUE(status && check);
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("当前版本 0.1.0"));
    QMetaObject::invokeMethod(check, "clicked");
    support::settle(time);
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("正在检查更新…"));
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
}

TEST_F(UpdateCycleTest, AnInternalBuildStartsNothingUntilTheMenusCheck) {
    info({{"BrevalyInternalBeta", true}});
    env.writeDefaults({{"hasLaunched", true}});
    launch();
    run(5);
    EXPECT_FALSE(AppUpdater::shared().hasEngine());
    EXPECT_EQ(window(), nullptr);
    delegate->checkForSoftwareUpdates();
    support::settle(time);
    EXPECT_TRUE(AppUpdater::shared().hasEngine());
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(AppUpdater::shared().title(), "正在检查更新");
    run(1.5);
    EXPECT_EQ(AppUpdater::shared().title(), "发现新版本 0.2.0");
    // Closing the window is "稍后提醒": the version stays for the badge.
    EXPECT_TRUE(window()->performClose());
    support::settle(time);
    EXPECT_FALSE(window()->isVisible());
    EXPECT_EQ(AppUpdater::shared().availableUpdateVersion(), "0.2.0");
}

} // namespace
