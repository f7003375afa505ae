// The dispatcher of deterministic tests: time moves only when the test moves it, and the tasks of every queue
// (main, serial, utility) run on the test thread, in the order of their due times, when the test pumps.
#pragma once

#include "platform/dispatch.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace platform {

// Virtual uptime and wall clock, and a single schedule of tasks for all queues ordered by (due uptime,
// submission). Rules:
// - Pumping (`runUntilIdle`, `advance`) is done by the thread that made the dispatcher, never from inside a
//   task. Tasks may be posted from any thread; they run only when that thread pumps.
// - Outside a pump the test thread plays the main thread: `main().isCurrent()` is true there and
//   `main().sync` runs at once.
// - `sync` runs the task inline on the calling thread, after first running the tasks of that queue that are
//   due and were queued before it (a serial queue is first in, first out). A sync that would deadlock on the
//   real dispatcher (onto a queue whose task is waiting further up the stack) throws std::logic_error.
// - `sleepFor` (the blocking waits of the program) only moves both clocks; the sleeping task holds its queue,
//   and the tasks that fell due meanwhile run at the next pump. State that a sleeping waiter must see change
//   has to be derived from the clock, not from a scheduled task.
// - A repeating timer ticks on its grid (start + n * interval); ticks that fell into a task's sleep are
//   skipped, not run in a burst.
// - An exception thrown by a task leaves the pump (the test sees it); the dispatcher stays usable.
// - When the last handle of a serial queue goes, its delayed tasks and timers are dropped; the tasks already
//   due still run. A queue that outlives its dispatcher drops `async` work and runs `sync` work inline.
class VirtualDispatcher final : public Dispatcher {
  public:
    static constexpr double kDefaultUptime = 1000.0;
    // 2023-11-14 22:13:20 UTC.
    static constexpr double kDefaultWallClock = 1'700'000'000.0;
    // Pumps stop with std::runtime_error after this many tasks: a task that keeps posting itself.
    static constexpr std::size_t kRunawayLimit = 100'000;

    // Starts the clocks at the given seconds (uptime since boot, wall clock since 1970).
    explicit VirtualDispatcher(double uptime = kDefaultUptime, double wallClock = kDefaultWallClock);
    ~VirtualDispatcher() override;
    VirtualDispatcher(const VirtualDispatcher&) = delete;
    VirtualDispatcher& operator=(const VirtualDispatcher&) = delete;

    DispatchQueue& main() override;
    std::shared_ptr<DispatchQueue>
    makeSerialQueue(const std::string& label, QueueQuality quality = QueueQuality::userInitiated) override;
    DispatchQueue& utility() override;
    double uptime() const override;
    double wallClock() const override;
    // Moves both clocks by `seconds` without running anything (see above).
    void sleepFor(double seconds) override;

    // Runs every task that is due now, including the ones those tasks post for now; returns how many ran.
    std::size_t runUntilIdle();
    // Moves both clocks forward by `seconds` (>= 0), running each task that falls due on the way at its due
    // time, in due order (first in, first out among equal times); returns how many ran.
    std::size_t advance(double seconds);
    // Sets the wall clock alone (seconds since 1970); the uptime and the schedule stay as they are.
    void setWallClock(double secondsSince1970);
    // Moves the wall clock alone by `seconds` (negative goes back); runs nothing.
    void advanceWallClock(double seconds);
    // Tasks scheduled and not cancelled (a repeating timer counts once).
    std::size_t pendingCount() const;
    // Uptime at which the next task falls due, if any.
    std::optional<double> nextDueTime() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
    std::unique_ptr<DispatchQueue> main_;
    std::unique_ptr<DispatchQueue> utility_;
};

} // namespace platform
