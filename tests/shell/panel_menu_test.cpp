// The kit's menu and popover opened from the running panel, by real mouse and keys: a checked item shows
// its checkmark, Up and Down skip what cannot be chosen, Return and a click choose once, Esc, a click
// elsewhere and resign-active choose nothing; a click in either keeps the panel (the menu is above the
// pop-up level, the popover in the panel's family); a menu taller than the panel shows whole on the
// screen; each closes when its owner goes. Placement tables without windows.
#include "delegate_fixture.h"
#include "platform/qt/window.h"
#include "support/qt_scene.h"
#include "ui/kit/kit_modules.h"
#include "ui/kit/panel_menu.h"
#include "ui/kit/panel_popover.h"
#include "ui/look/panel_symbol.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using platform::qt::Window;
using ui::PanelMenu;
using ui::PanelPopover;

// The tests address these rows by number, so their order is fixed: 0 section, 1 checked item, 2
// disabled item, 3 item, 4 text, 5 divider, 6 item. Only 1, 3 and 6 can be chosen. The chosen list
// grows by one for each triggered signal, so a choice made twice would show as two entries.
const QByteArray kMenu = R"(
import QtQuick
import Brevaly.Kit
PanelMenu {
    property var chosen: []
    items: [
        { kind: "section", text: "播放声道" },
        { text: "双耳", value: "stereo", checked: true },
        { text: "仅左耳", value: "left", enabled: false },
        { text: "仅右耳", value: "right" },
        { kind: "text", text: "单耳模式下，单声道设备静音" },
        { kind: "divider" },
        { text: "应用设置…", value: "open" }
    ]
    onTriggered: value => chosen = chosen.concat([value])
}
)";

// The sizes feed the checks on the popover's frame: 280 wide as preferred, and 60 + 2 × 16 = 92
// high. The content asks for a width of 100 but is expected to fill 280 - 32 = 248.
const QByteArray kPopover = R"(
import QtQuick
import Brevaly.Kit
PanelPopover {
    padding: 16
    preferredWidth: 280
    Rectangle { objectName: "popoverContent"; implicitWidth: 100; implicitHeight: 60; color: "white" }
}
)";

// Fixture that opens the real panel and hangs a bare item in it as the anchor. Menus and popovers
// are built from the QML texts above with the fixture's own engine, and the unique_ptrs own them,
// so a test can destroy one while it is open by resetting its pointer.
class PanelMenuTest : public shelltest::LaunchedDelegateFixture {
  protected:
    PanelMenuTest() : LaunchedDelegateFixture("panel-menu") {}

    void SetUp() override {
        LaunchedDelegateFixture::SetUp();
        // Has to come before the first make(), because both QML texts import the kit's module from
        // this engine.
        ui::useKitModules(engine);
        delegate->model->togglePanel();
        settle();
        ASSERT_TRUE(panel().isVisible());
        anchor = std::make_unique<QQuickItem>();
        // This sets the visual parent only; the unique_ptr keeps ownership. The anchor covers x 20
        // to 100 and y 40 to 68 in the panel.
        anchor->setParentItem(panel().quickWindow().contentItem());
        anchor->setPosition({20, 40});
        anchor->setSize({80, 28});
    }
    // The menu and popover go before the anchor they were opened from, and all three before the
    // base class tears down the rest. The engine, declared before them, outlives the objects it
    // created.
    void TearDown() override {
        menu.reset();
        popover.reset();
        anchor.reset();
        LaunchedDelegateFixture::TearDown();
    }

    Window& panel() { return *delegate->panel; }
    void settle() { support::settle(time); }
    template <typename T> std::unique_ptr<T> make(const QByteArray& document) {
        QQmlComponent component(&engine);
        component.setData(document, QUrl());
        // create() hands the object to the caller, so the unique_ptr may own it. QML that does not
        // compile, or a root of another type, gives null and fails the check with the component's
        // error text.
        std::unique_ptr<T> made(qobject_cast<T*>(component.create()));
        EXPECT_NE(made, nullptr) << component.errorString().toStdString();
        return made;
    }
    void openMenu() {
        // An existing menu is used again. A test can therefore prepare one with its own items
        // first, and a reopened menu still has its earlier entries in chosen.
        if (!menu) menu = make<PanelMenu>(kMenu);
        menu->popup(anchor.get());
        settle();
        ASSERT_TRUE(menu->isOpen());
    }
    QQuickWindow& menuWindow() { return menu->window()->quickWindow(); }
    QPoint rowCentre(int row) { return menu->rowRect(row).center().toPoint(); }
    // Keys go to the menu's window unless another is given; tests pass the panel's or the
    // popover's window to check that the menu gets keys pressed there too.
    void key(Qt::Key k, QWindow* to = nullptr) {
        QTest::keyClick(to ? to : &menuWindow(), k);
        settle();
    }
    QVariantList chosen() { return menu->property("chosen").toList(); }
    // Clicks in the panel away from the anchor; how many presses reached the panel's window.
    int clickPanel() {
        struct Presses : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                // The comparison adds 1 for a press and 0 for other events. Returning false lets
                // the event go on, so counting does not change what the click does.
                count += event->type() == QEvent::MouseButtonPress;
                return false;
            }
        } presses;
        panel().quickWindow().installEventFilter(&presses);
        // The point (300, 300) lies well outside the anchor. A result of 0 means the press was
        // taken before it reached the panel's window, 1 that it arrived.
        QTest::mouseClick(&panel().quickWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
        settle();
        panel().quickWindow().removeEventFilter(&presses);
        return presses.count;
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickItem> anchor;
    std::unique_ptr<PanelMenu> menu;
    std::unique_ptr<PanelPopover> popover;
};

TEST_F(PanelMenuTest, ByMouseACheckedItemADisabledOneAndAClickThatChoosesOnceAndKeepsThePanel) {
    openMenu();
    Window* w = menu->window();
    EXPECT_EQ(w->level(), Window::kPopUpMenuLevel);
    EXPECT_EQ(w->parentWindow(), &panel());
    EXPECT_TRUE(w->isVisible());
    // Under the anchor, by the gap.
    const QPointF anchorBottom = anchor->mapToGlobal(QPointF(0, anchor->height()));
    EXPECT_NEAR(w->frame().top(), anchorBottom.y() + PanelMenu::kGap, 1);
    EXPECT_NEAR(w->frame().left(), anchorBottom.x(), 1);
    // One checkmark, on the checked row.
    const auto checks = support::findItems<ui::PanelSymbol>(menuWindow().contentItem());
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_TRUE(menu->rowRect(1).contains(checks.front()->mapToItem(menuWindow().contentItem(), {6, 6})));

    // The pointer highlights what can be chosen only.
    QTest::mouseMove(&menuWindow(), rowCentre(3));
    settle();
    EXPECT_EQ(menu->highlighted(), 3);
    // Moving from row 3 to the disabled row 2 has to clear the highlight, not leave it on the last
    // row that could be chosen.
    QTest::mouseMove(&menuWindow(), rowCentre(2));
    settle();
    EXPECT_EQ(menu->highlighted(), -1) << "disabled";
    // Clicks on a disabled item, a section title, a text line or a divider choose nothing and keep it open.
    for (int row : {2, 0, 4, 5}) {
        QTest::mouseClick(&menuWindow(), Qt::LeftButton, Qt::NoModifier, rowCentre(row));
        settle();
        EXPECT_TRUE(menu->isOpen()) << row;
    }
    EXPECT_TRUE(chosen().isEmpty());
    EXPECT_TRUE(panel().isVisible()) << "a click in the menu keeps the panel";

    QTest::mouseClick(&menuWindow(), Qt::LeftButton, Qt::NoModifier, rowCentre(3));
    settle();
    // Comparing the whole list proves both the value and that it was sent just once.
    EXPECT_EQ(chosen(), QVariantList{QStringLiteral("right")});
    EXPECT_FALSE(menu->isOpen());
    // The Window pointer was taken while the menu was open; closing hides that window and does not
    // destroy it.
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(panel().isVisible());
}

// The equaliser or update window stands in: not of the panel's family, so only the menu's level keeps the
// panel for a click in a menu opened from it (one opened by keys, with the panel still shown).
TEST_F(PanelMenuTest, AClickInAMenuOfAnotherWindowOfOursKeepsThePanelWhereAClickInThatWindowDoesNot) {
    Window other(nullptr, false);
    other.setFrame(QRectF(600, 300, 300, 200));
    other.orderFront();
    QQuickItem otherAnchor;
    otherAnchor.setParentItem(other.quickWindow().contentItem());
    otherAnchor.setPosition({20, 20});
    otherAnchor.setSize({80, 28});
    menu = make<PanelMenu>(kMenu);
    menu->popup(&otherAnchor);
    settle();
    ASSERT_TRUE(menu->isOpen());
    ASSERT_EQ(menu->window()->parentWindow(), &other);
    ASSERT_TRUE(panel().isVisible());

    // Row 0 is the section title, so this click chooses nothing and the menu stays open for the
    // real choice on row 3.
    QTest::mouseClick(&menuWindow(), Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    settle();
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(panel().isVisible()) << "a click in a menu is the menu's, whatever window it opened from";
    QTest::mouseClick(&menuWindow(), Qt::LeftButton, Qt::NoModifier, rowCentre(3));
    settle();
    EXPECT_EQ(chosen(), QVariantList{QStringLiteral("right")});
    EXPECT_TRUE(panel().isVisible());

    // The counterpart to the clicks above: the same window, clicked directly and away from its
    // anchor, does hide the panel. So it was the menu that kept the panel before.
    QTest::mouseClick(&other.quickWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    settle();
    EXPECT_FALSE(panel().isVisible());
    // The menu hangs on two locals of this test, otherAnchor and other, which are destroyed when
    // the body ends, before TearDown. It has to go first.
    menu.reset();
}

TEST_F(PanelMenuTest, AssistiveTechnologiesMeetAPopUpMenuOfItemsTextsAndASeparator) {
    openMenu();
    QAccessibleInterface* a =
        QAccessible::queryAccessibleInterface(support::findItem(menuWindow().contentItem(), "panelMenuView"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::PopupMenu);
    // Every row is a child, the divider too, so a child's index is the row's number. indexOfChild
    // has to give the same number back.
    ASSERT_EQ(a->childCount(), 7);
    struct Case {
        int row;
        QAccessible::Role role;
        const char* name;
        bool disabled;
        bool checked;
    };
    const Case cases[] = {
        {0, QAccessible::StaticText, "播放声道", false, false},
        {1, QAccessible::MenuItem, "双耳", false, true},
        {2, QAccessible::MenuItem, "仅左耳", true, false},
        {3, QAccessible::MenuItem, "仅右耳", false, false},
        {4, QAccessible::StaticText, "单耳模式下，单声道设备静音", false, false},
        {5, QAccessible::Separator, "", false, false},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* row = a->child(c.row);
        ASSERT_NE(row, nullptr) << c.row;
        EXPECT_EQ(row->role(), c.role) << c.row;
        EXPECT_EQ(row->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.row;
        EXPECT_EQ(bool(row->state().disabled), c.disabled) << c.row;
        EXPECT_EQ(bool(row->state().checked), c.checked) << c.row;
        EXPECT_EQ(a->indexOfChild(row), c.row);
        // The objects behind the interfaces are compared, which tests identity without relying on
        // the interface pointers being equal.
        EXPECT_EQ(row->parent()->object(), a->object());
    }
    EXPECT_TRUE(a->child(2)->actionInterface()->actionNames().isEmpty()) << "a disabled item is not pressed";
    key(Qt::Key_Down);
    EXPECT_TRUE(a->child(1)->state().focused) << "the highlighted item";
    // Down has highlighted row 1, yet the press is made on row 3: the action must choose its own
    // row, not the highlighted one, and close the menu as a click would.
    a->child(3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(chosen(), QVariantList{QStringLiteral("right")});
    EXPECT_FALSE(menu->isOpen());
}

TEST_F(PanelMenuTest, ByKeysUpAndDownSkipWhatCannotBeChosenReturnChoosesOnceEscNever) {
    openMenu();
    EXPECT_EQ(menu->highlighted(), -1);
    key(Qt::Key_Down);
    EXPECT_EQ(menu->highlighted(), 1) << "past the section title";
    key(Qt::Key_Down);
    EXPECT_EQ(menu->highlighted(), 3) << "past the disabled item";
    key(Qt::Key_Down);
    EXPECT_EQ(menu->highlighted(), 6) << "past the text line and the divider";
    key(Qt::Key_Down);
    EXPECT_EQ(menu->highlighted(), 6) << "the last stays";
    // Two steps up retrace the way down, from 6 to 3 to 1, again passing the rows that cannot be
    // chosen.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(menu->highlighted(), 1);
    key(Qt::Key_Up);
    EXPECT_EQ(menu->highlighted(), 1) << "the first stays";
    // Keys pressed in the panel are the menu's too.
    key(Qt::Key_Down, &panel().quickWindow());
    EXPECT_EQ(menu->highlighted(), 3);
    // Return chooses once; a held Return's repeats choose nothing more.
    key(Qt::Key_Return);
    // The last argument marks the event as an auto-repeat, which keyClick does not produce. It is
    // sent to the panel's window after Return has closed the menu, and chosen must still hold the
    // single value from row 3.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&panel().quickWindow(), &repeat);
    settle();
    EXPECT_EQ(chosen(), QVariantList{QStringLiteral("right")});
    EXPECT_FALSE(menu->isOpen());

    // Esc closes without a choice, and the panel, which would close on an Esc of its own, stays.
    QSignalSpy closed(menu.get(), &PanelMenu::closed);
    openMenu();
    key(Qt::Key_Down);
    key(Qt::Key_Escape, &panel().quickWindow());
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(chosen().size(), 1);
    EXPECT_TRUE(panel().isVisible());
    // Closed, the menu takes no more keys: Return does nothing here.
    key(Qt::Key_Return, &panel().quickWindow());
    EXPECT_EQ(chosen().size(), 1);
}

TEST_F(PanelMenuTest, AClickElsewhereResignActiveOrThePanelGoingCloseItWithoutAChoice) {
    struct Case {
        const char* name;
        std::function<void()> dismiss;
        bool panelStays;
    };
    const Case cases[] = {
        {"a click in the panel, which goes no further", [this] { EXPECT_EQ(clickPanel(), 0); }, true},
        {"resign active", [] { platform::qt::Application::shared().resignActive(); }, false},
        {"the panel hidden", [this] { panel().orderOut(); }, false},
    };
    for (const Case& c : cases) {
        // A case may have hidden the panel; it is shown again so that the next one starts from the
        // same state.
        if (!panel().isVisible()) {
            delegate->model->togglePanel();
            settle();
        }
        openMenu();
        // Highlights row 1 first, otherwise the check for -1 after closing would hold without
        // anything having been cleared.
        key(Qt::Key_Down);
        QSignalSpy closed(menu.get(), &PanelMenu::closed);
        c.dismiss();
        settle();
        EXPECT_FALSE(menu->isOpen()) << c.name;
        EXPECT_FALSE(menu->window()->isVisible()) << c.name;
        EXPECT_EQ(closed.count(), 1) << c.name;
        EXPECT_EQ(menu->highlighted(), -1) << c.name;
        EXPECT_TRUE(chosen().isEmpty()) << c.name;
        // For the other two cases nothing is claimed about the panel here.
        if (c.panelStays) {
            EXPECT_TRUE(panel().isVisible()) << c.name;
        }
    }
}

TEST_F(PanelMenuTest, AMenuTallerThanThePanelShowsWholeOnTheScreen) {
    QVariantList items;
    for (int i = 0; i < 20; ++i)
        items.push_back(QVariantMap{{"text", QStringLiteral("设备 %1").arg(i)}, {"value", i}});
    menu = make<PanelMenu>(kMenu);
    menu->setItems(items);
    const QRectF screen = *ui::TransientWindow::visibleFrameFor(panel().frame());
    // Puts the panel near the bottom of the screen: its top is 200 above the edge and the anchor
    // starts 100 further down. The anchor is 28 high, so 72 remain below it, too little for twenty
    // rows, and the menu has to go above.
    panel().setFrame(QRectF(screen.left() + 100, screen.bottom() - 200, 400, 150));
    settle();
    anchor->setPosition({20, 100});
    openMenu();
    const QRectF frame = menu->window()->frame();
    // The frame being as high as the menu's own size shows that nothing was cut off to fit.
    EXPECT_EQ(frame.height(), menu->size().height()) << "whole";
    EXPECT_GT(frame.height(), panel().frame().height());
    EXPECT_TRUE(screen.contains(frame)) << "on the screen";
    EXPECT_LT(frame.bottom(), anchor->mapToGlobal(QPointF(0, 0)).y()) << "above the anchor: no room below";
}

TEST_F(PanelMenuTest, AContextMenuOpensWithItsTopLeftAtThePoint) {
    menu = make<PanelMenu>(kMenu);
    // The point is in the anchor's coordinates. Unlike popup(), no gap is added: the frame's top
    // is the point itself.
    menu->popupAt(anchor.get(), 30, 12);
    settle();
    ASSERT_TRUE(menu->isOpen());
    const QPointF point = anchor->mapToGlobal(QPointF(30, 12));
    EXPECT_NEAR(menu->window()->frame().left(), point.x(), 1);
    EXPECT_NEAR(menu->window()->frame().top(), point.y(), 1);
    EXPECT_EQ(menu->window()->parentWindow(), &panel());
}

TEST(PanelMenuPlacement, UnderTheAnchorElseAboveElseAsLowAsFitsAlwaysInside) {
    const QRectF visible(0, 24, 1000, 776); // bottom 800
    struct Case {
        const char* name;
        QRectF anchor;
        QSizeF size;
        QRectF frame;
    };
    // The figures follow from a gap of 4 to the anchor and a margin of 6 to the visible edges.
    // Below: 100 + 28 + 4 = 132. Above: 700 - 4 - 300 = 396. Neither fits: 800 - 6 - 600 = 194.
    // Cut: 776 - 2 × 6 = 764, from 24 + 6 = 30. At the right: 1000 - 6 - 200 = 794.
    const Case cases[] = {
        {"room below", {100, 100, 80, 28}, {200, 300}, {100, 132, 200, 300}},
        {"no room below: above", {100, 700, 80, 28}, {200, 300}, {100, 396, 200, 300}},
        {"room neither: as low as fits", {100, 300, 80, 28}, {200, 600}, {100, 194, 200, 600}},
        {"taller than the screen: cut to it", {100, 300, 80, 28}, {200, 2000}, {100, 30, 200, 764}},
        {"at the right edge: moved in", {950, 100, 40, 28}, {200, 100}, {794, 132, 200, 100}},
        {"left of the screen: moved in", {-50, 100, 40, 28}, {200, 100}, {6, 132, 200, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelMenu::placement(c.anchor, c.size, visible), c.frame) << c.name;
}

TEST(PanelMenuRows, ItemsMapsBecomeRowsWithTheirDefaults) {
    // Keys are left out on purpose to show the defaults: without a kind the row is an item, and
    // without enabled it can be chosen, as row 1 shows. Section and text rows cannot be chosen
    // although they do not say so.
    const auto rows = PanelMenu::rowsOf({QVariantMap{{"kind", "section"}, {"text", "输出设备"}},
                                         QVariantMap{{"text", "跟随系统"}, {"checked", true}, {"value", 7}},
                                         QVariantMap{{"text", "离线"}, {"enabled", false}},
                                         QVariantMap{{"kind", "text"}, {"text", "说明"}},
                                         QVariantMap{{"kind", "divider"}}, QVariantMap{{"kind", "unknown"}}});
    ASSERT_EQ(rows.size(), 6u);
    using K = ui::PanelMenuRow::Kind;
    EXPECT_EQ(rows[0].kind, K::section);
    EXPECT_FALSE(rows[0].choosable());
    EXPECT_TRUE(rows[1].choosable());
    EXPECT_TRUE(rows[1].checked);
    EXPECT_EQ(rows[1].value.toInt(), 7);
    EXPECT_FALSE(rows[2].choosable());
    EXPECT_EQ(rows[3].kind, K::text);
    EXPECT_FALSE(rows[3].choosable());
    EXPECT_EQ(rows[4].kind, K::divider);
    EXPECT_EQ(rows[5].kind, K::item) << "an unknown kind is an item";
}

TEST_F(PanelMenuTest, AMenuOrPopoverGoneWhileOpenTakesItsWindowAway) {
    openMenu();
    Window* menuWindow = menu->window();
    ASSERT_TRUE(menuWindow->isVisible());
    menu.reset();
    EXPECT_FALSE(menuWindow->isVisible());
    settle();
    popover = make<PanelPopover>(kPopover);
    popover->show(anchor.get());
    settle();
    ASSERT_TRUE(popover->isOpen());
    popover.reset();
    settle();
    // The popover and its pointer are gone, so the check goes through all windows: each must be
    // the panel, hidden, or at level 25.
    for (Window* w : Window::all())
        EXPECT_TRUE(w == &panel() || !w->isVisible() || w->level() == 25) << w->title().toStdString();
    // Keys and clicks reach the panel again.
    QTest::keyClick(&panel().quickWindow(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(panel().isVisible()) << "the panel's own Esc";
}

TEST_F(PanelMenuTest, APopoverInThePanelsFamilyKeepsThePanelAndClosesOnEscOrAClickElsewhere) {
    popover = make<PanelPopover>(kPopover);
    QSignalSpy closed(popover.get(), &PanelPopover::closed);
    popover->show(anchor.get());
    settle();
    Window* w = popover->window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWindow(), &panel());
    EXPECT_LE(w->level(), 100);
    EXPECT_EQ(w->frame().width(), 280);
    EXPECT_EQ(w->frame().height(), 60 + 32);
    QQuickItem* content = support::findItem(w->quickWindow().contentItem(), "popoverContent");
    ASSERT_NE(content, nullptr);
    // The padding of 16 is on every side: it offsets the content here and narrows it by 32 in the
    // next check.
    EXPECT_EQ(content->mapToScene({0, 0}), QPointF(16, 16));
    EXPECT_EQ(content->width(), 280 - 32);
    // At the anchor's lower edge, centred on it.
    const QRectF anchorFrame(anchor->mapToGlobal(QPointF(0, 0)), anchor->size());
    EXPECT_NEAR(w->frame().top(), anchorFrame.bottom() + PanelPopover::kGap, 1);
    // The anchor's centre is at x 20 + 40 = 60 in the panel, so a popover 280 wide starts 80 to
    // the left of the panel's own edge. It is not confined to the panel.
    EXPECT_NEAR(w->frame().center().x(), anchorFrame.center().x(), 1);

    // The point (40, 40) falls on the content, which begins at (16, 16).
    QTest::mouseClick(&w->quickWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    settle();
    EXPECT_TRUE(popover->isOpen());
    EXPECT_TRUE(panel().isVisible()) << "a click in the popover keeps the panel";
    QTest::keyClick(&w->quickWindow(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(popover->isOpen());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(panel().isVisible()) << "the popover took the Esc";

    // A click elsewhere in the panel closes it and goes on to what it hit (unlike a menu's).
    popover->show(anchor.get());
    settle();
    // The press arrives at the panel's window, where the same click with a menu open gives 0.
    EXPECT_EQ(clickPanel(), 1);
    EXPECT_FALSE(popover->isOpen());
    EXPECT_EQ(closed.count(), 2);
    EXPECT_TRUE(panel().isVisible());
}

TEST_F(PanelMenuTest, AMenuOpenedFromAPopoverTakesTheKeysAndItsClicksKeepThePopover) {
    popover = make<PanelPopover>(kPopover);
    popover->show(anchor.get());
    settle();
    QQuickItem* content = support::findItem(popover->window()->quickWindow().contentItem(), "popoverContent");
    ASSERT_NE(content, nullptr);
    menu = make<PanelMenu>(kMenu);
    menu->popup(content);
    settle();
    ASSERT_TRUE(menu->isOpen());
    // The menu's parent is the window its anchor is in, here the popover, which gives a chain of
    // panel, popover, menu.
    EXPECT_EQ(menu->window()->parentWindow(), popover->window());
    // A click on a section title in the menu: both stay.
    QTest::mouseClick(&menuWindow(), Qt::LeftButton, Qt::NoModifier, rowCentre(0));
    settle();
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(popover->isOpen());
    // Esc goes to the menu, the last opened; the next one to the popover.
    key(Qt::Key_Escape, &popover->window()->quickWindow());
    EXPECT_FALSE(menu->isOpen());
    EXPECT_TRUE(popover->isOpen());
    key(Qt::Key_Escape, &popover->window()->quickWindow());
    EXPECT_FALSE(popover->isOpen());
    EXPECT_TRUE(panel().isVisible());
    // Closing the popover takes an open menu of its content with it.
    popover->show(anchor.get());
    menu->popup(content);
    settle();
    ASSERT_TRUE(menu->isOpen());
    // Only the popover is told to close; the menu must follow because its anchor is in the
    // popover's content.
    popover->close();
    settle();
    EXPECT_FALSE(menu->isOpen());
}

TEST(PanelPopoverPlacement, AtTheLowerEdgeWithRoomElseTheUpperCentredAndInside) {
    const QRectF visible(0, 24, 1000, 776);
    struct Case {
        const char* name;
        QRectF anchor;
        QRectF frame;
    };
    const QSizeF size(280, 120);
    // The same gap of 4 and margin of 6 as for the menu, but centred: the anchor's centre 440 less
    // half of 280 gives 300. Above: 700 - 4 - 120 = 576. Near the left edge, 20 - 140 = -120 is
    // moved in to 6; near the right, 990 - 140 = 850 is moved in to 1000 - 6 - 280 = 714.
    const Case cases[] = {
        {"room below", {400, 100, 80, 28}, {300, 132, 280, 120}},
        {"no room below: above", {400, 700, 80, 28}, {300, 576, 280, 120}},
        {"near the left edge", {0, 100, 40, 28}, {6, 132, 280, 120}},
        {"near the right edge", {980, 100, 20, 28}, {714, 132, 280, 120}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelPopover::placement(c.anchor, size, visible), c.frame) << c.name;
}

} // namespace
