// The equaliser window in the launched delegate: made by the delegate's factory on the model's first
// openEqualizer (and from a compact editor's "更多设置"), titled for the device, 660 × 720 and centred at
// first, never below 640 × 600; one window for every device with its frame kept; Esc leaves it open; closing
// drops the content and a reopen builds it fresh; the application's dark mode re-colours it at once; quitting
// with it open drops it without a warning.
#include "equaliser_scene.h"
#include "model/panel_theme.h"
#include "platform/qt/screens.h"
#include "shell/delegate_fixture.h"
#include "support/qt_scene.h"
#include "ui/equaliser/equalizer_editor_bridge.h"
#include "ui/equaliser/equalizer_window.h"
#include "ui/look/look_environment.h"
#include "ui/look/panel_theme_attached.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using equalisertest::kSpeakers;

class EqualiserWindowTest : public shelltest::LaunchedDelegateFixture {
  protected:
    EqualiserWindowTest() : LaunchedDelegateFixture("equaliser-window") {}

    ui::EqualizerWindow* open(const std::string& deviceID) {
        delegate->model->openEqualizer(deviceID);
        support::settle(time);
        return controller();
    }
    ui::EqualizerWindow* controller() const {
        return dynamic_cast<ui::EqualizerWindow*>(delegate->model->equalizerController.get());
    }
    ui::EqualizerEditorBridge* editor() const {
        QQuickItem* view = controller() ? controller()->editor() : nullptr;
        return view ? view->property("editor").value<ui::EqualizerEditorBridge*>() : nullptr;
    }
    QQuickItem* item(const QString& name) const { return support::findItem(controller()->root(), name); }
    DeviceEQ stored(const std::string& id) const {
        const auto& advanced = delegate->model->preferences->advanced;
        return advanced && advanced->equalizers.count(id) ? advanced->equalizers.at(id) : DeviceEQ();
    }
};

TEST_F(EqualiserWindowTest, TheModelOpensOneTitledCentredWindowThatKeepsItsFrameAcrossDevices) {
    ui::EqualizerWindow* window = open(kSpeakers);
    ASSERT_NE(window, nullptr) << "the delegate's factory made the real window";
    platform::qt::Window& w = window->window();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(platform::qt::Application::shared().isActive());
    EXPECT_EQ(w.frame().size(), QSizeF(660, 720));
    EXPECT_EQ(w.minimumContentSize(), QSizeF(640, 600));
    const auto screen = platform::qt::Screens::current().mainScreen();
    ASSERT_TRUE(screen);
    EXPECT_NEAR(w.frame().center().x(), screen->visibleFrame.center().x(), 1);
    EXPECT_NEAR(w.frame().center().y(), screen->visibleFrame.center().y(), 1);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->deviceID().toStdString(), kSpeakers);
    EXPECT_TRUE(editor()->detailed());
    EXPECT_EQ(item("equaliserTitle")->property("text").toString(), w.title());
    // The glass is the delegate's, tinted by the model's theme.
    ASSERT_NE(window->host(), nullptr);
    EXPECT_NE(window->host()->glass(), nullptr);

    // Resized by the user (never below the minimum), then opened for other devices: one window, its frame
    // kept, each title as the bookmarks say.
    w.setFrame(QRectF(40, 60, 500, 500));
    EXPECT_EQ(w.frame(), QRectF(40, 60, 640, 600));
    w.setFrame(QRectF(40, 60, 700, 650));
    const std::vector<DeviceBookmark> outputs = delegate->model->outputBookmarks();
    ASSERT_GE(outputs.size(), 2u);
    const std::string other = outputs[1].id != kSpeakers ? outputs[1].id : outputs[0].id;
    std::string otherName;
    for (const DeviceBookmark& b : outputs)
        if (b.id == other) otherName = b.name;
    QPointer<QQuickItem> first = window->root();
    const struct {
        std::string id;
        std::optional<std::string> alias;
        std::string title;
    } cases[] = {{other, std::nullopt, otherName + " · 均衡器"},
                 {other, std::string("书房音箱"), "书房音箱 · 均衡器"},
                 {other, std::string("  "), otherName + " · 均衡器"},
                 {"audio:Gone", std::nullopt, "输出设备 · 均衡器"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        for (DeviceBookmark& b : delegate->model->preferences.edit().deviceList->devices)
            if (b.id == c.id) b.alias = c.alias;
        support::settle(time);
        EXPECT_EQ(open(c.id), window);
        EXPECT_EQ(w.title().toStdString(), c.title);
        EXPECT_EQ(w.frame(), QRectF(40, 60, 700, 650));
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->deviceID().toStdString(), c.id);
    }
    EXPECT_TRUE(first.isNull()) << "earlier content went on its next turn";
    // An unknown device shows the editor's switched-off ten-band fallback.
    EXPECT_FALSE(editor()->enabled());
    EXPECT_TRUE(editor()->tenBand());
}

TEST_F(EqualiserWindowTest, EscLeavesItOpenClosingDropsTheContentAndAReopenStartsFresh) {
    DeviceEQ five;
    five.enabled = true;
    five.bands = {6, 0, 0, 0, 0};
    delegate->model->setEQ(kSpeakers, five);
    ui::EqualizerWindow* window = open(kSpeakers);
    ASSERT_NE(window, nullptr);
    QQuickWindow& quick = window->window().quickWindow();
    quick.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&quick));

    // Esc with the conversion alert up cancels the alert; without it nothing happens.
    editor()->requestConversion();
    editor()->setPresetName(QStringLiteral("草稿"));
    support::settle(time);
    ASSERT_TRUE(item("conversionAlert")->isVisible());
    QTest::keyClick(&quick, Qt::Key_Escape);
    support::settle(time);
    EXPECT_FALSE(editor()->confirmsConversion());
    QTest::keyClick(&quick, Qt::Key_Escape);
    support::settle(time);
    EXPECT_TRUE(window->window().isVisible());
    EXPECT_EQ(stored(kSpeakers), five);

    editor()->requestConversion();
    support::settle(time);
    const QRectF frame = window->window().frame();
    QPointer<QQuickItem> root = window->root();
    EXPECT_TRUE(window->window().performClose());
    EXPECT_FALSE(window->window().isVisible());
    EXPECT_EQ(window->root(), nullptr);
    support::settle(time);
    EXPECT_TRUE(root.isNull());

    EXPECT_EQ(open(kSpeakers), window);
    EXPECT_TRUE(window->window().isVisible());
    EXPECT_EQ(window->window().frame(), frame);
    ASSERT_NE(editor(), nullptr);
    EXPECT_FALSE(editor()->confirmsConversion());
    EXPECT_TRUE(editor()->presetName().isEmpty());
    EXPECT_EQ(stored(kSpeakers), five);
}

TEST_F(EqualiserWindowTest, TheCompactEditorsMoreSettingsOpensTheDetailedEditorOfItsDevice) {
    auto scene = equalisertest::editorScene(*delegate->modelBridge(), false);
    ASSERT_NE(scene->root(), nullptr);
    scene->show();
    support::settle(time);
    QQuickItem* more = support::findItem(scene->root(), QStringLiteral("moreButton"));
    ASSERT_NE(more, nullptr);
    scene->click(more, {more->width() / 2, more->height() / 2});
    support::settle(time);
    ASSERT_NE(controller(), nullptr);
    EXPECT_TRUE(controller()->window().isVisible());
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->deviceID().toStdString(), kSpeakers);
    EXPECT_TRUE(editor()->detailed());
}

TEST_F(EqualiserWindowTest, TheApplicationsDarkModeRecoloursItAtOnce) {
    ui::EqualizerWindow* window = open(kSpeakers);
    ASSERT_NE(window, nullptr);
    QQuickWindow& quick = window->window().quickWindow();
    QQuickItem* title = item("equaliserTitle");
    ASSERT_NE(title, nullptr);
    for (AppearanceMode mode : {AppearanceMode::dark, AppearanceMode::light, AppearanceMode::dark}) {
        delegate->model->setAppearanceMode(mode);
        support::settle(time);
        const bool dark = mode == AppearanceMode::dark;
        EXPECT_EQ(ui::LookEnvironment::shared().isDark(&quick), dark);
        const QColor expected =
            ui::toQColor(PanelTheme::color(ThemeColor::textPrimary, AppearanceTheme::classic, dark, false));
        EXPECT_EQ(title->property("color").value<QColor>(), expected) << (dark ? "dark" : "light");
    }
}

TEST_F(EqualiserWindowTest, QuittingWithItOpenDropsItsContentAndTheFactory) {
    ui::EqualizerWindow* window = open(kSpeakers);
    ASSERT_NE(window, nullptr);
    QPointer<QQuickItem> root = window->root();
    delegate->applicationWillTerminate();
    EXPECT_FALSE(window->window().isVisible());
    EXPECT_EQ(window->root(), nullptr);
    EXPECT_NE(dynamic_cast<WindowlessEqualizerController*>(EqualizerWindowController::make().get()), nullptr);
    support::settle(time);
    EXPECT_TRUE(root.isNull());
    // The delegate goes (bridge first, then the model with the window) without a warning.
    stop();
}

} // namespace
