// Faults on demand reach every property call, once or until cleared, and only the calls they name.
#include "platform/core_audio.h"
#include "platform/sim/sim_world.h"

#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr AudioObjectPropertyScope kOut = kAudioObjectPropertyScopeOutput;
constexpr OSStatus kBadParameter = -50;

AudioObjectPropertyAddress volumeAt(AudioObjectPropertyElement element) {
    return {fourcc("volm"), kOut, element};
}

// The device has a volume for channels 1 and 2, both writable and at 0.5, so each kind of call
// succeeds on element 1 until a fault is set. Installing the world makes the property functions
// work on it; TearDown takes it out again.
class Faults : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_shared<World>();
        DeviceSpec spec;
        spec.uid = "device";
        spec.output.streams = {{2, 0, std::nullopt}};
        spec.output.channelVolumes = {VolumeSpec{0.5f, true}, VolumeSpec{0.5f, true}};
        device = world->addDevice(spec);
        World::install(world);
    }
    void TearDown() override { World::install(nullptr); }

    std::shared_ptr<World> world;
    AudioObjectID device = 0;
};

// One property call on (device, 'volm', output, element 1); returns its status (has-property: 0 for true).
using Attempt = std::function<OSStatus(AudioObjectID)>;

// Pairs a kind of call with a function that makes it, so the tests can run the same steps over all
// kinds. An attempt returns 0 when the call succeeds.
struct CallCase {
    const char* name;
    Call call;
    Attempt attempt;
};

// Shared by the add and remove attempts because a removal must name the very block that was
// registered. Registering it repeatedly is accepted, which the loops below rely on.
AudioObjectPropertyListenerBlock sharedBlock =
    makeListenerBlock([](UInt32, const AudioObjectPropertyAddress*) {});

const CallCase callCases[] = {
    {"hasProperty", Call::hasProperty,
     [](AudioObjectID d) {
         auto a = volumeAt(1);
         // This call answers true or false and has no status of its own, so false is turned into
         // an error code to fit the table.
         return AudioObjectHasProperty(d, &a) ? 0 : kAudioHardwareUnknownPropertyError;
     }},
    {"isPropertySettable", Call::isPropertySettable,
     [](AudioObjectID d) {
         auto a = volumeAt(1);
         Boolean settable;
         return AudioObjectIsPropertySettable(d, &a, &settable);
     }},
    {"getPropertyDataSize", Call::getPropertyDataSize,
     [](AudioObjectID d) {
         auto a = volumeAt(1);
         UInt32 size;
         return AudioObjectGetPropertyDataSize(d, &a, 0, nullptr, &size);
     }},
    {"getPropertyData", Call::getPropertyData,
     [](AudioObjectID d) {
         auto a = volumeAt(1);
         Float32 v;
         UInt32 size = sizeof(v);
         return AudioObjectGetPropertyData(d, &a, 0, nullptr, &size, &v);
     }},
    {"setPropertyData", Call::setPropertyData,
     [](AudioObjectID d) {
         auto a = volumeAt(1);
         Float32 v = 0.25f;
         return AudioObjectSetPropertyData(d, &a, 0, nullptr, sizeof(v), &v);
     }},
    {"addPropertyListener", Call::addPropertyListener,
     [](AudioObjectID d) {
         auto a = volumeAt(1);
         return AudioObjectAddPropertyListenerBlock(d, &a, nullptr, sharedBlock);
     }},
    {"removePropertyListener", Call::removePropertyListener,
     [](AudioObjectID d) {
         // Registers first so that the removal itself would succeed without the fault.
         auto a = volumeAt(1);
         // The status is ignored on purpose of the table: the attempt reports the removal alone. A
         // fault on removals leaves this registration working.
         AudioObjectAddPropertyListenerBlock(d, &a, nullptr, sharedBlock);
         return AudioObjectRemovePropertyListenerBlock(d, &a, nullptr, sharedBlock);
     }},
};

OSStatus expectedFailure(Call call, OSStatus status) {
    return call == Call::hasProperty ? kAudioHardwareUnknownPropertyError : status;
}

} // namespace

TEST_F(Faults, NextFaultReachesEachCallOnce) {
    for (const CallCase& c : callCases) {
        SCOPED_TRACE(c.name);
        // Proves that the call works beforehand; otherwise the failure after the fault is set
        // would show nothing.
        ASSERT_EQ(c.attempt(device), 0) << "works without a fault";
        world->failNext({c.call, device, fourcc("volm")}, kAudioHardwareNotReadyError);
        EXPECT_EQ(c.attempt(device), expectedFailure(c.call, kAudioHardwareNotReadyError));
        EXPECT_EQ(c.attempt(device), 0) << "the fault is used up";
    }
}

TEST_F(Faults, AlwaysFaultHoldsUntilCleared) {
    for (const CallCase& c : callCases) {
        SCOPED_TRACE(c.name);
        world->failAlways({c.call, device, fourcc("volm")}, kBadParameter);
        EXPECT_EQ(c.attempt(device), expectedFailure(c.call, kBadParameter));
        // The second attempt separates a lasting fault from one that is used up by its first hit.
        EXPECT_EQ(c.attempt(device), expectedFailure(c.call, kBadParameter));
        // Needed before the next round as well, since a lasting fault stays in the world until it
        // is cleared.
        world->clearFaults();
        EXPECT_EQ(c.attempt(device), 0);
    }
}

TEST_F(Faults, FaultOfOneCallLeavesTheOthersAlone) {
    // Tries each of the 7 kinds against each fault: 49 pairs, less 7 where both are the same and
    // the one skipped below, leaves 41 checks.
    for (const CallCase& faulty : callCases) {
        world->failAlways({faulty.call, device, fourcc("volm")}, kBadParameter);
        for (const CallCase& c : callCases) {
            if (c.call == faulty.call) continue;
            // A removal registers first; an add-listener fault makes that registration fail, so the removal
            // finds nothing to remove.
            if (faulty.call == Call::addPropertyListener && c.call == Call::removePropertyListener) continue;
            EXPECT_EQ(c.attempt(device), 0) << faulty.name << " fault touched " << c.name;
        }
        world->clearFaults();
    }
}

TEST_F(Faults, AnyCallFaultHitsTheFirstCallOfAnyKind) {
    // This form names no kind of call, so the settable query takes the fault, and the has-property
    // call after it already works again.
    world->failNext(device, fourcc("volm"), kAudioHardwareBadDeviceError);
    Boolean settable;
    auto a = volumeAt(1);
    EXPECT_EQ(AudioObjectIsPropertySettable(device, &a, &settable), kAudioHardwareBadDeviceError);
    EXPECT_TRUE(AudioObjectHasProperty(device, &a));
}

TEST_F(Faults, MatchNarrowsByObjectSelectorScopeAndElement) {
    struct Case {
        const char* name;
        FaultMatch match;
        bool element1Fails;
        bool element2Fails;
    };
    // Members left out of a match fit anything, so {} hits every call. Each following case changes
    // or adds one condition; the expected flags say whether reading element 1 and element 2 fails.
    const Case cases[] = {
        {"everything", {}, true, true},
        {"other object", {Call::getPropertyData, device + 100}, false, false},
        {"other selector", {Call::getPropertyData, device, fourcc("mute")}, false, false},
        {"other scope",
         {Call::getPropertyData, device, fourcc("volm"), kAudioObjectPropertyScopeInput},
         false,
         false},
        {"element 2", {Call::getPropertyData, device, fourcc("volm"), kOut, 2}, false, true},
        {"any object, element 1", {Call::getPropertyData, anyObject, fourcc("volm"), kOut, 1}, true, false},
    };
    for (const Case& c : cases) {
        world->failAlways(c.match, kAudioHardwareUnspecifiedError);
        // Both elements hold a readable volume, so a failed read can come from the fault alone.
        for (AudioObjectPropertyElement element : {1u, 2u}) {
            Float32 v;
            UInt32 size = sizeof(v);
            auto a = volumeAt(element);
            bool failed = AudioObjectGetPropertyData(device, &a, 0, nullptr, &size, &v) != 0;
            EXPECT_EQ(failed, element == 1 ? c.element1Fails : c.element2Fails)
                << c.name << ", element " << element;
        }
        world->clearFaults();
    }
}

TEST_F(Faults, FaultsQueueInOrder) {
    // Both faults match the same reads. Each read uses up one of them, oldest first: not ready,
    // then not running, then success.
    world->failNext({Call::getPropertyData}, kAudioHardwareNotReadyError);
    world->failNext({Call::getPropertyData}, kAudioHardwareNotRunningError);
    Float32 v;
    UInt32 size = sizeof(v);
    auto a = volumeAt(1);
    EXPECT_EQ(AudioObjectGetPropertyData(device, &a, 0, nullptr, &size, &v), kAudioHardwareNotReadyError);
    EXPECT_EQ(AudioObjectGetPropertyData(device, &a, 0, nullptr, &size, &v), kAudioHardwareNotRunningError);
    EXPECT_EQ(AudioObjectGetPropertyData(device, &a, 0, nullptr, &size, &v), 0);
}

TEST_F(Faults, FailedWriteChangesNothingAndIsLogged) {
    // Recording starts after the setup, so the log holds the one write made below.
    world->recordCalls(true);
    world->failNext({Call::setPropertyData, device, fourcc("volm")}, kBadParameter);
    Float32 v = 0.9f;
    auto a = volumeAt(1);
    EXPECT_EQ(AudioObjectSetPropertyData(device, &a, 0, nullptr, sizeof(v), &v), kBadParameter);
    // Still the 0.5 from the setup, not the 0.9 that was sent. Reading through the world instead
    // of a property call adds no entry to the log, so its size stays 1.
    EXPECT_EQ(world->valueAs<Float32>(device, a), 0.5f);
    auto calls = world->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call, Call::setPropertyData);
    EXPECT_EQ(calls[0].object, device);
    EXPECT_EQ(calls[0].address, a);
    // The log keeps the status the caller got, so a refused write can be told from one that
    // worked.
    EXPECT_EQ(calls[0].status, kBadParameter);
}
