// The virtual dispatcher: ordering, cancellation, timers, clocks, sync and the current queue, all on the test
// thread; and the process-wide dispatcher slot.
#include "platform/dispatch.h"
#include "platform/real_dispatcher.h"
#include "platform/virtual_dispatcher.h"
#include "support/virtual_time.h"

#include <cmath>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::DispatchQueue;
using platform::VirtualDispatcher;
using ::testing::ElementsAre;

// Expected readings are written as offsets from these defaults, so the tests repeat no start value
// of their own.
constexpr double kStart = VirtualDispatcher::kDefaultUptime;
constexpr double kWallStart = VirtualDispatcher::kDefaultWallClock;

// A dispatcher with one serial queue (the engine's role) and a log of what ran.
class VirtualDispatch : public ::testing::Test {
  public:
    // The text is copied into the closure, but the log is reached through `this`, so a noted task
    // may run only while the fixture is alive.
    std::function<void()> note(std::string what) {
        return [this, what] { log.push_back(what); };
    }

    // Must stay the first member: members initialise in declaration order and both queue
    // initialisers below call into it. Destruction goes the other way, so the log is gone before
    // the dispatcher, and work left pending by a test must not run during teardown.
    VirtualDispatcher d;
    std::shared_ptr<DispatchQueue> engine = d.makeSerialQueue("com.local.Olvent.engine");
    std::shared_ptr<DispatchQueue> bluetooth = d.makeSerialQueue("com.local.Olvent.bluetooth");
    std::vector<std::string> log;
};

// --- ordering
// -----------------------------------------------------------------------------------------------

TEST_F(VirtualDispatch, RunsTasksByDueTimeThenSubmissionAcrossAllQueues) {
    struct Post {
        DispatchQueue* queue;
        // The negative value is a marker read by the loop below and is not passed to asyncAfter; 0
        // still means a delayed post.
        double delay; // < 0: async
        const char* name;
    };
    // The list is out of due order on purpose. Two entries are due at once (engine+0, then main
    // async) and three at 1 s (engine+1, main+1, bluetooth+1); in both groups the expected log
    // follows the order of this list, whatever the queue.
    const std::vector<Post> posts = {
        {&d.main(), 3, "main+3"},
        {engine.get(), 1, "engine+1"},
        {&d.utility(), 2, "utility+2"},
        {&d.main(), 1, "main+1"},
        {engine.get(), 0, "engine+0"},
        {&d.main(), -1, "main async"},
        {bluetooth.get(), 1, "bluetooth+1"},
    };
    for (const Post& post : posts) {
        if (post.delay < 0)
            post.queue->async(note(post.name));
        else
            post.queue->asyncAfter(post.delay, note(post.name));
    }
    // The return value is the number of tasks run; the largest delay is 3, so an advance of 5 must
    // reach all seven.
    EXPECT_EQ(d.advance(5), posts.size());
    EXPECT_THAT(log, ElementsAre("engine+0", "main async", "engine+1", "main+1", "bluetooth+1", "utility+2",
                                 "main+3"));
}

TEST_F(VirtualDispatch, EachTaskSeesBothClocksAtItsDueTime) {
    std::vector<double> uptimes, walls;
    // The longer delay is posted first, so readings in rising order show that due time decides and
    // not submission.
    for (double delay : {1.5, 0.25}) {
        d.main().asyncAfter(delay, [&] {
            uptimes.push_back(d.uptime());
            walls.push_back(d.wallClock());
        });
    }
    d.advance(2);
    // Quarter and half seconds are exact in binary, so the clocks match exactly.
    EXPECT_THAT(uptimes, ElementsAre(kStart + 0.25, kStart + 1.5));
    EXPECT_THAT(walls, ElementsAre(kWallStart + 0.25, kWallStart + 1.5));
    // The advance ends at its target, 2 s on, and not at the last task, which ran at 1.5.
    EXPECT_EQ(d.uptime(), kStart + 2);
    EXPECT_EQ(d.wallClock(), kWallStart + 2);
}

TEST_F(VirtualDispatch, AdvanceRunsWhatIsDueAtTheTargetAndNothingLater) {
    d.main().asyncAfter(1.0, note("at 1"));
    // 1/1024 is a power of two, so 1 + 1/1024 is not rounded and this task falls strictly after
    // the target, if only by about a millisecond.
    d.main().asyncAfter(1.0 + 1.0 / 1024, note("just after 1"));
    EXPECT_EQ(d.advance(1.0), 1u);
    EXPECT_THAT(log, ElementsAre("at 1"));
    EXPECT_EQ(d.pendingCount(), 1u);
    // The next due time is an absolute uptime, not a remaining delay.
    EXPECT_EQ(d.nextDueTime(), kStart + 1.0 + 1.0 / 1024);
}

TEST_F(VirtualDispatch, TasksPostedOnTheWayRunInTheSameAdvanceWhenDue) {
    // Delays posted by a running task count from the clock that task sees, which is 1 here: 0.5
    // gives 1.5, inside the advance to 2, and 1.5 gives 2.5, which stays pending.
    d.main().asyncAfter(1, [&] {
        log.push_back("first");
        engine->asyncAfter(0.5, note("posted for 1.5"));
        engine->asyncAfter(1.5, note("posted for 2.5"));
    });
    EXPECT_EQ(d.advance(2), 2u);
    EXPECT_THAT(log, ElementsAre("first", "posted for 1.5"));
    EXPECT_EQ(d.nextDueTime(), kStart + 2.5);
}

TEST_F(VirtualDispatch, RunUntilIdleRunsNestedPostsDueNowButNothingLater) {
    d.main().async([&] {
        log.push_back("main");
        engine->async([&] {
            log.push_back("engine");
            d.utility().async([&] {
                log.push_back("utility");
                // A zero delay is due at the present time, so the same pump still runs it; the
                // 0.001 post below would need the clock to move, which runUntilIdle does not do.
                d.main().asyncAfter(0, note("main again"));
                d.main().asyncAfter(0.001, note("later"));
            });
        });
    });
    // Counts the three nested tasks and "main again". The second call further down returns 0
    // because the remaining task is not due while the clock stands still.
    EXPECT_EQ(d.runUntilIdle(), 4u);
    EXPECT_THAT(log, ElementsAre("main", "engine", "utility", "main again"));
    EXPECT_EQ(d.uptime(), kStart);
    EXPECT_EQ(d.pendingCount(), 1u);
    EXPECT_EQ(d.runUntilIdle(), 0u);
}

TEST_F(VirtualDispatch, NegativeDelayRunsNow) {
    // A negative delay is accepted, unlike NaN or infinity: the task is simply due already, and
    // the clock stays at kStart and does not drop by 5.
    d.main().asyncAfter(-5, note("late"));
    EXPECT_EQ(d.runUntilIdle(), 1u);
    EXPECT_EQ(d.uptime(), kStart);
}

TEST_F(VirtualDispatch, ATaskThatKeepsPostingItselfStopsThePump) {
    // Captured by reference because the function object is still being initialised when the lambda
    // is written; it has to stay in scope for as long as the pump runs copies of it.
    std::function<void()> again = [&] { d.main().async(again); };
    d.main().async(again);
    // The clock never moves in this loop, so due times cannot end it; the pump has to give up by
    // itself and report that with an exception.
    EXPECT_THROW(d.runUntilIdle(), std::runtime_error);
}

// --- cancellation
// -------------------------------------------------------------------------------------------

TEST_F(VirtualDispatch, CancelledTaskNeverRunsAndIsReleasedAtOnce) {
    // The closure will hold the last strong reference once the local one is reset, so the weak
    // pointer expires exactly when the closure is destroyed. Other tests here use the same pair to
    // observe release.
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    auto handle = engine->asyncAfter(1, [&, token] { log.push_back("ran"); });
    token.reset();
    // Shows that the pending task really owns the token; without this the check after the cancel
    // could pass for the wrong reason.
    ASSERT_FALSE(watch.expired());
    handle->cancel();
    // Checked before any pump: cancel itself destroys the closure and does not leave it in the
    // schedule until its due time.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(d.pendingCount(), 0u);
    d.advance(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(VirtualDispatch, DroppingTheHandleDoesNotCancel) {
    // The returned handle is a temporary that dies in this statement. It is a means to cancel, not
    // the owner of the task.
    d.main().asyncAfter(1, note("ran"));
    d.advance(1);
    EXPECT_THAT(log, ElementsAre("ran"));
}

TEST_F(VirtualDispatch, CancellingAfterTheRunOrTwiceDoesNothing) {
    auto handle = d.main().asyncAfter(1, note("ran"));
    d.advance(1);
    handle->cancel();
    handle->cancel();
    EXPECT_THAT(log, ElementsAre("ran"));
}

TEST_F(VirtualDispatch, ATaskCanCancelAnotherDueAtTheSameTime) {
    // Declared ahead of the first task, which needs a handle that exists only after a later post.
    // The reference capture reads it when the task runs, by which time it is set.
    platform::CancelHandle second;
    d.main().asyncAfter(1, [&] {
        log.push_back("first");
        // Both tasks are due at the same instant, so a pump that collected its due tasks up front
        // would still run the second. The cancel has to count up to the moment a task starts.
        second->cancel();
    });
    second = engine->asyncAfter(1, note("second"));
    d.main().asyncAfter(1, note("third"));
    d.advance(1);
    EXPECT_THAT(log, ElementsAre("first", "third"));
}

TEST_F(VirtualDispatch, ADebouncedTaskRunsOnceAfterTheLastReschedule) {
    // The settings save: each change cancels the pending save and schedules one 0.35 s later.
    platform::CancelHandle pending;
    int saves = 0;
    // Changes come at 0, 0.25, 0.5, 0.75 and 1.0. Each pending save still has 0.1 s to go when the
    // next change cancels it. The last is due at 1.35 while the loop ends at 1.25, so the final
    // advance of 0.1 reaches it.
    for (int change = 0; change < 5; ++change) {
        // There is no handle yet on the first round.
        if (pending) pending->cancel();
        pending = d.main().asyncAfter(0.35, [&] { ++saves; });
        d.advance(0.25);
    }
    EXPECT_EQ(saves, 0);
    d.advance(0.1);
    EXPECT_EQ(saves, 1);
}

// --- repeating timers
// ---------------------------------------------------------------------------------------

TEST_F(VirtualDispatch, RepeatingTimerTicksOnItsGridUntilCancelled) {
    std::vector<double> ticks;
    auto timer = d.main().repeating(1.5, [&] { ticks.push_back(d.uptime() - kStart); });
    // Each tick counts as one run task: 6 / 1.5 gives four, the last of them exactly at the
    // target, which is included.
    EXPECT_EQ(d.advance(6), 4u);
    EXPECT_THAT(ticks, ElementsAre(1.5, 3.0, 4.5, 6.0));
    timer->cancel();
    EXPECT_EQ(d.advance(10), 0u);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(VirtualDispatch, RepeatingTimerCancelledFromInsideItsOwnTaskStopsAndIsReleased) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    int ticks = 0;
    platform::CancelHandle timer;
    // `timer` is captured by reference because it is assigned only after the lambda has been
    // built; `token` is captured by value so that the closure's release can be observed.
    timer = engine->repeating(1, [&, token] {
        if (++ticks == 3) timer->cancel();
        // The running task must stay alive although its timer let go of it.
        EXPECT_FALSE(watch.expired());
    });
    token.reset();
    d.advance(100);
    EXPECT_EQ(ticks, 3);
    // `timer` is still in scope here, so a cancelled handle does not keep the closure alive.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(d.pendingCount(), 0u);
}

TEST_F(VirtualDispatch, TicksThatFallIntoATasksSleepAreSkipped) {
    std::vector<double> ticks;
    d.main().repeating(1, [&] {
        ticks.push_back(d.uptime() - kStart);
        if (ticks.size() == 1) d.sleepFor(2.5);
    });
    // A timer that restarted from the wake-up at 3.5 would tick at 4.5 and 5.5, both within this
    // advance, so the expected times tell a fixed grid from a moving one.
    d.advance(5.5);
    // First tick at 1 sleeps to 3.5; the ticks at 2 and 3 are gone, the grid goes on at 4 and 5.
    EXPECT_THAT(ticks, ElementsAre(1.0, 4.0, 5.0));
}

TEST_F(VirtualDispatch, RepeatingTimerFirstTicksAfterOneInterval) {
    int ticks = 0;
    d.main().repeating(1.5, [&] { ++ticks; });
    // Creating the timer makes nothing due at once; the first tick waits a full interval, even in
    // a pump at the start time.
    EXPECT_EQ(d.runUntilIdle(), 0u);
    d.advance(1.25);
    EXPECT_EQ(ticks, 0);
    // 1.25 + 0.25 is exactly 1.5, so the tick falls on the target of this second advance.
    d.advance(0.25);
    EXPECT_EQ(ticks, 1);
}

// --- clocks
// -------------------------------------------------------------------------------------------------

TEST(VirtualClocks, StartWhereTheyAreGiven) {
    VirtualDispatcher d(5.0, 86400.0);
    EXPECT_EQ(d.uptime(), 5.0);
    EXPECT_EQ(d.wallClock(), 86400.0);
}

TEST_F(VirtualDispatch, SettingTheWallClockLeavesUptimeAndScheduleAlone) {
    std::vector<double> walls;
    d.main().asyncAfter(1, [&] { walls.push_back(d.wallClock()); });
    // Due times are kept in uptime. Neither this jump back by a day nor the two hours forward
    // below makes the task due; only the advance of 1 does.
    d.setWallClock(kWallStart - 86400);
    EXPECT_EQ(d.uptime(), kStart);
    EXPECT_EQ(d.runUntilIdle(), 0u);
    d.advanceWallClock(7200);
    EXPECT_EQ(d.runUntilIdle(), 0u);
    EXPECT_EQ(d.uptime(), kStart);
    EXPECT_EQ(d.wallClock(), kWallStart - 86400 + 7200);
    d.advance(1);
    // The advance moves the wall clock from where it was last set, so the task sees the day back,
    // the two hours forward and its own one second.
    EXPECT_THAT(walls, ElementsAre(kWallStart - 86400 + 7200 + 1));
}

TEST_F(VirtualDispatch, WallClockCanGoBackWhileUptimeGoesOn) {
    // Negative steps are allowed for the wall clock, whereas advance refuses them for uptime. The
    // offset then persists: 2 s later the wall clock reads 3600 - 2 = 3598 s before its start.
    d.advanceWallClock(-3600);
    d.advance(2);
    EXPECT_EQ(d.uptime(), kStart + 2);
    EXPECT_EQ(d.wallClock(), kWallStart - 3600 + 2);
}

TEST_F(VirtualDispatch, SleepMovesBothClocksAndRunsNothing) {
    // std::to_string prints six decimals, hence the "2.000000" in the expected text.
    d.main().asyncAfter(1, [&] { log.push_back("due at 1, ran at " + std::to_string(d.uptime() - kStart)); });
    d.sleepFor(2);
    EXPECT_EQ(d.uptime(), kStart + 2);
    EXPECT_EQ(d.wallClock(), kWallStart + 2);
    EXPECT_TRUE(log.empty());
    // Overdue work runs at the next pump, at the present time: the clock never goes back.
    EXPECT_EQ(d.runUntilIdle(), 1u);
    EXPECT_THAT(log, ElementsAre("due at 1, ran at 2.000000"));
}

TEST_F(VirtualDispatch, ASleepingTaskHoldsItsQueueWhileOthersWaitForThePump) {
    // The tap session's polls: 25 sleeps of 20 ms on the engine queue while main work falls due.
    bool mainRan = false;
    int polls = 0;
    // Falls due after about the fifth poll, yet it must not start while the polling task is still
    // running.
    d.main().asyncAfter(0.1, [&] { mainRan = true; });
    engine->async([&] {
        for (; polls < 25; ++polls) {
            EXPECT_FALSE(mainRan);
            d.sleepFor(0.02);
        }
    });
    // The two tasks are the polls and the main work, which is overdue by then and so counts as due
    // now. Running it late leaves the clock at the end of the sleeps.
    EXPECT_EQ(d.runUntilIdle(), 2u);
    EXPECT_EQ(polls, 25);
    EXPECT_TRUE(mainRan);
    EXPECT_NEAR(d.uptime(), kStart + 0.5, 1e-9); // 25 x 0.02 s, summed in binary floating point
}

// --- sync
// ---------------------------------------------------------------------------------------------------

TEST_F(VirtualDispatch, SyncFromTheTestThreadRunsAfterEarlierWorkOfThatQueueOnly) {
    engine->async(note("engine earlier"));
    d.main().async(note("main earlier"));
    engine->asyncAfter(1, note("engine later"));
    // Sync first runs what is already due on its target. The main task belongs to another queue
    // and "engine later" is not due, so both stay, and the latter is the one still pending at the
    // end.
    engine->sync(note("synced"));
    EXPECT_THAT(log, ElementsAre("engine earlier", "synced"));
    d.runUntilIdle();
    EXPECT_THAT(log, ElementsAre("engine earlier", "synced", "main earlier"));
    EXPECT_EQ(d.pendingCount(), 1u);
}

TEST_F(VirtualDispatch, SyncDoesNotRunWorkPostedAfterIt) {
    engine->async([&] {
        log.push_back("earlier");
        // The sync has already been called when this post is made, so it ranks behind "synced" and
        // is still queued when sync returns.
        engine->async(note("posted by earlier"));
    });
    engine->sync(note("synced"));
    EXPECT_THAT(log, ElementsAre("earlier", "synced"));
}

TEST_F(VirtualDispatch, SyncFromTheQueueItselfRunsAtOnce) {
    engine->async([&] {
        log.push_back("task");
        engine->async(note("posted"));
        // Runs in the middle of the current task. Draining "posted" first would start a second
        // task of a serial queue before the first had ended, so it waits until "task end".
        engine->sync(note("synced"));
        log.push_back("task end");
    });
    d.runUntilIdle();
    EXPECT_THAT(log, ElementsAre("task", "synced", "task end", "posted"));
}

TEST_F(VirtualDispatch, MainSyncFromTheTestThreadRunsAtOnce) {
    // Outside a pump the test thread is the main thread, so this is a sync onto the caller's own queue.
    d.main().async(note("queued"));
    // Unlike a sync onto the engine queue, this one does not drain earlier work: "queued" is still
    // waiting when it returns.
    d.main().sync(note("synced"));
    EXPECT_THAT(log, ElementsAre("synced"));
}

TEST_F(VirtualDispatch, SyncOntoMainFromAWorkerRunsAfterEarlierMainWork) {
    // The Bluetooth connect's token check: a synchronous hop to the main queue. Main work queued before the
    // hop runs first, as the main thread would have run it; work queued after it waits.
    bluetooth->async([&] {
        log.push_back("connect starts");
        d.main().sync([&] {
            log.push_back("check");
            EXPECT_TRUE(d.main().isCurrent());
            EXPECT_FALSE(bluetooth->isCurrent());
        });
        d.main().async(note("main queued after the check"));
        log.push_back("connect");
    });
    d.main().async(note("main queued before the check"));
    d.runUntilIdle();
    EXPECT_THAT(log, ElementsAre("connect starts", "main queued before the check", "check", "connect",
                                 "main queued after the check"));
}

TEST_F(VirtualDispatch, SyncOntoAQueueDrainsItsEarlierWorkFromInsideAnotherTask) {
    d.main().async([&] {
        // Posted from a main task, so it is still queued at the sync below, which has to run it
        // first, nested inside the main task.
        engine->async(note("engine update"));
        engine->sync(note("engine stop all"));
        log.push_back("main goes on");
    });
    d.runUntilIdle();
    EXPECT_THAT(log, ElementsAre("engine update", "engine stop all", "main goes on"));
}

TEST_F(VirtualDispatch, SyncRethrowsAndLeavesTheStackAsItWas) {
    EXPECT_THROW(engine->sync([] { throw std::runtime_error("boom"); }), std::runtime_error);
    // Sync makes the engine queue current while its task runs; that has to be undone on the
    // exception path too, or later calls would seem to come from the engine queue.
    EXPECT_TRUE(d.main().isCurrent());
    EXPECT_FALSE(engine->isCurrent());
}

struct DeadlockCase {
    const char* name;
    // Returns what the test thread calls; the call must throw std::logic_error.
    std::function<void(VirtualDispatch&)> run;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name;
// otherwise it would dump the struct's bytes.
void PrintTo(const DeadlockCase& deadlock, std::ostream* out) {
    *out << deadlock.name;
}

// Uses WithParamInterface and not TestWithParam, because the fixture already derives from Test and
// a second Test base would be ambiguous.
class VirtualDeadlock : public VirtualDispatch, public ::testing::WithParamInterface<DeadlockCase> {};

TEST_P(VirtualDeadlock, SyncThatWouldDeadlockOnRealThreadsThrows) {
    EXPECT_THROW(GetParam().run(*this), std::logic_error);
    // The dispatcher is usable afterwards.
    EXPECT_TRUE(d.main().isCurrent());
    d.main().async(note("after"));
    EXPECT_EQ(d.runUntilIdle(), 1u);
}

// The cases are plain lambdas outside the class, so they reach the dispatcher and queues through
// the fixture's public members.
INSTANTIATE_TEST_SUITE_P(
    Cases, VirtualDeadlock,
    ::testing::Values(
        DeadlockCase{"MainThreadWaitsForEngineWhichWaitsForMain",
                     [](VirtualDispatch& fx) { fx.engine->sync([&] { fx.d.main().sync([] {}); }); }},
        DeadlockCase{"MainTaskWaitsForEngineWhichWaitsForMain",
                     [](VirtualDispatch& fx) {
                         // Main is waiting for the engine when the inner sync asks for main again.
                         // The exception passes through both syncs and leaves by the pump.
                         fx.d.main().async([&] { fx.engine->sync([&] { fx.d.main().sync([] {}); }); });
                         fx.d.runUntilIdle();
                     }},
        DeadlockCase{"EngineWaitsForBluetoothWhichWaitsForEngine",
                     [](VirtualDispatch& fx) {
                         // The same circle without the main queue: each of the two serial queues
                         // waits for the other.
                         fx.engine->async([&] { fx.bluetooth->sync([&] { fx.engine->sync([] {}); }); });
                         fx.d.runUntilIdle();
                     }},
        DeadlockCase{"EarlierWorkDrainedBySyncWaitsForTheCaller",
                     [](VirtualDispatch& fx) {
                         // The sync's own task is empty; the circle comes from the work queued
                         // before it. The test thread, as main, waits for the engine, which first
                         // has to run a task that waits for main.
                         fx.engine->async([&] { fx.d.main().sync([] {}); });
                         fx.engine->sync([] {});
                     }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(VirtualDispatch, TheConcurrentUtilityQueueCannotDeadlock) {
    // Utility waits for main, which waits for utility. That is no circle here, because a
    // concurrent queue can start another task while its first is blocked.
    d.utility().async(
        [&] { d.main().sync([&] { d.utility().sync(note("utility inside main inside utility")); }); });
    d.runUntilIdle();
    EXPECT_THAT(log, ElementsAre("utility inside main inside utility"));
}

TEST_F(VirtualDispatch, SyncFromAnotherThreadIsRefused) {
    bool refused = false;
    std::thread other([&] {
        // Caught inside the thread, since an exception that leaves a thread function ends the
        // process.
        try {
            engine->sync([] {});
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    // The join orders the write to `refused` before the read below, so a plain bool is enough.
    other.join();
    EXPECT_TRUE(refused);
}

// --- the current queue
// --------------------------------------------------------------------------------------

TEST_F(VirtualDispatch, OnlyTheQueueOfTheRunningTaskIsCurrent) {
    const std::vector<DispatchQueue*> queues = {&d.main(), engine.get(), bluetooth.get(), &d.utility()};
    for (DispatchQueue* running : queues) {
        // `running` is captured by value because the loop variable is gone when the pump starts
        // the tasks.
        running->async([&, running] {
            for (DispatchQueue* queue : queues)
                EXPECT_EQ(queue->isCurrent(), queue == running)
                    << running->label() << " / " << queue->label();
        });
    }
    // The expectations sit inside the tasks, so the count is needed to show that all four really
    // ran.
    EXPECT_EQ(d.runUntilIdle(), queues.size());
}

TEST_F(VirtualDispatch, TheTestThreadOutsideTasksIsTheMainThread) {
    EXPECT_TRUE(d.main().isCurrent());
    EXPECT_FALSE(engine->isCurrent());
    EXPECT_FALSE(d.utility().isCurrent());
}

TEST_F(VirtualDispatch, InlineSyncMakesTheTargetCurrentUntilItReturns) {
    d.main().async([&] {
        engine->sync([&] {
            EXPECT_TRUE(engine->isCurrent());
            EXPECT_FALSE(d.main().isCurrent());
        });
        // The end of the inline sync gives the current place back to the queue whose task is still
        // running.
        EXPECT_TRUE(d.main().isCurrent());
        EXPECT_FALSE(engine->isCurrent());
    });
    d.runUntilIdle();
}

TEST_F(VirtualDispatch, NoQueueIsCurrentOnAnotherThread) {
    // Starts as true so that the test fails if the thread never stores a result.
    bool anyCurrent = true;
    // Unlike sync, isCurrent may be asked on a foreign thread; it answers false there and does not
    // throw.
    std::thread other([&] { anyCurrent = d.main().isCurrent() || engine->isCurrent(); });
    other.join();
    EXPECT_FALSE(anyCurrent);
}

// --- failures and lifetime
// ----------------------------------------------------------------------------------

TEST_F(VirtualDispatch, ATaskThatThrowsLeavesThePumpAndTheDispatcherUsable) {
    d.main().async([] { throw std::runtime_error("task failed"); });
    d.main().async(note("next"));
    // The exception leaves the pump at the first task. That task is used up and not retried, while
    // "next" stays queued, so the second pump runs exactly one.
    EXPECT_THROW(d.runUntilIdle(), std::runtime_error);
    EXPECT_TRUE(d.main().isCurrent());
    EXPECT_EQ(d.runUntilIdle(), 1u);
    EXPECT_THAT(log, ElementsAre("next"));
}

TEST_F(VirtualDispatch, PumpingFromInsideATaskIsRefused) {
    // The refusal is caught inside the task, so the outer pump sees two ordinary tasks and counts
    // both.
    d.main().async([&] { EXPECT_THROW(d.runUntilIdle(), std::logic_error); });
    engine->async([&] { EXPECT_THROW(d.advance(1), std::logic_error); });
    EXPECT_EQ(d.runUntilIdle(), 2u);
    // No pump is active here, but a task run by sync counts as being inside a task as well.
    EXPECT_THROW(engine->sync([&] { d.runUntilIdle(); }), std::logic_error);
}

TEST_F(VirtualDispatch, AReleasedQueueRunsItsDueWorkAndDropsItsDelayedWork) {
    auto delayedToken = std::make_shared<int>(0);
    auto timerToken = std::make_shared<int>(0);
    std::weak_ptr<int> delayed = delayedToken, timer = timerToken;
    engine->async(note("due"));
    engine->asyncAfter(1, [this, delayedToken] { log.push_back("delayed"); });
    engine->repeating(1, [this, timerToken] { log.push_back("tick"); });
    delayedToken.reset();
    timerToken.reset();
    // Drops the last handle. The delayed closures are destroyed right here, before any advance,
    // while the task that was already due stays for the next pump.
    engine.reset();
    EXPECT_TRUE(delayed.expired());
    EXPECT_TRUE(timer.expired());
    d.advance(5);
    EXPECT_THAT(log, ElementsAre("due"));
}

TEST_F(VirtualDispatch, ATimerThatDropsTheLastHandleOfItsQueueStops) {
    int ticks = 0;
    engine->repeating(1, [&] {
        ++ticks;
        // The fixture holds the last handle, so the queue is released in the middle of its own
        // tick; the timer must not put itself on the schedule again afterwards.
        engine.reset();
    });
    d.advance(5);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(d.pendingCount(), 0u);
}

TEST(VirtualLifetime, DestroyingTheDispatcherReleasesTasksThatHoldQueues) {
    auto d = std::make_unique<VirtualDispatcher>();
    std::shared_ptr<DispatchQueue> queue = d->makeSerialQueue("q");
    std::weak_ptr<DispatchQueue> watch = queue;
    // Each task holds the queue it runs on: a cycle that only the dispatcher's teardown can break.
    queue->async([queue] {});
    queue->asyncAfter(10, [queue] {});
    queue->repeating(1, [queue] {});
    queue.reset();
    // Confirms the cycle: with the local handle gone, the pending tasks alone keep the queue
    // alive.
    ASSERT_FALSE(watch.expired());
    d.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(VirtualLifetime, AQueueOutlivingItsDispatcherDropsAsyncAndRunsSyncInline) {
    auto d = std::make_unique<VirtualDispatcher>();
    std::shared_ptr<DispatchQueue> queue = d->makeSerialQueue("q");
    d.reset();
    int ran = 0;
    queue->async([&] { ++ran; });
    // The task is dropped, but the caller still gets a handle it can call cancel on without a null
    // check.
    auto handle = queue->asyncAfter(1, [&] { ++ran; });
    handle->cancel();
    EXPECT_EQ(ran, 0);
    // A caller of sync relies on the task having run by the time it returns, so it is run in
    // place; the count of 1 shows that the dropped posts do not come along.
    queue->sync([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(queue->isCurrent());
}

// --- bad input, for both dispatchers
// ------------------------------------------------------------------------

struct BadCall {
    const char* name;
    // Takes the base interface, so one case can be run against either dispatcher.
    std::function<void(platform::Dispatcher&)> call;
};

void PrintTo(const BadCall& bad, std::ostream* out) {
    *out << bad.name;
}

// The bool picks the real dispatcher; Combine delivers its values as a tuple.
class DispatchArguments : public ::testing::TestWithParam<std::tuple<bool, BadCall>> {};

TEST_P(DispatchArguments, AreRefusedWithInvalidArgument) {
    const auto& [real, bad] = GetParam();
    std::unique_ptr<platform::Dispatcher> d;
    if (real)
        d = std::make_unique<platform::RealDispatcher>();
    else
        d = std::make_unique<VirtualDispatcher>();
    // The error must reach the caller at the call itself, also from the real dispatcher, whose
    // tasks run on other threads.
    EXPECT_THROW(bad.call(*d), std::invalid_argument);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Combine crosses the two dispatchers with the nine calls, which gives 18 tests.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchArguments,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(BadCall{"DelayNaN", [](auto& d) { d.main().asyncAfter(kNaN, [] {}); }},
                          BadCall{"DelayInfinite", [](auto& d) { d.utility().asyncAfter(kInf, [] {}); }},
                          BadCall{"IntervalZero", [](auto& d) { d.main().repeating(0, [] {}); }},
                          BadCall{"IntervalNegative",
                                  [](auto& d) { d.makeSerialQueue("q")->repeating(-1, [] {}); }},
                          BadCall{"IntervalNaN", [](auto& d) { d.main().repeating(kNaN, [] {}); }},
                          BadCall{"EmptyAsyncTask", [](auto& d) { d.main().async(nullptr); }},
                          BadCall{"EmptySyncTask", [](auto& d) { d.makeSerialQueue("q")->sync(nullptr); }},
                          BadCall{"EmptyDelayedTask", [](auto& d) { d.main().asyncAfter(1, nullptr); }},
                          BadCall{"SleepNaN", [](auto& d) { d.sleepFor(kNaN); }})),
    [](const auto& caseInfo) {
        // Parameter names must be unique within a suite, so the prefix separates, for example,
        // RealDelayNaN from VirtualDelayNaN.
        return std::string(std::get<0>(caseInfo.param) ? "Real" : "Virtual") +
               std::get<1>(caseInfo.param).name;
    });

TEST(VirtualArguments, ClockMovesAreChecked) {
    VirtualDispatcher d;
    EXPECT_THROW(d.advance(-1), std::invalid_argument);
    EXPECT_THROW(d.advance(kNaN), std::invalid_argument);
    EXPECT_THROW(d.setWallClock(kInf), std::invalid_argument);
    EXPECT_THROW(d.advanceWallClock(kNaN), std::invalid_argument);
    EXPECT_THROW(VirtualDispatcher(kNaN, 0), std::invalid_argument);
    // The refused calls must leave the clock untouched, so arguments have to be checked before
    // anything is changed.
    EXPECT_EQ(d.uptime(), kStart);
}

// --- the process-wide dispatcher
// ----------------------------------------------------------------------------

TEST(ProcessDispatcher, VirtualTimeInstallsItselfAndPutsThePreviousOneBack) {
    platform::Dispatcher* before = &platform::dispatcher();
    {
        support::VirtualTime outer;
        EXPECT_EQ(&platform::dispatcher(), &outer.dispatcher());
        {
            // Installations nest like a stack: the inner one puts back the outer, not the
            // dispatcher that was there at the beginning.
            support::VirtualTime inner;
            EXPECT_EQ(&platform::dispatcher(), &inner.dispatcher());
        }
        EXPECT_EQ(&platform::dispatcher(), &outer.dispatcher());
    }
    EXPECT_EQ(&platform::dispatcher(), before);
}

TEST(ProcessDispatcher, TheDefaultIsTheRealDispatcher) {
    // Empties the slot and keeps what was in it. With the slot empty, the next access falls back
    // to the real dispatcher. The old content is put back at the end so that other tests find the
    // slot as it was.
    auto installed = platform::exchangeDispatcher(nullptr);
    EXPECT_NE(dynamic_cast<platform::RealDispatcher*>(&platform::dispatcher()), nullptr);
    platform::setDispatcher(installed);
}

class VirtualTimeFixture : public support::VirtualTimeTest {};

TEST_F(VirtualTimeFixture, CodeUnderTestUsesTheVirtualClock) {
    int ran = 0;
    // Goes through the process-wide slot, as code under test does, while pump and advance below
    // drive the same dispatcher from the fixture's side.
    platform::dispatcher().main().asyncAfter(2, [&] { ++ran; });
    EXPECT_EQ(pump(), 0u);
    EXPECT_EQ(advance(2), 1u);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(platform::dispatcher().uptime(), kStart + 2);
    time.setWallClock(0);
    EXPECT_EQ(platform::dispatcher().wallClock(), 0);
}

} // namespace
