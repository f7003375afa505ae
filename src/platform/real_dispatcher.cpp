/*
 * Runs tasks on a main queue served by the main thread's own loops, on serial queues with one
 * worker each and on a shared concurrent queue. RealQueue handles forward to a QueueCore, which
 * holds the jobs and workers; delayed tasks wait in TimerCore's heap and reach their queue as
 * ordinary posts from the timer thread. Workers of a closed queue poke the main queue's condition
 * variable, which is how a shutdown learns that they have drained. Locks nest in one order:
 * registry, main queue, other queue. Shutdown stops the timers, drains the queues, then joins the
 * threads.
 */
#include "platform/real_dispatcher.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <pthread.h>
#include <queue>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The main kind has no threads and is served by the dispatcher's loops; serial has one worker;
// concurrent grows up to its thread limit.
enum class QueueKind { main, serial, concurrent };

// Longest delay a timer takes; longer ones wait this long (about 31 years) instead of overflowing the clock.
constexpr double kLongestDelay = 1e9;

// Negative delays become 0. The upper bound leaves room to add a clock time: 1e9 seconds are 1e18
// nanoseconds, and a signed 64-bit count holds about 9.2e18.
Clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::clamp(seconds, 0.0, kLongestDelay)));
}

double toSeconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// A task that throws ends the process here, where the fault happened.
void runTask(Task& task) noexcept {
    task();
}

class QueueCore;
// Set by a worker for its whole life; null on other threads, the main and timer threads included.
thread_local const QueueCore* tCurrentQueue = nullptr;

class QueueCore {
  public:
    // The constructing thread is remembered as the main thread, which matters only for the main
    // kind. mainCore is null for the main queue itself, and poking it then does nothing.
    QueueCore(const void* owner, std::string label, QueueKind kind, std::size_t maxThreads,
              std::shared_ptr<QueueCore> mainCore)
        : owner_(owner), label_(std::move(label)), kind_(kind), maxThreads_(maxThreads),
          mainCore_(std::move(mainCore)), mainThread_(std::this_thread::get_id()) {}

    const std::string& label() const { return label_; }
    QueueKind kind() const { return kind_; }
    const void* owner() const { return owner_; }

    // For the main queue the thread alone decides, even when no task is running. For the others it
    // means being one of the queue's workers, so in a concurrent queue any of them counts.
    bool isCurrent() const {
        if (kind_ == QueueKind::main) return std::this_thread::get_id() == mainThread_;
        return tCurrentQueue == this;
    }

    // Queues a task; false when the queue no longer takes it (then the task is dropped).
    bool post(Task task, bool forSync) {
        // Called only after the lock is released, so a handler that comes back to this queue does
        // not lock mutex_ twice.
        std::function<void()> wake;
        {
            std::lock_guard lock(mutex_);
            if (finished_ || (closed_ && !forSync)) return false;
            jobs_.push_back(std::move(task));
            if (kind_ == QueueKind::main) {
                cv_.notify_all();
                wake = wakeHandler_;
            } else if (jobs_.size() > idle_ && threads_.size() < maxThreads_ && !closed_) {
                // A worker starts only when more jobs wait than workers are idle: with 1 idle and
                // 2 jobs queued, a second one starts if the limit allows. A serial queue's limit
                // of 1 is what keeps its tasks in order.
                threads_.emplace_back([this] { work(); });
            } else {
                cv_.notify_one();
            }
        }
        if (wake) wake();
        return true;
    }

    void sync(Task& task) {
        // Waiting for one's own queue could block forever, so a nested sync runs in place, ahead
        // of anything queued.
        if (isCurrent()) {
            task();
            return;
        }
        // Shared because the caller can wake and leave while set_value is still returning. The
        // task itself can be held by reference, since the caller stays blocked until it has run.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> result = done->get_future();
        Task job = [done, &task] {
            // An exception goes to the caller through the future; escaping into runTask, it would
            // end the process.
            try {
                task();
                done->set_value();
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        };
        if (!post(std::move(job), true))
            throw std::logic_error("sync onto \"" + label_ + "\": the queue has shut down");
        result.get();
    }

    // The last handle went: finish what is queued, then stop.
    void release() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            released_ = true;
            // With no worker to do it on leaving, the queue is marked finished here, and
            // makeSerialQueue can then reap it.
            if (threads_.empty()) finished_ = true;
            cv_.notify_all();
        }
        pokeMain();
    }

    // Shutdown, first step: no new async work.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        cv_.notify_all();
    }

    // Shutdown, last step: nothing more is taken; the threads run what is queued and stop.
    void finish() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        cv_.notify_all();
    }

    bool idle() const {
        std::lock_guard lock(mutex_);
        // A worker pops a job and raises busy_ under one hold of the lock, so a task on its way
        // from the queue to a thread is not missed.
        return jobs_.empty() && busy_ == 0;
    }

    bool finished() const {
        std::lock_guard lock(mutex_);
        return finished_;
    }

    // Joins the threads of a finished queue; never from one of them.
    void join() {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            // Taken out under the lock but joined without it, because a worker needs mutex_ to get
            // out of work().
            threads.swap(threads_);
        }
        for (std::thread& thread : threads)
            if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    }

    // Main queue only: the loops of RealDispatcher.
    std::mutex& mutex() { return mutex_; }
    std::condition_variable& cv() { return cv_; }
    std::deque<Task>& jobs() { return jobs_; }
    bool& stopRequested() { return stopRequested_; }
    bool& wakeRequested() { return wakeRequested_; }
    bool& loopRunning() { return loopRunning_; }
    // For callers that already hold mutex(); finished() would lock it a second time.
    bool finishedLocked() const { return finished_; }
    void setFinishedLocked() { finished_ = true; }
    void setWakeHandler(std::function<void()> handler) {
        std::lock_guard lock(mutex_);
        wakeHandler_ = std::move(handler);
    }
    void poke() {
        // Without the lock the notification could fall between a waiter's test and its sleep, and
        // be lost.
        std::lock_guard lock(mutex_);
        cv_.notify_all();
    }

  private:
    void pokeMain() {
        if (mainCore_) mainCore_->poke();
    }

    void work() {
        tCurrentQueue = this;
        // Thread names hold 15 bytes; the end of a reverse-DNS label says the most.
        const std::string name = label_.size() > 15 ? label_.substr(label_.size() - 15) : label_;
        pthread_setname_np(pthread_self(), name.c_str());

        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            // closed_ alone does not end the wait, because sync work can still arrive; only a
            // release or a finish lets an idle worker go.
            cv_.wait(lock, [&] { return !jobs_.empty() || finished_ || released_; });
            --idle_;
            // An empty queue here means released or finished. While jobs are left the loop goes
            // on, so a stopping queue drains first.
            if (jobs_.empty()) break;
            Task task = std::move(jobs_.front());
            jobs_.pop_front();
            ++busy_;
            lock.unlock();
            runTask(task);
            // The captures are destroyed unlocked and while busy_ still counts the task: their
            // destructors may post to this queue, and a shutdown must not take it for idle before
            // they are through.
            task = nullptr;
            lock.lock();
            --busy_;
            if (closed_ && jobs_.empty() && busy_ == 0) {
                // A shutdown waits for every queue to fall idle.
                lock.unlock();
                // Poked unlocked because shutdown calls idle() with the main mutex held; taking
                // the main mutex under this one would reverse that order and could deadlock.
                pokeMain();
                lock.lock();
            }
        }
        ++exited_;
        const bool last = exited_ == threads_.size();
        // The last worker out marks a released queue finished: later posts are refused and
        // makeSerialQueue can reap it.
        if (last) finished_ = true;
        lock.unlock();
        if (last) pokeMain();
    }

    const void* owner_;
    const std::string label_;
    const QueueKind kind_;
    const std::size_t maxThreads_;
    const std::shared_ptr<QueueCore> mainCore_;
    const std::thread::id mainThread_;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Task> jobs_;
    std::vector<std::thread> threads_;
    // Workers inside the wait; post weighs it against the queued jobs.
    std::size_t idle_ = 0;
    std::size_t busy_ = 0;
    // Workers that have left their loop; their thread objects stay in threads_ until joined.
    std::size_t exited_ = 0;
    bool closed_ = false;   // refuses async work
    bool released_ = false; // no handle left: stop when drained
    bool finished_ = false; // refuses all work
    // main queue only
    bool stopRequested_ = false;
    bool wakeRequested_ = false;
    bool loopRunning_ = false;
    std::function<void()> wakeHandler_;
};

// The state that the cancel handle, the timer heap and a queued run share; each may outlive the
// others.
struct TimerJob {
    std::mutex mutex;
    std::shared_ptr<Task> task; // empty once cancelled or (one-shot) handed to its queue
    double interval = 0;        // > 0 for a repeating timer
    bool cancelled = false;
    bool inFlight = false; // a tick is queued or running
    std::weak_ptr<QueueCore> target;

    void cancel() {
        std::shared_ptr<Task> released;
        std::lock_guard lock(mutex);
        cancelled = true;
        released = std::move(task);
        // `released` dies after the lock: the task's captures may post from their destructors.
    }
};

// The run posted to the target queue: checks cancellation at the last moment.
Task makeRun(std::shared_ptr<TimerJob> job, std::shared_ptr<Task> task) {
    return [job = std::move(job), task = std::move(task)] {
        {
            std::lock_guard lock(job->mutex);
            if (job->cancelled) {
                job->inFlight = false;
                return;
            }
        }
        // Run without the job's lock, so a task may cancel its own timer. A cancel that comes
        // after the check above does not stop this run, and the run's own reference keeps the task
        // alive through it.
        runTask(*task);
        std::lock_guard lock(job->mutex);
        job->inFlight = false;
    };
}

class TimerCore {
  public:
    ~TimerCore() { stop(); }

    // False once stopped.
    bool add(std::shared_ptr<TimerJob> job, Clock::time_point due) {
        std::lock_guard lock(mutex_);
        if (stopped_) return false;
        // The thread starts with the first timer, so a dispatcher without delayed tasks has none.
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
        heap_.push(Entry{due, seq_++, std::move(job)});
        // The new entry may be due before the one the thread sleeps for; once woken, it reads the
        // top of the heap again.
        cv_.notify_one();
        return true;
    }

    void stop() {
        std::vector<Entry> dropped;
        std::thread thread;
        {
            std::lock_guard lock(mutex_);
            // Set under the same lock that empties the heap. add and fire test it before they
            // push, so no entry can land there afterwards. A second stop finds nothing left to do.
            stopped_ = true;
            while (!heap_.empty()) {
                dropped.push_back(heap_.top());
                heap_.pop();
            }
            thread.swap(thread_);
            cv_.notify_all();
        }
        if (thread.joinable()) thread.join();
        // Cancelled after the join and without mutex_, since destroying a task's captures may run
        // code that calls add.
        for (Entry& entry : dropped)
            entry.job->cancel();
    }

  private:
    struct Entry {
        Clock::time_point due;
        std::uint64_t seq;
        std::shared_ptr<TimerJob> job;
        // With std::greater the heap has the earliest due time on top, and equal times leave in
        // the order they were added.
        bool operator>(const Entry& other) const {
            return due != other.due ? due > other.due : seq > other.seq;
        }
    };

    void loop() {
        pthread_setname_np(pthread_self(), "dispatch.timer");
        std::unique_lock lock(mutex_);
        while (!stopped_) {
            if (heap_.empty()) {
                cv_.wait(lock);
                continue;
            }
            const Clock::time_point due = heap_.top().due;
            if (Clock::now() < due) {
                cv_.wait_until(lock, due);
                continue;
            }
            Entry entry = heap_.top();
            heap_.pop();
            // Fired unlocked: the post may run the main queue's wake handler, and a repeating
            // timer locks mutex_ again to go back on the heap.
            lock.unlock();
            fire(entry);
            // Dropped before locking again, as this can be the last reference and so destroy the
            // task's captures.
            entry.job.reset();
            lock.lock();
        }
    }

    void fire(const Entry& entry) {
        const std::shared_ptr<TimerJob>& job = entry.job;
        std::shared_ptr<Task> task;
        bool skip = false;
        {
            std::lock_guard lock(job->mutex);
            if (job->cancelled || !job->task) return;
            // A repeating job keeps its task and skips a tick while the previous one is still
            // queued or running, so a slow queue never holds more than one run of it. A one-shot
            // gives its task away, and a later cancel works through the flag alone.
            if (job->interval > 0) {
                task = job->task;
                skip = job->inFlight;
                if (!skip) job->inFlight = true;
            } else {
                task = std::move(job->task);
            }
        }
        if (!skip) {
            auto target = job->target.lock();
            // A queue that is gone or refuses the post ends the timer: it is cancelled and does
            // not go back on the heap.
            if (!target || !target->post(makeRun(job, task), false)) {
                task.reset();
                job->cancel();
                return;
            }
        }
        if (job->interval > 0) {
            // Fixed grid from the first due time; ticks missed while the process was held up are skipped.
            const Clock::duration interval = toDuration(job->interval);
            Clock::time_point next = entry.due + interval;
            const Clock::time_point now = Clock::now();
            if (next <= now) {
                // Due at 10 with an interval of 2 and now 15.5: the tick at 12 has passed,
                // floor(5.5 / 2) is 2, and the next is 10 + 3 * 2 = 16.
                const double missed = std::floor(toSeconds(now - entry.due) / job->interval);
                next = entry.due + toDuration((missed + 1) * job->interval);
                // Rounding in the division can leave the computed tick at or just before now.
                if (next <= now) next += interval;
            }
            std::lock_guard lock(mutex_);
            if (!stopped_) heap_.push(Entry{next, seq_++, job});
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap_;
    std::uint64_t seq_ = 0;
    bool stopped_ = false;
    std::thread thread_;
};

class RealCancellable final : public Cancellable {
  public:
    explicit RealCancellable(std::shared_ptr<TimerJob> job) : job_(std::move(job)) {}
    void cancel() override { job_->cancel(); }

  private:
    std::shared_ptr<TimerJob> job_;
};

class RealQueue final : public DispatchQueue {
  public:
    RealQueue(std::shared_ptr<QueueCore> core, std::shared_ptr<TimerCore> timers, bool ownsQueue)
        : core_(std::move(core)), timers_(std::move(timers)), ownsQueue_(ownsQueue) {}
    ~RealQueue() override {
        // Only handles from makeSerialQueue end their queue; the main and utility queues last
        // until shutdown.
        if (ownsQueue_) core_->release();
    }

    const std::string& label() const override { return core_->label(); }

    void async(Task task) override {
        requireTask(task);
        // The result is ignored: a closed queue drops async work silently, whereas sync throws
        // once the queue has finished.
        core_->post(std::move(task), false);
    }

    void sync(Task task) override {
        requireTask(task);
        core_->sync(task);
    }

    CancelHandle asyncAfter(double seconds, Task task) override {
        requireFinite(seconds, "asyncAfter delay");
        requireTask(task);
        return schedule(seconds, std::move(task), 0);
    }

    CancelHandle repeating(double interval, Task task) override {
        requireRepeatingInterval(interval);
        requireTask(task);
        return schedule(interval, std::move(task), interval);
    }

    bool isCurrent() const override { return core_->isCurrent(); }

  private:
    CancelHandle schedule(double delay, Task task, double interval) {
        auto job = std::make_shared<TimerJob>();
        job->task = std::make_shared<Task>(std::move(task));
        job->interval = interval;
        // Held weakly, so a pending timer does not keep the queue's core alive.
        job->target = core_;
        auto handle = std::make_shared<RealCancellable>(job);
        // Nothing to wait for, so the task skips the timer thread and keeps its place among async
        // calls from the same thread. It leaves the job here; cancelling then works through the
        // flag that makeRun tests.
        if (interval == 0 && delay <= 0) {
            std::shared_ptr<Task> run = std::move(job->task);
            if (!core_->post(makeRun(job, std::move(run)), false)) job->cancel();
        } else if (!timers_->add(job, Clock::now() + toDuration(delay))) {
            job->cancel();
        }
        return handle;
    }

    std::shared_ptr<QueueCore> core_;
    std::shared_ptr<TimerCore> timers_;
    bool ownsQueue_;
};

} // namespace

struct RealDispatcher::Impl {
    std::thread::id mainThread = std::this_thread::get_id();
    std::shared_ptr<TimerCore> timers = std::make_shared<TimerCore>();
    std::shared_ptr<QueueCore> mainCore;
    std::shared_ptr<QueueCore> utilityCore;
    std::unique_ptr<RealQueue> mainQueue;
    std::unique_ptr<RealQueue> utilityQueue;
    std::mutex registryMutex;
    std::vector<std::shared_ptr<QueueCore>> serialCores;
    bool shutDown = false; // guarded by registryMutex

    // Marks the main loop as running for a scope, and refuses nesting.
    class LoopScope {
      public:
        explicit LoopScope(Impl& impl) : core_(*impl.mainCore) {
            if (std::this_thread::get_id() != impl.mainThread)
                throw std::logic_error("RealDispatcher: the main queue runs on the main thread only");
            std::lock_guard lock(core_.mutex());
            if (core_.loopRunning())
                throw std::logic_error("RealDispatcher: the main loop is already running");
            // shutdown reads this flag to refuse a call from a task that a main loop is running.
            core_.loopRunning() = true;
        }
        ~LoopScope() {
            std::lock_guard lock(core_.mutex());
            core_.loopRunning() = false;
        }
        LoopScope(const LoopScope&) = delete;
        LoopScope& operator=(const LoopScope&) = delete;

      private:
        QueueCore& core_;
    };

    // Runs one queued main task with the lock released; false when none is queued.
    bool runOneMain(std::unique_lock<std::mutex>& lock) {
        auto& jobs = mainCore->jobs();
        if (jobs.empty()) return false;
        Task task = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        runTask(task);
        // Destroyed before locking again: a capture's destructor may post to the main queue, which
        // takes the same mutex.
        task = nullptr;
        lock.lock();
        return true;
    }

    void shutdown() {
        // A worker would wait for itself to fall idle. The owner test still lets a worker of
        // another dispatcher shut this one down.
        if (tCurrentQueue && tCurrentQueue->owner() == this)
            throw std::logic_error("RealDispatcher: shutdown from inside one of its tasks");
        std::vector<std::shared_ptr<QueueCore>> cores;
        {
            std::lock_guard lock(registryMutex);
            // Makes the destructor's call harmless after an explicit shutdown. It does not wait
            // for a first call still draining on another thread.
            if (shutDown) return;
            {
                std::lock_guard mainLock(mainCore->mutex());
                if (mainCore->loopRunning())
                    throw std::logic_error("RealDispatcher: shutdown from inside the main loop");
            }
            shutDown = true;
            cores = serialCores;
        }
        cores.push_back(utilityCore);

        // Timers stop first, so none posts into the queues while they drain.
        timers->stop();
        mainCore->close();
        for (auto& core : cores)
            core->close();

        // Serve the main queue (a worker may be waiting in main().sync) until every queue is idle.
        auto allIdle = [&] {
            return std::all_of(cores.begin(), cores.end(), [](const auto& core) { return core->idle(); });
        };
        {
            std::unique_lock lock(mainCore->mutex());
            for (;;) {
                // allIdle locks each queue's mutex under the main one, the order that workers
                // respect by poking unlocked.
                mainCore->cv().wait(lock, [&] { return !mainCore->jobs().empty() || allIdle(); });
                // Finding no main task means that the wait ended because every queue is idle.
                if (!runOneMain(lock)) break;
            }
            // Still under the lock hold that found the queue empty, so no sync can slip in and
            // wait for a loop that has ended.
            mainCore->setFinishedLocked();
        }
        for (auto& core : cores)
            core->finish();
        for (auto& core : cores)
            core->join();
        std::lock_guard lock(registryMutex);
        serialCores.clear();
    }
};

RealDispatcher::RealDispatcher() : impl_(std::make_unique<Impl>()) {
    impl_->mainCore = std::make_shared<QueueCore>(impl_.get(), "main", QueueKind::main, 0, nullptr);
    impl_->utilityCore = std::make_shared<QueueCore>(impl_.get(), "utility", QueueKind::concurrent,
                                                     kUtilityThreads, impl_->mainCore);
    impl_->mainQueue = std::make_unique<RealQueue>(impl_->mainCore, impl_->timers, false);
    impl_->utilityQueue = std::make_unique<RealQueue>(impl_->utilityCore, impl_->timers, false);
}

RealDispatcher::~RealDispatcher() {
    // A logic_error here (destroyed from inside its own task or loop) cannot be reported: it terminates.
    impl_->shutdown();
}

DispatchQueue& RealDispatcher::main() {
    return *impl_->mainQueue;
}

std::shared_ptr<DispatchQueue> RealDispatcher::makeSerialQueue(const std::string& label, QueueQuality) {
    auto core = std::make_shared<QueueCore>(impl_.get(), label, QueueKind::serial, 1, impl_->mainCore);
    std::vector<std::shared_ptr<QueueCore>> reaped;
    {
        std::lock_guard lock(impl_->registryMutex);
        if (impl_->shutDown) {
            // A queue made after shutdown is a valid object that takes nothing: async drops its
            // task and sync throws.
            core->close();
            core->finish();
        } else {
            // Queues whose handles went and whose threads stopped are joined here.
            auto& cores = impl_->serialCores;
            auto stopped = std::stable_partition(cores.begin(), cores.end(),
                                                 [](const auto& c) { return !c->finished(); });
            reaped.assign(stopped, cores.end());
            cores.erase(stopped, cores.end());
            cores.push_back(core);
        }
    }
    // Joined outside the registry lock, so other callers are not held up by a thread on its way
    // out.
    for (auto& old : reaped)
        old->join();
    return std::make_shared<RealQueue>(core, impl_->timers, true);
}

DispatchQueue& RealDispatcher::utility() {
    return *impl_->utilityQueue;
}

double RealDispatcher::uptime() const {
    // Steady and counted from the clock's own epoch, so it suits measuring intervals; wallClock
    // can jump when the system time is set.
    return toSeconds(Clock::now().time_since_epoch());
}

double RealDispatcher::wallClock() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void RealDispatcher::sleepFor(double seconds) {
    requireFinite(seconds, "sleep");
    if (seconds > 0) std::this_thread::sleep_for(toDuration(seconds));
}

void RealDispatcher::runMainLoop() {
    // Declared before the lock so that it is destroyed after it: the scope's destructor locks the
    // same mutex. The other loops here keep this order too.
    Impl::LoopScope scope(*impl_);
    QueueCore& core = *impl_->mainCore;
    std::unique_lock lock(core.mutex());
    for (;;) {
        core.cv().wait(lock,
                       [&] { return !core.jobs().empty() || core.stopRequested() || core.finishedLocked(); });
        // A stop wins over queued tasks, which stay for the next loop. A finished queue ends the
        // loop once it is empty.
        if (core.stopRequested() || !impl_->runOneMain(lock)) break;
    }
    // Cleared on the way out and not at the start, so a stop requested before the loop runs still
    // ends it at once.
    core.stopRequested() = false;
}

void RealDispatcher::stopMainLoop() {
    QueueCore& core = *impl_->mainCore;
    std::lock_guard lock(core.mutex());
    core.stopRequested() = true;
    core.cv().notify_all();
}

bool RealDispatcher::runMainUntil(const std::function<bool()>& done, double timeoutSeconds) {
    requireFinite(timeoutSeconds, "runMainUntil timeout");
    Impl::LoopScope scope(*impl_);
    QueueCore& core = *impl_->mainCore;
    const Clock::time_point deadline = Clock::now() + toDuration(timeoutSeconds);
    std::unique_lock lock(core.mutex());
    for (;;) {
        // The condition is asked without the lock, as it may post or wake. It is asked again after
        // each task, so no further task runs once it holds.
        lock.unlock();
        if (done()) return true;
        lock.lock();
        const bool woken = core.cv().wait_until(lock, deadline, [&] {
            return !core.jobs().empty() || core.wakeRequested() || core.finishedLocked();
        });
        // A wake that arrives while the condition is being asked leaves the flag set, so the next
        // wait returns at once instead of missing it.
        core.wakeRequested() = false;
        if (!woken || (!impl_->runOneMain(lock) && core.finishedLocked())) break;
    }
    lock.unlock();
    // A last look, for a condition that came true without a post or a wake.
    return done();
}

std::size_t RealDispatcher::runMainPending() {
    Impl::LoopScope scope(*impl_);
    QueueCore& core = *impl_->mainCore;
    std::unique_lock lock(core.mutex());
    std::size_t count = 0;
    // The count is fixed at the start: with 3 tasks queued, one that posts a fourth leaves it for
    // a later call, so tasks that repost themselves cannot keep this going.
    for (std::size_t queued = core.jobs().size(); count < queued && impl_->runOneMain(lock);)
        ++count;
    return count;
}

void RealDispatcher::setMainWakeHandler(std::function<void()> handler) {
    // The handler runs on whichever thread posts, once for each task the main queue accepts.
    impl_->mainCore->setWakeHandler(std::move(handler));
}

void RealDispatcher::wakeMainLoop() {
    QueueCore& core = *impl_->mainCore;
    std::lock_guard lock(core.mutex());
    // Only runMainUntil looks at this flag; runMainLoop wakes, finds its own condition unmet and
    // waits on.
    core.wakeRequested() = true;
    core.cv().notify_all();
}

bool RealDispatcher::isMainThread() const {
    return std::this_thread::get_id() == impl_->mainThread;
}

void RealDispatcher::shutdown() {
    impl_->shutdown();
}

} // namespace platform
