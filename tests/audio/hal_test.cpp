// The HAL helpers against small scenario fixtures: generic reads, volume elements and controls, reading
// and writing volumes, and the status check.
#include "audio/fixed_property_read.h"
#include "audio/hal.h"
#include "platform/core_foundation.h"
#include "platform/sim/sim_world.h"
#include "support/installed_world.h"
#include "support/property_address.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

using namespace platform;
using namespace support::address;

namespace {

// Selector of the per-element volume scalar. Element 0 addresses the device as a whole, elements 1
// and up its single channels.
constexpr UInt32 kVolm = fourcc("volm");
// Selector of the virtual main volume. In the tables below it serves output only, and only for a
// device on which no volume element qualifies.
constexpr UInt32 kVmvc = fourcc("vmvc");

// GoogleTest builds a new fixture object for each test, so faults, changed properties and written
// volumes from one test do not reach the next.
class HALTest : public ::testing::Test {
  protected:
    // An unknown uid gives id 0, which is reported with the uid as a non-fatal failure; the
    // calling test then goes on with id 0, so read that first failure before the later ones.
    AudioObjectID device(const char* uid) const {
        AudioObjectID id = world->deviceWithUID(uid);
        EXPECT_NE(id, 0u) << uid;
        return id;
    }
    // Reads the value straight from the simulated world instead of through HAL, so a mistake in
    // HAL's own reading cannot hide a wrong write.
    std::optional<Float32> stored(const char* uid, UInt32 selector, AudioObjectPropertyElement element,
                                  bool input = false) const {
        return world->valueAs<Float32>(device(uid), at(selector, input ? kIn : kOut, element));
    }
    // Counts attempted writes from the call log, including those that were made to fail. A test
    // must call recordCalls(true) before the writes it wants counted.
    std::size_t writes() const {
        std::size_t n = 0;
        for (const CallRecord& c : world->calls())
            n += c.call == Call::setPropertyData;
        return n;
    }

    support::InstalledWorld world = support::InstalledWorld::fixture("hal_volumes.json");
};

} // namespace

// ---- Generic reads ----

TEST_F(HALTest, ObjectsListsIdsInOrder) {
    // Vector equality compares order as well as content, so a sorted or reversed result would fail
    // here.
    EXPECT_EQ(HAL::objects(kAudioObjectSystemObject, fourcc("dev#"), kGlob), world->devices());
    AudioObjectID gap = device("gap");
    EXPECT_EQ(HAL::objects(gap, fourcc("stm#"), kOut), world->streams(gap, false));
    EXPECT_TRUE(HAL::objects(gap, fourcc("stm#"), kIn).empty());
    EXPECT_TRUE(HAL::objects(gap, fourcc("nope"), kGlob).empty()) << "an object without the property";
    EXPECT_TRUE(HAL::objects(999, fourcc("dev#"), kGlob).empty());
}

TEST_F(HALTest, ObjectsIsEmptyWhenEitherQueryFails) {
    // One pass breaks the size query, the other the data read that follows it. The fault is used
    // up by a single call, so the second objects() call in each pass must succeed again.
    for (Call call : {Call::getPropertyDataSize, Call::getPropertyData}) {
        world->failNext({call, kAudioObjectSystemObject, fourcc("dev#")}, kAudioHardwareNotReadyError);
        EXPECT_TRUE(HAL::objects(kAudioObjectSystemObject, fourcc("dev#"), kGlob).empty());
        EXPECT_FALSE(HAL::objects(kAudioObjectSystemObject, fourcc("dev#"), kGlob).empty());
    }
}

TEST_F(HALTest, ObjectsCountsTheBytesActuallyRead) {
    // Ten bytes: two whole ids and half of a third.
    world->setProperty(kAudioObjectSystemObject, at(fourcc("test")), RawBytes{{1, 0, 0, 0, 2, 0, 0, 0, 3, 0}},
                       false);
    // The bytes are little-endian 32-bit ids: 1,0,0,0 is 1 and 2,0,0,0 is 2. 10 / 4 leaves two
    // whole ids, and the trailing 3,0 must not become a third.
    EXPECT_EQ(HAL::objects(kAudioObjectSystemObject, fourcc("test"), kGlob),
              (std::vector<AudioObjectID>{1, 2}));
}

TEST_F(HALTest, ObjectsKeepsOnlyTheWholeIdsOfAShortRead) {
    const std::vector<AudioObjectID> all = world->devices();
    // Three ids take 12 bytes, so the 10-byte case really cuts the read short and the prefix of
    // two ids taken below stays inside the list.
    ASSERT_GE(all.size(), 3u);
    struct Case {
        UInt32 bytes;
        std::size_t ids;
    };
    // Whole ids are bytes / 4 rounded down: 10 gives 2, 4 gives 1, 3 and 0 give none. The size
    // query still reports the full list, so the count has to come from what the read returned.
    for (const Case& c : {Case{10, 2}, Case{4, 1}, Case{3, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.bytes);
        world->shortenNextRead({Call::getPropertyData, kAudioObjectSystemObject, fourcc("dev#")}, c.bytes);
        EXPECT_EQ(HAL::objects(kAudioObjectSystemObject, fourcc("dev#"), kGlob),
                  std::vector<AudioObjectID>(all.begin(), all.begin() + std::ptrdiff_t(c.ids)));
    }
    EXPECT_EQ(HAL::objects(kAudioObjectSystemObject, fourcc("dev#"), kGlob), all) << "only the next read";
}

TEST_F(HALTest, ReadFixedNeedsTheWholeValue) {
    AudioObjectID gap = device("gap");
    AudioObjectID stream = world->streams(gap, false)[0];
    // The complete reads must work first; otherwise the empty results below could come from a
    // missing property instead of the short read.
    ASSERT_EQ(HAL::readFixed<Float64>(gap, fourcc("nsrt")), 48000.0);
    ASSERT_TRUE(HAL::readFixed<AudioStreamBasicDescription>(stream, fourcc("sfmt")));
    // Nothing read, half a value and one byte too few: a partly filled Float64 must be dropped,
    // not returned with leftover bytes in it.
    for (UInt32 bytes : {0u, 4u, 7u}) {
        world->shortenNextRead({Call::getPropertyData, gap, fourcc("nsrt")}, bytes);
        EXPECT_FALSE(HAL::readFixed<Float64>(gap, fourcc("nsrt"))) << bytes << " of 8 bytes";
    }
    world->shortenNextRead({Call::getPropertyData, stream, fourcc("sfmt")}, 39);
    EXPECT_FALSE(HAL::readFixed<AudioStreamBasicDescription>(stream, fourcc("sfmt"))) << "39 of 40 bytes";
    // The 32-bit read follows the same rule: 2 of 4 bytes is no value.
    world->shortenNextRead({Call::getPropertyData, gap, fourcc("tran")}, 2);
    EXPECT_FALSE(HAL::read32<UInt32>(gap, fourcc("tran")));
}

TEST_F(HALTest, StringReadsTextAndReleasesTheReference) {
    AudioObjectID gap = device("gap");
    // Holding a reference of its own keeps the string alive, so its retain count can be compared
    // before and after the read.
    CFRef held = *world->valueAs<CFRef>(gap, at(fourcc("uid ")));
    // Taken after `held` exists, so that reference is part of the baseline. If HAL::string kept
    // the reference it receives from the property read, the later count would be higher.
    CFIndex before = CFGetRetainCount(held.get());
    EXPECT_EQ(HAL::string(gap, fourcc("uid ")), "gap");
    EXPECT_EQ(HAL::string(gap, fourcc("lnam")), "Three channels, the middle one fixed");
    EXPECT_EQ(CFGetRetainCount(held.get()), before) << "the caller's reference was released";
}

TEST_F(HALTest, StringIsEmptyWithoutAString) {
    AudioObjectID gap = device("gap");
    struct Case {
        const char* name;
        PropertyValue value;
    };
    // Three ways to be no string: a reference that is null, a reference to another Core Foundation
    // type, and a plain integer where a reference is expected. The type has to be checked before
    // the text is taken.
    const Case cases[] = {
        {"null reference", CFRef()}, {"a number", makeCFNumber(1.0)}, {"not a reference", UInt32(5)}};
    for (const Case& c : cases) {
        world->setProperty(gap, at(fourcc("uid ")), c.value, false);
        EXPECT_EQ(HAL::string(gap, fourcc("uid ")), "") << c.name;
    }
    // A missing property and a failed read end in the same empty string as a wrong type, so a
    // caller cannot tell these cases apart.
    EXPECT_EQ(HAL::string(gap, fourcc("none")), "");
    world->failNext(gap, fourcc("lnam"), kAudioHardwareBadObjectError);
    EXPECT_EQ(HAL::string(gap, fourcc("lnam")), "");
}

TEST_F(HALTest, StringsNeedsAnArrayOfStrings) {
    AudioObjectID gap = device("gap");
    struct Case {
        const char* name;
        PropertyValue value;
        std::vector<std::string> expected;
    };
    // One element of another type rejects the whole array: {"a", 2} gives an empty list, not
    // {"a"}. An empty array gives the same result as null or a value that is no array.
    const Case cases[] = {
        {"strings", makeCFStringArray({"a", "b", "c"}), {"a", "b", "c"}},
        {"empty array", makeCFStringArray({}), {}},
        {"not every element a string", makeCFArray({makeCFString("a"), makeCFNumber(std::int64_t(2))}), {}},
        {"a string, not an array", makeCFString("a"), {}},
        {"null", CFRef(), {}},
    };
    for (const Case& c : cases) {
        world->setProperty(gap, at(fourcc("grup")), c.value, false);
        EXPECT_EQ(HAL::strings(gap, fourcc("grup")), c.expected) << c.name;
    }
    world->failNext(gap, fourcc("grup"), kAudioHardwareBadObjectError);
    EXPECT_TRUE(HAL::strings(gap, fourcc("grup")).empty());
}

// The result is a channel count, not a buffer count. Zero stands for no streams in the scope, an
// unknown object and a failed read alike.
TEST_F(HALTest, ChannelsSumsTheBuffersOfAScope) {
    EXPECT_EQ(HAL::channels(device("gap"), kOut), 3);
    EXPECT_EQ(HAL::channels(device("stereo-channels"), kIn), 1);
    EXPECT_EQ(HAL::channels(device("no-streams"), kOut), 0) << "a device without streams in that scope";
    EXPECT_EQ(HAL::channels(999, kOut), 0);
    world->failNext({Call::getPropertyData, device("gap"), fourcc("slay")}, kAudioHardwareNotReadyError);
    EXPECT_EQ(HAL::channels(device("gap"), kOut), 0);
}

TEST_F(HALTest, ChannelsNeverReadsPastTheBytesItGot) {
    AudioObjectID gap = device("gap");
    // A list that claims three buffers but holds one of 2 channels (24 bytes): only that one counts.
    AudioBuffer buffer{2, 0, nullptr};
    // On a 64-bit platform the list header takes 8 bytes, padding included, and one AudioBuffer
    // 16, which makes the 24 bytes. Three buffers would need 8 + 3 * 16 = 56.
    std::vector<std::uint8_t> bytes(sizeof(AudioBufferList));
    UInt32 claimed = 3;
    // The buffer count is the first field of AudioBufferList, so writing at offset 0 sets it to 3
    // without adding the buffers it promises.
    std::memcpy(bytes.data(), &claimed, sizeof(claimed));
    // offsetof skips the padding between the count and the buffer array; copying to offset 4 would
    // put the channel count in the wrong place.
    std::memcpy(bytes.data() + offsetof(AudioBufferList, mBuffers), &buffer, sizeof(buffer));
    world->setProperty(gap, at(fourcc("slay"), kOut), RawBytes{bytes}, false);
    EXPECT_EQ(HAL::channels(gap, kOut), 2);

    // Under 24 bytes is no configuration at all.
    bytes.resize(sizeof(AudioBufferList) - 1);
    world->setProperty(gap, at(fourcc("slay"), kOut), RawBytes{bytes}, false);
    EXPECT_EQ(HAL::channels(gap, kOut), 0);
}

TEST_F(HALTest, SettableMeansPresentQueryableAndYes) {
    AudioObjectID main = device("main-element");
    auto volume = at(kVolm, kOut, 0);
    EXPECT_TRUE(HAL::isSettable(main, volume));
    EXPECT_FALSE(HAL::isSettable(main, at(kVolm, kIn, 0))) << "no such property";
    EXPECT_FALSE(HAL::isSettable(device("read-only"), volume)) << "says no";
    // Each fault hits one query of one call: first the settable query, then the has-property
    // query. The plain call at the end gives true again, which shows that the false results came
    // from the faults and not from a changed device.
    world->failNext({Call::isPropertySettable, main, kVolm}, kAudioHardwareUnspecifiedError);
    EXPECT_FALSE(HAL::isSettable(main, volume)) << "the settable query failed";
    world->failNext({Call::hasProperty, main, kVolm}, kAudioHardwareUnspecifiedError);
    EXPECT_FALSE(HAL::isSettable(main, volume)) << "the has-property query said no";
    EXPECT_TRUE(HAL::isSettable(main, volume));
}

// ---- Volume elements and controls ----

TEST_F(HALTest, VolumeElementsAndControlOfEachKindOfDevice) {
    // `elements` lists the settable volume scalars, while `control` is what reading and writing go
    // through. They part for virtual-main output, which has no elements but a control on element 0
    // of the other selector. A control with an empty element list means there is no volume
    // control.
    struct Case {
        const char* uid;
        bool input;
        std::vector<AudioObjectPropertyElement> elements;
        HAL::VolumeControl control;
    };
    // Settable elements alone count. On stereo-channels output the main element is fixed, so the
    // control falls to channels 1 and 2; on gap the middle channel is fixed, which leaves 1 and 3.
    const Case cases[] = {
        // The main element wins even though the channel elements are settable too.
        {"main-element", false, {0}, {kVolm, {0}}},
        {"stereo-channels", false, {1, 2}, {kVolm, {1, 2}}},
        {"stereo-channels", true, {1}, {kVolm, {1}}},
        {"gap", false, {1, 3}, {kVolm, {1, 3}}},
        {"virtual-main", false, {}, {kVmvc, {0}}},
        // Input never uses the virtual main volume.
        {"virtual-main", true, {}, {kVolm, {}}},
        {"read-only", false, {}, {kVolm, {}}},
        // Channel scalars without streams: no channels, so no elements.
        {"no-streams", false, {}, {kVolm, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + (c.input ? " input" : " output"));
        EXPECT_EQ(HAL::volumeElements(device(c.uid), c.input), c.elements);
        EXPECT_EQ(HAL::volumeControl(device(c.uid), c.input), c.control);
    }
}

// ---- Reading ----

TEST_F(HALTest, VolumeIsTheMeanOverTheElements) {
    // An absent `volume` means there is no usable reading, which differs from a volume of 0.
    struct Case {
        const char* uid;
        bool input;
        std::optional<Float32> volume;
    };
    // The read-only row is absent because a volume is read only through a settable control. The
    // virtual-main output row shows a reading through the virtual main volume.
    const Case cases[] = {
        {"main-element", false, 0.4f},
        {"stereo-channels", false, 0.75f}, // (0.5 + 1.0) / 2, exact in binary floating point
        {"stereo-channels", true, 0.25f},
        {"gap", false, 0.3f}, // elements 1 and 3: (0.2 + 0.4) / 2
        {"virtual-main", false, 0.3f},
        {"virtual-main", true, std::nullopt},
        {"out-of-range", false, std::nullopt}, // 1.2 on the right channel
        {"read-only", false, std::nullopt},
        {"no-streams", false, std::nullopt},
        // Summed and divided in 32-bit floating point; a 64-bit sum gives 0.33599942922592163f.
        {"three-channel-mean", false, 0.33599939942359924f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uid) + (c.input ? " input" : " output"));
        auto v = HAL::volume(device(c.uid), c.input);
        // This has to be an ASSERT: going on after a mismatch could dereference an empty optional
        // below.
        ASSERT_EQ(v.has_value(), c.volume.has_value());
        if (v) {
            EXPECT_EQ(*v, *c.volume);
        }
    }
}

TEST_F(HALTest, UnreadableOrInvalidChannelMakesTheVolumeAbsent) {
    AudioObjectID stereo = device("stereo-channels");
    // failAlways lasts until clearFaults, unlike failNext. The address names output element 2, so
    // channel 1 stays readable, and the result must still be absent instead of the mean of the
    // channels that remain.
    world->failAlways({Call::getPropertyData, stereo, kVolm, kOut, 2}, kAudioHardwareUnspecifiedError);
    EXPECT_EQ(HAL::volume(stereo, false), std::nullopt);
    world->clearFaults();
    // Below the range, not a number and infinite: one such channel spoils the whole volume,
    // although channel 2 still holds a valid 1.0.
    for (Float32 bad :
         {-0.1f, std::numeric_limits<Float32>::quiet_NaN(), std::numeric_limits<Float32>::infinity()}) {
        world->setValue(stereo, at(kVolm, kOut, 1), bad);
        EXPECT_EQ(HAL::volume(stereo, false), std::nullopt) << bad;
    }
    // With a valid value back in channel 1 the mean returns, (0.5 + 1.0) / 2 = 0.75, so an earlier
    // bad value leaves no lasting effect.
    world->setValue(stereo, at(kVolm, kOut, 1), 0.5f);
    EXPECT_EQ(HAL::volume(stereo, false), 0.75f);
}

// ---- Writing ----

TEST_F(HALTest, SetVolumeWritesEveryElementOfTheControl) {
    HAL::setVolume(device("main-element"), 0.6f, false);
    EXPECT_EQ(stored("main-element", kVolm, 0), 0.6f);
    EXPECT_EQ(stored("main-element", kVolm, 1), 0.9f) << "only the main element is written";
    EXPECT_EQ(stored("main-element", kVolm, 2), 0.9f);

    HAL::setVolume(device("stereo-channels"), 0.3f, false);
    EXPECT_EQ(stored("stereo-channels", kVolm, 1), 0.3f);
    EXPECT_EQ(stored("stereo-channels", kVolm, 2), 0.3f);
    EXPECT_EQ(stored("stereo-channels", kVolm, 0), 0.1f) << "the fixed main element is left alone";

    // Elements 1 and 3 take the new value, while the fixed middle channel keeps its 0.7.
    HAL::setVolume(device("gap"), 0.9f, false);
    EXPECT_EQ(stored("gap", kVolm, 1), 0.9f);
    EXPECT_EQ(stored("gap", kVolm, 2), 0.7f);
    EXPECT_EQ(stored("gap", kVolm, 3), 0.9f);

    HAL::setVolume(device("virtual-main"), 0.8f, false);
    EXPECT_EQ(stored("virtual-main", kVmvc, 0), 0.8f);
    EXPECT_EQ(HAL::volume(device("virtual-main"), false), 0.8f);
}

TEST_F(HALTest, SetVolumeClampsToTheUnitRange) {
    struct Case {
        Float32 value, written;
    };
    // 1.7 is written as 1 and -0.2 as 0, while the two ends of the range pass unchanged.
    for (Case c : {Case{1.7f, 1.0f}, Case{-0.2f, 0.0f}, Case{1.0f, 1.0f}, Case{0.0f, 0.0f}}) {
        HAL::setVolume(device("stereo-channels"), c.value, false);
        EXPECT_EQ(stored("stereo-channels", kVolm, 1), c.written) << c.value;
        EXPECT_EQ(stored("stereo-channels", kVolm, 2), c.written) << c.value;
    }
}

TEST_F(HALTest, SetVolumeWithoutControlThrowsTheUnsupportedMessage) {
    world->recordCalls(true);
    // Deduction turns both literals into const char*, so the two pairs have the same type and fit
    // one initializer list although the strings differ in length.
    for (auto [uid, input] : {std::pair{"virtual-main", true}, std::pair{"read-only", false}}) {
        // Caught by hand because the message and the retry flag are both examined; ADD_FAILURE
        // records a missing exception and lets the loop go on to the next device.
        try {
            HAL::setVolume(device(uid), 0.5f, input);
            ADD_FAILURE() << uid << " did not throw";
        } catch (const AudioFailure& failure) {
            EXPECT_EQ(failure.message, "此设备不支持系统音量调节，请使用设备自身的控制。");
            EXPECT_FALSE(failure.allowsAutomaticRetry);
        }
    }
    EXPECT_EQ(writes(), 0u);
}

TEST_F(HALTest, SetVolumeStopsAtTheFirstFailedWrite) {
    world->recordCalls(true);
    AudioObjectID three = device("three-channels");
    // The fault names element 2, the middle one of three, so the test sees a write before the
    // failure, the failing write and the one that must not follow.
    world->failNext({Call::setPropertyData, three, kVolm, kOut, 2}, -50);
    try {
        HAL::setVolume(three, 0.8f, false);
        FAIL() << "did not throw";
    } catch (const AudioFailure& failure) {
        EXPECT_EQ(failure, AudioFailure("设置音频属性失败（Core Audio -50）", false));
    }
    // There is no rollback: after the failure the channels hold 0.8, 0.2 and 0.2.
    EXPECT_EQ(stored("three-channels", kVolm, 1), 0.8f) << "the element before keeps the new value";
    EXPECT_EQ(stored("three-channels", kVolm, 2), 0.2f);
    EXPECT_EQ(stored("three-channels", kVolm, 3), 0.2f);
    // The refused write to element 2 is in the log too, hence 2 and not 1.
    EXPECT_EQ(writes(), 2u) << "the element after is not written";
}

TEST_F(HALTest, SetVolumeWithANonFiniteValueWritesNothing) {
    world->recordCalls(true);
    // Infinity is refused and not limited to 1 as 1.7 is, so the finite check has to come before
    // the clamping.
    for (Float32 bad : {std::numeric_limits<Float32>::quiet_NaN(), std::numeric_limits<Float32>::infinity(),
                        -std::numeric_limits<Float32>::infinity()}) {
        try {
            HAL::setVolume(device("stereo-channels"), bad, false);
            ADD_FAILURE() << bad << " did not throw";
        } catch (const AudioFailure& failure) {
            EXPECT_EQ(failure.message, "音量数值无效，未更改设备音量。");
            EXPECT_FALSE(failure.allowsAutomaticRetry);
        }
    }
    EXPECT_EQ(writes(), 0u);
    EXPECT_EQ(stored("stereo-channels", kVolm, 1), 0.5f);
    EXPECT_EQ(stored("stereo-channels", kVolm, 2), 1.0f);
}

// ---- Status check ----

TEST(HALCheck, ZeroPasses) {
    EXPECT_NO_THROW(HAL::check(0, "设置音频属性", true));
}

TEST(HALCheck, MessageAndRetryTable) {
    // `retryFlag` is what the caller passes and `retryable` what the exception must report. A null
    // `message` leaves the text unchecked for that row.
    struct Case {
        OSStatus status;
        bool retryFlag;
        bool retryable;
        const char* message;
    };
    // A failure is retryable only if the caller allows it and the status is one of the passing
    // device states: not ready with the flag is retryable, not ready without it is not, and -50 is
    // not even with the flag.
    const Case cases[] = {
        {-50, false, false, "设置音频属性失败（Core Audio -50）"},
        {-50, true, false, "设置音频属性失败（Core Audio -50）"},
        {kAudioHardwareNotReadyError, true, true, "设置音频属性失败（Core Audio 1852990585）"},
        {kAudioHardwareNotReadyError, false, false, "设置音频属性失败（Core Audio 1852990585）"},
        {kAudioHardwareBadDeviceError, true, true, nullptr},
        {kAudioHardwareBadObjectError, true, true, nullptr},
        {kAudioHardwareBadStreamError, true, true, nullptr},
        {kAudioHardwareNotRunningError, true, true, nullptr},
        {kAudioHardwareBadDeviceError, false, false, nullptr},
        {kAudioHardwareUnspecifiedError, true, false, nullptr},
        {kAudioHardwareIllegalOperationError, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.retryFlag ? " with retry" : " without retry"));
        try {
            HAL::check(c.status, "设置音频属性", c.retryFlag);
            ADD_FAILURE() << "did not throw";
        } catch (const AudioFailure& failure) {
            EXPECT_EQ(failure.allowsAutomaticRetry, c.retryable);
            if (c.message) {
                EXPECT_EQ(failure.message, c.message);
            }
            // The description, what() and the message field must all carry the same text.
            EXPECT_EQ(failure.localizedDescription(), failure.message);
            EXPECT_STREQ(failure.what(), failure.message.c_str());
        }
    }
}

TEST(HALCheck, OperationNameLeadsTheMessage) {
    try {
        HAL::check(kAudioHardwareBadObjectError, "创建应用音频通道", true);
        FAIL();
    } catch (const AudioFailure& failure) {
        // The status appears as a signed decimal number, not as its four characters, so the code
        // is cast to int before it is turned into text.
        EXPECT_EQ(failure.message,
                  "创建应用音频通道失败（Core Audio " + std::to_string(int(fourcc("!obj"))) + "）");
    }
}
