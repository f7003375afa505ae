// Aggregate devices in the stand-in: what a description makes (properties, sub-device lists, streams in
// order, the composition as given), what it refuses, streams that are published late or never, a sub-device
// that goes away, destruction and faults.
#include "audio/hal.h"
#include "platform/aggregate_device.h"
#include "platform/core_audio.h"
#include "platform/process_tap.h"
#include "platform/sim/sim_world.h"
#include "support/property_address.h"
#include "support/sim_audio.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace support::address;
using support::InstalledWorld;

namespace {

CFRef text(const char* s) {
    return makeCFString(s);
}

// Sub-devices and taps share this shape, a uid and a drift flag, so one helper serves both lists.
CFRef entry(const std::string& uid, bool drift) {
    return makeCFDictionary({{text("uid"), makeCFString(uid)}, {text("drift"), makeCFBoolean(drift)}});
}

// A description as the tap session writes it.
CFRef description(const std::string& uid, const std::string& master,
                  const std::vector<std::string>& subDevices, const std::vector<std::string>& taps) {
    std::vector<CFRef> subs, tapList;
    // Drift correction is off for the first sub-device and on for the rest: {"speakers",
    // "headset"} gives false, then true. The tests that name a present master put it first, so the
    // clock the others follow is not itself corrected.
    for (std::size_t i = 0; i < subDevices.size(); ++i)
        subs.push_back(entry(subDevices[i], i > 0));
    // Taps are drift corrected whatever their position.
    for (const std::string& t : taps)
        tapList.push_back(entry(t, true));
    // The order of these keys matters: one test reads the composition back and compares the key
    // names in sequence, so a key moved or added here has to be changed there too.
    return makeCFDictionary({{text("name"), text("Brevaly · Music")},
                             {text("uid"), makeCFString(uid)},
                             {text("private"), makeCFBoolean(true)},
                             {text("stacked"), makeCFNumber(std::int64_t(0))},
                             {text("master"), makeCFString(master)},
                             {text("subdevices"), makeCFArray(subs)},
                             {text("taps"), makeCFArray(tapList)},
                             {text("tapautostart"), makeCFBoolean(false)}});
}

// Builds a small world with two devices and one playing process. makeTap() has to run before a
// description that names the tap, because it is what fills tapUID; make() then turns the
// description into a device whose properties the tests read through HAL or straight from the
// world.
class Aggregates : public ::testing::Test {
  protected:
    void SetUp() override {
        speakers = world->addDevice(support::outputDevice("speakers"));
        DeviceSpec headsetSpec = support::headsetWithMicrophone("headset");
        // A rate unlike the speakers' 48000, so the rate an aggregate reports shows which member
        // it was taken from.
        headsetSpec.sampleRate = 44100;
        headset = world->addDevice(headsetSpec);
        music = world->addProcess(support::player(100, support::tone(440, -6)));
    }

    // The format is handed to the world before the tap is created, because it shapes the tap made
    // next; nullopt leaves the world's own choice. A failure is recorded with EXPECT, since ASSERT
    // can't be used in a function that returns a value, and the caller then gets 0.
    AudioObjectID makeTap(std::optional<AudioStreamBasicDescription> format = std::nullopt) {
        world->setTapFormat(format);
        CATapDescription d({music});
        AudioObjectID tap = 0;
        EXPECT_EQ(AudioHardwareCreateProcessTap(&d, &tap), kAudioHardwareNoError);
        // The description carries the UUID, and aggregates refer to the tap by this string rather
        // than by its object id.
        tapUID = d.UUID;
        return tap;
    }

    // Expects success and returns the new id, or 0 after a recorded failure. Tests of refusals
    // call the creation function directly instead.
    AudioObjectID make(const CFRef& d) {
        AudioObjectID id = 0;
        EXPECT_EQ(AudioHardwareCreateAggregateDevice(static_cast<CFDictionaryRef>(d.get()), &id),
                  kAudioHardwareNoError);
        return id;
    }

    // Channel counts per stream in one direction, for example {1, 2} for a mono microphone
    // followed by a stereo tap. A device without the property gives an empty list, so a comparison
    // fails plainly instead of throwing.
    std::vector<UInt32> layout(AudioObjectID device, AudioObjectPropertyScope scope) {
        return world->valueAs<StreamLayout>(device, at(fourcc("slay"), scope))
            .value_or(StreamLayout{})
            .channels;
    }

    InstalledWorld world{support::emptyWorld()};
    AudioObjectID speakers = 0, headset = 0, music = 0;
    std::string tapUID;
};

} // namespace

TEST_F(Aggregates, DescriptionMakesTheDeviceWithItsListsAndStreams) {
    AudioObjectID tap = makeTap();
    CFRef d = description("com.local.Olvent.aggregate.1", "speakers", {"speakers", "headset"}, {tapUID});
    AudioObjectID agg = make(d);

    EXPECT_EQ(HAL::string(agg, fourcc("uid ")), "com.local.Olvent.aggregate.1");
    EXPECT_EQ(HAL::string(agg, fourcc("lnam")), "Brevaly · Music");
    EXPECT_EQ(world->valueAs<UInt32>(agg, at(fourcc("tran"))), kAudioDeviceTransportTypeAggregate);
    // The headset runs at 44100, so 48000 can only have come from the speakers.
    EXPECT_EQ(world->valueAs<Float64>(agg, at(fourcc("nsrt"))), 48000.0) << "the master's rate";
    // The full list and the tap list hold uid strings as they were written, while the active list
    // holds the object ids of devices that are really there.
    EXPECT_EQ(HAL::strings(agg, kAudioAggregateDevicePropertyFullSubDeviceList),
              (std::vector<std::string>{"speakers", "headset"}));
    EXPECT_EQ(HAL::objects(agg, kAudioAggregateDevicePropertyActiveSubDeviceList),
              (std::vector<AudioObjectID>{speakers, headset}));
    EXPECT_EQ(HAL::strings(agg, kAudioAggregateDevicePropertyTapList), (std::vector<std::string>{tapUID}));
    EXPECT_EQ(HAL::string(agg, kAudioAggregateDevicePropertyMasterSubDevice), "speakers");

    // Outputs mirror the sub-devices' outputs in order; inputs are the headset's microphone, then the tap.
    auto outs = HAL::objects(agg, fourcc("stm#"), kOut);
    auto ins = HAL::objects(agg, fourcc("stm#"), kIn);
    ASSERT_EQ(outs.size(), 2u);
    ASSERT_EQ(ins.size(), 2u);
    EXPECT_EQ(layout(agg, kOut), (std::vector<UInt32>{2, 2}));
    EXPECT_EQ(layout(agg, kIn), (std::vector<UInt32>{1, 2}));
    // The sum over the streams: 2 from the speakers and 2 from the headset.
    EXPECT_EQ(HAL::channels(agg, kOut), 4);
    // The headset's microphone keeps its terminal type inside the aggregate, which tells it apart
    // from the tap's stream.
    EXPECT_EQ(world->valueAs<UInt32>(ins[0], at(fourcc("term"))), fourcc("micr"));
    EXPECT_EQ(world->valueAs<AudioStreamBasicDescription>(outs[1], at(fourcc("sfmt"))), floatFormat(48000, 2))
        << "the headset's stream runs at the aggregate's rate";
    EXPECT_EQ(world->valueAs<AudioStreamBasicDescription>(ins[1], at(fourcc("sfmt"))),
              world->valueAs<AudioStreamBasicDescription>(tap, at(kAudioTapPropertyFormat)));

    // The composition is the description itself, keys in the order they were given.
    CFRef composition = world->valueAs<CFRef>(agg, at(kAudioAggregateDevicePropertyComposition)).value();
    EXPECT_TRUE(composition == d);
    auto dict = static_cast<CFDictionaryRef>(composition.get());
    // CFDictionaryGetKeysAndValues fills as many pointers as the dictionary has entries, so the
    // vector is sized from the count first. The values aren't needed and are passed as null.
    std::vector<const void*> keys(std::size_t(CFDictionaryGetCount(dict)));
    CFDictionaryGetKeysAndValues(dict, keys.data(), nullptr);
    std::vector<std::string> names;
    for (const void* k : keys)
        names.push_back(cfStringText(k).value_or("?"));
    EXPECT_EQ(names, (std::vector<std::string>{"name", "uid", "private", "stacked", "master", "subdevices",
                                               "taps", "tapautostart"}));

    // A device among the others, but never a default.
    auto devices = HAL::objects(kAudioObjectSystemObject, fourcc("dev#"));
    EXPECT_NE(std::find(devices.begin(), devices.end(), agg), devices.end());
    // Making the aggregate the default output is refused even though it stands in the device list.
    auto dOut = at(fourcc("dOut"));
    EXPECT_EQ(AudioObjectSetPropertyData(kAudioObjectSystemObject, &dOut, 0, nullptr, sizeof agg, &agg),
              kAudioHardwareBadDeviceError);
    EXPECT_EQ(world->aggregates(), (std::vector<AudioObjectID>{agg}));
}

TEST_F(Aggregates, NonInterleavedTapBringsOneStreamPerChannel) {
    AudioStreamBasicDescription split = floatFormat(48000, 2);
    split.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
    // In a non-interleaved format the byte counts cover one channel: 4 bytes for one float, where
    // an interleaved stereo frame has 8.
    split.mBytesPerFrame = split.mBytesPerPacket = 4;
    makeTap(split);
    AudioObjectID agg = make(description("agg", "headset", {"headset"}, {tapUID}));
    auto ins = HAL::objects(agg, fourcc("stm#"), kIn);
    ASSERT_EQ(ins.size(), 3u) << "microphone, then the tap's left and right";
    EXPECT_EQ(layout(agg, kIn), (std::vector<UInt32>{1, 1, 1}));
    // Index 2 is the tap's right channel, after the microphone and the left channel.
    auto f = world->valueAs<AudioStreamBasicDescription>(ins[2], at(fourcc("sfmt"))).value();
    EXPECT_EQ(f.mChannelsPerFrame, 1u);
    // The mask keeps the float and big-endian bits, so this asks for native-order floats and
    // leaves the other flags open.
    EXPECT_EQ(f.mFormatFlags & 3u, kAudioFormatFlagIsFloat);
    EXPECT_EQ(world->valueAs<Float64>(agg, at(fourcc("nsrt"))), 44100.0) << "the headset is the master";
}

TEST_F(Aggregates, MissingMembersStayListedButBringNothing) {
    // The master, one sub-device and the tap don't exist, yet creation succeeds. The uids stay in
    // the full list, while streams, active members and the rate come from the speakers alone.
    AudioObjectID agg = make(description("agg", "gone", {"gone", "speakers"}, {"no-such-tap"}));
    EXPECT_EQ(HAL::strings(agg, kAudioAggregateDevicePropertyFullSubDeviceList),
              (std::vector<std::string>{"gone", "speakers"}));
    EXPECT_EQ(HAL::objects(agg, kAudioAggregateDevicePropertyActiveSubDeviceList),
              (std::vector<AudioObjectID>{speakers}));
    EXPECT_EQ(layout(agg, kOut), (std::vector<UInt32>{2}));
    EXPECT_TRUE(HAL::objects(agg, fourcc("stm#"), kIn).empty());
    EXPECT_EQ(world->valueAs<Float64>(agg, at(fourcc("nsrt"))), 48000.0)
        << "from the first present sub-device";
}

TEST_F(Aggregates, ReportsTheMastersRateEvenWhenItIsNonsense) {
    // The value is forced into the world, past the checks of an ordinary property call. The
    // aggregate then has to pass the 0 on rather than replace it, so code that reads a rate must
    // cope with one.
    ASSERT_TRUE(world->setValue(speakers, at(fourcc("nsrt")), Float64(0)));
    AudioObjectID agg = make(description("agg", "speakers", {"speakers"}, {}));
    EXPECT_EQ(world->valueAs<Float64>(agg, at(fourcc("nsrt"))), 0.0);
}

TEST_F(Aggregates, MalformedDescriptionsAreRefused) {
    // Occupies a uid for the case that tries to use it again. The device count is taken
    // afterwards, so this aggregate is part of the baseline.
    ASSERT_NE(make(description("taken", "speakers", {"speakers"}, {})), 0u);
    const std::size_t before = world->devices().size();
    // Pairs a valid, unused uid with a single bad entry, so the entry under test is the reason for
    // the refusal and not a missing uid.
    auto with = [&](const char* key, CFRef value) {
        return makeCFDictionary({{text("uid"), text("fresh")}, {text(key), value}});
    };
    struct Case {
        const char* name;
        CFRef description;
    } cases[] = {
        {"not a dictionary", makeCFString("uid")},
        {"no uid", makeCFDictionary({{text("name"), text("x")}})},
        {"an empty uid", makeCFDictionary({{text("uid"), text("")}})},
        {"a uid in use", makeCFDictionary({{text("uid"), text("taken")}})},
        {"the uid of a device", makeCFDictionary({{text("uid"), text("speakers")}})},
        {"a name that is a number", with("name", makeCFNumber(std::int64_t(3)))},
        {"private as text", with("private", text("yes"))},
        {"sub-devices not an array", with("subdevices", entry("speakers", false))},
        {"a sub-device without uid", with("subdevices", makeCFArray({makeCFDictionary({})}))},
        {"a sub-device that is text", with("subdevices", makeCFArray({text("speakers")}))},
        {"drift as text",
         with("taps",
              makeCFArray({makeCFDictionary({{text("uid"), text("t")}, {text("drift"), text("no")}})}))},
    };
    // The unchanged device count shows that a refused description leaves no half-made device
    // behind.
    for (const Case& c : cases) {
        AudioObjectID id = 0;
        EXPECT_EQ(AudioHardwareCreateAggregateDevice(static_cast<CFDictionaryRef>(c.description.get()), &id),
                  kAudioHardwareIllegalOperationError)
            << c.name;
        EXPECT_EQ(world->devices().size(), before) << c.name;
    }
    AudioObjectID id = 0;
    EXPECT_EQ(AudioHardwareCreateAggregateDevice(nullptr, &id), kAudioHardwareIllegalOperationError);
    // The description is valid here, which leaves the null result pointer as the reason for the
    // refusal.
    CFRef ok = description("fresh", "speakers", {"speakers"}, {});
    EXPECT_EQ(AudioHardwareCreateAggregateDevice(static_cast<CFDictionaryRef>(ok.get()), nullptr),
              kAudioHardwareIllegalOperationError);
}

TEST_F(Aggregates, DestructionTakesTheDeviceAndItsStreams) {
    makeTap();
    AudioObjectID agg = make(description("agg", "speakers", {"speakers", "headset"}, {tapUID}));
    // Asked without a scope, the list covers both directions: two outputs, the microphone and the
    // tap make 4. The ids are kept because they can't be read from the device once it is gone.
    std::vector<AudioObjectID> streams = HAL::objects(agg, fourcc("stm#"));
    ASSERT_EQ(streams.size(), 4u);
    // A plain device is refused, and the check at the end confirms that the speakers are still
    // there.
    EXPECT_EQ(AudioHardwareDestroyAggregateDevice(speakers), kAudioHardwareBadDeviceError);
    ASSERT_EQ(AudioHardwareDestroyAggregateDevice(agg), kAudioHardwareNoError);
    EXPECT_FALSE(world->exists(agg));
    for (AudioObjectID s : streams)
        EXPECT_FALSE(world->exists(s));
    EXPECT_TRUE(world->aggregates().empty());
    auto devices = HAL::objects(kAudioObjectSystemObject, fourcc("dev#"));
    EXPECT_EQ(std::find(devices.begin(), devices.end(), agg), devices.end());
    // The id is stale after the first call, so a second destruction is an error and not a silent
    // success.
    EXPECT_EQ(AudioHardwareDestroyAggregateDevice(agg), kAudioHardwareBadDeviceError);
    EXPECT_TRUE(world->exists(speakers));
    // The aggregate's streams are objects of their own that mirror the member's, so the speakers
    // keep their one stream.
    EXPECT_EQ(HAL::objects(speakers, fourcc("stm#")).size(), 1u);
}

TEST_F(Aggregates, ASubDeviceThatGoesAwayTakesItsStreams) {
    AudioObjectID agg = make(description("agg", "speakers", {"speakers", "headset"}, {}));
    ASSERT_EQ(HAL::channels(agg, kOut), 4);
    // Taking the headset out costs the aggregate 2 of its 4 output channels and its only input.
    // The full list keeps both uids, since it holds what was asked for and not what is present.
    ASSERT_TRUE(world->removeDevice(headset));
    EXPECT_EQ(layout(agg, kOut), (std::vector<UInt32>{2}));
    EXPECT_TRUE(HAL::objects(agg, fourcc("stm#"), kIn).empty()) << "the microphone went with it";
    EXPECT_EQ(HAL::objects(agg, kAudioAggregateDevicePropertyActiveSubDeviceList),
              (std::vector<AudioObjectID>{speakers}));
    EXPECT_EQ(HAL::strings(agg, kAudioAggregateDevicePropertyFullSubDeviceList).size(), 2u);
}

TEST_F(Aggregates, FaultsOnDemand) {
    CFRef d = description("agg", "speakers", {"speakers"}, {});
    AudioObjectID id = 0;
    // No object is named in this match, because the aggregate has no id yet. The fault is spent on
    // one call, so the make() below succeeds with the same description.
    world->failNext(FaultMatch{Call::createAggregateDevice}, kAudioHardwareBadDeviceError);
    EXPECT_EQ(AudioHardwareCreateAggregateDevice(static_cast<CFDictionaryRef>(d.get()), &id),
              kAudioHardwareBadDeviceError);
    EXPECT_TRUE(world->aggregates().empty());
    AudioObjectID agg = make(d);
    // A failed destruction has to leave the device whole, so that the caller can try again with
    // the same id.
    world->failNext(FaultMatch{Call::destroyAggregateDevice, agg}, kAudioHardwareUnspecifiedError);
    EXPECT_EQ(AudioHardwareDestroyAggregateDevice(agg), kAudioHardwareUnspecifiedError);
    EXPECT_TRUE(world->exists(agg));
    EXPECT_EQ(AudioHardwareDestroyAggregateDevice(agg), kAudioHardwareNoError);
}

// ---- Streams published late ----

class LateStreams : public support::VirtualTimeTest {
  protected:
    void SetUp() override {
        world->addDevice(support::headsetWithMicrophone("headset"));
        music = world->addProcess(support::player(100, support::tone(440, -6)));
        CATapDescription t({music});
        ASSERT_EQ(AudioHardwareCreateProcessTap(&t, &tap), kAudioHardwareNoError);
        tapUID = t.UUID;
    }
    // One headset and one tap, so a fully published aggregate has 1 output stream and 2 input
    // streams. The uid is fixed, which means it can be called once per test.
    AudioObjectID make() {
        CFRef d = description("agg", "headset", {"headset"}, {tapUID});
        AudioObjectID id = 0;
        EXPECT_EQ(AudioHardwareCreateAggregateDevice(static_cast<CFDictionaryRef>(d.get()), &id),
                  kAudioHardwareNoError);
        return id;
    }
    std::size_t streams(AudioObjectID agg, AudioObjectPropertyScope scope) {
        return HAL::objects(agg, fourcc("stm#"), scope).size();
    }

    InstalledWorld world{support::emptyWorld()};
    AudioObjectID music = 0, tap = 0;
    std::string tapUID;
};

TEST_F(LateStreams, OutputsThenInputsAppearOnTheClock) {
    AggregateBehaviour late;
    late.outputStreamDelay = 0.1;
    late.inputStreamDelay = 0.3;
    // Set before make(), because an aggregate takes its behaviour when it is created.
    world->setAggregateBehaviour(late);
    AudioObjectID agg = make();
    EXPECT_EQ(streams(agg, kOut), 0u);
    EXPECT_EQ(HAL::channels(agg, kOut), 0);
    EXPECT_EQ(HAL::strings(agg, kAudioAggregateDevicePropertyFullSubDeviceList).size(), 1u)
        << "the lists are there at once";

    int heard = 0;
    // The block is delivered through the main dispatcher, so the counter moves when the queue is
    // pumped and not at the moment the streams appear.
    auto block = makeListenerBlock([&](UInt32, const AudioObjectPropertyAddress*) { ++heard; });
    auto outs = at(fourcc("stm#"), kOut);
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(agg, &outs, &platform::dispatcher().main(), block),
              kAudioHardwareNoError);

    // A blocking wait of the engine moves the clock: the streams are there when it wakes.
    platform::dispatcher().sleepFor(0.099);
    EXPECT_EQ(streams(agg, kOut), 0u);
    platform::dispatcher().sleepFor(0.002);
    EXPECT_EQ(streams(agg, kOut), 1u);
    EXPECT_EQ(HAL::channels(agg, kOut), 2);
    EXPECT_EQ(streams(agg, kIn), 0u);
    pump();
    EXPECT_EQ(heard, 1) << "listeners hear the publication";

    // Brings the clock to 0.301 s, just past the input delay of 0.3 s.
    advance(0.2);
    EXPECT_EQ(streams(agg, kIn), 2u) << "microphone and tap";
}

TEST_F(LateStreams, NeverMeansNever) {
    AggregateBehaviour never;
    never.outputStreamDelay = AggregateBehaviour::never;
    never.inputStreamDelay = AggregateBehaviour::never;
    world->setAggregateBehaviour(never);
    AudioObjectID agg = make();
    // An hour of virtual time costs no real waiting.
    advance(3600);
    EXPECT_EQ(streams(agg, kOut), 0u);
    EXPECT_EQ(streams(agg, kIn), 0u);

    world->setAggregateBehaviour({});
    // Written out instead of calling make(), because "agg" still exists and a uid in use is
    // refused.
    CFRef d = description("agg2", "headset", {"headset"}, {tapUID});
    AudioObjectID second = 0;
    ASSERT_EQ(AudioHardwareCreateAggregateDevice(static_cast<CFDictionaryRef>(d.get()), &second),
              kAudioHardwareNoError);
    EXPECT_EQ(streams(second, kOut), 1u) << "the behaviour applies to aggregates created after it";
}

TEST_F(LateStreams, TapStreamsCanReportAnotherFormat) {
    // Only the tap's stream is given this format. The headset's microphone comes first in the
    // input list, so the tap is at index 1.
    AggregateBehaviour odd;
    AudioStreamBasicDescription sixteen = floatFormat(48000, 2);
    sixteen.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    sixteen.mBitsPerChannel = 16;
    odd.tapStreamFormat = sixteen;
    world->setAggregateBehaviour(odd);
    AudioObjectID agg = make();
    auto ins = HAL::objects(agg, fourcc("stm#"), kIn);
    ASSERT_EQ(ins.size(), 2u);
    EXPECT_EQ(world->valueAs<AudioStreamBasicDescription>(ins[1], at(fourcc("sfmt"))), sixteen);
    EXPECT_EQ(world->valueAs<AudioStreamBasicDescription>(ins[0], at(fourcc("sfmt"))), floatFormat(48000, 1))
        << "the microphone's stays as it is";
}
