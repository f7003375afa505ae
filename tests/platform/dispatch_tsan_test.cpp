// The real dispatcher under threads: serial order, sync from other threads and from the queue itself, the
// main loop, timers and their cancellation, and shutdown with work in flight. Tests wait on futures and
// condition variables and assert on order and counts; the long waits are guards against a hang, never
// measurements.
#include "platform/real_dispatcher.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <time.h>
#include <vector>

namespace {

using platform::DispatchQueue;
using platform::RealDispatcher;
using namespace std::chrono_literals;

// Long enough never to fire on a working dispatcher, however loaded the machine is.
constexpr auto kHangGuard = 60s;
// The same limit in the unit runMainUntil takes; keep it equal to kHangGuard.
constexpr double kHangGuardSeconds = 60;

// Takes a reference because waiting does not consume the result; the caller can still call get
// afterwards. Returning false turns a hang into a failed test.
template <typename T> bool ready(std::future<T>& future) {
    return future.wait_for(kHangGuard) == std::future_status::ready;
}

// A counter that a test thread can wait on.
class Counter {
  public:
    // Notifies with the lock held: a waiter cannot see the new count, return and destroy the
    // counter while notify_all is still using it.
    void add() {
        std::lock_guard lock(mutex_);
        ++count_;
        cv_.notify_all();
    }
    int value() const {
        std::lock_guard lock(mutex_);
        return count_;
    }
    // Waits for a minimum, since a running timer may already have gone past the number. The
    // predicate covers spurious wake-ups and counts reached before the call; false means the guard
    // ran out.
    bool waitFor(int atLeast) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, kHangGuard, [&] { return count_ >= atLeast; });
    }

  private:
    // Mutable so that the const value() can lock it.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    int count_ = 0;
};

class RealDispatch : public ::testing::Test {
  protected:
    // Flushes a serial queue: everything posted before has run when this returns.
    static void flush(DispatchQueue& queue) {
        // Holds for serial queues only: on a concurrent queue the empty task could finish while
        // earlier ones are still running.
        queue.sync([] {});
    }

    // Held by pointer so that a test can destroy the dispatcher at a chosen point and then look at
    // what is left.
    std::unique_ptr<RealDispatcher> d = std::make_unique<RealDispatcher>();
};

// --- serial queues
// ------------------------------------------------------------------------------------------

TEST_F(RealDispatch, SerialQueueRunsTasksOneAtATimeInSubmissionOrder) {
    auto queue = d->makeSerialQueue("com.local.Olvent.engine");
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 500;
    // Written by the tasks without a lock of their own: the queue's order is the only protection.
    std::vector<std::pair<int, int>> ran;
    // Each task raises this on entry and lowers it on exit. fetch_add returns the previous value,
    // so anything but 0 means another task was inside at the same moment.
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        // `p` is copied because the loop goes on changing it while the producer runs.
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i) {
                queue->async([&, p, i] {
                    if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
                    ran.emplace_back(p, i);
                    inside.fetch_sub(1);
                });
            }
        });
    }
    for (auto& producer : producers)
        producer.join();
    // The producers are joined first, so all 4 x 500 tasks are queued ahead of the flush, and
    // `ran` can be read without a lock once it returns.
    flush(*queue);

    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kProducers * kPerProducer));
    EXPECT_EQ(overlaps.load(), 0);
    // The producers interleave in no fixed order, so only the order within each is checked:
    // next[p] is the number expected next from producer p.
    std::vector<int> next(kProducers, 0);
    for (const auto& [p, i] : ran)
        EXPECT_EQ(i, next[p]++) << "producer " << p;
}

TEST_F(RealDispatch, SyncFromAnotherThreadWaitsForEarlierTasksAndRunsOnTheQueue) {
    auto queue = d->makeSerialQueue("q");
    std::vector<int> order;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // The gate can keep this task unfinished while the sync below is called, so the sync has to
    // wait for it and cannot just find an idle queue.
    queue->async([&, opened] {
        opened.wait();
        order.push_back(1);
    });
    std::thread::id syncThread;
    bool current = false;
    // The gate is opened from a third thread because the test thread may already be blocked in the
    // sync.
    std::thread opener([&] { gate.set_value(); });
    queue->sync([&] {
        order.push_back(2);
        syncThread = std::this_thread::get_id();
        current = queue->isCurrent();
    });
    opener.join();
    // Read without further synchronisation: sync's return orders it after the task.
    EXPECT_THAT(order, ::testing::ElementsAre(1, 2));
    EXPECT_NE(syncThread, std::this_thread::get_id());
    EXPECT_TRUE(current);
    EXPECT_FALSE(queue->isCurrent());
}

TEST_F(RealDispatch, SyncFromTheQueueItselfRunsInline) {
    auto queue = d->makeSerialQueue("q");
    std::promise<std::vector<int>> result;
    auto future = result.get_future();
    queue->async([&] {
        std::vector<int> order{1};
        const auto outer = std::this_thread::get_id();
        // Puts a task behind the running one. An inline sync must pass it by: waiting for it would
        // block the queue on itself, and the guard on the future would run out.
        queue->async([] {});
        queue->sync([&] {
            // A negative number marks a failed check, so the final comparison shows which step
            // went wrong: -2 for the wrong thread, -3 for a queue that is not current.
            order.push_back(std::this_thread::get_id() == outer ? 2 : -2);
            order.push_back(queue->isCurrent() ? 3 : -3);
        });
        order.push_back(4);
        result.set_value(order);
    });
    ASSERT_TRUE(ready(future));
    EXPECT_THAT(future.get(), ::testing::ElementsAre(1, 2, 3, 4));
}

TEST_F(RealDispatch, SyncHandsTheTasksExceptionToTheCaller) {
    auto queue = d->makeSerialQueue("q");
    // The task throws on the queue's thread; sync has to carry the exception over and rethrow it
    // in the caller instead of letting it end that thread.
    EXPECT_THROW(queue->sync([] { throw std::runtime_error("failed on the queue"); }), std::runtime_error);
    // The queue goes on.
    int after = 0;
    queue->sync([&] { after = 1; });
    EXPECT_EQ(after, 1);
}

TEST_F(RealDispatch, SerialQueuesRunOnThreadsOfTheirOwn) {
    auto first = d->makeSerialQueue("first");
    auto second = d->makeSerialQueue("second");
    std::promise<void> fromSecond;
    std::promise<void> firstDone;
    auto done = firstDone.get_future();
    first->async([&] {
        // Would wait forever if both queues shared one thread.
        fromSecond.get_future().wait();
        firstDone.set_value();
    });
    // Releases the first queue's task, which is blocked until this one runs. On a shared thread
    // this task would be stuck behind it.
    second->async([&] { fromSecond.set_value(); });
    EXPECT_TRUE(ready(done));
}

TEST_F(RealDispatch, UtilityQueueRunsTasksAtTheSameTime) {
    std::promise<void> fromSecond;
    std::promise<void> firstDone;
    auto done = firstDone.get_future();
    // Blocks one utility task until a second has run on the same queue, which can only succeed if
    // the queue works on both at once.
    d->utility().async([&] {
        fromSecond.get_future().wait();
        firstDone.set_value();
    });
    d->utility().async([&] { fromSecond.set_value(); });
    EXPECT_TRUE(ready(done));
}

TEST_F(RealDispatch, AReleasedQueueFinishesWhatWasQueued) {
    auto queue = d->makeSerialQueue("released");
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    Counter ran;
    // Holds the queue so that the 100 tasks are still waiting when the last handle is released.
    queue->async([opened] { opened.wait(); });
    for (int i = 0; i < 100; ++i)
        queue->async([&] { ran.add(); });
    queue.reset();
    gate.set_value();
    EXPECT_TRUE(ran.waitFor(100));
    // Making another queue joins the stopped one's thread.
    auto next = d->makeSerialQueue("next");
    flush(*next);
    // waitFor accepts 100 or more; this checks for exactly 100 once the old queue has ended.
    EXPECT_EQ(ran.value(), 100);
}

TEST_F(RealDispatch, AQueueWhoseLastHandleGoesInsideItsOwnTaskStopsCleanly) {
    auto queue = d->makeSerialQueue("self-owned");
    std::promise<void> dropped;
    auto future = dropped.get_future();
    // Taken before the post because the closure moves `queue` out and leaves the local pointer
    // empty.
    DispatchQueue* raw = queue.get();
    // The lambda is mutable so that it can reset its own captured handle.
    raw->async([queue = std::move(queue), &dropped]() mutable {
        queue.reset(); // the handle's destructor runs on the queue's own thread
        dropped.set_value();
    });
    EXPECT_TRUE(ready(future));
    d.reset(); // joins it
}

// --- the main queue
// -----------------------------------------------------------------------------------------

TEST_F(RealDispatch, MainSyncFromAWorkerRunsOnTheMainThread) {
    auto queue = d->makeSerialQueue("com.local.Olvent.bluetooth");
    const auto mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    bool current = false;
    std::atomic<bool> done{false};
    queue->async([&] {
        // The worker blocks here until the test thread runs main work in runMainUntil below.
        d->main().sync([&] {
            ranOn = std::this_thread::get_id();
            current = d->main().isCurrent();
        });
        done = true;
        // The condition changes on the worker, after the last main task has ended, so the loop has
        // to be woken to look at it again. The flag is set first, or the loop could wake, see
        // false and go back to sleep.
        d->wakeMainLoop();
    });
    ASSERT_TRUE(d->runMainUntil([&] { return done.load(); }, kHangGuardSeconds));
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_TRUE(current);
}

TEST_F(RealDispatch, MainSyncOnTheMainThreadRunsInline) {
    EXPECT_TRUE(d->main().isCurrent());
    EXPECT_TRUE(d->isMainThread());
    bool ran = false;
    // No main loop is running, so a sync that only queued its task would never return.
    d->main().sync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(RealDispatch, MainQueueIsNotCurrentOnOtherThreads) {
    auto queue = d->makeSerialQueue("q");
    bool mainCurrent = true;
    bool utilityCurrent = true;
    // Plain bools are enough for the results, since the return of sync orders these writes before
    // the reads below.
    queue->sync([&] {
        mainCurrent = d->main().isCurrent() || d->isMainThread();
        utilityCurrent = d->utility().isCurrent();
    });
    EXPECT_FALSE(mainCurrent);
    EXPECT_FALSE(utilityCurrent);
    std::promise<bool> inUtility;
    auto future = inUtility.get_future();
    // Being current depends on the task that is running: inside a utility task the utility queue
    // is current and the serial queue is not.
    d->utility().async([&] { inUtility.set_value(d->utility().isCurrent() && !queue->isCurrent()); });
    ASSERT_TRUE(ready(future));
    EXPECT_TRUE(future.get());
}

TEST_F(RealDispatch, MainLoopRunsPostedTasksInOrderUntilStopped) {
    auto queue = d->makeSerialQueue("q");
    std::vector<int> order; // main thread only
    queue->async([&] {
        for (int i = 0; i < 100; ++i)
            d->main().async([&, i] { order.push_back(i); });
        // Posted last by the same task, so the loop reaches the stop only after the 100 tasks
        // before it.
        d->main().async([&] { d->stopMainLoop(); });
    });
    d->runMainLoop();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
}

TEST_F(RealDispatch, AStopFromAnotherThreadBeforeTheLoopRunsIsKept) {
    std::thread stopper([&] { d->stopMainLoop(); });
    // The stop is complete before the loop is entered. If it were forgotten, the loop would have
    // nothing to end it.
    stopper.join();
    d->runMainLoop(); // returns at once
    SUCCEED();
}

TEST_F(RealDispatch, WakeHandlerLetsAnotherLoopDrainTheMainQueue) {
    Counter wakes;
    d->setMainWakeHandler([&] { wakes.add(); });
    std::vector<int> order;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            d->main().async([&, i] { order.push_back(i); });
    });
    poster.join();
    // Read after the poster has ended and before anything is drained, so each of the three posts
    // must have called the handler without waiting for the main queue to be served.
    EXPECT_EQ(wakes.value(), 3);
    // Runs what is queued, returns how many tasks that was and does not wait for more, so the
    // second call gives 0.
    EXPECT_EQ(d->runMainPending(), 3u);
    EXPECT_THAT(order, ::testing::ElementsAre(0, 1, 2));
    EXPECT_EQ(d->runMainPending(), 0u);
    // The handler refers to the local counter, which dies before the fixture's dispatcher, so it
    // is taken out first.
    d->setMainWakeHandler(nullptr);
}

TEST_F(RealDispatch, MainLoopIsRefusedOffTheMainThreadAndWhenNested) {
    auto queue = d->makeSerialQueue("q");
    bool refusedOffMain = false;
    queue->sync([&] {
        // Caught on the queue: left alone, the exception would be handed to the test thread by the
        // sync.
        try {
            d->runMainLoop();
        } catch (const std::logic_error&) {
            refusedOffMain = true;
        }
    });
    EXPECT_TRUE(refusedOffMain);
    bool refusedNested = false;
    d->main().async([&] {
        try {
            // Called from a task that the main loop is running, so this would be a second drain of
            // the main queue inside the first.
            d->runMainPending();
        } catch (const std::logic_error&) {
            refusedNested = true;
        }
        // Nothing else ends the loop started below.
        d->stopMainLoop();
    });
    d->runMainLoop();
    EXPECT_TRUE(refusedNested);
}

TEST_F(RealDispatch, RunMainUntilReturnsFalseWhenTheConditionNeverHolds) {
    // The condition cannot come true, so the 0.01 s limit has to end the wait, and false reports
    // that.
    EXPECT_FALSE(d->runMainUntil([] { return false; }, 0.01));
}

// --- timers
// -------------------------------------------------------------------------------------------------

TEST_F(RealDispatch, DelayedTasksWithEqualDelaysRunInSubmissionOrder) {
    auto queue = d->makeSerialQueue("q");
    std::vector<int> order;
    std::promise<void> last;
    auto done = last.get_future();
    for (int i = 0; i < 50; ++i)
        queue->asyncAfter(0.001, [&, i] { order.push_back(i); });
    // Has the same delay and is posted last, so by the rule under test it runs after the other 50
    // and can serve as the end marker.
    queue->asyncAfter(0.001, [&] { last.set_value(); });
    ASSERT_TRUE(ready(done));
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
}

TEST_F(RealDispatch, ACancelledDelayedTaskNeverRunsAndIsReleased) {
    auto queue = d->makeSerialQueue("q");
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    std::atomic<int> ran{0};
    // The queue is held until the cancels are done, so the short tasks cannot start before them; they may
    // already sit in the queue (handed over by the timer thread) when cancelled.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    queue->async([opened] { opened.wait(); });
    // Not due for an hour, so during the test only the cancel can release its token.
    auto far = queue->asyncAfter(3600, [&ran, token] { ran.fetch_add(1); });
    auto soon = queue->asyncAfter(0.001, [&ran] { ran.fetch_add(1); });
    // A zero delay may be handed to the queue at once, so this cancel can meet a task that is
    // already waiting behind the gate.
    auto now = queue->asyncAfter(0, [&ran] { ran.fetch_add(1); });
    token.reset();
    far->cancel();
    soon->cancel();
    now->cancel();
    gate.set_value();
    // The weak pointer must already be expired here, although the queue may not have moved on yet:
    // cancel releases the closure itself.
    EXPECT_TRUE(watch.expired());
    // Had either short one not been cancelled, it would run before this marker: same queue, earlier due.
    std::promise<void> marker;
    auto done = marker.get_future();
    queue->asyncAfter(0.02, [&] { marker.set_value(); });
    ASSERT_TRUE(ready(done));
    EXPECT_EQ(ran.load(), 0);
}

TEST_F(RealDispatch, ARepeatingTimerCancelledFromInsideStops) {
    auto queue = d->makeSerialQueue("q");
    int ticks = 0; // queue only
    std::promise<void> fifth;
    auto done = fifth.get_future();
    platform::CancelHandle timer;
    // The first tick may run on the queue's thread before the assignment to `timer` has finished.
    // Holding this lock across the creation makes a tick that wants the handle wait until it is
    // set.
    std::mutex timerMutex;
    {
        std::lock_guard lock(timerMutex);
        timer = queue->repeating(0.001, [&] {
            if (++ticks == 5) {
                std::lock_guard inner(timerMutex);
                timer->cancel();
                fifth.set_value();
            }
        });
    }
    ASSERT_TRUE(ready(done));
    std::promise<void> marker;
    auto markerDone = marker.get_future();
    // 0.02 s is twenty intervals, so a timer that was still running would have had time to tick
    // again before the marker.
    queue->asyncAfter(0.02, [&] { marker.set_value(); });
    ASSERT_TRUE(ready(markerDone));
    int seen = -1;
    // The tick count belongs to the queue, so it is read there and not directly from the test
    // thread.
    queue->sync([&] { seen = ticks; });
    EXPECT_EQ(seen, 5);
}

TEST_F(RealDispatch, NoTickStartsAfterCancelReturns) {
    auto queue = d->makeSerialQueue("q");
    Counter ticks;
    bool cancelled = false; // queue only
    int ticksAfterCancel = 0;
    auto timer = queue->repeating(0.0005, [&] {
        if (cancelled) ++ticksAfterCancel;
        ticks.add();
    });
    // Makes sure the timer is really running before it is cancelled; otherwise the test could pass
    // without a single tick.
    ASSERT_TRUE(ticks.waitFor(3));
    // Cancelled on the queue, so a tick already handed to the queue is behind it and must see the cancel.
    queue->sync([&] {
        timer->cancel();
        // Set in the same queue task as the cancel, so no tick can run between the two; one that
        // starts later sees true and is counted as an error.
        cancelled = true;
    });
    std::promise<void> marker;
    auto done = marker.get_future();
    queue->asyncAfter(0.01, [&] { marker.set_value(); });
    ASSERT_TRUE(ready(done));
    queue->sync([&] { EXPECT_EQ(ticksAfterCancel, 0); });
}

TEST_F(RealDispatch, ARepeatingTimerOnABusyQueueDoesNotPileUpTicks) {
    auto queue = d->makeSerialQueue("q");
    // Queue only: the ticks that were queued while a long task held the queue.
    bool counting = false;
    int heldTicks = 0;
    // Ticks are counted only between the end of the long hold and the task posted right after it,
    // which leaves just those that were already queued.
    auto timer = queue->repeating(0.0005, [&] {
        if (counting) ++heldTicks;
    });
    std::promise<void> measured;
    auto done = measured.get_future();
    queue->async([&] {
        // Not a wait for anything: the timer falls due many times while this task holds the queue.
        std::this_thread::sleep_for(20ms);
        counting = true;
        // Behind every tick queued during the hold, ahead of any tick queued later.
        queue->async([&] {
            counting = false;
            measured.set_value();
        });
    });
    ASSERT_TRUE(ready(done));
    timer->cancel();
    // After the cancel, the flush waits for a tick that may still be running, because ticks use
    // locals of this test.
    flush(*queue);
    // Zero is fine as well; the rule is only that no more than one tick waits at a time.
    EXPECT_LE(heldTicks, 1);
}

TEST_F(RealDispatch, MainQueueTimersRunOnTheMainLoop) {
    const auto mainThread = std::this_thread::get_id();
    int ticks = 0;
    bool allOnMain = true;
    // No mutex is needed around the handle here: ticks run on this same thread, and only once
    // runMainUntil is called, long after the assignment.
    platform::CancelHandle timer = d->main().repeating(0.001, [&] {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        if (++ticks == 3) timer->cancel();
    });
    bool delayedRan = false;
    d->main().asyncAfter(0.002, [&] { delayedRan = true; });
    // The condition reads plain variables because it is checked on the thread that runs the tasks.
    ASSERT_TRUE(d->runMainUntil([&] { return ticks == 3 && delayedRan; }, kHangGuardSeconds));
    EXPECT_TRUE(allOnMain);
}

// --- shutdown
// -----------------------------------------------------------------------------------------------

TEST_F(RealDispatch, ShutdownWithTimersRunningJoinsServesSyncsAndReleasesEverything) {
    constexpr int kQueues = 4;
    std::vector<std::shared_ptr<DispatchQueue>> queues;
    for (int i = 0; i < kQueues; ++i)
        queues.push_back(d->makeSerialQueue("q" + std::to_string(i)));

    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    // Counters are held by pointer because a mutex cannot be moved and because the timers keep raw
    // pointers that must stay valid when the vector grows.
    std::vector<std::unique_ptr<Counter>> ticks;
    std::vector<platform::CancelHandle> timers;
    std::vector<DispatchQueue*> targets;
    for (auto& queue : queues)
        targets.push_back(queue.get());
    targets.push_back(&d->utility());
    // Main goes last so that ticks.back() below is the main queue's counter.
    targets.push_back(&d->main());
    for (DispatchQueue* target : targets) {
        ticks.push_back(std::make_unique<Counter>());
        Counter* counter = ticks.back().get();
        // Each target adds two handles, the repeating timer at an even index and the far task at
        // an odd one; six targets give twelve.
        timers.push_back(target->repeating(0.0005, [counter, token] { counter->add(); }));
        timers.push_back(target->asyncAfter(3600, [token] { ADD_FAILURE() << "a far task ran"; }));
    }
    // A worker that, once let go, needs the main queue while the dispatcher is being destroyed.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::thread::id syncRanOn;
    bool syncRan = false;
    RealDispatcher* dispatcher = d.get(); // `d` is already empty while its dispatcher shuts down
    auto gated = d->makeSerialQueue("gated");
    gated->async([&, dispatcher, opened, token] {
        opened.wait();
        dispatcher->main().sync([&] {
            syncRan = true;
            syncRanOn = std::this_thread::get_id();
        });
    });
    token.reset();

    // Every timer has ticked (the main one needs the main loop).
    ASSERT_TRUE(d->runMainUntil([&] { return ticks.back()->value() >= 2; }, kHangGuardSeconds));
    for (auto& counter : ticks)
        ASSERT_TRUE(counter->waitFor(2));

    // Half the timers are cancelled from another thread while the dispatcher shuts down.
    std::thread canceller([&] {
        // Steps over the even indices, so it stops the six repeating timers and leaves the far
        // tasks for the shutdown to release.
        for (std::size_t i = 0; i < timers.size(); i += 2)
            timers[i]->cancel();
    });
    // Opened only after the main loop has returned, so the worker's sync onto main can be served
    // by nothing but the shutdown, which must not wait for the worker without running main work.
    gate.set_value();
    d.reset();
    canceller.join();

    EXPECT_TRUE(syncRan);
    // The dispatcher is destroyed on the test thread, so that is where the worker's main task must
    // have run.
    EXPECT_EQ(syncRanOn, std::this_thread::get_id());
    // Copies of the token sit in the repeating, far and gated closures, so this single check
    // covers them all.
    EXPECT_TRUE(watch.expired()) << "a task outlived the dispatcher";

    // Handles that outlive the dispatcher: async is dropped, sync is refused, cancel is harmless.
    std::atomic<int> late{0};
    queues[1]->async([&] { late.fetch_add(1); });
    queues[1]->asyncAfter(0, [&] { late.fetch_add(1); })->cancel();
    // Differs from the virtual dispatcher, whose orphaned queues run a sync in place: here the
    // caller gets an exception and the task is not run.
    EXPECT_THROW(queues[1]->sync([&] { late.fetch_add(1); }), std::logic_error);
    // The even handles are cancelled for the second time here, the odd ones for the first, when
    // their tasks are already gone.
    for (auto& timer : timers)
        timer->cancel();
    EXPECT_EQ(late.load(), 0);
}

TEST_F(RealDispatch, ShutdownRunsWorkQueuedBeforeIt) {
    auto queue = d->makeSerialQueue("q");
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> ran{0};
    queue->async([opened] { opened.wait(); });
    for (int i = 0; i < 10; ++i)
        queue->async([&] { ran.fetch_add(1); });
    // Adds 100 so that the total separates the two kinds of work: 10 x 1 from the queue plus 100
    // from main gives 110. No main loop runs in this test, so the shutdown itself has to run this
    // task.
    d->main().async([&] { ran.fetch_add(100); });
    // Opened from another thread because shutdown blocks the test thread until the queue has
    // finished.
    std::thread opener([&] { gate.set_value(); });
    d->shutdown();
    opener.join();
    EXPECT_EQ(ran.load(), 110);
    d->shutdown(); // twice is fine
    // A queue can still be requested after the shutdown, but it is inert: async drops the task and
    // sync throws, so the total stays at 110.
    auto afterwards = d->makeSerialQueue("after");
    afterwards->async([&] { ran.fetch_add(1); });
    EXPECT_THROW(afterwards->sync([] {}), std::logic_error);
    EXPECT_EQ(ran.load(), 110);
}

TEST_F(RealDispatch, ShutdownIsRefusedFromInsideItsOwnWork) {
    auto queue = d->makeSerialQueue("q");
    bool refusedOnQueue = false;
    queue->sync([&] {
        try {
            // Shutting down waits for the queues to finish, which a task on one of them would make
            // impossible: it would wait for itself.
            d->shutdown();
        } catch (const std::logic_error&) {
            refusedOnQueue = true;
        }
    });
    EXPECT_TRUE(refusedOnQueue);
    bool refusedInLoop = false;
    d->main().async([&] {
        try {
            // The same refusal on the main thread: the loop that runs this task is still active
            // underneath it.
            d->shutdown();
        } catch (const std::logic_error&) {
            refusedInLoop = true;
        }
        // The refused shutdown leaves the loop running, so it has to be stopped separately.
        d->stopMainLoop();
    });
    d->runMainLoop();
    EXPECT_TRUE(refusedInLoop);
}

// --- clocks
// -------------------------------------------------------------------------------------------------

TEST_F(RealDispatch, UptimeIsTheMonotonicClockAndWallClockTheSystemClock) {
    timespec monotonic{};
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    const double expectedUptime =
        static_cast<double>(monotonic.tv_sec) + static_cast<double>(monotonic.tv_nsec) * 1e-9;
    // std::time gives whole seconds, so this can lie almost 1 s behind the true time; hence the
    // wider tolerance of 2 for the wall clock.
    const double expectedWall = static_cast<double>(std::time(nullptr));
    // Read right after each other: a second of tolerance covers any scheduling delay between the reads.
    EXPECT_NEAR(d->uptime(), expectedUptime, 1.0);
    EXPECT_NEAR(d->wallClock(), expectedWall, 2.0);
}

TEST_F(RealDispatch, UptimeNeverGoesBackOnAnyThread) {
    std::atomic<int> backwards{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            // Each thread compares only its own successive readings, so the test claims nothing
            // about the order of readings between threads.
            double last = d->uptime();
            for (int i = 0; i < 10000; ++i) {
                const double now = d->uptime();
                if (now < last) backwards.fetch_add(1);
                last = now;
            }
        });
    }
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(backwards.load(), 0);
}

} // namespace
