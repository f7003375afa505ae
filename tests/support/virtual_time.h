// Virtual time for a test: installs a fresh VirtualDispatcher as the process dispatcher for its lifetime and
// puts the previous one back afterwards.
#pragma once

#include "platform/virtual_dispatcher.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <memory>

namespace support {

// RAII: every queue of the code under test runs on the test thread, when the test pumps.
class VirtualTime {
  public:
    explicit VirtualTime(double uptime = platform::VirtualDispatcher::kDefaultUptime,
                         double wallClock = platform::VirtualDispatcher::kDefaultWallClock);
    ~VirtualTime();
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;

    platform::VirtualDispatcher& dispatcher() const { return *dispatcher_; }
    // Runs everything due now (also what those tasks post for now); returns how many tasks ran.
    std::size_t pump() { return dispatcher_->runUntilIdle(); }
    // Moves both clocks forward by `seconds`, running what falls due on the way; returns how many ran.
    std::size_t advance(double seconds) { return dispatcher_->advance(seconds); }
    double uptime() const { return dispatcher_->uptime(); }
    double wallClock() const { return dispatcher_->wallClock(); }
    // Moves or sets the wall clock alone (a clock change of the user or the network).
    void advanceWallClock(double seconds) { dispatcher_->advanceWallClock(seconds); }
    void setWallClock(double secondsSince1970) { dispatcher_->setWallClock(secondsSince1970); }

  private:
    std::shared_ptr<platform::VirtualDispatcher> dispatcher_;
    std::shared_ptr<platform::Dispatcher> previous_;
};

// Fixture base: each test of a suite gets its own virtual time, installed before the suite's own members are
// made and removed after they are gone.
class VirtualTimeTest : public ::testing::Test {
  protected:
    std::size_t pump() { return time.pump(); }
    std::size_t advance(double seconds) { return time.advance(seconds); }

    VirtualTime time;
};

} // namespace support
