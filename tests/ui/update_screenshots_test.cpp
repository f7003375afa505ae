// Pictures of the update window's screens, the settings row and the panel badge, in the classic light and
// the ocean dark look, for people to look at (scripts/screenshots collects them). Each window picture is
// checked for its drawn glass.
#include "look_fixture.h"
#include "support/qt_scene.h"
#include "ui/look/glass_host.h"
#include "ui/updates/update_window_controller.h"

#include <QTest>

namespace {

namespace u = platform::update;
using looktest::LookTest;

class UpdateScreenshotTest : public LookTest {};

// Each look gets its own updater and window. Within a look the screens follow one another on the
// same updater, so a picture can depend on the callbacks before it.
TEST_F(UpdateScreenshotTest, EveryScreenRowAndBadgeInTwoLooks) {
    start();
    const std::string notes =
        "<h3>Brevaly 0.2.0</h3><ul><li>每个应用的音量调节更加平滑。</li>"
        "<li>均衡器新增十段模式的预设。</li><li>修复了蓝牙耳机重新连接后偶尔没有声音的问题。</li></ul>";
    // The answers do not matter for pictures; the closures only give the callbacks something to
    // reply to.
    const auto reply = [] { return u::ChoiceReply([](u::UserChoice) {}); };
    for (const auto& [theme, dark] :
         {std::pair{AppearanceTheme::classic, false}, std::pair{AppearanceTheme::ocean, true}}) {
        support::LookVariant look;
        look.theme = theme;
        look.dark = dark;
        look.apply();
        model->setAppearanceTheme(theme);
        settle();

        ui::AppUpdater updater(true, "0.1.0");
        ui::UpdateWindowController controller(updater);
        // Set before the first screen, because the window is made along with it. The content is
        // moved into the glass host, which takes over its ownership.
        controller.contentHost = [this](QQuickWindow& window, std::unique_ptr<QQuickItem> content,
                                        QSizeF size) {
            return std::make_unique<ui::GlassHost>(window, std::move(content), size,
                                                   ui::GlassHost::Material::popover, bridge.get());
        };
        const std::vector<std::pair<const char*, std::function<void()>>> screens = {
            {"permission", [&] { updater.show({}, u::PermissionReply([](u::PermissionResponse) {})); }},
            {"checking", [&] { updater.showUserInitiatedUpdateCheck(u::Cancellation([] {})); }},
            {"found",
             [&] {
                 updater.showUpdateFound({"0.2.0", notes, false}, {0}, reply());
             }},
            {"information-only",
             [&] {
                 updater.showUpdateFound({"0.2.0", "", true}, {0}, reply());
             }},
            {"not-found",
             [&] {
                 u::UpdateError error;
                 // Reason 1 picks the text for an installed version that is up to date.
                 error.userInfo[u::kNoUpdateFoundReasonKey] = 1.0;
                 updater.showUpdateNotFound(error, u::Acknowledgement([] {}));
             }},
            {"error",
             [&] {
                 updater.showUpdaterError({"更新包的签名无效，已停止安装。", {}}, u::Acknowledgement([] {}));
             }},
            {"downloading",
             [&] {
                 // The found callback comes first so that the download's status has a version to
                 // name.
                 updater.showUpdateFound({"0.2.0", notes, false}, {0}, reply());
                 updater.showDownloadInitiated(u::Cancellation([] {}));
                 updater.showDownloadDidReceiveExpectedContentLength(12'400'000);
                 // 7.75 of 12.4 MB is 0.625, so the bar is drawn part-way.
                 updater.showDownloadDidReceiveData(7'750'000);
             }},
            {"preparing",
             [&] {
                 updater.showDownloadDidStartExtractingUpdate();
                 updater.showExtractionReceivedProgress(0.5);
             }},
            {"ready", [&] { updater.showReadyToInstallAndRelaunch(reply()); }},
            {"installing", [&] { updater.showInstallingUpdate(false, u::Once<>()); }},
        };
        for (const auto& [name, show] : screens) {
            show();
            settle();
            QQuickWindow& window = controller.window()->quickWindow();
            // ASSERT ends the whole test if the window does not appear, since a picture taken then
            // would show nothing useful.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // A second settle lets work that began with the exposure finish before the picture is
            // taken.
            settle();
            const QImage image = support::grabItem(window);
            const std::string file = std::string("update-") + name + "-" + look.name();
            support::saveScreenshot(image, file);
            // The image is in device pixels and the position in points, so the width is divided by
            // the ratio: 920 pixels at ratio 2 give a middle of 230. Full alpha three points below
            // the top edge shows that the glass was drawn.
            EXPECT_EQ(support::pixel(image, {image.width() / 2.0 / image.devicePixelRatio(), 3}).alpha(), 255)
                << file;
        }

        // The row (with a status) and the badge, each in a scene of its own.
        ui::UpdateScreenState state(updater, nullptr);
        // The views get a plain pointer to state, which is declared before both scenes and so
        // outlives them. The last screen was the installing one, which gives the row its status,
        // and 0.2.0 is still available for the badge.
        const QVariantMap properties{{"updates", QVariant::fromValue(&state)}};
        support::QuickScene row(QStringLiteral("Brevaly.Updates"), QStringLiteral("UpdateSettingsView"),
                                properties, {460, 120});
        row.show();
        settle();
        support::saveScreenshot(row.grab(), "update-settings-row-" + look.name());
        support::QuickScene badge(QStringLiteral("Brevaly.Updates"), QStringLiteral("PanelUpdateBadge"),
                                  properties, {376, 30});
        badge.show();
        settle();
        support::saveScreenshot(badge.grab(), "update-panel-badge-" + look.name());
    }
}

} // namespace
