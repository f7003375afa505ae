// The application-wide event monitors (order, pass and consume, one sight of each event at its window,
// monitors removed while they run, foreign events) and the key table.
#include "platform/qt/event_monitors.h"
#include "platform/qt/key_table.h"
#include "platform/qt/window.h"
#include "support/qt_test_support.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::qt::EventMonitors;
using platform::qt::MonitorAnswer;
namespace EventMask = platform::qt::EventMask;
namespace keys = platform::qt::keys;

// Sends synthetic mouse events through a real window and compares two traces: the names that
// monitor handlers log and the presses that still reach an item filling the window. The fixture
// registers its named handlers in the shared monitor registry and keeps their ids, so that
// TearDown can take them out again. The key table tests need no window: they run rows of expected
// values through the lookups, most of them in both directions.
class PressItem final : public QQuickItem {
  public:
    // A QQuickItem accepts no mouse buttons by default; without this no press would arrive and
    // every count would stay 0.
    PressItem() { setAcceptedMouseButtons(Qt::AllButtons); }
    int presses = 0;

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
};

class EventMonitorsTest : public support::QtTest {
  protected:
    void SetUp() override {
        QtTest::SetUp();
        window.setFrame(QRectF(100, 100, 200, 200));
        item.setParentItem(window.quickWindow().contentItem());
        // Covers the whole 200 x 200 window, so the click at (50, 50) always lands on the item.
        item.setSize(QSizeF(200, 200));
        window.orderFront();
    }
    void TearDown() override {
        // The registry outlives the test and the handlers capture the fixture, so one left behind
        // would touch a destroyed object at the next event.
        for (auto id : ids)
            EventMonitors::shared().removeMonitor(id);
        item.setParentItem(nullptr);
        QtTest::TearDown();
    }
    void click() {
        QTest::mouseClick(&window.quickWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        support::processQtEvents();
    }
    // The handler logs its name before it answers, so `seen` lists a consumer as well. It also
    // checks that the event is reported at the fixture's window, so a sighting at any other window
    // fails the test.
    EventMonitors::MonitorID add(unsigned mask, std::string name, MonitorAnswer answer) {
        auto id =
            EventMonitors::shared().addLocalMonitor(mask, [this, name, answer](QInputEvent&, QWindow* at) {
                seen.push_back(name);
                EXPECT_EQ(at, &window.quickWindow());
                return answer;
            });
        ids.push_back(id);
        return id;
    }

    platform::qt::Window window;
    PressItem item;
    std::vector<std::string> seen;
    std::vector<EventMonitors::MonitorID> ids;
};

TEST_F(EventMonitorsTest, HandlersRunInOrderOnceAtTheWindowAndAConsumedEventGoesNoFurther) {
    add(EventMask::leftMouseDown, "first", MonitorAnswer::pass);
    // Its mask does not match a click. If masks were ignored it would consume the press, and both
    // "second" and the item would miss it.
    add(EventMask::keyDown, "keys only", MonitorAnswer::consume);
    add(EventMask::anyMouseDown, "second", MonitorAnswer::pass);
    click();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(item.presses, 1);

    seen.clear();
    add(EventMask::leftMouseDown, "consumer", MonitorAnswer::consume);
    add(EventMask::leftMouseDown, "after the consumer", MonitorAnswer::pass);
    click();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second", "consumer"}));
    // Still 1 from the first click: the consumer stops the later monitor and the item alike.
    EXPECT_EQ(item.presses, 1);
}

TEST_F(EventMonitorsTest, AHandlerMayRemoveItselfAndOthersWhileTheEventRuns) {
    EventMonitors::MonitorID later = 0;
    // Captures by reference because neither id is known yet: `self` is assigned when the
    // registration returns, and `later` after that.
    EventMonitors::MonitorID self =
        EventMonitors::shared().addLocalMonitor(EventMask::leftMouseDown, [&](QInputEvent&, QWindow*) {
            seen.push_back("remover");
            EventMonitors::shared().removeMonitor(self);
            EventMonitors::shared().removeMonitor(later);
            return MonitorAnswer::pass;
        });
    // Registered after the remover, so its turn is still to come when the first click removes it.
    // It must be skipped within that same event; if it ran, it would log its name and consume the
    // press.
    later = add(EventMask::leftMouseDown, "removed", MonitorAnswer::consume);
    click();
    click();
    // Two clicks but one entry, since the remover also took itself out during the first. Both
    // presses reach the item.
    EXPECT_EQ(seen, (std::vector<std::string>{"remover"}));
    EXPECT_EQ(item.presses, 2);
}

TEST_F(EventMonitorsTest, ForeignEventsReachOnlyTheMatchingGlobalMonitors) {
    int mice = 0, wheels = 0;
    ids.push_back(
        EventMonitors::shared().addGlobalMonitor(EventMask::anyMouseDown, [&](QInputEvent&) { ++mice; }));
    ids.push_back(
        EventMonitors::shared().addGlobalMonitor(EventMask::scrollWheel, [&](QInputEvent&) { ++wheels; }));
    add(EventMask::anyMouseDown, "local", MonitorAnswer::pass);
    // The middle button shows that the anyMouseDown mask is not limited to the left one.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::MiddleButton, Qt::MiddleButton,
                      Qt::NoModifier);
    EventMonitors::shared().deliverForeign(press);
    EXPECT_EQ(mice, 1);
    EXPECT_EQ(wheels, 0);
    // The local monitor has a matching mask, yet a foreign event does not run it.
    EXPECT_TRUE(seen.empty());
    click();
    // A click in the application's own window is not foreign, so the global count stays at 1.
    EXPECT_EQ(mice, 1);
}

// Each row is followed forward and back: Key_M gives code 46, 46 gives keysym 'm', and 'm' gives
// 46 again. A shifted symbol shares the row of its key, so Key_Exclam gives 18 and '1' just as
// Key_1 does.
TEST(KeyTable, QtKeysMapToStoredCodesKeysymsAndLabels) {
    struct Case {
        int qtKey;
        std::uint32_t code;
        std::uint32_t keysym;
        const char* character; // nullptr: none
        const char* label;     // nullptr: none
    };
    const std::vector<Case> cases{
        {Qt::Key_A, 0, 'a', "A", nullptr},
        {Qt::Key_M, 46, 'm', "M", nullptr},
        {Qt::Key_1, 18, '1', "1", nullptr},
        {Qt::Key_Exclam, 18, '1', "1", nullptr},
        {Qt::Key_0, 29, '0', "0", nullptr},
        {Qt::Key_Slash, 44, '/', "/", nullptr},
        {Qt::Key_Question, 44, '/', "/", nullptr},
        {Qt::Key_QuoteLeft, 50, '`', "`", nullptr},
        {Qt::Key_Space, 49, ' ', nullptr, nullptr},
        {Qt::Key_Return, 36, 0xff0d, nullptr, nullptr},
        {Qt::Key_Tab, 48, 0xff09, nullptr, nullptr},
        {Qt::Key_Backspace, 51, 0xff08, nullptr, nullptr},
        {Qt::Key_Delete, 117, 0xffff, nullptr, nullptr},
        {Qt::Key_Escape, 53, 0xff1b, nullptr, nullptr},
        {Qt::Key_Left, 123, 0xff51, nullptr, nullptr},
        {Qt::Key_Up, 126, 0xff52, nullptr, nullptr},
        {Qt::Key_F1, 122, 0xffbe, nullptr, "F1"},
        {Qt::Key_F5, 96, 0xffc2, nullptr, "F5"},
        {Qt::Key_F12, 111, 0xffc9, nullptr, "F12"},
        {Qt::Key_Home, 115, 0xff50, nullptr, "Home"},
        {Qt::Key_End, 119, 0xff57, nullptr, "End"},
        {Qt::Key_PageUp, 116, 0xff55, nullptr, "PgUp"},
        {Qt::Key_PageDown, 121, 0xff56, nullptr, "PgDn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(keys::virtualKey(c.qtKey), c.code);
        EXPECT_EQ(keys::keysym(c.code), c.keysym);
        EXPECT_EQ(keys::virtualKeyForKeysym(c.keysym), c.code);
        EXPECT_EQ(keys::character(c.code), c.character ? std::optional<QString>(c.character) : std::nullopt);
        EXPECT_EQ(keys::namedLabel(c.code), c.label ? std::optional<QString>(c.label) : std::nullopt);
    }
    // An upper-case keysym finds the same key as the lower-case one in the table.
    EXPECT_EQ(keys::virtualKeyForKeysym('M'), 46u);
    // Keys without an entry must give nullopt and not 0, because 0 is a real code: that of Key_A.
    for (int key : {int(Qt::Key_Shift), int(Qt::Key_Control), int(Qt::Key_F13), int(Qt::Key_Insert), 0}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(keys::virtualKey(key), std::nullopt);
    }
    EXPECT_TRUE(keys::isModifierKey(Qt::Key_Control));
    EXPECT_FALSE(keys::isModifierKey(Qt::Key_M));
}

// The values are bits that add up: Control with Alt is 256 + 2048 = 2304, and Meta with Shift is
// 4096 + 512 = 4608.
TEST(KeyTable, ModifiersMapBothWays) {
    struct Case {
        Qt::KeyboardModifiers qt;
        std::uint32_t carbon;
    };
    const std::vector<Case> cases{
        {Qt::NoModifier, 0},
        {Qt::ControlModifier, 256},
        {Qt::ShiftModifier, 512},
        {Qt::AltModifier, 2048},
        {Qt::MetaModifier, 4096},
        {Qt::ControlModifier | Qt::AltModifier, 2304},
        {Qt::MetaModifier | Qt::ShiftModifier, 4608},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carbon);
        EXPECT_EQ(keys::carbonModifiers(c.qt), c.carbon);
        EXPECT_EQ(keys::qtModifiers(c.carbon), c.qt);
    }
    // The keypad flag is no modifier.
    EXPECT_EQ(keys::carbonModifiers(Qt::KeypadModifier | Qt::ControlModifier), 256u);
}

TEST_F(EventMonitorsTest, TheSecondPressOfADoubleClickIsSeenOnce) {
    add(EventMask::leftMouseDown, "press", MonitorAnswer::pass);
    QTest::mouseDClick(&window.quickWindow(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    support::processQtEvents();
    // Qt sends a separate double-click event along with the second press. Were that counted as a
    // press too, there would be 3 entries.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(item.presses, 2);
}

} // namespace
