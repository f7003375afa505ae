// A dispatch queue that a test runs by hand: what is posted to it (from any thread) waits until the test
// pumps it. `sync` runs inline; delayed tasks and timers are not kept (no handle). Never current.
#pragma once

#include "platform/dispatch.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace support {

class ManualQueue : public platform::DispatchQueue {
  public:
    explicit ManualQueue(std::string label = "manual") : label_(std::move(label)) {}

    const std::string& label() const override { return label_; }
    void async(platform::Task task) override;
    void sync(platform::Task task) override { task(); }
    platform::CancelHandle asyncAfter(double, platform::Task) override { return nullptr; }
    platform::CancelHandle repeating(double, platform::Task) override { return nullptr; }
    bool isCurrent() const override { return false; }

    // Tasks waiting to run. Any thread.
    std::size_t pending() const;
    // Runs what is queued now and what those tasks queue, on the calling thread; returns how many ran.
    std::size_t pump();

  private:
    std::string label_;
    mutable std::mutex mutex_;
    std::deque<platform::Task> tasks_;
};

} // namespace support
