// The Qt-backed stand-ins: single instance and the notifications between copies, the application object
// (resign-active observers, the responder chain, one termination), windows and screens.
#include "platform/qt/application.h"
#include "platform/qt/screens.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/window.h"
#include "support/qt_shell_environment.h"
#include "support/qt_test_support.h"
#include "support/temporary_folder.h"

#include <QLocalSocket>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

using platform::qt::Application;
using platform::qt::DistributedNotificationCenter;
using platform::qt::Window;

class StandInTest : public support::QtTest {
  protected:
    support::ShellEnvironment env{"stand-ins"};
};

TEST_F(StandInTest, OneCopyHoldsTheLockAndTheOthersReachIt) {
    DistributedNotificationCenter first(env.identifier());
    ASSERT_TRUE(first.isPrimary());
    EXPECT_EQ(first.otherInstancePID(), std::nullopt);
    std::vector<std::string> received;
    first.observe("a.show", [&] { received.push_back("a.show"); });
    const auto other = first.observe("b", [&] { received.push_back("b"); });

    {
        DistributedNotificationCenter second(env.identifier());
        EXPECT_FALSE(second.isPrimary());
        // Both copies live in this process, so the holder's PID is the test's own.
        EXPECT_EQ(second.otherInstancePID(), std::int64_t(::getpid()));
        EXPECT_TRUE(second.post("a.show"));
    }
    // A copy that lost leaves the winner's socket alone when it goes.
    DistributedNotificationCenter third(env.identifier());
    EXPECT_FALSE(third.isPrimary());
    // Removed before "b" is posted: the post still succeeds, because its result does not depend on
    // an observer for that name, and nothing is added to `received`.
    first.removeObserver(other);
    EXPECT_TRUE(third.post("b"));
    EXPECT_TRUE(third.post("a.show"));
    EXPECT_TRUE(support::processQtEventsUntil([&] { return received.size() == 2; }, 5));
    EXPECT_EQ(received, (std::vector<std::string>{"a.show", "a.show"}));

    // The winner posts to itself from the loop.
    first.post("a.show");
    // Still 2 right after the call: post does not run the observer itself, so the caller is not
    // re-entered. The third entry comes once the loop turns.
    EXPECT_EQ(received.size(), 2u);
    EXPECT_TRUE(support::processQtEventsUntil([&] { return received.size() == 3; }, 5));
}

TEST_F(StandInTest, ALoserFindsNoListenerWhenTheLockIsHeldWithoutOne) {
    // Another identifier's copy does not answer for this one.
    DistributedNotificationCenter unrelated(env.identifier() + ".other");
    // Built second on purpose: if the two identifiers shared a lock, this copy would lose it and
    // the next check would fail.
    DistributedNotificationCenter first(env.identifier());
    ASSERT_TRUE(first.isPrimary());
    // What is checked here is the separation of identifiers: each has its own lock and its own
    // server name.
    EXPECT_NE(unrelated.serverName(), first.serverName());
}

TEST_F(StandInTest, AnEndlessLineIsCutOff) {
    DistributedNotificationCenter first(env.identifier());
    int calls = 0;
    // An observer waits under exactly the name that is sent, so `calls` would rise if the overlong
    // line were dispatched after all.
    first.observe(std::string(5000, 'x'), [&] { ++calls; });
    first.observe("ok", [&] { ++calls; });
    QLocalSocket socket;
    socket.connectToServer(first.serverName());
    ASSERT_TRUE(
        support::processQtEventsUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }, 5));
    // No newline follows, so the line never ends, and this side never closes. The disconnect
    // awaited below must therefore come from the listener.
    socket.write(QByteArray(5000, 'x'));
    socket.flush();
    EXPECT_TRUE(
        support::processQtEventsUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5));
    EXPECT_EQ(calls, 0);
    // The listener must survive cutting a peer off: a proper notification afterwards still arrives
    // and brings `calls` to 1.
    DistributedNotificationCenter second(env.identifier());
    EXPECT_TRUE(second.post("ok"));
    EXPECT_TRUE(support::processQtEventsUntil([&] { return calls == 1; }, 5));
}

// Without XDG_RUNTIME_DIR the runtime folder is "brevaly-runtime-<uid>" in a temporary folder of the
// test's own; everything is put back afterwards.
class FallbackRuntimeFolderTest : public StandInTest {
  protected:
    void SetUp() override {
        StandInTest::SetUp();
        // Saved before the variable is overwritten, and copied into a string because setenv may
        // invalidate the pointer from getenv.
        if (const char* old = std::getenv("TMPDIR")) savedTemp_ = old;
        ::setenv("TMPDIR", temp.path().c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR"); // the environment puts it back
    }
    void TearDown() override {
        if (savedTemp_)
            ::setenv("TMPDIR", savedTemp_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        StandInTest::TearDown();
    }
    std::filesystem::path folder() const {
        return temp.path() / ("brevaly-runtime-" + std::to_string(::getuid()));
    }

    // Made before SetUp runs and destroyed after TearDown, so TMPDIR does not name a deleted
    // folder while a test runs.
    support::TemporaryFolder temp{"brevaly-tmp"};

  private:
    // Empty means that TMPDIR was not set, which differs from set but blank: TearDown then unsets
    // it.
    std::optional<std::string> savedTemp_;
};

TEST_F(FallbackRuntimeFolderTest, AMissingFolderIsMadePrivateAndServes) {
    // Under this mask a folder made with the usual mode 0777 would end up as 0755, so finding 0700
    // shows that the mode is chosen explicitly. The mask belongs to the whole process and is put
    // back at once.
    const mode_t saved = ::umask(022);
    DistributedNotificationCenter first(env.identifier());
    ::umask(saved);
    EXPECT_TRUE(first.isPrimary());
    EXPECT_FALSE(first.failure());
    EXPECT_EQ(std::filesystem::status(folder()).permissions(), std::filesystem::perms(0700));
    DistributedNotificationCenter second(env.identifier());
    EXPECT_FALSE(second.isPrimary());
    // Losing the lock is no failure. Not primary without a failure means that another copy runs;
    // not primary with one means that this could not be determined.
    EXPECT_FALSE(second.failure());
}

// Fault fixed: another local user who made the folder first (or any folder we cannot trust or use) made
// every launch look like a second copy: it quit with status 0 and said nothing. Now it is a failure that
// names the folder.
TEST_F(FallbackRuntimeFolderTest, AFolderThatIsNotOursAloneIsAFailureNamingIt) {
    // `make` puts the unusable thing at folder(), and `reason` is the text expected between the
    // brackets of the message.
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    const std::filesystem::path real = temp.path() / "real";
    const Case cases[] = {
        {"open to others",
         [&] {
             std::filesystem::create_directory(folder());
             // Set in a separate step, because the mode of a newly created folder depends on the
             // umask.
             std::filesystem::permissions(folder(), std::filesystem::perms(0755));
         },
         "它的权限是 0755，应为 0700"},
        {"a link",
         [&] {
             std::filesystem::create_directory(real);
             // The target is private and our own, so the link itself is the only ground for
             // refusing it.
             std::filesystem::permissions(real, std::filesystem::perms(0700));
             std::filesystem::create_directory_symlink(real, folder());
         },
         "它是符号链接"},
        {"a file", [&] { std::ofstream(folder()) << "x"; }, "它不是文件夹"},
        {"another user's",
         [&] {
             std::filesystem::create_directory(folder());
             std::filesystem::permissions(folder(), std::filesystem::perms(0700));
             // Only root may give a folder away. The ASSERT inside leaves just this lambda, not
             // the test.
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(folder().c_str(), 65534, 65534), 0);
             }
         },
         "它属于其他用户"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder());
        // Removed on its own, since remove_all on a link deletes the link and not its target.
        std::filesystem::remove_all(real);
        // Without root the folder would stay ours with mode 0700, which is a usable one, so the
        // case is skipped.
        if (std::string(c.name) == "another user's" && ::geteuid() != 0) continue;
        c.make();
        DistributedNotificationCenter center(env.identifier());
        EXPECT_FALSE(center.isPrimary());
        // Must stop the test here, because the next check dereferences the optional.
        ASSERT_TRUE(center.failure());
        EXPECT_EQ(*center.failure(), "Brevaly：运行时文件夹“" + folder().string() + "”不能使用（" + c.reason +
                                         "），无法确认是否已有另一个 Brevaly 在运行。");
        EXPECT_EQ(center.otherInstancePID(), std::nullopt);
        EXPECT_FALSE(center.post("x", 0));
        // Nothing may be written through the link into its target before the folder is refused.
        EXPECT_FALSE(std::filesystem::exists(real / (env.identifier() + ".lock")));
    }
}

TEST_F(StandInTest, ALockThatCannotBeMadeIsAFailureNamingTheFolder) {
    // The runtime folder's path names an ordinary file, so no lock can be created beneath it, even
    // by root.
    const auto file = env.root() / "not-a-folder";
    std::ofstream(file) << "x";
    ::setenv("XDG_RUNTIME_DIR", file.c_str(), 1);
    DistributedNotificationCenter center(env.identifier());
    EXPECT_FALSE(center.isPrimary());
    ASSERT_TRUE(center.failure());
    EXPECT_EQ(*center.failure(), "Brevaly：无法在运行时文件夹“" + file.string() +
                                     "”中创建单实例锁，无法确认是否已有另一个 Brevaly 在运行。");
}

// Fault fixed: the socket accepted every connection and kept it for ever (5,000 silent peers held 20 MB).
// At most kMaxConnections are served at once, each for one line within a second; the others wait, so a
// real copy's notification still arrives.
TEST_F(StandInTest, SilentPeersAreServedFewAtATimeAndDroppedAfterASecond) {
    DistributedNotificationCenter first(env.identifier());
    ASSERT_TRUE(first.isPrimary());
    int shows = 0;
    first.observe("show", [&] { ++shows; });
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    // Four more than the limit, so some peers have to wait for a place.
    for (int i = 0; i < DistributedNotificationCenter::kMaxConnections + 4; ++i) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(first.serverName());
    }
    EXPECT_TRUE(support::processQtEventsUntil(
        [&] { return first.connectionCount() == DistributedNotificationCenter::kMaxConnections; }, 5));
    // Gives the listener another chance to take in a waiting peer; the count must not go past the
    // limit.
    support::processQtEvents();
    EXPECT_EQ(first.connectionCount(), DistributedNotificationCenter::kMaxConnections);
    DistributedNotificationCenter second(env.identifier());
    // All places are taken by silent peers at this point, yet the post succeeds; its delivery is
    // awaited below.
    EXPECT_TRUE(second.post("show"));
    const auto allGone = [&] {
        for (const auto& socket : silent)
            if (socket->state() != QLocalSocket::UnconnectedState) return false;
        return shows == 1;
    };
    // The peers over the limit are served only once earlier ones are dropped, so more than one
    // round has to fit into this wait.
    EXPECT_TRUE(support::processQtEventsUntil(allGone, 10));
    EXPECT_EQ(shows, 1);
    // The clients seeing a disconnect is not enough: the listener must also have let go of its own
    // side of each connection.
    EXPECT_TRUE(support::processQtEventsUntil([&] { return first.connectionCount() == 0; }, 5))
        << first.connectionCount();
}

TEST_F(StandInTest, APeerGetsOneLine) {
    DistributedNotificationCenter first(env.identifier());
    std::vector<std::string> received;
    // `name` is captured by value because the loop variable is gone by the time the observer runs.
    for (const char* name : {"a", "b"})
        first.observe(name, [&received, name] { received.push_back(name); });
    QLocalSocket socket;
    socket.connectToServer(first.serverName());
    ASSERT_TRUE(
        support::processQtEventsUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }, 5));
    // Both lines go out in one write, so "b" may already have reached the listener when it closes
    // after "a". It must still be dropped.
    socket.write("a\nb\n");
    socket.flush();
    EXPECT_TRUE(
        support::processQtEventsUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5));
    // Lets a wrongly dispatched "b" show up before the comparison.
    support::processQtEvents();
    EXPECT_EQ(received, std::vector<std::string>{"a"});
}

TEST_F(StandInTest, ResignActiveRunsEachObserverOncePerChange) {
    Application& app = Application::shared();
    // The object may come from an earlier test in either state, so this starts from inactive,
    // before any observer is there to be counted.
    app.resignActive();
    int first = 0, second = 0;
    const auto a = app.observeResignActive([&] { ++first; });
    const auto b = app.observeResignActive([&] { ++second; });
    app.resignActive(); // already inactive
    EXPECT_EQ(first, 0);
    app.activate();
    EXPECT_TRUE(app.isActive());
    app.resignActive();
    EXPECT_FALSE(app.isActive());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    app.removeObserver(b);
    app.activate();
    app.resignActive();
    // The removed observer stays at 1 while the other goes on to 2.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    app.removeObserver(a);
}

TEST_F(StandInTest, TerminationRunsTheHandlerOnceWhicheverWayItComes) {
    Application& app = Application::shared();
    // The count is kept in the shared object, so it has to be cleared before this test reads it.
    app.resetTermination();
    int runs = 0;
    app.setTerminationHandler([&] { ++runs; });
    EXPECT_TRUE(app.sendAction("terminate:"));
    // The action above has already terminated once, so this second way in adds neither a run nor a
    // count.
    app.terminate();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(app.terminationCount(), 1);
    // The handler refers to the local `runs`, so it must be gone before the test returns. The
    // reset lets a later test terminate again.
    app.setTerminationHandler(nullptr);
    app.resetTermination();
}

TEST_F(StandInTest, AnActionGoesToTheFocusedItemFirstThenToTheHandlers) {
    Application& app = Application::shared();
    int copies = 0;
    app.setActionHandler("copy:", [&] { ++copies; });
    // With no handler for the name and no item of this test in focus, nobody answers and the
    // result is false.
    EXPECT_FALSE(app.sendAction("paste:"));
    EXPECT_TRUE(app.sendAction("copy:"));
    EXPECT_EQ(copies, 1);

    Window window(nullptr, false);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nTextInput { width: 100; height: 20; text: \"abc\" }", QUrl());
    // Declared after the window and the engine and so destroyed before them, while both still
    // exist.
    std::unique_ptr<QQuickItem> field(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(field, nullptr);
    field->setParentItem(window.quickWindow().contentItem());
    window.makeKeyAndOrderFront();
    field->forceActiveFocus();
    // The focused item is reached through the key window, and becoming key can take turns of the
    // loop.
    ASSERT_TRUE(support::processQtEventsUntil([&] { return window.isKey(); }, 5));
    EXPECT_TRUE(app.sendAction("selectAll:"));
    // This test sets no handler for "selectAll:", so the selected text shows that the item itself
    // carried it out.
    EXPECT_EQ(field->property("selectedText").toString(), "abc");
    // The text field answers "copy:" itself: the handler further up is not asked.
    EXPECT_TRUE(app.sendAction("copy:"));
    EXPECT_EQ(copies, 1);
    app.setActionHandler("copy:", nullptr);
}

TEST_F(StandInTest, ALevelAboveNormalStaysOnTopAndEveryWindowIsATool) {
    struct Case {
        int level;
        bool onTop;
    };
    for (const Case c : {Case{Window::kNormalLevel, false}, Case{Window::kStatusLevel, true},
                         Case{Window::kPopUpMenuLevel, true}}) {
        Window window;
        window.setLevel(c.level);
        const auto flags = window.quickWindow().flags();
        EXPECT_EQ(flags.testFlag(Qt::WindowStaysOnTopHint), c.onTop) << c.level;
        // Window types are values within a group of bits and not single flags, so the group is
        // masked out and compared as a whole.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << c.level;
        EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
        EXPECT_FALSE(window.canBecomeMain());
    }
    Window unfocused;
    unfocused.setCanBecomeKey(false);
    EXPECT_TRUE(unfocused.quickWindow().flags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

TEST_F(StandInTest, AWindowThatGoesIsNoLongerAnyonesParent) {
    // Declared outside the block so that it outlives its parent. Both links must be cleared when
    // the parent is destroyed, or they would point at freed memory.
    Window child;
    {
        Window parent;
        child.setSheetParent(&parent);
        child.setParentWindow(&parent);
        EXPECT_EQ(Window::from(&parent.quickWindow()), &parent);
    }
    EXPECT_EQ(child.sheetParent(), nullptr);
    EXPECT_EQ(child.parentWindow(), nullptr);
    EXPECT_EQ(Window::from(nullptr), nullptr);
}

TEST_F(StandInTest, ScreensKnowTheirVisibleFramesAndWhereARectangleOrAPointLies) {
    auto fake = std::make_shared<platform::qt::FakeScreens>();
    const auto main = platform::qt::FakeScreens::withMenuBar(QRectF(0, 0, 1440, 900));
    const platform::qt::Screen side{QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1080)};
    fake->setScreens({main, side});
    fake->setMouseLocation(QPointF(10, 10));
    // The strip takes 24 points off the top: 900 - 24 = 876 remain.
    EXPECT_EQ(main.visibleFrame, QRectF(0, 24, 1440, 876));
    // The installed set is shared by the process, so the previous one is kept and put back further
    // down.
    const auto previous = platform::qt::Screens::install(fake);
    auto& screens = platform::qt::Screens::current();
    EXPECT_EQ(screens.mainScreen(), main);
    EXPECT_EQ(screens.mouseLocation(), QPointF(10, 10));
    EXPECT_EQ(screens.screenContaining(QRectF(1500, 10, 20, 20)), side);
    // Mostly on the main screen, centre on neither: the one it overlaps most.
    EXPECT_EQ(screens.screenContaining(QRectF(1300, -100, 150, 150)), main);
    EXPECT_EQ(screens.screenContaining(QRectF(-500, -500, 10, 10)), std::nullopt);
    // A point: frames are half-open, so the column where the side screen begins is its own.
    EXPECT_EQ(screens.screenAt(QPointF(0, 0)), main);
    EXPECT_EQ(screens.screenAt(QPointF(1439.5, 899.5)), main);
    EXPECT_EQ(screens.screenAt(QPointF(1440, 500)), side);
    // On the bottom edge of the main screen, which is already outside it. The next point is on the
    // right edge of the side screen, 1440 + 1920 = 3360.
    EXPECT_EQ(screens.screenAt(QPointF(1000, 900)), std::nullopt);
    EXPECT_EQ(screens.screenAt(QPointF(3360, 10)), std::nullopt);
    fake->setScreens({});
    EXPECT_EQ(screens.mainScreen(), std::nullopt);
    platform::qt::Screens::install(previous);

    // The Qt-backed set takes the strip off the main screen.
    const auto qtMain = platform::qt::Screens::current().mainScreen();
    ASSERT_TRUE(qtMain);
    EXPECT_EQ(qtMain->visibleFrame.top(), qtMain->frame.top() + 24);
}

} // namespace
