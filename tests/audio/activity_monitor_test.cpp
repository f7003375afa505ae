// AudioActivityMonitor on a small world and the virtual clock: the signature, what it listens to, when it
// registers anew, and the one coalesced call 25 ms after the first notification of a burst.
#include "audio/audio_activity_monitor.h"
#include "platform/sim/sim_world.h"
#include "support/installed_world.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using platform::Call;
using platform::CallRecord;
using platform::FaultMatch;

namespace {

// The devices differ on purpose: 52 has a jack and a data source, 53 only a data source, so they
// bring two listeners and one. With the three on the system object and two for each process,
// watching 71 and 300 on output 52 makes 3 + 2 + 4 = 9.
const char* const kWorld = R"({
  "devices": [
    {"id": 52, "uid": "hp", "name": "Headphones", "transport": "bltn",
     "output": {"streams": [{"channels": 2, "terminal": "hdph"}], "jack": true, "dataSource": "hdpn"}},
    {"id": 53, "uid": "usb", "name": "USB", "transport": "usb ",
     "output": {"streams": [{"channels": 2}], "dataSource": "line"}}
  ],
  "defaultOutput": "hp",
  "processes": [{"id": 71, "pid": 710}, {"id": 300, "pid": 3000}]
})";

constexpr AudioObjectPropertyAddress kJack{fourcc("jack"), kAudioObjectPropertyScopeOutput, 0};

class ActivityMonitor : public support::VirtualTimeTest {
  protected:
    // Runs after the members are built, so calls made while constructing the monitor are not
    // recorded.
    ActivityMonitor() { world->recordCalls(true); }

    std::size_t calls(Call kind) const {
        std::size_t n = 0;
        for (const CallRecord& c : world->calls())
            n += c.call == kind;
        return n;
    }
    // One property change the monitor listens to: the headphones' jack flips.
    void notify() {
        // The field starts true like the jack in kWorld, so the first flip writes 0 and each write
        // is a real change.
        jack = !jack;
        world->setValue(52, kJack, UInt32(jack ? 1 : 0));
        pump();
    }

    // Declared before the monitor, so the monitor is created in an installed world and destroyed
    // before that world goes.
    support::InstalledWorld world{kWorld};
    int changes = 0;
    bool jack = true;
    std::unique_ptr<AudioActivityMonitor> monitor =
        std::make_unique<AudioActivityMonitor>([this] { ++changes; });
};

struct SignatureCase {
    std::vector<AudioObjectID> processes;
    AudioObjectID output;
    bool enabled;
    std::string signature;
};
// Shows the expected signature in test output instead of the case's bytes.
void PrintTo(const SignatureCase& c, std::ostream* os) {
    *os << '"' << c.signature << '"';
}

class ActivitySignature : public testing::TestWithParam<SignatureCase> {};

TEST_P(ActivitySignature, NamesWhatIsWatched) {
    support::VirtualTime time;
    support::InstalledWorld world{kWorld};
    AudioActivityMonitor monitor([] {});
    monitor.observe(GetParam().processes, GetParam().output, GetParam().enabled);
    EXPECT_EQ(monitor.signature(), GetParam().signature);
}

// The signature sorts the process ids but keeps duplicates, and shows output 0 as it stands. When
// disabled it is "off", whatever the ids.
INSTANTIATE_TEST_SUITE_P(Cases, ActivitySignature,
                         testing::Values(SignatureCase{{300, 71}, 52, true, "[71, 300]:52"},
                                         SignatureCase{{}, 52, true, "[]:52"},
                                         SignatureCase{{71}, 0, true, "[71]:0"},
                                         SignatureCase{{71, 71}, 52, true, "[71, 71]:52"},
                                         SignatureCase{{300, 71}, 52, false, "off"}));

TEST_F(ActivityMonitor, NothingIsRegisteredBeforeTheFirstObserveOrWhileOff) {
    // Empty until the first observe(), which distinguishes a fresh monitor from one switched
    // "off".
    EXPECT_EQ(monitor->signature(), "");
    EXPECT_EQ(world->listenerCount(), 0u);
    monitor->observe({71, 300}, 52, false);
    EXPECT_EQ(monitor->signature(), "off");
    EXPECT_EQ(world->listenerCount(), 0u);
    EXPECT_EQ(calls(Call::addPropertyListener), 0u);
}

TEST_F(ActivityMonitor, ListensToTheSystemTheOutputAndEachProcess) {
    monitor->observe({300, 71}, 52, true);
    EXPECT_EQ(world->listenerCount(kAudioObjectSystemObject), 3u); // 'dev#', 'dOut', 'prs#'
    EXPECT_EQ(world->listenerCount(52), 2u);                       // 'jack', 'ssrc'
    EXPECT_EQ(world->listenerCount(71), 2u);                       // 'piri', 'piro'
    EXPECT_EQ(world->listenerCount(300), 2u);
    EXPECT_EQ(monitor->registrationCount(), 9u);
}

TEST_F(ActivityMonitor, OnlyPropertiesTheObjectsHave) {
    // Without an output nothing on a device; a device without a jack gets only its data source.
    monitor->observe({71}, 0, true);
    // Three on the system object and two on process 71; output 0 adds none.
    EXPECT_EQ(monitor->registrationCount(), 5u);
    monitor->observe({71}, 53, true);
    EXPECT_EQ(world->listenerCount(53), 1u);
    EXPECT_EQ(monitor->registrationCount(), 6u);
    // A vanished process object has nothing to listen to.
    monitor->observe({71, 999}, 53, true);
    EXPECT_EQ(monitor->registrationCount(), 6u);
}

// The signature keeps both entries, but registration does not repeat them: 3 + 2 + 2 = 7
// listeners, not 9.
TEST_F(ActivityMonitor, ADuplicatedProcessGetsOnePairOfListeners) {
    monitor->observe({71, 71}, 52, true);
    EXPECT_EQ(world->listenerCount(71), 2u);
    EXPECT_EQ(monitor->registrationCount(), 7u);
}

TEST_F(ActivityMonitor, ReregistersOnlyWhenTheWatchedSetChanges) {
    monitor->observe({300, 71}, 52, true);
    // Forgets the first registration's calls, so the counts below cover only what follows. The
    // same ids in another order give the same signature and must cause no calls.
    world->clearCalls();
    monitor->observe({71, 300}, 52, true);
    EXPECT_EQ(calls(Call::addPropertyListener), 0u);
    EXPECT_EQ(calls(Call::removePropertyListener), 0u);

    monitor->observe({71, 300}, 53, true);
    // A new output removes all nine listeners, those of the system object and the processes
    // included, not just the two on device 52.
    EXPECT_EQ(calls(Call::removePropertyListener), 9u);
    EXPECT_EQ(world->listenerCount(52), 0u);
    EXPECT_EQ(world->listenerCount(53), 1u);

    monitor->observe({71, 300}, 53, false);
    EXPECT_EQ(world->listenerCount(), 0u);
    EXPECT_EQ(monitor->registrationCount(), 0u);
}

// One refused listener must not stop the others: 3 + 2 + 2 = 7 less the failed 'dOut' leaves 6,
// two of them on the system object.
TEST_F(ActivityMonitor, AFailedRegistrationIsSkipped) {
    world->failNext(FaultMatch{Call::addPropertyListener, kAudioObjectSystemObject, fourcc("dOut")},
                    kAudioHardwareUnspecifiedError);
    monitor->observe({71}, 52, true);
    EXPECT_EQ(monitor->registrationCount(), 6u);
    EXPECT_EQ(world->listenerCount(kAudioObjectSystemObject), 2u);
}

// Notifications fall at 0, 2.5, 5, 7.5 and 10 ms. The checks at 24.9 and 25.1 ms bracket the
// deadline counted from the first one; a delay restarted by each notification would end at 35 ms
// instead. The last second shows that no further call trails the burst.
TEST_F(ActivityMonitor, ABurstGivesOneCall25msAfterItsFirstNotification) {
    monitor->observe({71, 300}, 52, true);
    // Five notifications within 10 ms (of the virtual clock).
    for (int i = 0; i < 5; ++i) {
        notify();
        if (i < 4) advance(0.0025);
    }
    advance(0.0249 - 0.01);
    EXPECT_EQ(changes, 0);
    advance(0.0002);
    EXPECT_EQ(changes, 1);
    advance(1.0);
    EXPECT_EQ(changes, 1);
}

// The first call came at 25 ms, so the notification at 40 ms opens its own window, due at 65 ms
// and checked at 64.9 and 65.1.
TEST_F(ActivityMonitor, ANotificationAfterTheCallStartsANewWindow) {
    monitor->observe({71, 300}, 52, true);
    notify();
    advance(0.040);
    EXPECT_EQ(changes, 1);
    notify(); // 40 ms after the first
    advance(0.0249);
    EXPECT_EQ(changes, 1);
    advance(0.0002);
    EXPECT_EQ(changes, 2);
}

TEST_F(ActivityMonitor, EveryWatchedPropertyTriggers) {
    monitor->observe({71, 300}, 52, true);
    world->setProcessRunning(300, true, false);
    pump();
    advance(0.03);
    EXPECT_EQ(changes, 1);
    // Device 53 is not the watched output, so its removal can only be heard through the system
    // object's listeners.
    world->removeDevice(53);
    pump();
    advance(0.03);
    EXPECT_EQ(changes, 2);
}

TEST_F(ActivityMonitor, AWatchedProcessStartingOrStoppingInputTriggers) {
    // Call ducking hears of a call through this: only 'piri' changes.
    constexpr AudioObjectPropertyAddress kRunningInput{fourcc("piri"), kAudioObjectPropertyScopeGlobal, 0};
    monitor->observe({71}, 52, true);
    // Process 300 exists in the world but was not passed to observe(), so its change must go
    // unheard.
    world->setValue(300, kRunningInput, UInt32(1));
    pump();
    advance(0.03);
    EXPECT_EQ(changes, 0) << "a process that is not watched";
    // Starting and stopping each get a full window: the count goes from 0 to 1 for the start, then
    // from 1 to 2 for the stop.
    for (UInt32 running : {1u, 0u}) {
        world->setValue(71, kRunningInput, running);
        pump();
        advance(0.0249);
        EXPECT_EQ(changes, running ? 0 : 1) << "not before 25 ms";
        advance(0.0002);
        EXPECT_EQ(changes, running ? 1 : 2);
    }
}

// Switching off removes the listeners but leaves the delay already running, so the change heard
// before it is still reported once. The second flip finds no listener.
TEST_F(ActivityMonitor, DisablingKeepsThePendingCall) {
    monitor->observe({71, 300}, 52, true);
    notify();
    monitor->observe({}, 0, false);
    advance(0.03);
    EXPECT_EQ(changes, 1);
    // Nothing listens any more.
    notify();
    advance(0.03);
    EXPECT_EQ(changes, 1);
}

// Unlike switching off, destroying the monitor also cancels the delay. Advancing 100 ms goes well
// past the 25 ms at which the call would have come.
TEST_F(ActivityMonitor, DiscardingCancelsThePendingCallAndRemovesTheListeners) {
    monitor->observe({71, 300}, 52, true);
    notify();
    monitor.reset();
    EXPECT_EQ(world->listenerCount(), 0u);
    advance(0.1);
    EXPECT_EQ(changes, 0);
}

// There is no pump() between the write and the reset, so the notification is still queued when its
// monitor is destroyed. Its later delivery must neither reach the dead monitor nor start a delay.
TEST_F(ActivityMonitor, ANotificationQueuedBeforeDiscardingIsDropped) {
    monitor->observe({71, 300}, 52, true);
    world->setValue(52, kJack, UInt32(0)); // queued on the main queue, not yet delivered
    monitor.reset();
    advance(0.1);
    EXPECT_EQ(changes, 0);
}

} // namespace
