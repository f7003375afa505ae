// The dispatcher of the program: real threads and real clocks. The main queue is run by the program's main
// thread (runMainLoop, or runMainPending from another event loop); each serial queue has a thread of its own;
// the utility queue is a small pool; one timer thread moves delayed tasks and timer ticks onto their queues.
#pragma once

#include "platform/dispatch.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// Rules:
// - The main thread is the thread that made the dispatcher. `main().isCurrent()` is true on it (inside or
//   outside a task) and `main().sync` from it runs at once; other threads' `main().sync` wait until the main
//   thread runs the main queue.
// - A serial queue runs one task at a time, in submission order, on its own thread (started on first use).
//   When its last handle goes, it finishes the tasks already queued and stops; its delayed tasks and timers
//   are dropped.
// - The utility queue runs up to kUtilityThreads tasks at once, in no promised order.
// - Uptime is CLOCK_MONOTONIC (it stops while the machine sleeps, like the target platform's uptime); the
//   wall clock is the system clock. Delays and intervals count in uptime.
// - A repeating timer never runs two ticks at once nor piles them up: a tick that falls while the previous
//   one is still queued or running is skipped.
// - A task must not throw (the process terminates); an exception thrown by a `sync` task reaches the caller.
// - Shutdown (also run by the destructor) stops every timer and delayed task, refuses new `async` work, runs
//   every task already queued and every `sync` made meanwhile (main-queue tasks on the calling thread) until
//   all queues are idle, then joins every thread. Afterwards `async` and timers drop their task and `sync`
//   onto another thread's queue throws std::logic_error.
class RealDispatcher final : public Dispatcher {
  public:
    static constexpr std::size_t kUtilityThreads = 4;

    // The calling thread becomes the main thread.
    RealDispatcher();
    // Shuts down (see above); call on the main thread, outside the main loop and outside any task.
    ~RealDispatcher() override;
    RealDispatcher(const RealDispatcher&) = delete;
    RealDispatcher& operator=(const RealDispatcher&) = delete;

    DispatchQueue& main() override;
    std::shared_ptr<DispatchQueue>
    makeSerialQueue(const std::string& label, QueueQuality quality = QueueQuality::userInitiated) override;
    DispatchQueue& utility() override;
    double uptime() const override;
    double wallClock() const override;
    void sleepFor(double seconds) override;

    // Runs main-queue tasks until stopMainLoop(); main thread only, not from inside a task. A stop requested
    // while the loop was not running makes the next run return at once.
    void runMainLoop();
    // Makes runMainLoop return after the task it is running. Any thread.
    void stopMainLoop();
    // Runs main-queue tasks until `done` is true (checked before waiting, after each task and after each
    // wakeMainLoop) or `timeoutSeconds` of uptime have passed; returns the last value of `done`. Main thread
    // only, not from inside a task.
    bool runMainUntil(const std::function<bool()>& done, double timeoutSeconds);
    // Runs the main-queue tasks queued at the moment of the call; returns how many ran. For another event
    // loop that owns the main thread (see setMainWakeHandler). Main thread only, not from inside a task.
    std::size_t runMainPending();
    // Called on the posting thread whenever a task is queued on the main queue (nullptr removes it). Any
    // thread.
    void setMainWakeHandler(std::function<void()> handler);
    // Makes a waiting runMainUntil check its condition again. Any thread.
    void wakeMainLoop();
    // True on the main thread. Any thread.
    bool isMainThread() const;
    // Shuts down now (see above); idempotent. Throws std::logic_error from inside the main loop or a task of
    // this dispatcher.
    void shutdown();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
