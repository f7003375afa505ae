// The catalog's related-devices reader against a simulated world: a USB interface published as an
// output-only and an input-only device pairs, and a failed read pairs nothing.
#include "audio/device_relations.h"
#include "platform/sim/sim_world.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class DeviceRelationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_shared<World>();
        DeviceSpec out;
        out.uid = "USB-Out";
        out.name = "USB Audio";
        out.transport = fourcc("usb ");
        out.output.streams = {StreamSpec{}};
        // Names a device that is added only afterwards. The relation is given by UID, since the id
        // of the input half is not known yet.
        out.relatedUIDs = {"USB-In"};
        DeviceSpec in;
        in.uid = "USB-In";
        in.name = "USB Audio";
        in.transport = fourcc("usb ");
        StreamSpec mono;
        mono.channels = 1;
        in.input.streams = {mono};
        in.relatedUIDs = {"USB-Out"};
        outID = world->addDevice(out);
        inID = world->addDevice(in);
        World::install(world);
    }
    // Takes the world out again so that a later test does not run against these devices.
    void TearDown() override { World::install(nullptr); }

    // The two halves as the catalog sees them, with channel counts written by hand. Valid only
    // after SetUp has assigned the ids.
    std::vector<AudioDevice> devices() const {
        AudioDevice out{outID, "USB-Out", "USB Audio", 0, 2, fourcc("usb "), std::nullopt};
        AudioDevice in{inID, "USB-In", "USB Audio", 1, 0, fourcc("usb "), std::nullopt};
        return {out, in};
    }

    std::shared_ptr<World> world;
    AudioObjectID outID = 0, inID = 0;
};

} // namespace

TEST_F(DeviceRelationsTest, ReadsRelatedDevicesAndPairsThem) {
    auto related = relatedDeviceIDs(devices()[0]);
    // Tests membership only, so the list may hold further ids.
    EXPECT_NE(std::find(related.begin(), related.end(), inID), related.end());

    DeviceListPreferences catalog;
    updateDevicePairs(catalog, devices());
    // The map leads from output UID to input UID, with no entry for the reverse direction.
    EXPECT_EQ(catalog.relatedInputs, (std::map<std::string, std::string>{{"USB-Out", "USB-In"}}));
}

TEST_F(DeviceRelationsTest, FailedReadPairsNothing) {
    world->failNext({Call::getPropertyData, outID, fourcc("akin")}, kAudioHardwareBadObjectError);
    EXPECT_TRUE(relatedDeviceIDs(devices()[0]).empty());

    // The read above used up the first injected failure, so it is set again for the read inside
    // updateDevicePairs.
    world->failNext({Call::getPropertyData, outID, fourcc("akin")}, kAudioHardwareBadObjectError);
    DeviceListPreferences catalog;
    updateDevicePairs(catalog, devices());
    // After a failed read the map stays unset, which differs from an empty map.
    EXPECT_FALSE(catalog.relatedInputs.has_value());
}
