// The settings window in the launched delegate: made once beside the panel, its level while the user works
// in it, its close and reopen, the login refresh on the general page, the kept frame, and Esc on a scene.
#include "platform/qt/application.h"
#include "platform/user_defaults.h"
#include "settings_fixture.h"
#include "support/qt_scene.h"
#include "ui/settings/settings_window_controller.h"

#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::qt::Application;
using platform::qt::Window;
using shelltest::DelegateFixture;
using ui::DeviceSettingsTab;
using ui::SettingsSection;

class SettingsWindowTest : public shelltest::SettingsFixture {
  protected:
    SettingsWindowTest() : SettingsFixture("settings-window") {}
    // Falls back to default settings while the preferences hold no advanced part, so a test can
    // read a value that was never stored.
    InterfaceSettings interface() const {
        const auto& advanced = delegate->model->preferences->advanced;
        return advanced ? advanced->interface : InterfaceSettings {};
    }
};

TEST_F(SettingsWindowTest, OpensOnceTitledAtItsSizeBesideTheShownPanelAndKeepsThePanelOnAClickInIt) {
    ui::SettingsWindowController& controller = open(SettingsSection::devices, DeviceSettingsTab::multi);
    ASSERT_NE(controller.window(), nullptr);
    EXPECT_TRUE(delegate->panel->isVisible());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().title(), QStringLiteral("Brevaly 设置"));
    EXPECT_EQ(window().minimumContentSize(), QSizeF(730, 520));
    EXPECT_EQ(window().frame().size(), QSizeF(770, 650));
    // Left of the panel, 16 apart, its top kept.
    EXPECT_EQ(window().frame().right(), delegate->panel->frame().left() - 16);
    // The dismissal knows the settings window through this pointer. It is set while the window is
    // open and must be null again after a close, as the closing test checks.
    EXPECT_EQ(delegate->panelDismissal->settingsWindow, controller.window());
    EXPECT_EQ(controller.navigator().navigation().section(), SettingsSection::devices);
    EXPECT_EQ(controller.navigator().navigation().deviceTab(), DeviceSettingsTab::multi);
    ASSERT_NE(controller.root(), nullptr);

    // A click in the settings window keeps the panel.
    click(QStringLiteral("settingsHeaderTitle"));
    EXPECT_TRUE(delegate->panel->isVisible());

    // Open while open: the page switches, an open scene closes, the content stays.
    QQuickItem* root = controller.root();
    // A scene is left open on purpose, so that the open() below has something to close when it
    // switches to the general page.
    controller.navigator().openScene("scene-1");
    controller.navigator().selectSection(3);
    controller.navigator().openScene("scene-1");
    controller.navigator().applyNow();
    open(SettingsSection::general);
    // Comparing addresses shows that the second open reused both the controller and its content
    // instead of building them again.
    EXPECT_EQ(delegate->settingsController.get(), &controller);
    EXPECT_EQ(controller.root(), root);
    EXPECT_EQ(controller.navigator().navigation().section(), SettingsSection::general);
    EXPECT_FALSE(controller.navigator().navigation().sceneID());
    EXPECT_EQ(controller.navigator().headerTitle(), QStringLiteral("通用"));
}

TEST_F(SettingsWindowTest, IsOneLevelAboveThePanelOnlyWhileKeyInTheActiveApplicationWithThePanelShown) {
    ui::SettingsWindowController& controller = open();
    // Being key is one of the three conditions for the raised level, next to an active application
    // and a shown panel. The steps below take them away and give them back.
    ASSERT_TRUE(window().isKey());
    EXPECT_EQ(window().level(), Window::kStatusLevel + 1);

    // Another window of ours key: normal, one main-queue turn later.
    delegate->panel->makeKeyAndOrderFront();
    // The level follows a key change only a main-queue turn later, so reading it without settling
    // would still give the raised one.
    support::settle(time);
    EXPECT_EQ(window().level(), Window::kNormalLevel);
    window().makeKeyAndOrderFront();
    support::settle(time);
    EXPECT_EQ(window().level(), Window::kStatusLevel + 1);

    // Resigning active, and the panel hidden.
    Application::shared().resignActive();
    support::settle(time);
    EXPECT_EQ(window().level(), Window::kNormalLevel);
    // (Resigning active hid the panel too.)
    Application::shared().activate();
    support::settle(time);
    // Active again is not enough: the panel is still hidden, so the level stays normal until the
    // panel is shown and this window is key.
    EXPECT_EQ(window().level(), Window::kNormalLevel);
    delegate->panel->orderFront();
    window().makeKeyAndOrderFront();
    support::settle(time);
    EXPECT_EQ(window().level(), Window::kStatusLevel + 1);
    // Only the panel changes here. The settings window is not touched, which shows that hiding the
    // panel alone lowers it.
    delegate->panel->orderOut();
    support::settle(time);
    EXPECT_EQ(window().level(), Window::kNormalLevel);
    (void)controller;
}

TEST_F(SettingsWindowTest, ClosingHidesDropsTheContentAfterwardsCallsOnCloseOnceAndAReopenBuildsAnew) {
    ui::SettingsWindowController& controller = open();
    // A QPointer turns null when its object is destroyed, so it can tell content that was really
    // deleted from content the controller merely let go of.
    QPointer<QQuickItem> root = controller.root();
    ASSERT_FALSE(root.isNull());
    int closes = 0;
    // The delegate's own handler is wrapped, not replaced. The counter needs the slot, but the
    // delegate's work on closing must still run.
    auto ownerClose = controller.onClose;
    controller.onClose = [&] {
        ++closes;
        ownerClose();
    };
    EXPECT_TRUE(window().performClose());
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(window().level(), Window::kNormalLevel);
    EXPECT_EQ(delegate->panelDismissal->settingsWindow, nullptr);
    // The controller gives up its root at once, while the item itself has to be gone only after
    // the settle below.
    EXPECT_EQ(controller.root(), nullptr);
    support::settle(time);
    EXPECT_TRUE(root.isNull());

    open(SettingsSection::appearance);
    EXPECT_EQ(delegate->settingsController.get(), &controller);
    ASSERT_NE(controller.root(), nullptr);
    EXPECT_NE(controller.root(), root.data());
    // Still one: the reopen must not run the close handler again.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(delegate->panelDismissal->settingsWindow, controller.window());
}

TEST_F(SettingsWindowTest, BecomingKeyRefreshesTheLoginStateOnTheGeneralPageOnly) {
    open(SettingsSection::appearance);
    // Changes the state on the desktop side only. The model learns of it when something makes it
    // refresh, which is what the test watches for.
    desktop->setLoginItemStatus(platform::LoginItemStatus::requiresApproval);
    // The settings window is already key after opening, so the panel has to take key first.
    // Without this the next call would bring no change to key and nothing could trigger a refresh.
    delegate->panel->makeKeyAndOrderFront();
    support::settle(time);
    window().makeKeyAndOrderFront();
    support::settle(time);
    EXPECT_FALSE(delegate->model->loginNeedsApproval.get());

    // Section 0 is the general page. The same round of key changes is then repeated, so the page
    // is the only difference between the two halves.
    delegate->settingsController->navigator().selectSection(0);
    delegate->panel->makeKeyAndOrderFront();
    support::settle(time);
    window().makeKeyAndOrderFront();
    support::settle(time);
    EXPECT_TRUE(delegate->model->loginNeedsApproval.get());
}

TEST_F(SettingsWindowTest, EscOnAnOpenSceneGoesBackToTheListAndOtherwiseDoesNothing) {
    ui::SettingsWindowController& controller = open(SettingsSection::scenes);
    controller.navigator().openScene("scene-1");
    support::settle(time);
    ASSERT_TRUE(controller.navigator().showsScene());
    EXPECT_EQ(controller.navigator().headerTitle(), QStringLiteral("场景详情"));
    QTest::keyClick(&window().quickWindow(), Qt::Key_Escape);
    support::settle(time);
    EXPECT_FALSE(controller.navigator().showsScene());
    EXPECT_EQ(controller.navigator().headerTitle(), QStringLiteral("场景"));
    // The second Esc finds the list and no open scene, and must neither close the window nor leave
    // the section.
    QTest::keyClick(&window().quickWindow(), Qt::Key_Escape);
    support::settle(time);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(controller.navigator().navigation().section(), SettingsSection::scenes);
}

TEST_F(SettingsWindowTest, AnOpenMenuTakesEscFirstAndKeepsTheWindowRaisedWhileItIsKey) {
    open(SettingsSection::appearance);
    QQuickItem* row = item(QStringLiteral("hudPositionRow"));
    ASSERT_NE(row, nullptr);
    QObject* menu = row->findChild<QObject*>(QStringLiteral("menu"));
    ASSERT_NE(menu, nullptr);
    // Scrolled into view before the point is worked out, since the click goes to a fixed place in
    // the window.
    scrollTo(row);
    // Searched within the row and not from the root, so that the face found belongs to this row's
    // menu.
    QQuickItem* face = support::findItem(row, QStringLiteral("menuFace"));
    const QPointF centre = face->mapToScene(QPointF(face->width() / 2, face->height() / 2));
    QTest::mouseClick(&window().quickWindow(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    support::settle(time);
    ASSERT_TRUE(menu->property("open").toBool());
    EXPECT_EQ(window().level(), Window::kStatusLevel + 1) << "a menu of the window counts as the window";

    // The open menu has a window of its own that takes the focus. Esc must go to that one, as
    // sending it to the settings window would not test the menu.
    QWindow* focus = QGuiApplication::focusWindow();
    ASSERT_NE(focus, &window().quickWindow());
    QTest::keyClick(focus, Qt::Key_Escape);
    support::settle(time);
    EXPECT_FALSE(menu->property("open").toBool());
    EXPECT_TRUE(window().isVisible());
    // Esc closes the menu without choosing, so the position is still bottom.
    EXPECT_EQ(interface().hudPosition, "bottom");
}

// WideScreen comes first because bases are built in order and destroyed in reverse: the screen is
// in place before the delegate fixture exists and outlasts it. Tests call launch() themselves,
// which lets them write the defaults beforehand.
class SettingsFrameTest : private shelltest::WideScreen, public DelegateFixture {
  protected:
    SettingsFrameTest() : DelegateFixture("settings-frame") {}
};

TEST_F(SettingsFrameTest, AKeptFrameComesBackWidenedToTheContentWidthAndOneOnNoScreenIsIgnored) {
    env.writeDefaults({{"hasLaunched", true}, {"NSWindow Frame Olvent.Settings", "100 120 700 560"}});
    launch();
    delegate->openSettingsClosure()(SettingsSection::general, DeviceSettingsTab::favorites);
    support::settle(time);
    const QRectF kept = delegate->settingsController->window()->frame();
    // The kept frame is 700 by 560. The width is raised to 770 while the height is taken as it
    // was, although a fresh window would be 650 high.
    EXPECT_EQ(kept.size(), QSizeF(770, 560));
    // The frame is kept again, at its new size.
    EXPECT_NE(platform::UserDefaults::standard().stringForKey("NSWindow Frame Olvent.Settings"),
              std::nullopt);
    // The first delegate is stopped before the defaults are rewritten, so the second launch starts
    // from the new frame and not from what the first one kept.
    stop();

    env.writeDefaults({{"hasLaunched", true}, {"NSWindow Frame Olvent.Settings", "-90000 -90000 800 600"}});
    launch();
    delegate->openSettingsClosure()(SettingsSection::general, DeviceSettingsTab::favorites);
    support::settle(time);
    const QRectF frame = delegate->settingsController->window()->frame();
    // The kept size was 800 by 600, so 770 by 650 shows that the whole frame was dropped. A window
    // merely moved back onto the screen would still be 800 wide.
    EXPECT_EQ(frame.size(), QSizeF(770, 650));
    EXPECT_GT(frame.x(), -1000);
}

} // namespace
