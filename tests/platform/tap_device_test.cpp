// Process taps in the stand-in: the description's defaults, creation and its refusals, the tap's
// properties and format, the tap list, destruction, and faults on the two calls.
#include "platform/core_audio.h"
#include "platform/process_tap.h"
#include "platform/sim/sim_world.h"
#include "support/property_address.h"
#include "support/sim_audio.h"

#include <cctype>
#include <gtest/gtest.h>
#include <set>

using namespace platform;
using namespace support::address;
using support::InstalledWorld;

namespace {

// Fixture tests make the process-tap calls against a simulated world with one output device and
// two playing processes, then check the outcome both through property reads and through the
// world's own accessors. GoogleTest builds a new fixture object per test, so taps and faults left
// by one test do not reach the next. The ID written by a successful create call carries each test
// forward: the later reads, faults and destroy calls are all addressed to it. Two tests stand
// outside the fixture, one looking at description objects alone and one removing the installed
// world.
class Taps : public ::testing::Test {
  protected:
    void SetUp() override {
        // The 44100 Hz set here is the rate the later format checks expect from a tap that was
        // given no format of its own.
        speakers = world->addDevice(support::outputDevice("speakers", 2, fourcc("bltn"), 44100));
        music = world->addProcess(support::player(100, support::tone(440, -6)));
        helper = world->addProcess(support::player(101, support::tone(880, -12)));
    }

    // The checks here do not stop the caller: if the read fails without writing, the zeroed struct
    // comes back and the caller's comparison fails as well. The 40 bytes are one 8-byte sample
    // rate plus eight 4-byte fields.
    AudioStreamBasicDescription readFormat(AudioObjectID tap) {
        AudioStreamBasicDescription f{};
        UInt32 size = sizeof f;
        auto a = at(kAudioTapPropertyFormat);
        EXPECT_EQ(AudioObjectGetPropertyData(tap, &a, 0, nullptr, &size, &f), kAudioHardwareNoError);
        EXPECT_EQ(size, 40u);
        return f;
    }

    InstalledWorld world{support::emptyWorld()};
    // Zero is the unknown object in Core Audio, so these name nothing until SetUp has run.
    AudioObjectID speakers = 0, music = 0, helper = 0;
};

} // namespace

TEST(TapDescription, StereoMixdownDefaultsAndFreshUUIDs) {
    CATapDescription a({7, 9});
    CATapDescription b({7, 9});
    EXPECT_EQ(a.processes, (std::vector<AudioObjectID>{7, 9}));
    EXPECT_FALSE(a.isPrivate);
    EXPECT_EQ(a.muteBehavior, CATapUnmuted);
    EXPECT_FALSE(a.isMono);
    // A wrong length ends the test here, because the fixed indexes below reach 23 and would run
    // past a short string.
    ASSERT_EQ(a.UUID.size(), 36u);
    // These positions split the text into groups of 8, 4, 4, 4 and 12 characters.
    for (std::size_t i : {8u, 13u, 18u, 23u})
        EXPECT_EQ(a.UUID[i], '-');
    // Hexadecimal letters must be upper case; a lower-case one fails.
    for (char c : a.UUID)
        EXPECT_TRUE(c == '-' || std::isdigit(c) || (c >= 'A' && c <= 'F')) << a.UUID;
    EXPECT_EQ(a.UUID[14], '4') << "version 4";
    // Equal process lists must still give different UUIDs, since creating a tap with a UUID
    // already in use is refused.
    EXPECT_NE(a.UUID, b.UUID);
    EXPECT_TRUE(CATapDescription::monoMixdownOfProcesses({7}).isMono);
}

TEST_F(Taps, CreationGivesTheTapItsUIDFormatAndListEntry) {
    CATapDescription d({music, helper});
    d.name = "Brevaly · Music";
    d.isPrivate = true;
    d.muteBehavior = CATapMutedWhenTapped;
    AudioObjectID tap = 0;
    ASSERT_EQ(AudioHardwareCreateProcessTap(&d, &tap), kAudioHardwareNoError);
    EXPECT_NE(tap, 0u);

    CFTypeRef uid = nullptr;
    UInt32 size = sizeof uid;
    auto a = at(kAudioTapPropertyUID);
    ASSERT_EQ(AudioObjectGetPropertyData(tap, &a, 0, nullptr, &size, &uid), kAudioHardwareNoError);
    EXPECT_EQ(cfStringText(uid), d.UUID);
    // The property read hands its caller a reference, so it is released once the text has been
    // compared.
    CFRelease(uid);

    // The mixdown follows the default output: stereo 32-bit float, interleaved, at 44.1 kHz here.
    EXPECT_EQ(readFormat(tap), floatFormat(44100, 2));
    EXPECT_EQ(world->tapDescription(tap), d);
    EXPECT_EQ(world->taps(), (std::vector<AudioObjectID>{tap}));
    // The description is private, yet the system object's tap list must still show the tap.
    EXPECT_EQ(world->valueAs<ObjectList>(kAudioObjectSystemObject, at(kAudioHardwarePropertyTapList)),
              (ObjectList{{tap}}));

    ASSERT_EQ(AudioHardwareDestroyProcessTap(tap), kAudioHardwareNoError);
    EXPECT_TRUE(world->taps().empty());
    EXPECT_EQ(world->valueAs<ObjectList>(kAudioObjectSystemObject, at(kAudioHardwarePropertyTapList)),
              ObjectList{});
    // The old ID must stop working for reads and for a second destroy alike.
    EXPECT_EQ(AudioObjectGetPropertyData(tap, &a, 0, nullptr, &size, &uid), kAudioHardwareBadObjectError);
    EXPECT_EQ(AudioHardwareDestroyProcessTap(tap), kAudioHardwareBadObjectError);
}

TEST_F(Taps, MonoMixdownAndChosenFormats) {
    AudioObjectID tap = 0;
    CATapDescription mono = CATapDescription::monoMixdownOfProcesses({music});
    ASSERT_EQ(AudioHardwareCreateProcessTap(&mono, &tap), kAudioHardwareNoError);
    EXPECT_EQ(readFormat(tap), floatFormat(44100, 1));

    AudioStreamBasicDescription sixteen = floatFormat(48000, 2);
    sixteen.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    sixteen.mBitsPerChannel = 16;
    // Two channels of 16 bits make 2 × 2 = 4 bytes a frame, and a packet holds one frame.
    sixteen.mBytesPerFrame = sixteen.mBytesPerPacket = 4;
    world->setTapFormat(sixteen);
    CATapDescription d({music});
    ASSERT_EQ(AudioHardwareCreateProcessTap(&d, &tap), kAudioHardwareNoError);
    EXPECT_EQ(readFormat(tap), sixteen);

    // Clearing the chosen format makes the next tap follow the output device again, so 48 kHz must
    // not linger.
    world->setTapFormat(std::nullopt);
    CATapDescription e({music});
    ASSERT_EQ(AudioHardwareCreateProcessTap(&e, &tap), kAudioHardwareNoError);
    EXPECT_EQ(readFormat(tap), floatFormat(44100, 2));
}

TEST_F(Taps, RefusalsCreateNothing) {
    AudioObjectID tap = 0;
    CATapDescription valid({music});
    ASSERT_EQ(AudioHardwareCreateProcessTap(&valid, &tap), kAudioHardwareNoError);
    const std::size_t before = world->taps().size();

    // The first entry is a real process, so the refusal has to come from checking the rest of the
    // list too.
    CATapDescription notAProcess({music, speakers});
    CATapDescription unknown({music, 999});
    CATapDescription sameUUID({helper});
    // The helper has no tap yet, which leaves the shared UUID as the only ground for refusal.
    sameUUID.UUID = valid.UUID;
    CATapDescription noUUID({helper});
    noUUID.UUID.clear();
    struct Case {
        const char* name;
        const CATapDescription* description;
        AudioObjectID* out;
        OSStatus status;
    } cases[] = {
        {"a device among the processes", &notAProcess, &tap, kAudioHardwareBadObjectError},
        {"an unknown object", &unknown, &tap, kAudioHardwareBadObjectError},
        {"a UUID already in use", &sameUUID, &tap, kAudioHardwareIllegalOperationError},
        {"no UUID", &noUUID, &tap, kAudioHardwareIllegalOperationError},
        {"no description", nullptr, &tap, kAudioHardwareIllegalOperationError},
        {"no out-pointer", &valid, nullptr, kAudioHardwareIllegalOperationError},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AudioHardwareCreateProcessTap(c.description, c.out), c.status) << c.name;
        // Comparing the count after every row ties a tap left behind to the case that made it.
        EXPECT_EQ(world->taps().size(), before) << c.name;
    }
    // A live object of another kind is refused like an unknown one, and must survive the attempt.
    EXPECT_EQ(AudioHardwareDestroyProcessTap(speakers), kAudioHardwareBadObjectError);
    EXPECT_TRUE(world->exists(speakers));
}

TEST_F(Taps, FaultsOnDemandAndTheCallLog) {
    // Recording starts before the first create call so that the calls made to fail are logged as
    // well.
    world->recordCalls(true);
    CATapDescription d({music});
    AudioObjectID tap = 0;
    world->failNext(FaultMatch{Call::createProcessTap}, kAudioHardwareNotReadyError);
    EXPECT_EQ(AudioHardwareCreateProcessTap(&d, &tap), kAudioHardwareNotReadyError);
    EXPECT_TRUE(world->taps().empty());
    ASSERT_EQ(AudioHardwareCreateProcessTap(&d, &tap), kAudioHardwareNoError) << "the fault was used up";

    // This fault is bound to one tap and holds for repeated calls until it is cleared, unlike the
    // single-use one above.
    world->failAlways(FaultMatch{Call::destroyProcessTap, tap}, kAudioHardwareUnspecifiedError);
    EXPECT_EQ(AudioHardwareDestroyProcessTap(tap), kAudioHardwareUnspecifiedError);
    EXPECT_EQ(AudioHardwareDestroyProcessTap(tap), kAudioHardwareUnspecifiedError);
    EXPECT_TRUE(world->exists(tap));
    world->clearFaults();
    EXPECT_EQ(AudioHardwareDestroyProcessTap(tap), kAudioHardwareNoError);

    std::vector<Call> seen;
    for (const CallRecord& r : world->calls())
        seen.push_back(r.call);
    // Two creates and three destroys: refused calls count the same as successful ones.
    EXPECT_EQ(seen,
              (std::vector<Call>{Call::createProcessTap, Call::createProcessTap, Call::destroyProcessTap,
                                 Call::destroyProcessTap, Call::destroyProcessTap}));
    // A create call is logged against the system object, a destroy call against the tap it names.
    EXPECT_EQ(world->calls().front().object, kAudioObjectSystemObject);
    EXPECT_EQ(world->calls().back().object, tap);
}

TEST(TapCalls, WithoutAWorldEveryObjectIsUnknown) {
    World::install(nullptr);
    // The empty process list leaves no process ID to blame, so the bad-object status must come
    // from the absent world.
    CATapDescription d({});
    AudioObjectID tap = 0;
    EXPECT_EQ(AudioHardwareCreateProcessTap(&d, &tap), kAudioHardwareBadObjectError);
    EXPECT_EQ(AudioHardwareDestroyProcessTap(5), kAudioHardwareBadObjectError);
}
