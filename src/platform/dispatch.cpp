#include "platform/dispatch.h"

#include "platform/real_dispatcher.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex gMutex;
std::shared_ptr<Dispatcher> gInstalled;
std::shared_ptr<Dispatcher> gDefault;

} // namespace

Dispatcher& dispatcher() {
    std::lock_guard lock(gMutex);
    if (gInstalled) return *gInstalled;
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
