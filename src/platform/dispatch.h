// Dispatch and clocks: the main queue, named serial queues, a global utility queue, timers, and the two
// clocks (system uptime and wall clock). Two implementations stand behind one interface: a virtual one for
// tests (time moves only when the test advances it; every queue runs on the test thread) and a real one for
// the program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

using Task = std::function<void()>;

// Cancels a scheduled task or a repeating timer. Dropping the handle does not cancel.
class Cancellable {
  public:
    virtual ~Cancellable() = default;
    // No run starts after this returns (a run already started finishes) and the task is released. Any
    // thread, also from inside the task itself; cancelling twice or after the last run does nothing.
    virtual void cancel() = 0;
};
using CancelHandle = std::shared_ptr<Cancellable>;

class DispatchQueue {
  public:
    virtual ~DispatchQueue() = default;
    virtual const std::string& label() const = 0;
    // Runs the task later on this queue, in submission order.
    virtual void async(Task task) = 0;
    // Runs the task on this queue after the tasks queued before it and waits for it; runs inline when
    // called from this queue. An exception thrown by the task reaches the caller.
    virtual void sync(Task task) = 0;
    // Runs the task after `seconds` of uptime unless cancelled first.
    virtual CancelHandle asyncAfter(double seconds, Task task) = 0;
    // Runs the task every `interval` seconds, first after one interval, until cancelled.
    virtual CancelHandle repeating(double interval, Task task) = 0;
    // True while the calling thread runs a task of this queue.
    virtual bool isCurrent() const = 0;
};

enum class QueueQuality { userInitiated, utility };

class Dispatcher {
  public:
    virtual ~Dispatcher() = default;
    virtual DispatchQueue& main() = 0;
    virtual std::shared_ptr<DispatchQueue>
    makeSerialQueue(const std::string& label, QueueQuality quality = QueueQuality::userInitiated) = 0;
    virtual DispatchQueue& utility() = 0;
    // Seconds since boot; never goes back.
    virtual double uptime() const = 0;
    // Seconds since 1970 (wall clock); can move apart from the uptime.
    virtual double wallClock() const = 0;
    // Blocks the calling thread for `seconds` (a virtual dispatcher advances its time instead).
    virtual void sleepFor(double seconds) = 0;
};

// Argument checks every dispatcher applies; each throws std::invalid_argument. `what` names the value in
// the message ("asyncAfter delay must be a finite number of seconds").
void requireFinite(double seconds, const char* what);
void requireTask(const Task& task);
// A repeating interval: finite and above 0.
void requireRepeatingInterval(double interval);

// The process-wide dispatcher. The program installs the real one, a test a virtual one; with none installed
// it is a real dispatcher made on first use (its main thread is the thread of that first call). Install
// before any other thread uses it: the reference stays valid only while that dispatcher is installed.
Dispatcher& dispatcher();
// Installs `dispatcher` for the process; nullptr goes back to the real default. Any thread.
void setDispatcher(std::shared_ptr<Dispatcher> dispatcher);
// Installs `dispatcher` and returns the one installed before (nullptr when it was the default), so that a
// caller can put it back. Any thread.
std::shared_ptr<Dispatcher> exchangeDispatcher(std::shared_ptr<Dispatcher> dispatcher);

} // namespace platform
