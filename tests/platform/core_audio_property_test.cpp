// The property calls against a world built in code: byte counting, the values each kind of object offers,
// and the refusals.
#include "platform/core_audio.h"
#include "platform/core_foundation.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"
#include "support/property_address.h"

#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace platform;
using namespace support::address;

namespace {

UInt32 readU32(AudioObjectID object, AudioObjectPropertyAddress address, OSStatus* status = nullptr) {
    // Starts with a nonzero pattern, so a read that fails cannot pass for a genuine 0 or 1.
    // Callers that need the reason for a failure pass a status pointer.
    UInt32 value = 0xDEADBEEF, size = sizeof(value);
    OSStatus s = AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, &value);
    if (status) *status = s;
    return value;
}

std::string readString(AudioObjectID object, AudioObjectPropertyAddress address) {
    CFTypeRef ref = nullptr;
    UInt32 size = sizeof(ref);
    // On failure no reference was handed over, so there is nothing to release.
    if (AudioObjectGetPropertyData(object, &address, 0, nullptr, &size, &ref) != 0) return "<fail>";
    std::string text = cfStringText(ref).value_or("<not a string>");
    // A successful read gives the caller its own reference; it is released after the text has been
    // copied out.
    CFRelease(ref);
    return text;
}

// Two built-in devices and one playing process make up the world. Their specs mix settable and
// fixed values and leave some properties out, so both answers and refusals can be checked on the
// same objects.
class PropertyCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_shared<World>();
        DeviceSpec speakers;
        speakers.uid = "speakers";
        speakers.name = "扬声器";
        speakers.transport = fourcc("bltn");
        speakers.sampleRate = 44100;
        // Names a device that is added further down. The relation goes by UID, so the order of
        // adding does not matter to it.
        speakers.relatedUIDs = {"mic"};
        speakers.output.streams = {{2, fourcc("spkr"), std::nullopt}, {1, fourcc("line"), std::nullopt}};
        speakers.output.mainVolume = VolumeSpec{0.5f, true};
        // The first entry belongs to element 1, since element 0 is the main volume. It is fixed
        // while the main one can be set.
        speakers.output.channelVolumes = {VolumeSpec{0.25f, false}};
        speakers.output.mute = false;
        speakers.output.jack = true;
        speakers.output.dataSource = fourcc("ispk");
        speakerID = world->addDevice(speakers);

        DeviceSpec mic;
        mic.uid = "mic";
        mic.name = "麦克风";
        mic.transport = fourcc("bltn");
        mic.input.streams = {{1, fourcc("micr"), std::nullopt}};
        mic.input.mute = true;
        mic.input.muteSettable = false;
        micID = world->addDevice(mic);

        ProcessSpec player;
        player.pid = 612;
        player.bundleID = "com.example.player";
        player.runningOutput = true;
        playerID = world->addProcess(player);
        World::install(world);
    }
    void TearDown() override { World::install(nullptr); }

    std::shared_ptr<World> world;
    AudioObjectID speakerID = 0, micID = 0, playerID = 0;
};

} // namespace

TEST_F(PropertyCalls, SystemObjectListsDevicesProcessesAndDefaults) {
    auto list = world->valueAs<ObjectList>(kAudioObjectSystemObject, at("dev#"));
    ASSERT_TRUE(list);
    // Devices are listed in the order they were added.
    EXPECT_EQ(list->ids, (std::vector<AudioObjectID>{speakerID, micID}));
    EXPECT_EQ(world->valueAs<ObjectList>(kAudioObjectSystemObject, at("prs#"))->ids,
              std::vector<AudioObjectID>{playerID});
    // The setup names no default. The speakers are the one device with an output and the
    // microphone the one with an input, so each takes its role.
    EXPECT_EQ(readU32(kAudioObjectSystemObject, at("dOut")), speakerID);
    EXPECT_EQ(readU32(kAudioObjectSystemObject, at("dIn ")), micID);
}

TEST_F(PropertyCalls, ReadWritesAtMostTheGivenSizeAndReturnsTheSizeWritten) {
    // Filled with 7 so that an id written past the given size would be noticed.
    AudioObjectID ids[3] = {7, 7, 7};
    UInt32 size = 4; // room for one of the two devices
    auto address = at("dev#");
    ASSERT_EQ(AudioObjectGetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, &size, ids), 0);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(ids[0], speakerID);
    EXPECT_EQ(ids[1], 7u) << "nothing past the given size is written";

    size = 6; // not a whole id more: still one id
    ASSERT_EQ(AudioObjectGetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, &size, ids), 0);
    EXPECT_EQ(size, 4u);

    // Room for three ids, 12 bytes, but there are two devices: the size comes back as 2 x 4 = 8.
    size = sizeof(ids);
    ASSERT_EQ(AudioObjectGetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, &size, ids), 0);
    EXPECT_EQ(size, 8u);
}

TEST_F(PropertyCalls, FixedSizeValueThatDoesNotFitWritesNothing) {
    Float64 rate = -1;
    // The rate takes 8 bytes. Unlike a list, a single value is not cut short: the read is refused
    // and the variable keeps its -1.
    UInt32 size = 4;
    auto address = at("nsrt");
    EXPECT_EQ(AudioObjectGetPropertyData(speakerID, &address, 0, nullptr, &size, &rate),
              kAudioHardwareBadPropertySizeError);
    EXPECT_EQ(rate, -1);
}

TEST_F(PropertyCalls, DataSizesOfEachKind) {
    struct Case {
        AudioObjectID object;
        AudioObjectPropertyAddress address;
        UInt32 size;
    };
    // List sizes follow from the setup: two devices or two output streams at 4 bytes each give 8.
    // The speakers have no input, so that stream list is 0 bytes, which is an answer and not an
    // error, and the input layout is the bare header without buffers.
    const Case cases[] = {
        {kAudioObjectSystemObject, at("dev#"), 8},
        {speakerID, at("volm", kOut, 0), 4},
        {speakerID, at("nsrt"), 8},
        {speakerID, at("uid "), UInt32(sizeof(CFTypeRef))},
        {speakerID, at("slay", kOut), UInt32(offsetof(AudioBufferList, mBuffers) + 2 * sizeof(AudioBuffer))},
        {speakerID, at("slay", kIn), UInt32(offsetof(AudioBufferList, mBuffers))},
        {speakerID, at("stm#", kOut), 8},
        {speakerID, at("stm#", kIn), 0},
        {world->streams(speakerID, false)[0], at("sfmt"), 40},
        {playerID, at("ppid"), 4},
    };
    for (const Case& c : cases) {
        // A value that fits no case, so a call that forgot to fill in the size would fail the
        // check.
        UInt32 size = 12345;
        EXPECT_EQ(AudioObjectGetPropertyDataSize(c.object, &c.address, 0, nullptr, &size), 0)
            << fourccText(c.address.mSelector);
        EXPECT_EQ(size, c.size) << fourccText(c.address.mSelector);
    }
}

TEST_F(PropertyCalls, DeviceProperties) {
    EXPECT_EQ(readString(speakerID, at("uid ")), "speakers");
    EXPECT_EQ(readString(speakerID, at("lnam")), "扬声器");
    EXPECT_EQ(readU32(speakerID, at("livn")), 1u);
    EXPECT_EQ(readU32(speakerID, at("tran")), fourcc("bltn"));
    EXPECT_EQ(readU32(speakerID, at("jack", kOut)), 1u);
    EXPECT_EQ(readU32(speakerID, at("ssrc", kOut)), fourcc("ispk"));
    EXPECT_EQ(readU32(speakerID, at("mute", kOut)), 0u);
    EXPECT_EQ(readU32(micID, at("mute", kIn)), 1u);
    auto jack = at("jack", kOut);
    // The microphone's spec says nothing about a jack, so the property does not exist there at all
    // rather than reading 0.
    EXPECT_FALSE(AudioObjectHasProperty(micID, &jack));

    Float32 volume = 0;
    UInt32 size = sizeof(volume);
    auto main = at("volm", kOut, 0);
    ASSERT_EQ(AudioObjectGetPropertyData(speakerID, &main, 0, nullptr, &size, &volume), 0);
    EXPECT_EQ(volume, 0.5f);

    auto streams = world->streams(speakerID, false);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(world->valueAs<ObjectList>(speakerID, at("stm#", kOut))->ids, streams);
    // The list of related devices begins with the device itself. The relation runs one way: the
    // speakers name the microphone, but the microphone lists itself alone.
    EXPECT_EQ(world->valueAs<ObjectList>(speakerID, at("akin"))->ids,
              (std::vector<AudioObjectID>{speakerID, micID}));
    EXPECT_EQ(world->valueAs<ObjectList>(micID, at("akin"))->ids, std::vector<AudioObjectID>{micID});
    // Each stream keeps the terminal type from its own spec entry, in the same order.
    EXPECT_EQ(readU32(streams[0], at("term")), fourcc("spkr"));
    EXPECT_EQ(readU32(streams[1], at("term")), fourcc("line"));

    AudioStreamBasicDescription format{};
    size = sizeof(format);
    auto sfmt = at("sfmt");
    ASSERT_EQ(AudioObjectGetPropertyData(streams[0], &sfmt, 0, nullptr, &size, &format), 0);
    EXPECT_EQ(size, 40u);
    EXPECT_EQ(format.mFormatID, kAudioFormatLinearPCM);
    // The mask keeps the two lowest flag bits, float (1) and big-endian (2); a result of 1 means
    // the first is set and the second is not.
    EXPECT_EQ(format.mFormatFlags & 3u, 1u) << "float, native little-endian";
    EXPECT_EQ(format.mBitsPerChannel, 32u);
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    // The stream spec gives no format, so the rate comes from the device.
    EXPECT_EQ(format.mSampleRate, 44100.0);
}

TEST_F(PropertyCalls, StreamConfigurationIsABufferListPerStream) {
    // Aligned because the bytes are read as an AudioBufferList. With 8-byte pointers the two
    // buffers need 8 + 2 x 16 = 40 of the 64 bytes.
    alignas(AudioBufferList) std::uint8_t bytes[64] = {};
    UInt32 size = sizeof(bytes);
    auto address = at("slay", kOut);
    ASSERT_EQ(AudioObjectGetPropertyData(speakerID, &address, 0, nullptr, &size, bytes), 0);
    auto* list = reinterpret_cast<AudioBufferList*>(bytes);
    ASSERT_EQ(list->mNumberBuffers, 2u);
    EXPECT_EQ(list->mBuffers[0].mNumberChannels, 2u);
    // The struct declares a single buffer and the others follow it in memory, so the second is
    // reached from the address of the first.
    EXPECT_EQ((&list->mBuffers[0])[1].mNumberChannels, 1u);

    // A buffer too small for the whole list keeps the full count in the header and the buffers that fit.
    size = sizeof(AudioBufferList);
    // Cleared so that the 0 channels checked below prove that the second buffer was not written.
    // Without this the 1 from the first read would still be there.
    std::memset(bytes, 0, sizeof(bytes));
    ASSERT_EQ(AudioObjectGetPropertyData(speakerID, &address, 0, nullptr, &size, bytes), 0);
    EXPECT_EQ(size, sizeof(AudioBufferList));
    EXPECT_EQ(list->mNumberBuffers, 2u);
    EXPECT_EQ((&list->mBuffers[0])[1].mNumberChannels, 0u);
}

TEST_F(PropertyCalls, NonInterleavedStreamBringsOneBufferPerChannel) {
    DeviceSpec tap;
    tap.uid = "planar";
    auto format = floatFormat(48000, 2);
    format.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
    // In a planar format a frame in one buffer is one sample of 4 bytes, whereas two interleaved
    // channels take 8.
    format.mBytesPerFrame = format.mBytesPerPacket = 4;
    tap.input.streams = {{2, 0, format}};
    AudioObjectID id = world->addDevice(tap);
    // The same two channels in an interleaved stream would give a single buffer of 2.
    EXPECT_EQ(world->valueAs<StreamLayout>(id, at("slay", kIn))->channels, (std::vector<UInt32>{1, 1}));
}

TEST_F(PropertyCalls, ProcessProperties) {
    OSStatus status;
    // The process id is a signed number of 4 bytes, so it is read with the unsigned helper and
    // cast back.
    EXPECT_EQ(SInt32(readU32(playerID, at("ppid"), &status)), 612);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readString(playerID, at("pbid")), "com.example.player");
    EXPECT_EQ(readU32(playerID, at("piro")), 1u);
    EXPECT_EQ(readU32(playerID, at("piri")), 0u);
    // The output flag comes before the input flag, as the two reads below show: playing has
    // stopped and recording has begun.
    world->setProcessRunning(playerID, false, true);
    EXPECT_EQ(readU32(playerID, at("piro")), 0u);
    EXPECT_EQ(readU32(playerID, at("piri")), 1u);
}

TEST_F(PropertyCalls, StringReadsHandTheCallerItsOwnReference) {
    auto address = at("uid ");
    CFTypeRef first = nullptr, second = nullptr;
    UInt32 size = sizeof(first);
    ASSERT_EQ(AudioObjectGetPropertyData(speakerID, &address, 0, nullptr, &size, &first), 0);
    size = sizeof(second);
    ASSERT_EQ(AudioObjectGetPropertyData(speakerID, &address, 0, nullptr, &size, &second), 0);
    // Both reads hand out the same object, so each must have added a reference for its caller.
    ASSERT_EQ(first, second);
    // The total also counts references held elsewhere, so the test compares the change and not a
    // fixed number.
    CFIndex held = CFGetRetainCount(first);
    CFRelease(second);
    EXPECT_EQ(CFGetRetainCount(first), held - 1);
    CFRelease(first);
    // Both of the caller's references are gone by now, so the string lives on the world's own.
    EXPECT_EQ(readString(speakerID, address), "speakers") << "the world keeps its own reference";
}

TEST_F(PropertyCalls, SettableQueryFollowsEachPropertysFlag) {
    struct Case {
        AudioObjectID object;
        AudioObjectPropertyAddress address;
        bool settable;
    };
    // The volume and mute entries follow the flags in the specs: element 0 can be set while
    // element 1 cannot, and the microphone's mute is fixed. The UID and the jack state refuse
    // writes, the default output accepts them.
    const Case cases[] = {
        {speakerID, at("volm", kOut, 0), true},
        {speakerID, at("volm", kOut, 1), false},
        {speakerID, at("mute", kOut), true},
        {micID, at("mute", kIn), false},
        {speakerID, at("ssrc", kOut), true},
        {speakerID, at("nsrt"), true},
        {speakerID, at("uid "), false},
        {speakerID, at("jack", kOut), false},
        {kAudioObjectSystemObject, at("dOut"), true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that leaves it untouched fails
        // the check.
        Boolean settable = !c.settable;
        EXPECT_EQ(AudioObjectIsPropertySettable(c.object, &c.address, &settable), 0);
        EXPECT_EQ(settable, c.settable)
            << fourccText(c.address.mSelector) << " element " << c.address.mElement;
    }
}

TEST_F(PropertyCalls, RefusalsCarryTheirStatus) {
    Float32 volume = 0.5f;
    UInt32 u = 1;
    Float64 rate = 48000;
    Boolean settable;
    UInt32 size = 4;
    // Three volume addresses for three outcomes: main can be written, fixed exists but is
    // read-only, and missing does not exist because the speakers have no input.
    auto main = at("volm", kOut, 0), fixed = at("volm", kOut, 1), missing = at("volm", kIn, 0),
         rateAt = at("nsrt");
    // The size is right, so the refusal comes from the property being read-only.
    EXPECT_EQ(AudioObjectSetPropertyData(speakerID, &fixed, 0, nullptr, 4, &volume),
              kAudioHardwareIllegalOperationError);
    // Half of the 4 bytes a volume needs; the next write offers 4 of the 8 bytes of a sample rate.
    EXPECT_EQ(AudioObjectSetPropertyData(speakerID, &main, 0, nullptr, 2, &volume),
              kAudioHardwareBadPropertySizeError);
    EXPECT_EQ(AudioObjectSetPropertyData(speakerID, &rateAt, 0, nullptr, 4, &u),
              kAudioHardwareBadPropertySizeError);
    EXPECT_EQ(AudioObjectSetPropertyData(speakerID, &missing, 0, nullptr, 4, &volume),
              kAudioHardwareUnknownPropertyError);
    // No object has the id 999. That is reported as a bad object, which differs from a known
    // object without the property.
    EXPECT_EQ(AudioObjectSetPropertyData(999, &main, 0, nullptr, 4, &volume), kAudioHardwareBadObjectError);
    EXPECT_EQ(AudioObjectSetPropertyData(speakerID, nullptr, 0, nullptr, 4, &volume),
              kAudioHardwareIllegalOperationError);
    EXPECT_EQ(AudioObjectGetPropertyData(speakerID, &missing, 0, nullptr, &size, &volume),
              kAudioHardwareUnknownPropertyError);
    // Without a size pointer the call cannot know how much room there is, so it refuses.
    EXPECT_EQ(AudioObjectGetPropertyData(speakerID, &main, 0, nullptr, nullptr, &volume),
              kAudioHardwareIllegalOperationError);
    EXPECT_EQ(AudioObjectGetPropertyDataSize(999, &main, 0, nullptr, &size), kAudioHardwareBadObjectError);
    EXPECT_EQ(AudioObjectIsPropertySettable(speakerID, &missing, &settable),
              kAudioHardwareUnknownPropertyError);
    EXPECT_EQ(AudioObjectIsPropertySettable(999, &main, &settable), kAudioHardwareBadObjectError);
    // This call has no status to return, so an unknown object and a null address both come out as
    // false.
    EXPECT_FALSE(AudioObjectHasProperty(999, &main));
    EXPECT_FALSE(AudioObjectHasProperty(speakerID, nullptr));
    // The same address with the full 8 bytes is accepted, so the earlier refusal was about the
    // size.
    EXPECT_EQ(AudioObjectSetPropertyData(speakerID, &rateAt, 0, nullptr, 8, &rate), 0);
}

TEST_F(PropertyCalls, AFixedSizeWriteWithTooManyBytesIsRefused) {
    // Longer than the largest size tried below, 16 bytes, so the source buffer itself is never
    // overrun.
    const std::uint8_t bytes[64] = {};
    struct Case {
        const char* name;
        AudioObjectID object;
        AudioObjectPropertyAddress address;
        UInt32 size;
    };
    // An object of 0 stands for the speakers, whose id the loop fills in. Every size is larger
    // than the value: 8 for 4, 5 for 4, 16 for 8 and 8 for 4.
    const Case cases[] = {
        {"a volume scalar", 0, at("volm", kOut, 0), 8},
        {"a mute flag", 0, at("mute", kOut), 5},
        {"a sample rate", 0, at("nsrt"), 16},
        {"the default output", kAudioObjectSystemObject, at("dOut"), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioObjectID object = c.object ? c.object : speakerID;
        // Taken before the write, so the comparison also notices a value that was changed although
        // the call reported an error.
        auto before = world->value(object, c.address);
        EXPECT_EQ(AudioObjectSetPropertyData(object, &c.address, 0, nullptr, c.size, bytes),
                  kAudioHardwareBadPropertySizeError);
        EXPECT_EQ(world->value(object, c.address), before) << "nothing written";
    }
}

TEST_F(PropertyCalls, WritesChangeTheWorld) {
    Float32 volume = 0.8f;
    auto main = at("volm", kOut, 0);
    ASSERT_EQ(AudioObjectSetPropertyData(speakerID, &main, 0, nullptr, sizeof(volume), &volume), 0);
    // Checked in the world itself and not through another property call, so an error in reading
    // cannot hide one in writing.
    EXPECT_EQ(world->valueAs<Float32>(speakerID, main), 0.8f);

    UInt32 muted = 1;
    auto mute = at("mute", kOut);
    ASSERT_EQ(AudioObjectSetPropertyData(speakerID, &mute, 0, nullptr, sizeof(muted), &muted), 0);
    EXPECT_EQ(readU32(speakerID, mute), 1u);
}

TEST_F(PropertyCalls, SampleRateWriteMovesTheStreamsAndRefusesNonsense) {
    auto rateAt = at("nsrt");
    Float64 rate = 96000;
    ASSERT_EQ(AudioObjectSetPropertyData(speakerID, &rateAt, 0, nullptr, sizeof(rate), &rate), 0);
    // The rate belongs to the device, but each stream's format carries a copy that has to follow
    // it.
    for (AudioObjectID stream : world->streams(speakerID, false))
        EXPECT_EQ(world->valueAs<AudioStreamBasicDescription>(stream, at("sfmt"))->mSampleRate, 96000.0);
    // NaN needs its own case: any ordering comparison with it is false, so a test for "zero or
    // less" alone would let it through.
    for (Float64 bad : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(AudioObjectSetPropertyData(speakerID, &rateAt, 0, nullptr, sizeof(bad), &bad),
                  kAudioHardwareIllegalOperationError);
        // The last good rate survives each refusal.
        EXPECT_EQ(world->valueAs<Float64>(speakerID, rateAt), 96000.0);
    }
}

TEST_F(PropertyCalls, DefaultDeviceWriteNeedsALiveDeviceOfThatDirection) {
    auto out = at("dOut"), in = at("dIn ");
    // The microphone is alive but has no output, so it cannot become the default output.
    AudioObjectID id = micID;
    EXPECT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &out, 0, nullptr, 4, &id),
              kAudioHardwareBadDeviceError);
    // The number names no device at all, and the status is the same as for a device of the wrong
    // direction.
    id = 999;
    EXPECT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &in, 0, nullptr, 4, &id),
              kAudioHardwareBadDeviceError);
    EXPECT_EQ(world->defaultDevice(false), speakerID);

    DeviceSpec usb;
    usb.uid = "usb";
    usb.output.streams = {{2, 0, std::nullopt}};
    // The new device has an output stream, which is what the microphone lacked, so the same write
    // now succeeds.
    id = world->addDevice(usb);
    ASSERT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &out, 0, nullptr, 4, &id), 0);
    EXPECT_EQ(world->defaultDevice(false), id);
}

TEST(DefaultDevices, AVanishedDefaultWithoutABuiltInDeviceLeftGoesToTheFirstUsable) {
    // In id order: a dead device, one without the direction, then two usable ones; the built-in default
    // goes away.
    auto world = World::fromScenario(parseScenario(R"({"devices": [
        {"id": 10, "uid": "dead", "name": "Dead", "alive": false, "output": {"streams": [{"channels": 2}]},
         "input": {"streams": [{"channels": 1}]}},
        {"id": 11, "uid": "nothing", "name": "No streams"},
        {"id": 12, "uid": "fixed", "name": "Never default", "canBeDefault": false,
         "output": {"streams": [{"channels": 2}]}, "input": {"streams": [{"channels": 1}]}},
        {"id": 20, "uid": "usb-a", "name": "USB A", "transport": "usb ", "output": {"streams": [{"channels": 2}]},
         "input": {"streams": [{"channels": 1}]}},
        {"id": 30, "uid": "usb-b", "name": "USB B", "transport": "usb ", "output": {"streams": [{"channels": 2}]},
         "input": {"streams": [{"channels": 1}]}},
        {"id": 40, "uid": "built-in", "name": "Built-in", "transport": "bltn",
         "output": {"streams": [{"channels": 2}]}, "input": {"streams": [{"channels": 1}]}}],
        "defaultOutput": "built-in", "defaultInput": "built-in"})",
                                                   "inline"));
    ASSERT_EQ(world->defaultDevice(false), 40u);
    ASSERT_TRUE(world->removeDevice(40));
    // Device 10 is dead, 11 has no streams and 12 may not be a default, so 20 is the first that
    // qualifies, for output and input alike.
    EXPECT_EQ(world->defaultDevice(false), 20u);
    EXPECT_EQ(world->defaultDevice(true), 20u);
    ASSERT_TRUE(world->removeDevice(20));
    // The search runs again after each removal: with 20 gone too, 30 is next.
    EXPECT_EQ(world->defaultDevice(false), 30u);
    EXPECT_EQ(world->defaultDevice(true), 30u);
    ASSERT_TRUE(world->removeDevice(30));
    // Devices 10 to 12 are still present, but an unusable device is not taken even as a last
    // resort.
    EXPECT_EQ(world->defaultDevice(false), kAudioObjectUnknown) << "nothing usable is left";
}

TEST_F(PropertyCalls, DeadDeviceIsListedButNeverDefault) {
    DeviceSpec dead;
    dead.uid = "dead";
    dead.alive = false;
    // It has an output stream, so being dead is the one reason for the refusal below.
    dead.output.streams = {{2, 0, std::nullopt}};
    AudioObjectID id = world->addDevice(dead);
    EXPECT_EQ(readU32(id, at("livn")), 0u);
    auto out = at("dOut");
    EXPECT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &out, 0, nullptr, 4, &id),
              kAudioHardwareBadDeviceError);
}

TEST_F(PropertyCalls, RemovedDeviceAnswersBadObjectUntilRestored) {
    // Kept from before the removal to show that the streams vanish with their device and return
    // under the same ids.
    std::vector<AudioObjectID> streams = world->streams(speakerID, false);
    ASSERT_TRUE(world->removeDevice(speakerID));
    OSStatus status;
    readU32(speakerID, at("livn"), &status);
    EXPECT_EQ(status, kAudioHardwareBadObjectError);
    readU32(streams[0], at("term"), &status);
    EXPECT_EQ(status, kAudioHardwareBadObjectError);
    EXPECT_EQ(world->valueAs<ObjectList>(kAudioObjectSystemObject, at("dev#"))->ids,
              std::vector<AudioObjectID>{micID});
    EXPECT_EQ(world->valueAs<ObjectList>(micID, at("akin"))->ids, std::vector<AudioObjectID>{micID});

    // Returns the id the device now has, or kAudioObjectUnknown when there is nothing to restore,
    // as the second attempt below shows.
    EXPECT_EQ(world->restoreDevice(speakerID), speakerID);
    EXPECT_EQ(readU32(speakerID, at("livn")), 1u);
    EXPECT_EQ(world->streams(speakerID, false), streams);
    EXPECT_EQ(world->restoreDevice(speakerID), kAudioObjectUnknown) << "not removed any more";
}

TEST_F(PropertyCalls, ReplugUnderFreshIDsLeavesTheOldIDsDead) {
    ASSERT_TRUE(world->removeDevice(speakerID));
    // The second argument asks for new ids, as if the device had been plugged in anew. Code that
    // kept the old id must find the device again by its UID.
    AudioObjectID again = world->restoreDevice(speakerID, true);
    ASSERT_NE(again, kAudioObjectUnknown);
    EXPECT_NE(again, speakerID);
    EXPECT_FALSE(world->exists(speakerID));
    EXPECT_EQ(readString(again, at("uid ")), "speakers");
    // The UID stays the same across the change and now leads to the new id.
    EXPECT_EQ(world->deviceWithUID("speakers"), again);
    for (AudioObjectID stream : world->streams(again, false))
        EXPECT_EQ(readU32(stream, at("sdir")), 0u);
    DeviceSpec other;
    other.uid = "other";
    // The old id is free but must not be reused, or code still holding it would reach a different
    // device.
    EXPECT_NE(world->addDevice(other), speakerID) << "ids are not handed out twice";
}

TEST_F(PropertyCalls, ExplicitIDThatIsTakenIsRefused) {
    DeviceSpec clash;
    // The other specs of this fixture leave the id out and have one assigned; this one asks for an
    // id already in use.
    clash.id = speakerID;
    // A clash is reported by an exception and not by an unknown id, so a caller cannot overlook
    // it.
    EXPECT_THROW(world->addDevice(clash), ScenarioError);
}

TEST(PropertyCallsWithoutWorld, EveryObjectIsUnknown) {
    // With no world installed even the system object is missing, so the calls answer as they do
    // for any unknown id.
    World::install(nullptr);
    auto address = AudioObjectPropertyAddress{fourcc("dev#"), kGlob, 0};
    UInt32 size = 0;
    EXPECT_FALSE(AudioObjectHasProperty(kAudioObjectSystemObject, &address));
    EXPECT_EQ(AudioObjectGetPropertyDataSize(kAudioObjectSystemObject, &address, 0, nullptr, &size),
              kAudioHardwareBadObjectError);
}
