// The panel's banners, scene menu and pages for people to look at (scripts/screenshots collects them), in
// the classic light and iris dark looks: the notice with its detail open, the call card and a scene's
// notice, the scene menu open while a scene is applied, an application's page with its Bluetooth output
// offline, and the effects page of a device that is gone.
#include "panel_pages_scene.h"
#include "support/qt_scene.h"

namespace {

class PanelPagesScreenshotTest : public paneltest::PagesTest {
  protected:
    static std::vector<support::LookVariant> looks() {
        return {{AppearanceTheme::classic, false}, {AppearanceTheme::iris, true}};
    }
    // The scene cut to its content's height (the whole scene without one), saved as pages-<name>.
    void shoot(const std::string& name) {
        scene->grab();
        const QVariant content = scene->root()->property("contentHeight");
        if (content.isValid()) {
            const int height = static_cast<int>(content.toDouble());
            scene->window().resize(400, height);
            scene->root()->setHeight(height);
            support::processQtEvents();
        }
        support::saveScreenshot(scene->grab(), "pages-" + name);
    }
};

TEST_F(PanelPagesScreenshotTest, BannersAndTheSceneMenu) {
    start();
    model->saveScene("工作", std::nullopt);
    model->saveScene("晚间影音", std::nullopt);
    for (const support::LookVariant& look : looks()) {
        look.apply();
        model->deviceConnectionNotice = DeviceConnectionNotice{"bluetooth:AC-DE-48-23-45-67",
                                                               "AirPods Pro",
                                                               false,
                                                               DeviceConnectionNotice::Kind::connectionFailed,
                                                               std::string("连接超时 (-536870212)"),
                                                               false};
        model->callState = CallDuckingState{true, false, 1.0};
        model->transientNotice = std::string("已应用场景 · 工作");
        model->applyingSceneID = std::nullopt;
        showBanners();
        click(item("noticeDetailToggle"));
        scene->moveMouse(nullptr, {395, 5});
        settle();
        shoot("banners-" + look.name());

        model->callState = CallDuckingState{true, true, 1.0};
        model->deviceConnectionNotice = std::nullopt;
        model->transientNotice = std::nullopt;
        model->applyingSceneID = model->preferences->advanced->scenes.back().id;
        settle();
        shoot("call-paused-" + look.name());

        click(item("sceneMenu"));
        auto* menu = item("sceneMenu")->property("menu").value<ui::PanelMenu*>();
        ASSERT_TRUE(menu && menu->isOpen());
        QQuickWindow& menuWindow = menu->window()->quickWindow();
        const QRectF area = QRectF(scene->window().geometry()).united(menuWindow.geometry());
        support::saveScreenshot(support::desktopPicture(area, {&scene->window(), &menuWindow}),
                                "pages-scene-menu-" + look.name());
        menu->close();
    }
}

TEST_F(PanelPagesScreenshotTest, TheDetailAndEffectsPages) {
    world->bluetooth().addDevice(modeltest::pairedAirPods());
    start();
    for (const support::LookVariant& look : looks()) {
        look.apply();
        model->setAppOutput(modeltest::kMusic, std::nullopt);
        model->setPlaybackChannel(PlaybackChannel::stereo, modeltest::kMusic);
        showDetail(modeltest::kMusic);
        shoot("detail-" + look.name());

        model->setPlaybackChannel(PlaybackChannel::left, modeltest::kMusic);
        model->setAppOutput(modeltest::kMusic, std::string("bluetooth:AC-DE-48-23-45-67"));
        settle();
        shoot("detail-offline-" + look.name());

        showEffects("audio:Nowhere");
        shoot("effects-offline-" + look.name());
    }
}

} // namespace
