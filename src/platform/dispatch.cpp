/*
 * Checks scheduling arguments and holds the process-wide dispatcher. An installed dispatcher takes
 * precedence over the lazily made default, and one mutex guards both pointers.
 */
#include "platform/dispatch.h"

#include "platform/real_dispatcher.h"

#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {

std::mutex gMutex;
std::shared_ptr<Dispatcher> gInstalled;
std::shared_ptr<Dispatcher> gDefault;

} // namespace

void requireFinite(double seconds, const char* what) {
    if (!std::isfinite(seconds))
        throw std::invalid_argument(std::string(what) + " must be a finite number of seconds");
}

void requireTask(const Task& task) {
    if (!task) throw std::invalid_argument("dispatch: empty task");
}

void requireRepeatingInterval(double interval) {
    requireFinite(interval, "repeating interval");
    // The finite check must come first: NaN <= 0 is false, so NaN would pass this test alone.
    if (interval <= 0) throw std::invalid_argument("repeating interval must be above 0 seconds");
}

Dispatcher& dispatcher() {
    std::lock_guard lock(gMutex);
    if (gInstalled) return *gInstalled;
    // Made under the lock, so simultaneous first callers share one default. It is kept while
    // another dispatcher is installed, and uninstalling that one brings the same object back.
    if (!gDefault) gDefault = std::make_shared<RealDispatcher>();
    return *gDefault;
}

void setDispatcher(std::shared_ptr<Dispatcher> dispatcher) {
    exchangeDispatcher(std::move(dispatcher));
}

std::shared_ptr<Dispatcher> exchangeDispatcher(std::shared_ptr<Dispatcher> dispatcher) {
    std::shared_ptr<Dispatcher> previous;
    {
        std::lock_guard lock(gMutex);
        previous = std::exchange(gInstalled, std::move(dispatcher));
    }
    // Dropped outside the lock: a dispatcher's shutdown runs tasks, which may ask for the dispatcher.
    return previous;
}

} // namespace platform
