// A device whose output volume settles: written volumes read back off by its offset, and after a plug-in it
// comes up at its plug-in volume and ignores its first writes per element; read from a scenario file too.
#include "platform/core_audio.h"
#include "platform/sim/sim_world.h"
#include "support/installed_world.h"
#include "support/property_address.h"
#include "support/sim_audio.h"

#include <gtest/gtest.h>

namespace {

using namespace support::address;

// Builds a world description with one output device. The three settling values are, in order, the
// read-back offset, the volume after a plug-in and the number of writes ignored after it.
platform::Scenario settlingHeadset(platform::VolumeSettling settling) {
    platform::DeviceSpec headset = support::outputDevice("Headset", 2, fourcc("blue"));
    // Each of the two channels has its own volume, addressed as elements 1 and 2. Both start at
    // 0.5, which differs from all values the tests write.
    headset.output.channelVolumes = {platform::VolumeSpec{0.5f, true}, platform::VolumeSpec{0.5f, true}};
    headset.volumeSettling = settling;
    platform::Scenario scenario;
    scenario.devices = {headset};
    return scenario;
}

Float32 readVolume(AudioObjectID device, AudioObjectPropertyElement element) {
    const AudioObjectPropertyAddress address = at("volm", kOut, element);
    // Lies outside the volume range, so a read that fails cannot pass for a real volume.
    Float32 value = -1;
    UInt32 size = sizeof(value);
    EXPECT_EQ(AudioObjectGetPropertyData(device, &address, 0, nullptr, &size, &value), kAudioHardwareNoError);
    return value;
}

// Returns the status instead of checking it, because an ignored write also reports success. Only
// reading the volume back tells whether it took.
OSStatus writeVolume(AudioObjectID device, AudioObjectPropertyElement element, Float32 value) {
    const AudioObjectPropertyAddress address = at("volm", kOut, element);
    return AudioObjectSetPropertyData(device, &address, 0, nullptr, sizeof(value), &value);
}

TEST(SimVolumeSettling, AWrittenVolumeReadsBackOffByTheOffsetAndStaysWithinRange) {
    support::InstalledWorld world(settlingHeadset({-0.01f, std::nullopt, 0}));
    const AudioObjectID headset = world->deviceWithUID("Headset");
    EXPECT_EQ(writeVolume(headset, 1, 0.35f), kAudioHardwareNoError);
    // 0.35 - 0.01 gives 0.34. The subtraction rounds, so the comparison allows a few units in the
    // last place.
    EXPECT_FLOAT_EQ(readVolume(headset, 1), 0.34f);
    EXPECT_EQ(writeVolume(headset, 2, 0.0f), kAudioHardwareNoError);
    // 0 - 0.01 would be negative, so the result is held at 0.
    EXPECT_FLOAT_EQ(readVolume(headset, 2), 0.0f);
}

TEST(SimVolumeSettling, APluggedInDeviceComesUpAtItsVolumeAndIgnoresItsFirstWritePerElement) {
    support::InstalledWorld world(settlingHeadset({0, 1.0f, 1}));
    const AudioObjectID before = world->deviceWithUID("Headset");
    EXPECT_EQ(writeVolume(before, 1, 0.35f), kAudioHardwareNoError);
    EXPECT_FLOAT_EQ(readVolume(before, 1), 0.35f) << "no plug-in yet: the write takes";

    ASSERT_TRUE(world->removeDevice(before));
    // The restored device is addressed by the returned id from here on, since it need not equal
    // the old one.
    const AudioObjectID headset = world->restoreDevice(before, true);
    // The plug-in volume replaces both the 0.35 written to element 1 earlier and the 0.5 element 2
    // was configured with.
    EXPECT_FLOAT_EQ(readVolume(headset, 1), 1.0f);
    EXPECT_FLOAT_EQ(readVolume(headset, 2), 1.0f);
    EXPECT_EQ(writeVolume(headset, 1, 0.35f), kAudioHardwareNoError) << "accepted";
    EXPECT_FLOAT_EQ(readVolume(headset, 1), 1.0f) << "but not taken";
    EXPECT_EQ(writeVolume(headset, 1, 0.35f), kAudioHardwareNoError);
    // The one ignored write for this element is used up, so the same value now takes.
    EXPECT_FLOAT_EQ(readVolume(headset, 1), 0.35f);
    EXPECT_EQ(writeVolume(headset, 2, 0.35f), kAudioHardwareNoError);
    EXPECT_FLOAT_EQ(readVolume(headset, 2), 1.0f) << "each element ignores its own first write";
}

TEST(SimVolumeSettling, AScenarioFileDescribesItAndRefusesAnOutOfRangeVolume) {
    // The text stops right after "volumeSettling":, so each use must append the settling object
    // and then close the device, the list and the scenario.
    const std::string device = R"({"uid": "H", "name": "耳机", "output": {"streams": [{"channels": 2}],
        "volume": 0.5}, "volumeSettling": )";
    platform::Scenario scenario = platform::parseScenario(
        R"({"devices": [)" + device +
            R"({"readBackOffset": -0.01, "plugInVolume": 1.0, "writesIgnoredAfterPlugIn": 1}}]})",
        "s.json");
    ASSERT_TRUE(scenario.devices[0].volumeSettling);
    // Equality is exact, so the offset must have been narrowed to the same float as the literal.
    EXPECT_EQ(*scenario.devices[0].volumeSettling, (platform::VolumeSettling{-0.01f, 1.0f, 1}));
    try {
        // 1.5 lies above the top of the range. The other two members are left out, and the error
        // must still name this one.
        platform::parseScenario(R"({"devices": [)" + device + R"({"plugInVolume": 1.5}}]})", "s.json");
        FAIL() << "an out-of-range plug-in volume was accepted";
    } catch (const platform::ScenarioError& error) {
        EXPECT_NE(std::string(error.what()).find("devices[0].volumeSettling.plugInVolume"), std::string::npos)
            << error.what();
    }
}

} // namespace
