// The world's timing levers for Bluetooth selections: audio devices that come a while after the connection
// or never, a device that connects by itself, and default-device writes that are applied late or never.
#include "platform/bluetooth.h"
#include "platform/core_audio.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"
#include "support/installed_world.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>
#include <string>

using namespace platform;
using support::InstalledWorld;

namespace {

// Three Bluetooth devices differ in when their audio comes: "Late" has it 4 seconds after the
// connection, "Mute" never (null), and "Switched" sets no timing at all. The two plain outputs,
// with "spk" as the default, serve the default-write test.
const char* const kWorld = R"({"devices": [
  {"uid": "spk", "name": "Speakers", "output": {"streams": [{"channels": 2}]}},
  {"uid": "usb", "name": "USB", "output": {"streams": [{"channels": 2}]}}],
 "defaultOutput": "spk",
 "bluetooth": {"devices": [
  {"address": "ac-de-48-00-11-22", "name": "Late", "majorClass": 4, "connect": {"after": 1, "audioAfter": 4},
   "audio": [{"uid": "ac-de-48-00-11-22:output", "name": "Late", "transport": "blue",
              "output": {"streams": [{"channels": 2}]}}]},
  {"address": "ac-de-48-00-11-33", "name": "Mute", "majorClass": 4, "connect": {"after": 1, "audioAfter": null},
   "audio": [{"uid": "ac-de-48-00-11-33:output", "name": "Mute", "transport": "blue",
              "output": {"streams": [{"channels": 2}]}}]},
  {"address": "ac-de-48-00-11-44", "name": "Switched", "majorClass": 4,
   "audio": [{"uid": "ac-de-48-00-11-44:output", "name": "Switched", "transport": "blue",
              "output": {"streams": [{"channels": 2}]}}]}
]}})";

class BluetoothTiming : public support::VirtualTimeTest {
  protected:
    InstalledWorld world{kWorld};

    // Writes through the property call a program would use, because the lag set on the world acts
    // on such writes. The status says whether the write was accepted, not whether the default has
    // moved yet.
    OSStatus writeDefault(AudioObjectID device) {
        const AudioObjectPropertyAddress address{fourcc("dOut"), kAudioObjectPropertyScopeGlobal, 0};
        UInt32 value = device;
        return AudioObjectSetPropertyData(kAudioObjectSystemObject, &address, 0, nullptr, sizeof value,
                                          &value);
    }
};

TEST_F(BluetoothTiming, AudioComesTheChosenTimeAfterTheConnectionOrNever) {
    auto late = BluetoothDevice::withAddress("ac-de-48-00-11-22");
    EXPECT_EQ(late->openConnection(0x4000, false), kIOReturnSuccess);
    EXPECT_TRUE(late->isConnected());
    // The open call has returned and the device counts as connected, yet its audio device does not
    // exist; an unknown UID gives 0.
    EXPECT_EQ(world->deviceWithUID("ac-de-48-00-11-22:output"), 0u);
    // The two steps bracket the limit: at 3.99 seconds the audio is still absent, at 3.99 + 0.01 =
    // 4 it is there.
    advance(3.99);
    EXPECT_EQ(world->deviceWithUID("ac-de-48-00-11-22:output"), 0u);
    advance(0.01);
    EXPECT_NE(world->deviceWithUID("ac-de-48-00-11-22:output"), 0u);

    auto silent = BluetoothDevice::withAddress("ac-de-48-00-11-33");
    EXPECT_EQ(silent->openConnection(0x4000, false), kIOReturnSuccess);
    // With audioAfter null no wait is long enough, and the missing audio does not end the
    // connection.
    advance(60);
    EXPECT_TRUE(silent->isConnected());
    EXPECT_EQ(world->deviceWithUID("ac-de-48-00-11-33:output"), 0u);
}

TEST_F(BluetoothTiming, AudioOfAConnectionThatEndedMeanwhileNeverComes) {
    auto late = BluetoothDevice::withAddress("ac-de-48-00-11-22");
    late->openConnection(0x4000, false);
    // One of the four seconds has passed, so the audio is still pending when the connection ends.
    // The ten seconds below run well past its due time.
    advance(1);
    EXPECT_TRUE(world->bluetooth().disconnect(*world, "ac-de-48-00-11-22"));
    advance(10);
    EXPECT_EQ(world->deviceWithUID("ac-de-48-00-11-22:output"), 0u);
}

TEST_F(BluetoothTiming, ADeviceConnectsByItselfWithoutARequest) {
    // The scenario writes this address in lower case, so the lookup has to ignore case.
    EXPECT_TRUE(world->bluetooth().connectByItself(*world, "AC-DE-48-00-11-44"));
    EXPECT_TRUE(BluetoothDevice::withAddress("ac-de-48-00-11-44")->isConnected());
    // Without an audioAfter the audio device appears together with the connection; no time is
    // advanced here.
    EXPECT_NE(world->deviceWithUID("ac-de-48-00-11-44:output"), 0u);
    // The request log holds what the program asked for, so a connection the device made by itself
    // must not show up in it.
    EXPECT_TRUE(world->bluetooth().connectionRequests().empty());
    EXPECT_FALSE(world->bluetooth().connectByItself(*world, "AC-DE-48-00-11-44")) << "connected already";
    EXPECT_FALSE(world->bluetooth().connectByItself(*world, "00-00-00-00-00-00"));
}

TEST_F(BluetoothTiming, LaggingDefaultWritesAreAcceptedAndAppliedLateOrNever) {
    const AudioObjectID speakers = world->deviceWithUID("spk");
    const AudioObjectID usb = world->deviceWithUID("usb");
    // The lag covers the next two writes and holds each for 1.5 seconds: first the one to usb,
    // then the one to the speakers.
    world->setDefaultWriteLag(false, {2, 1.5});
    EXPECT_EQ(writeDefault(usb), kAudioHardwareNoError);
    EXPECT_EQ(world->defaultDevice(false), speakers);
    advance(1.5);
    EXPECT_EQ(world->defaultDevice(false), usb);
    EXPECT_EQ(writeDefault(speakers), kAudioHardwareNoError);
    // The device vanishes while its write is still waiting; the due time passes during the 2
    // seconds below.
    world->removeDevice(speakers);
    advance(2);
    EXPECT_EQ(world->defaultDevice(false), usb) << "a device gone meanwhile is not applied";
    // Brings the speakers back so that the next writes name an existing device; the default stays
    // on usb.
    world->restoreDevice(speakers);

    // One write is accepted and then dropped; the write after it takes effect at once again.
    world->setDefaultWriteLag(false, {1, std::nullopt});
    EXPECT_EQ(writeDefault(speakers), kAudioHardwareNoError);
    advance(60);
    EXPECT_EQ(world->defaultDevice(false), usb) << "never applied";
    EXPECT_EQ(writeDefault(speakers), kAudioHardwareNoError);
    EXPECT_EQ(world->defaultDevice(false), speakers) << "the lag is used up";
    EXPECT_EQ(writeDefault(99), kAudioHardwareBadDeviceError) << "a bad device is refused as before";
}

TEST(BluetoothTimingScenario, RefusesABadAudioDelay) {
    try {
        parseScenario(R"({"bluetooth": {"devices": [{"connect": {"audioAfter": -1}}]}})", "x.json");
        // Reached when the parser accepts the text. FAIL returns from the test instead of throwing
        // a ScenarioError, so the handler below cannot hide it.
        FAIL() << "accepted";
    } catch (const ScenarioError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "bluetooth.devices[0].connect.audioAfter：应为 0 到 3600 之间的秒数或 null"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
