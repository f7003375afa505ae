/*
 * Runs queued tasks on one thread under a simulated clock. All queues post into one schedule
 * ordered by due uptime; pumping takes entries from its front, moves the clock to each due time
 * and runs the task with the lock released. A stack of frames records which queues are running,
 * and from it sync detects a deadlock and isCurrent answers. Queues and cancel handles hold the
 * shared state weakly, so they may outlive the dispatcher. While it lives, pumping and sync belong
 * to the thread that made it; posting and cancelling only need the lock.
 */
#include "platform/virtual_dispatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A serial queue drops its timers when its last handle goes. A sync onto a concurrent queue
// neither waits for earlier work nor checks for a deadlock.
enum class QueueKind { main, serial, concurrent };

constexpr std::uint64_t kMainQueueId = 1;
constexpr std::uint64_t kUtilityQueueId = 2;

// Shared by the schedule and the cancel handle, so a cancel reaches the job even while its task
// runs. The due time and sequence number repeat the schedule key, which lets unschedule erase the
// entry without a search.
struct Job {
    std::uint64_t queue = 0;
    QueueKind kind = QueueKind::serial;
    std::shared_ptr<Task> task; // empty once cancelled or (one-shot) taken for its run
    double interval = 0;        // > 0 for a repeating timer
    bool cancelled = false;
    bool scheduled = false;
    double due = 0;
    std::uint64_t seq = 0;
};

struct Frame {
    std::uint64_t queue;
    QueueKind kind;
};

using Key = std::pair<double, std::uint64_t>; // (due uptime, submission order)

} // namespace

struct VirtualDispatcher::State {
    mutable std::mutex mutex;
    double uptime = 0;
    double wall = 0;
    std::uint64_t nextSeq = 0;
    std::uint64_t nextQueue = kUtilityQueueId + 1;
    // The sequence number makes each key unique, so jobs due at the same uptime run in the order
    // they were posted.
    std::map<Key, std::shared_ptr<Job>> schedule;
    std::vector<Frame> stack;
    std::unordered_set<std::uint64_t> released; // serial queues whose last handle went
    bool pumping = false;
    std::thread::id owner;

    // Both clocks move together; only setWallClock/advanceWallClock move the wall clock alone.
    void moveClocksTo(double newUptime) {
        // An overdue job must not take the clock back. From uptime 10 and wall 1000, a move to 12
        // gives wall 1002, while a move to 9 changes nothing.
        if (newUptime <= uptime) return;
        wall += newUptime - uptime;
        uptime = newUptime;
    }

    void scheduleAt(const std::shared_ptr<Job>& job, double due) {
        job->due = due;
        job->seq = nextSeq++;
        job->scheduled = true;
        schedule.emplace(Key{due, job->seq}, job);
    }

    // Does nothing for a job whose task is running or has run, since run clears the flag before
    // the task starts.
    void unschedule(Job& job) {
        if (!job.scheduled) return;
        schedule.erase(Key{job.due, job.seq});
        job.scheduled = false;
    }

    // Outside a pump the test thread is the main thread, the bottom of every stack.
    bool implicitMain() const { return !pumping; }

    // During a pump with no frame on the stack, for example while a finished task's captures are
    // destroyed, no queue is current.
    std::optional<std::uint64_t> top() const {
        if (!stack.empty()) return stack.back().queue;
        if (implicitMain()) return kMainQueueId;
        return std::nullopt;
    }

    bool inStack(std::uint64_t queue) const {
        if (queue == kMainQueueId && implicitMain()) return true;
        for (const Frame& frame : stack)
            if (frame.queue == queue) return true;
        return false;
    }

    void requireOwner(const char* what) const {
        if (std::this_thread::get_id() != owner)
            throw std::logic_error(std::string("VirtualDispatcher: ") + what +
                                   " must be called on the thread that made the dispatcher");
    }

    // Runs one scheduled entry with the lock released during the task; the lock is held again on return
    // and when an exception leaves.
    void run(std::unique_lock<std::mutex>& lock, std::map<Key, std::shared_ptr<Job>>::iterator it) {
        std::shared_ptr<Job> job = it->second;
        // Read before the erase, which invalidates the iterator.
        const double due = it->first.first;
        schedule.erase(it);
        job->scheduled = false;
        moveClocksTo(due);
        // A one-shot job gives its task away, so a later cancel finds nothing to release. A
        // repeating job shares it, and this second reference keeps the closure alive if the task
        // cancels its own timer.
        std::shared_ptr<Task> task = job->interval > 0 ? job->task : std::move(job->task);
        if (!task) return;
        stack.push_back({job->queue, job->kind});
        lock.unlock();

        auto finish = [&] {
            lock.lock();
            stack.pop_back();
            // The next tick is chosen only after the task has ended, also when it threw. A cancel
            // during the run or the loss of the serial queue's last handle ends the timer here.
            if (job->interval > 0 && !job->cancelled && job->task && !released.contains(job->queue)) {
                double next = due + job->interval;
                if (next <= uptime) {
                    // The task slept past later ticks: keep the grid, skip the ticks that fell in the sleep.
                    const double skipped = std::floor((uptime - due) / job->interval) + 1;
                    // With due 10, interval 2 and a sleep until 15, skipped is 3 and the next tick
                    // is 16. A tick exactly at the present is skipped as well: uptime 14 also
                    // gives 16.
                    next = due + skipped * job->interval;
                    // Floating-point rounding can leave the result at or before the present, so
                    // one more interval is added.
                    if (next <= uptime) next += job->interval;
                }
                scheduleAt(job, next);
            }
            lock.unlock();
            // A captured object may post or cancel from its destructor, which would deadlock on
            // this non-recursive mutex if it were held.
            task.reset(); // captures are released outside the lock
            lock.lock();
        };
        try {
            (*task)();
        } catch (...) {
            finish();
            throw;
        }
        finish();
    }
};

namespace {

using State = VirtualDispatcher::State;

class VirtualCancellable final : public Cancellable {
  public:
    VirtualCancellable(std::weak_ptr<State> state, std::shared_ptr<Job> job)
        : state_(std::move(state)), job_(std::move(job)) {}

    void cancel() override {
        // Declared outside the locked scope so that, if this is the last reference, the closure is
        // destroyed after the mutex is free.
        std::shared_ptr<Task> released;
        if (auto state = state_.lock()) {
            std::lock_guard lock(state->mutex);
            job_->cancelled = true;
            state->unschedule(*job_);
            released = std::move(job_->task);
        } else {
            // Without the state there is no schedule to leave and no mutex to take; only the
            // closure has to go.
            job_->cancelled = true;
            released = std::move(job_->task);
        }
    }

  private:
    std::weak_ptr<State> state_;
    std::shared_ptr<Job> job_;
};

class VirtualQueue final : public DispatchQueue {
  public:
    VirtualQueue(std::weak_ptr<State> state, std::string label, std::uint64_t id, QueueKind kind)
        : state_(std::move(state)), label_(std::move(label)), id_(id), kind_(kind) {}

    // Drops a serial queue's repeating timers and the jobs due after now, but one-shot work
    // already due still runs. At uptime 5 a job from async stays, while one due at 6 goes. A
    // repeating job that is running now is not in the schedule, so the released set is what stops
    // run from scheduling it again.
    ~VirtualQueue() override {
        if (kind_ != QueueKind::serial) return;
        auto state = state_.lock();
        if (!state) return;
        // Outlives the locked scope below, so the dropped closures are destroyed with the mutex
        // free.
        std::vector<std::shared_ptr<Task>> released;
        {
            std::lock_guard lock(state->mutex);
            state->released.insert(id_);
            for (auto it = state->schedule.begin(); it != state->schedule.end();) {
                Job& job = *it->second;
                if (job.queue == id_ && (job.interval > 0 || job.due > state->uptime)) {
                    job.cancelled = true;
                    job.scheduled = false;
                    released.push_back(std::move(job.task));
                    it = state->schedule.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    const std::string& label() const override { return label_; }

    void async(Task task) override {
        requireTask(task);
        // Once the dispatcher is gone the task is dropped without running.
        if (auto state = state_.lock()) {
            std::lock_guard lock(state->mutex);
            post(*state, state->uptime, std::move(task), 0);
        }
    }

    void sync(Task task) override {
        requireTask(task);
        auto state = state_.lock();
        // Unlike async, sync still runs its task when the dispatcher is gone, because the caller
        // counts on it having run on return.
        if (!state) {
            task();
            return;
        }
        std::unique_lock lock(state->mutex);
        state->requireOwner("sync");
        // A sync onto the queue that is already current runs inline, without waiting for that
        // queue's earlier work.
        const bool current = state->top() == id_;
        if (!current && kind_ != QueueKind::concurrent) {
            // Outside a pump the main queue counts as waiting at the bottom, so a task synced onto
            // a serial queue from there cannot sync back onto main.
            if (state->inStack(id_))
                throw std::logic_error("sync onto \"" + label_ +
                                       "\" would deadlock: a task of that queue waits for this one");
            // Earlier work of a serial queue runs before the synced task, as it would on its thread.
            const std::uint64_t limit = state->nextSeq;
            // Only work numbered below the limit is waited for: with nextSeq at 7, jobs up to 6
            // run and one posted meanwhile as 7 stays for later. A task that posts itself again
            // therefore cannot hold this loop.
            for (;;) {
                // The search restarts after every run, since the task may have changed the
                // schedule while the lock was free. Due jobs of other queues are passed over and
                // stay in place.
                auto it = state->schedule.begin();
                while (it != state->schedule.end() && it->first.first <= state->uptime &&
                       !(it->second->queue == id_ && it->first.second < limit))
                    ++it;
                if (it == state->schedule.end() || it->first.first > state->uptime) break;
                state->run(lock, it);
            }
        }
        // The frame makes this queue current for the task and lets nested syncs see that it is
        // busy.
        state->stack.push_back({id_, kind_});
        lock.unlock();
        auto pop = [&] {
            lock.lock();
            state->stack.pop_back();
        };
        try {
            task();
        } catch (...) {
            pop();
            throw;
        }
        pop();
    }

    CancelHandle asyncAfter(double seconds, Task task) override {
        requireFinite(seconds, "asyncAfter delay");
        requireTask(task);
        // A negative delay counts as zero; the job is then due now but still waits for a pump or a
        // sync to run it.
        return schedule(std::max(seconds, 0.0), std::move(task), 0);
    }

    CancelHandle repeating(double interval, Task task) override {
        requireRepeatingInterval(interval);
        requireTask(task);
        // The first tick comes one interval from now, not at once.
        return schedule(interval, std::move(task), interval);
    }

    bool isCurrent() const override {
        auto state = state_.lock();
        if (!state) return false;
        std::lock_guard lock(state->mutex);
        // The stack describes the owner thread alone, so any other thread gets false.
        return std::this_thread::get_id() == state->owner && state->top() == id_;
    }

  private:
    // The caller must hold the state's lock.
    std::shared_ptr<Job> post(State& state, double due, Task task, double interval) {
        auto job = std::make_shared<Job>();
        job->queue = id_;
        job->kind = kind_;
        job->task = std::make_shared<Task>(std::move(task));
        job->interval = interval;
        state.scheduleAt(job, due);
        return job;
    }

    CancelHandle schedule(double delay, Task task, double interval) {
        auto state = state_.lock();
        // The handle wraps an empty job, so callers can still cancel it without a null check.
        if (!state) return std::make_shared<VirtualCancellable>(state_, std::make_shared<Job>());
        std::lock_guard lock(state->mutex);
        auto job = post(*state, state->uptime + delay, std::move(task), interval);
        return std::make_shared<VirtualCancellable>(state_, std::move(job));
    }

    std::weak_ptr<State> state_;
    std::string label_;
    std::uint64_t id_;
    QueueKind kind_;
};

// Marks a pump for its duration, also when a task throws out of it.
class PumpScope {
  public:
    PumpScope(State& state, std::unique_lock<std::mutex>& lock) : state_(state), lock_(lock) {
        state_.requireOwner("pumping");
        // A frame without a pump means a task run by sync is pumping. Throwing before the flag is
        // set leaves an outer pump's mark untouched, as the destructor does not run for a failed
        // constructor.
        if (state_.pumping || !state_.stack.empty())
            throw std::logic_error("VirtualDispatcher: pumping from inside a task");
        state_.pumping = true;
    }
    ~PumpScope() {
        if (!lock_.owns_lock()) lock_.lock();
        state_.pumping = false;
    }
    PumpScope(const PumpScope&) = delete;
    PumpScope& operator=(const PumpScope&) = delete;

  private:
    State& state_;
    std::unique_lock<std::mutex>& lock_;
};

std::size_t pumpUntil(State& state, std::unique_lock<std::mutex>& lock, double until) {
    PumpScope scope(state, lock);
    std::size_t count = 0;
    for (;;) {
        auto it = state.schedule.begin();
        // A task that sleeps can carry the clock past the target, and work that became due by then
        // still runs. With a target of 5, a task due at 4 that sleeps 3 lets a job due at 6 run
        // too.
        if (it == state.schedule.end() || it->first.first > std::max(until, state.uptime)) break;
        // The count covers the whole pump, timer ticks included, so a long advance over a short
        // interval can reach the limit as well.
        if (++count > VirtualDispatcher::kRunawayLimit)
            throw std::runtime_error("VirtualDispatcher: tasks keep posting tasks due now (runaway pump)");
        state.run(lock, it);
    }
    // Covers the stretch after the last job; it has no effect when a sleep already went further.
    state.moveClocksTo(until);
    return count;
}

} // namespace

VirtualDispatcher::VirtualDispatcher(double uptime, double wallClock) : state_(std::make_shared<State>()) {
    requireFinite(uptime, "uptime");
    requireFinite(wallClock, "wall clock");
    state_->uptime = uptime;
    state_->wall = wallClock;
    // The constructing thread becomes the one that may pump and sync.
    state_->owner = std::this_thread::get_id();
    main_ = std::make_unique<VirtualQueue>(state_, "main", kMainQueueId, QueueKind::main);
    utility_ = std::make_unique<VirtualQueue>(state_, "utility", kUtilityQueueId, QueueKind::concurrent);
}

VirtualDispatcher::~VirtualDispatcher() {
    // Tasks may hold queues or objects that post more work from their destructors: release them outside the
    // lock until nothing is left.
    for (int round = 0; round < 16; ++round) {
        // The swap empties the schedule before any closure is destroyed, so work posted by a
        // destructor lands in the fresh map and is taken in the next round. The bound on rounds
        // stops destructors that keep posting from looping forever.
        std::map<Key, std::shared_ptr<Job>> dropped;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->schedule.empty()) break;
            dropped.swap(state_->schedule);
            for (auto& [key, job] : dropped) {
                job->cancelled = true;
                job->scheduled = false;
            }
        }
        for (auto& [key, job] : dropped) {
            std::shared_ptr<Task> task;
            {
                std::lock_guard lock(state_->mutex);
                // Moved out under the lock because a cancel on another thread may take the same
                // pointer; the closure is destroyed after this scope, with the mutex free.
                task = std::move(job->task);
            }
        }
    }
}

DispatchQueue& VirtualDispatcher::main() {
    return *main_;
}

std::shared_ptr<DispatchQueue> VirtualDispatcher::makeSerialQueue(const std::string& label, QueueQuality) {
    std::uint64_t id;
    {
        std::lock_guard lock(state_->mutex);
        // Numbers are not reused, so an entry in the released set cannot match a later queue.
        id = state_->nextQueue++;
    }
    return std::make_shared<VirtualQueue>(state_, label, id, QueueKind::serial);
}

DispatchQueue& VirtualDispatcher::utility() {
    return *utility_;
}

double VirtualDispatcher::uptime() const {
    std::lock_guard lock(state_->mutex);
    return state_->uptime;
}

double VirtualDispatcher::wallClock() const {
    std::lock_guard lock(state_->mutex);
    return state_->wall;
}

// Moves the clocks but runs nothing: jobs that fall due meanwhile wait for the next pump. Called
// inside a task, it simulates work that takes time.
void VirtualDispatcher::sleepFor(double seconds) {
    requireFinite(seconds, "sleep");
    std::lock_guard lock(state_->mutex);
    state_->moveClocksTo(state_->uptime + std::max(seconds, 0.0));
}

std::size_t VirtualDispatcher::runUntilIdle() {
    std::unique_lock lock(state_->mutex);
    // Jobs due now run, including those that tasks post for now; later timers stay pending.
    return pumpUntil(*state_, lock, state_->uptime);
}

std::size_t VirtualDispatcher::advance(double seconds) {
    requireFinite(seconds, "advance");
    if (seconds < 0) throw std::invalid_argument("advance: the uptime never goes back");
    std::unique_lock lock(state_->mutex);
    // The clock stops at each due time on the way: advancing 10 from 0 with jobs at 3 and 7 lets
    // them see 3 and 7, and ends at 10.
    return pumpUntil(*state_, lock, state_->uptime + seconds);
}

// May go backwards, as due times are kept in uptime and the schedule is unaffected.
void VirtualDispatcher::setWallClock(double secondsSince1970) {
    requireFinite(secondsSince1970, "wall clock");
    std::lock_guard lock(state_->mutex);
    state_->wall = secondsSince1970;
}

void VirtualDispatcher::advanceWallClock(double seconds) {
    requireFinite(seconds, "wall clock step");
    std::lock_guard lock(state_->mutex);
    state_->wall += seconds;
}

// A task that is running is not counted, as its entry has already left the schedule.
std::size_t VirtualDispatcher::pendingCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->schedule.size();
}

std::optional<double> VirtualDispatcher::nextDueTime() const {
    std::lock_guard lock(state_->mutex);
    if (state_->schedule.empty()) return std::nullopt;
    // Can lie in the past, for example after sleepFor moved the clock beyond a pending job.
    return state_->schedule.begin()->first.first;
}

} // namespace platform
