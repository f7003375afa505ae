/*
 * Keeps posted tasks in order under a mutex until pump runs them on the caller's thread.
 */
#include "support/manual_queue.h"

#include <utility>

namespace support {

void ManualQueue::async(platform::Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t ManualQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

std::size_t ManualQueue::pump() {
    std::size_t ran = 0;
    for (;;) {
        platform::Task task;
        {
            // The lock covers only the removal, so a running task can post to this queue without
            // deadlock, and the same pump runs what it posted.
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) return ran;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        ++ran;
    }
}

} // namespace support
