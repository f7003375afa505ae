// Property listeners: delivered on the queue they were registered for, once per change, never after their
// removal; and the default devices moving when their device vanishes.
#include "platform/core_audio.h"
#include "platform/sim/sim_world.h"
#include "support/installed_world.h"
#include "support/manual_queue.h"
#include "support/property_address.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace support::address;

namespace {

// Counts calls and remembers the addresses heard.
struct Ear {
    std::vector<AudioObjectPropertyAddress> heard;
    // The block holds a pointer to this Ear, so an Ear must not be copied or moved once its block
    // is registered, and must outlive any delivery.
    AudioObjectPropertyListenerBlock block =
        makeListenerBlock([this](UInt32 n, const AudioObjectPropertyAddress* a) {
            // One notification can carry several addresses. The size of heard therefore counts
            // addresses, not calls.
            for (UInt32 i = 0; i < n; ++i)
                heard.push_back(a[i]);
        });
};

// Each test starts from the same scenario and two queues that run nothing until pumped, so it
// decides when a delivery happens.
class Listeners : public ::testing::Test {
  protected:
    OSStatus setVolume(AudioObjectID device, Float32 value) {
        auto address = at("volm", kAudioObjectPropertyScopeOutput, 0);
        return AudioObjectSetPropertyData(device, &address, 0, nullptr, sizeof(value), &value);
    }

    support::InstalledWorld world = support::InstalledWorld::fixture("default_moves.json");
    support::ManualQueue main{"main"};
    support::ManualQueue other{"other"};
    // These ids must match the scenario file. The tests also count on the headphones being the
    // default output and the microphone the default input at the start.
    const AudioObjectID usb = 40, speakers = 41, headphones = 42, microphone = 43;
};

} // namespace

TEST_F(Listeners, FireOncePerChangeOnTheGivenQueue) {
    Ear ear;
    auto volume = at("volm", kAudioObjectPropertyScopeOutput, 0);
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(headphones, &volume, &main, ear.block), 0);

    ASSERT_EQ(setVolume(headphones, 0.6f), 0);
    EXPECT_TRUE(ear.heard.empty()) << "nothing is called before the queue runs";
    // The change has put one delivery on the queue; pump runs it and returns how many it ran.
    EXPECT_EQ(main.pending(), 1u);
    EXPECT_EQ(main.pump(), 1u);
    ASSERT_EQ(ear.heard.size(), 1u);
    EXPECT_EQ(ear.heard[0], volume);

    ASSERT_EQ(setVolume(headphones, 0.6f), 0);
    EXPECT_EQ(main.pending(), 0u) << "writing the same value changes nothing";

    // Two different values give two deliveries that are not merged into one: 1 heard before plus 2
    // makes 3.
    setVolume(headphones, 0.1f);
    setVolume(headphones, 0.2f);
    main.pump();
    EXPECT_EQ(ear.heard.size(), 3u);
    EXPECT_EQ(other.pending(), 0u);
}

TEST_F(Listeners, EachRegistrationHearsOnItsOwnQueue) {
    // Two registrations for the same property on different queues, and a third for the same
    // property of another device.
    Ear onMain, onOther, elsewhere;
    auto volume = at("volm", kAudioObjectPropertyScopeOutput, 0);
    AudioObjectAddPropertyListenerBlock(headphones, &volume, &main, onMain.block);
    AudioObjectAddPropertyListenerBlock(headphones, &volume, &other, onOther.block);
    AudioObjectAddPropertyListenerBlock(speakers, &volume, &main, elsewhere.block);
    setVolume(headphones, 0.9f);
    main.pump();
    EXPECT_EQ(onMain.heard.size(), 1u);
    // Running one queue must not run what waits on the other.
    EXPECT_TRUE(onOther.heard.empty());
    other.pump();
    EXPECT_EQ(onOther.heard.size(), 1u);
    EXPECT_TRUE(elsewhere.heard.empty()) << "another device's listener";
}

TEST_F(Listeners, NothingAfterRemovalNotEvenWhatWasAlreadyQueued) {
    Ear ear;
    auto volume = at("volm", kAudioObjectPropertyScopeOutput, 0);
    AudioObjectAddPropertyListenerBlock(headphones, &volume, &main, ear.block);
    // Puts a delivery on the queue before the removal. The pump comes after it, so the queued
    // delivery has to notice that its registration is gone.
    setVolume(headphones, 0.9f);
    ASSERT_EQ(AudioObjectRemovePropertyListenerBlock(headphones, &volume, &main, ear.block), 0);
    setVolume(headphones, 0.1f);
    main.pump();
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_EQ(world->listenerCount(headphones), 0u);
}

TEST_F(Listeners, RemovalIdentifiesTheExactBlock) {
    // The three blocks do the same thing, so only their identity can tell them apart; lookalike is
    // never registered.
    Ear first, second, lookalike;
    auto volume = at("volm", kAudioObjectPropertyScopeOutput, 0);
    AudioObjectAddPropertyListenerBlock(headphones, &volume, &main, first.block);
    AudioObjectAddPropertyListenerBlock(headphones, &volume, &main, second.block);
    EXPECT_EQ(AudioObjectRemovePropertyListenerBlock(headphones, &volume, &main, lookalike.block),
              kAudioHardwareIllegalOperationError);
    EXPECT_EQ(AudioObjectRemovePropertyListenerBlock(headphones, &volume, &other, first.block),
              kAudioHardwareIllegalOperationError)
        << "registered for another queue";
    auto mute = at("mute", kAudioObjectPropertyScopeOutput, 0);
    EXPECT_EQ(AudioObjectRemovePropertyListenerBlock(headphones, &mute, &main, first.block),
              kAudioHardwareIllegalOperationError)
        << "registered for another address";
    // Block, queue and address now all match. That this succeeds also shows that the three refused
    // removals left the registration in place.
    ASSERT_EQ(AudioObjectRemovePropertyListenerBlock(headphones, &volume, &main, first.block), 0);
    setVolume(headphones, 0.9f);
    main.pump();
    EXPECT_TRUE(first.heard.empty());
    // The second block shares queue and address with the first and must survive its removal.
    EXPECT_EQ(second.heard.size(), 1u);
}

TEST_F(Listeners, WildcardAddressHearsEveryElement) {
    Ear ear;
    // Wildcards stand for any scope and any element. The listener is told the address that really
    // changed, here output element 2, not the pattern it registered.
    AudioObjectPropertyAddress anyVolume{fourcc("volm"), kAudioObjectPropertyScopeWildcard,
                                         kAudioObjectPropertyElementWildcard};
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(usb, &anyVolume, &main, ear.block), 0);
    Float32 v = 0.1f;
    auto right = at("volm", kAudioObjectPropertyScopeOutput, 2);
    AudioObjectSetPropertyData(usb, &right, 0, nullptr, sizeof(v), &v);
    main.pump();
    ASSERT_EQ(ear.heard.size(), 1u);
    EXPECT_EQ(ear.heard[0], right);
}

TEST_F(Listeners, RegistrationNeedsTheObjectAndTheProperty) {
    Ear ear;
    auto jack = at("jack", kAudioObjectPropertyScopeOutput);
    EXPECT_EQ(AudioObjectAddPropertyListenerBlock(999, &jack, &main, ear.block),
              kAudioHardwareBadObjectError);
    EXPECT_EQ(AudioObjectAddPropertyListenerBlock(speakers, &jack, &main, ear.block),
              kAudioHardwareUnknownPropertyError);
    // The headphones do have this property, so the null block is the one reason left to refuse.
    EXPECT_EQ(AudioObjectAddPropertyListenerBlock(headphones, &jack, &main, nullptr),
              kAudioHardwareIllegalOperationError);
    // A refused registration must leave nothing behind.
    EXPECT_EQ(world->listenerCount(), 0u);
}

TEST_F(Listeners, WorldChangesNotifyToo) {
    Ear jackEar, runningEar;
    auto jack = at("jack", kAudioObjectPropertyScopeOutput);
    auto piro = at("piro");
    AudioObjectAddPropertyListenerBlock(headphones, &jack, &main, jackEar.block);
    AudioObjectAddPropertyListenerBlock(70, &piro, &main, runningEar.block);
    // Changes made on the world itself notify listeners just as writes through the property calls
    // do.
    world->setValue(headphones, jack, UInt32(0));
    world->setProcessRunning(70, false, false);
    // Repeats the state just set, so it changes nothing and the listener hears one change, not
    // two.
    world->setProcessRunning(70, false, false);
    main.pump();
    EXPECT_EQ(jackEar.heard.size(), 1u);
    EXPECT_EQ(runningEar.heard.size(), 1u);
}

TEST_F(Listeners, DefaultMovesWhenItsDeviceVanishes) {
    Ear devices, defaultOutput, defaultInput;
    auto dev = at("dev#"), out = at("dOut"), in = at("dIn ");
    AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &dev, &main, devices.block);
    AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &out, &main, defaultOutput.block);
    AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &in, &main, defaultInput.block);

    // Removing the default output changes two properties, the device list and the default output;
    // the default input is another device and stays quiet.
    ASSERT_TRUE(world->removeDevice(headphones));
    main.pump();
    EXPECT_EQ(devices.heard.size(), 1u);
    EXPECT_EQ(defaultOutput.heard.size(), 1u);
    EXPECT_TRUE(defaultInput.heard.empty());
    EXPECT_EQ(world->defaultDevice(false), speakers)
        << "a built-in device is preferred to the first one listed";

    ASSERT_TRUE(world->removeDevice(microphone));
    main.pump();
    // The microphone was the default input, and usb takes over that role.
    EXPECT_EQ(world->defaultDevice(true), usb);
    EXPECT_EQ(defaultInput.heard.size(), 1u);

    // A device coming back changes the list, not the default.
    world->restoreDevice(headphones);
    main.pump();
    // Three changes of the list: headphones gone, microphone gone, headphones back. The default
    // output has still moved just once.
    EXPECT_EQ(devices.heard.size(), 3u);
    EXPECT_EQ(defaultOutput.heard.size(), 1u);
    EXPECT_EQ(world->defaultDevice(false), speakers) << "coming back does not take the default back";

    world->removeDevice(speakers);
    world->removeDevice(usb);
    // With the speakers and usb gone, the restored headphones are the one output left, so they
    // become the default after all.
    EXPECT_EQ(world->defaultDevice(false), headphones);
    world->removeDevice(headphones);
    EXPECT_EQ(world->defaultDevice(false), kAudioObjectUnknown);
    EXPECT_EQ(world->defaultDevice(true), kAudioObjectUnknown);
}

TEST_F(Listeners, DeviceThatDiesGivesUpTheDefault) {
    // The device is not removed here; its alive flag going to 0 is enough to move the default.
    world->setValue(headphones, at("livn"), UInt32(0));
    EXPECT_EQ(world->defaultDevice(false), speakers);
}

// A value that the lists, layouts or defaults are made of moves them when it is set like any other value; a
// volume write next to it moves nothing else.
TEST_F(Listeners, ValuesTheDerivedPropertiesReadStillMoveThem) {
    const AudioObjectID stream = world->streams(headphones, false).at(0);
    // This is a copy, so the changed format takes effect only once it is written back below.
    auto format = *world->valueAs<AudioStreamBasicDescription>(stream, at("sfmt"));
    format.mChannelsPerFrame = 6;
    ASSERT_TRUE(world->setValue(stream, at("sfmt"), format));
    auto layout = world->valueAs<StreamLayout>(headphones, at("slay", kAudioObjectPropertyScopeOutput));
    ASSERT_TRUE(layout);
    // The layout is worked out from the stream's format: one stream, now with 6 channels, gives
    // one buffer of 6.
    EXPECT_EQ(layout->channels, std::vector<UInt32>{6});

    Ear defaults, devices;
    auto defaultOutput = at("dOut");
    auto deviceList = at("dev#");
    AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &defaultOutput, &main, defaults.block);
    AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &deviceList, &main, devices.block);
    // Neither this write nor the process change feeds the device list or the defaults, so neither
    // listener may hear anything.
    ASSERT_EQ(setVolume(headphones, 0.35f), 0);
    world->setProcessRunning(world->processes().at(0), false, true);
    main.pump();
    EXPECT_TRUE(defaults.heard.empty());
    EXPECT_TRUE(devices.heard.empty());
    EXPECT_EQ(world->defaultDevice(false), headphones);

    // Set by hand, the default that cannot be one is replaced at once; a volume change does not undo that.
    ASSERT_TRUE(world->setValue(kAudioObjectSystemObject, defaultOutput, UInt32(microphone)));
    EXPECT_NE(world->defaultDevice(false), microphone);
    ASSERT_TRUE(world->setValue(headphones, at("livn"), UInt32(0)));
    EXPECT_NE(world->defaultDevice(false), headphones);
    // The speakers are changed here so that a recalculation, if one ran, would have a chance to
    // bring the dead headphones back.
    ASSERT_EQ(setVolume(speakers, 0.4f), 0);
    EXPECT_NE(world->defaultDevice(false), headphones);
}

TEST_F(Listeners, NullQueueDeliversAfterTheLockIsReleased) {
    // The listener reads the world from inside the notification: it would deadlock if called under the lock.
    Float32 seen = -1;
    auto volume = at("volm", kAudioObjectPropertyScopeOutput, 0);
    auto block = makeListenerBlock([&](UInt32, const AudioObjectPropertyAddress* a) {
        UInt32 size = sizeof(seen);
        AudioObjectGetPropertyData(headphones, a, 0, nullptr, &size, &seen);
    });
    // With no queue the listener runs before the write returns, which is why seen can be checked
    // below without any pump.
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(headphones, &volume, nullptr, block), 0);
    setVolume(headphones, 0.75f);
    EXPECT_EQ(seen, 0.75f);
}
