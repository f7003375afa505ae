// The window wrapper: close requests the owner answers, content dropped on the next turn, minimum content
// size, centring on the first show only, the rounded outline without a compositor, and the key path's Esc.
#include "platform/qt/application.h"
#include "platform/qt/key_path_window.h"
#include "platform/qt/screens.h"
#include "platform/qt/window.h"
#include "platform/qt/window_shape.h"
#include "platform/user_defaults.h"
#include "support/qt_test_support.h"
#include "support/temporary_folder.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using platform::qt::Window;
using CloseAnswer = Window::CloseAnswer;

// Lets QML content ask its own window to close, from inside its click handler.
class Closer final : public QObject {
    Q_OBJECT

  public:
    Window* window = nullptr;
    Q_INVOKABLE void close() { window->performClose(); }
};

class WindowWrapperTest : public support::QtTest {
  protected:
    void SetUp() override {
        support::QtTest::SetUp();
        screens->setScreens({platform::qt::FakeScreens::withMenuBar(QRectF(0, 0, 1440, 900))});
        previous = platform::qt::Screens::install(screens);
    }
    void TearDown() override {
        platform::qt::Screens::install(previous);
        support::QtTest::TearDown();
    }
    std::shared_ptr<platform::qt::FakeScreens> screens = std::make_shared<platform::qt::FakeScreens>();
    std::shared_ptr<platform::qt::Screens> previous;
};

TEST_F(WindowWrapperTest, TheOwnersAnswerDecidesWhetherACloseRequestOrdersTheWindowOut) {
    Window window(nullptr, false);
    window.setFrame(QRectF(100, 100, 300, 200));
    CloseAnswer answer = CloseAnswer::refuse;
    int asked = 0;
    int closed = 0;
    window.onCloseRequest = [&] {
        ++asked;
        return answer;
    };
    window.onClose = [&] { ++closed; };
    auto content = std::make_unique<QObject>();
    QPointer<QObject> kept = content.get();
    window.setContent(std::move(content));

    // The title bar's button arrives as Qt's close request; a refused one leaves the window as it was.
    window.orderFront();
    window.quickWindow().close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.performClose());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(closed, 0);

    // Allowed: ordered out (not destroyed: it shows again), the content kept.
    answer = CloseAnswer::allow;
    window.quickWindow().close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closed, 1);
    support::processQtEvents();
    EXPECT_EQ(window.content(), kept.data());
    EXPECT_NE(kept, nullptr);
    window.orderFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.frame(), QRectF(100, 100, 300, 200));

    // Without an answer a request is allowed; a hidden window ignores one.
    window.onCloseRequest = nullptr;
    EXPECT_TRUE(window.performClose());
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(window.performClose());
    EXPECT_EQ(closed, 2);
}

TEST_F(WindowWrapperTest, ACloseThatDropsTheContentFromInsideItDestroysItOnTheNextTurn) {
    Window window;
    window.setFrame(QRectF(0, 0, 200, 100));
    QQmlEngine engine;
    Closer closer;
    closer.window = &window;
    engine.rootContext()->setContextProperty(QStringLiteral("closer"), &closer);
    QQmlComponent component(&engine);
    // The handler goes on touching its own objects after the close returns.
    component.setData("import QtQuick\n"
                      "Item { id: root; width: 200; height: 100; property int clicks: 0\n"
                      "  Rectangle { objectName: \"fill\"; anchors.fill: parent; color: \"transparent\" }\n"
                      "  MouseArea { anchors.fill: parent\n"
                      "    onClicked: { closer.close(); root.clicks += 1; parent.opacity = 0.5 } } }",
                      QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root, nullptr);
    root->setParentItem(window.quickWindow().contentItem());
    QPointer<QQuickItem> item = root.get();
    QPointer<QQuickItem> child = root->childItems().front();
    window.setContent(std::move(root));
    int closed = 0;
    window.onCloseRequest = [] { return CloseAnswer::allowAndDropContent; };
    window.onClose = [&] {
        ++closed;
        // Given up before the owner hears of the close, so the next opening builds anew.
        EXPECT_EQ(window.content(), nullptr);
    };
    window.orderFront();
    ASSERT_TRUE(support::processQtEventsUntil([&] { return window.quickWindow().isExposed(); }, 5));

    // Delivered at once, with no event processing after it (QTest's clicks process the queue).
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(100, 50), QPointF(100, 50), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window.quickWindow(), &event);
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closed, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->property("clicks").toInt(), 1);
    support::processQtEvents();
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(child, nullptr);
    EXPECT_TRUE(window.quickWindow().contentItem()->childItems().isEmpty());

    // With no content a dropping close still closes.
    window.orderFront();
    EXPECT_TRUE(window.performClose());
    EXPECT_EQ(closed, 2);
}

TEST_F(WindowWrapperTest, TheMinimumContentSizeHoldsAgainstASmallerFrame) {
    Window window(nullptr, false);
    window.setFrame(QRectF(10, 20, 500, 300));
    // A window already smaller grows to it, keeping its origin.
    window.setMinimumContentSize(QSizeF(730, 520));
    EXPECT_EQ(window.frame(), QRectF(10, 20, 730, 520));
    EXPECT_EQ(window.quickWindow().minimumSize(), QSize(730, 520));
    struct Case {
        QRectF asked;
        QRectF given;
    };
    for (const Case c : {Case{QRectF(40, 50, 600, 400), QRectF(40, 50, 730, 520)},
                         Case{QRectF(40, 50, 800, 100), QRectF(40, 50, 800, 520)},
                         Case{QRectF(40, 50, 10, 900), QRectF(40, 50, 730, 900)},
                         Case{QRectF(40, 50, 770, 650), QRectF(40, 50, 770, 650)}}) {
        window.setFrame(c.asked);
        EXPECT_EQ(window.frame(), c.given) << c.asked.width() << "x" << c.asked.height();
    }
}

TEST_F(WindowWrapperTest, ACentredOnceWindowIsCentredOnItsFirstShowAndThenKeepsItsFrame) {
    // The visible frame is 1440 x 876 below the 24-point strip: its centre is (720, 462).
    Window window(nullptr, false);
    window.setFrame(QRectF(0, 0, 770, 650));
    window.setCentredOnce();
    EXPECT_EQ(window.frame().topLeft(), QPointF(0, 0));
    window.orderFront();
    EXPECT_EQ(window.frame(), QRectF(335, 137, 770, 650));
    // Moved (by the user or the owner), hidden and shown again: where it was left.
    window.setFrame(QRectF(20, 60, 770, 650));
    window.orderOut();
    window.orderFront();
    EXPECT_EQ(window.frame(), QRectF(20, 60, 770, 650));
    window.orderOut();
    window.orderFront();
    EXPECT_EQ(window.frame(), QRectF(20, 60, 770, 650));
    // Dragged by the user right after the first show (the window server moves it, not the owner): kept too.
    Window dragged(nullptr, false);
    dragged.setFrame(QRectF(0, 0, 770, 650));
    dragged.setCentredOnce();
    dragged.orderFront();
    dragged.quickWindow().setPosition(300, 200);
    dragged.orderOut();
    dragged.orderFront();
    EXPECT_EQ(dragged.frame(), QRectF(300, 200, 770, 650));

    // A frame set before the first show (one restored from an earlier run) wins over the centring.
    Window restored(nullptr, false);
    restored.setCentredOnce();
    restored.setFrame(QRectF(50, 70, 400, 300));
    restored.orderFront();
    EXPECT_EQ(restored.frame(), QRectF(50, 70, 400, 300));

    // Growing to the minimum size does not count as a frame of the owner's.
    Window grown(nullptr, false);
    grown.setFrame(QRectF(0, 0, 100, 100));
    grown.setCentredOnce();
    grown.setMinimumContentSize(QSizeF(200, 100));
    grown.orderFront();
    EXPECT_EQ(grown.frame(), QRectF(620, 412, 200, 100));
}

TEST_F(WindowWrapperTest, AnAutosavedFrameIsKeptAcrossARestartAndWinsOverCentringOnce) {
    support::TemporaryFolder folder("window-frames");
    const auto previousDefaults =
        platform::UserDefaults::setStandard(platform::FileUserDefaults::inFolder(folder.path()));
    const std::string key = "NSWindow Frame Olvent.Settings";
    // The settings window as its controller makes it: centred once, its frame kept under its name.
    const auto settingsWindow = [] {
        auto window = std::make_unique<Window>(nullptr, false);
        window->setFrame(QRectF(0, 0, 770, 650));
        window->setCentredOnce();
        window->setFrameAutosaveName("Olvent.Settings");
        return window;
    };
    {
        const auto first = settingsWindow();
        // Nothing kept yet: centred at the first show, and that frame is what is kept.
        first->orderFront();
        EXPECT_EQ(first->frame(), QRectF(335, 137, 770, 650));
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey(key), "335 137 770 650");
        first->setFrame(QRectF(40, 60, 800, 600));
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey(key), "40 60 800 600");
    }
    // A run that made the window but never showed it keeps no frame of its own: the next run still centres.
    {
        platform::UserDefaults::setStandard(platform::FileUserDefaults::inFolder(folder.path()));
        platform::UserDefaults::standard().setString("", key);
        const auto unshown = settingsWindow();
        unshown->setMinimumContentSize(QSizeF(780, 650));
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey(key), "");
        platform::UserDefaults::setStandard(platform::FileUserDefaults::inFolder(folder.path()));
        const auto next = settingsWindow();
        next->orderFront();
        EXPECT_EQ(next->frame(), QRectF(335, 137, 770, 650));
        next->setFrame(QRectF(40, 60, 800, 600));
    }
    // The next run reads the file afresh.
    platform::UserDefaults::setStandard(platform::FileUserDefaults::inFolder(folder.path()));
    {
        const auto second = settingsWindow();
        second->orderFront();
        EXPECT_EQ(second->frame(), QRectF(40, 60, 800, 600));
    }
    // What cannot be a frame on a screen of ours is ignored, and replaced by the frame in force.
    for (const char* stored : {"", "40 60 800", "40 60 800 600 1", "40 60 0 600", "40 60 -5 600", "a b c d",
                               "nan 60 800 600", "1e999 60 800 600", "40,60,800,600", "9000 9000 800 600",
                               // Centred on the screen or overlapping it, but larger than every screen.
                               "-1e300 -1e300 2e300 2e300", "0 0 1e9 1e9", "-4000000000 0 8000000000 600",
                               "0 0 1441 600", "0 0 800 901"}) {
        SCOPED_TRACE(stored);
        platform::UserDefaults::standard().setString(stored, key);
        const auto window = settingsWindow();
        window->orderFront();
        EXPECT_EQ(window->frame(), QRectF(335, 137, 770, 650));
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey(key), "335 137 770 650");
    }
    platform::UserDefaults::setStandard(previousDefaults);
}

// Qt closes every window before it quits, and one refused close would cancel the quit: the owner is not
// asked while the application quits.
TEST_F(WindowWrapperTest, AQuitClosesAWindowWhoseOwnerRefusesCloses) {
    Window window(nullptr, false);
    window.setFrame(QRectF(100, 100, 300, 200));
    int asked = 0;
    window.onCloseRequest = [&] {
        ++asked;
        return CloseAnswer::refuse;
    };
    window.orderFront();
    bool visibleAfterQuit = true;
    QTimer::singleShot(0, [&] {
        QCoreApplication::quit();
        visibleAfterQuit = window.isVisible();
        // Out of the loop whether or not the quit went through.
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    // The loop's end ran the termination handling; later tests start afresh.
    platform::qt::Application::shared().resetTermination();
    EXPECT_FALSE(visibleAfterQuit);
    EXPECT_EQ(asked, 0);
    // After the quit the owner answers again.
    support::processQtEvents();
    window.orderFront();
    EXPECT_FALSE(window.performClose());
    EXPECT_EQ(asked, 1);
}

// On X without a compositor the window is masked (tests/shell's shaped-window test on xvfb); offscreen
// windows keep their alpha, as composited ones do, and are never masked.
TEST_F(WindowWrapperTest, TheRoundedOutlinesMaskLeavesTheCornersOutAndAnOffscreenWindowUnmasked) {
    const QRegion mask = platform::qt::roundedOutlineMask(QSize(200, 100), 14);
    for (QPoint out :
         {QPoint(0, 0), QPoint(199, 0), QPoint(0, 99), QPoint(199, 99), QPoint(2, 2), QPoint(200, 50)})
        EXPECT_FALSE(mask.contains(out)) << out.x() << "," << out.y();
    for (QPoint in :
         {QPoint(100, 50), QPoint(100, 0), QPoint(0, 50), QPoint(199, 50), QPoint(14, 14), QPoint(100, 99)})
        EXPECT_TRUE(mask.contains(in)) << in.x() << "," << in.y();
    EXPECT_TRUE(platform::qt::roundedOutlineMask(QSize(0, 10), 14).isEmpty());

    Window window;
    window.setFrame(QRectF(0, 0, 200, 100));
    window.setRoundedOutline(14);
    window.orderFront();
    EXPECT_TRUE(platform::qt::screenHasCompositor());
    EXPECT_TRUE(window.quickWindow().mask().isEmpty());
}

// A focused item that takes Esc (as a detail page does to go back), or one that leaves every key.
class KeyItem final : public QQuickItem {
  public:
    explicit KeyItem(bool takesEscape) : takesEscape_(takesEscape) { setFlag(ItemIsFocusScope, false); }
    int escapes = 0;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (takesEscape_ && event->key() == Qt::Key_Escape) {
            ++escapes;
            event->accept();
        } else {
            event->ignore();
        }
    }

  private:
    bool takesEscape_;
};

TEST_F(WindowWrapperTest, EscReachesTheWindowsHandlerOnlyWhenNoFocusedItemTookIt) {
    struct Case {
        const char* name;
        bool item;
        bool takes;
        int handled;
    };
    for (const Case c : {Case{"an item that takes Esc", true, true, 0},
                         Case{"an item that leaves it", true, false, 1}, Case{"no item", false, false, 1}}) {
        SCOPED_TRACE(c.name);
        auto* quick = new platform::qt::KeyPathWindow;
        Window window{std::unique_ptr<QQuickWindow>(quick)};
        window.setFrame(QRectF(0, 0, 200, 100));
        int handled = 0;
        quick->onUnhandledEscape = [&] { ++handled; };
        KeyItem item(c.takes);
        if (c.item) {
            item.setParentItem(quick->contentItem());
            item.forceActiveFocus();
            ASSERT_TRUE(item.hasActiveFocus());
        }
        window.makeKeyAndOrderFront();
        QTest::keyClick(quick, Qt::Key_Escape);
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(item.escapes, c.takes ? 1 : 0);
        // Other keys never reach the handler.
        QTest::keyClick(quick, Qt::Key_A);
        QTest::keyClick(quick, Qt::Key_Return);
        EXPECT_EQ(handled, c.handled);
        item.setParentItem(nullptr);
    }
}

} // namespace

#include "window_test.moc"
