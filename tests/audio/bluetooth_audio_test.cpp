// BluetoothAudio: the paired audio devices, bookmarks for live devices, resolving bookmarks to live devices,
// and connecting (on a virtual clock: the page timeout is 10.24 s of it).
#include "audio/audio_device.h"
#include "audio/audio_failure.h"
#include "audio/bluetooth_audio.h"
#include "platform/bluetooth.h"
#include "support/installed_world.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using support::InstalledWorld;

namespace {

// ---- paired() ----

TEST(BluetoothPaired, ListsPairedAudioDevicesInOrder) {
    // Only five of the eight entries come back. The keyboard has neither the audio class nor an
    // audio service, one entry has no address, and one is marked as not paired. Services are given
    // both as numbers and as hex strings, and addresses with dashes or colons in either case.
    InstalledWorld world(R"({"bluetooth": {"devices": [
      {"address": "70-a2-b3-10-20-30", "name": "Keyboard", "majorClass": 5, "minorClass": 16, "services": [4388]},
      {"address": "f4:5c:89:aa:01:02", "name": "Speaker", "majorClass": 4, "minorClass": 5, "services": ["0x110B"]},
      {"address": "00-11-22-33-44-55", "name": "Headset", "majorClass": 4, "minorClass": 1, "services": ["0x1108"],
       "connected": true},
      {"address": "00-11-22-33-44-66", "name": "Car", "majorClass": 2, "minorClass": 3, "services": ["0x111E"]},
      {"address": "00-11-22-33-44-77", "majorClass": 4, "minorClass": 10},
      {"name": "No address", "majorClass": 4, "services": ["0x110B"]},
      {"address": "00-11-22-33-44-88", "name": "Not paired", "paired": false, "majorClass": 4},
      {"address": "00-11-22-33-44-99", "name": "Phone", "majorClass": 2, "minorClass": 3, "services": ["0x110B"]}
    ]}})");
    // The two flags are "connected" and "has a microphone profile": Car is not connected but lists
    // 0x111E, so it reads false, true. The minor class is kept only beside major class 4, which is
    // why Phone loses its 3 although 0x110B gets it listed.
    std::vector<PairedAudioDevice> expected = {
        {"F4-5C-89-AA-01-02", "Speaker", false, false, 5},
        {"00-11-22-33-44-55", "Headset", true, true, 1},
        // A microphone profile without the audio class: listed, without minor class.
        {"00-11-22-33-44-66", "Car", false, true, std::nullopt},
        // The audio class alone is enough; a device without name gets the generic one.
        {"00-11-22-33-44-77", "蓝牙音频设备", false, false, 10},
        {"00-11-22-33-44-99", "Phone", false, false, std::nullopt},
    };
    // Comparing whole vectors pins the order too: the list follows the order of the world's
    // entries.
    EXPECT_EQ(BluetoothAudio::paired(), expected);
}

TEST(BluetoothPaired, NothingWhenBluetoothIsUnavailable) {
    InstalledWorld world(R"({"bluetooth": {"available": false, "devices": [
      {"address": "f4-5c-89-aa-01-02", "majorClass": 4, "services": ["0x110B"]}]}})");
    EXPECT_TRUE(BluetoothAudio::paired().empty());
    // Switching Bluetooth on in the same world shows that the earlier empty answer was not kept:
    // paired() asks again on each call.
    world->bluetooth().setAvailable(true);
    EXPECT_EQ(BluetoothAudio::paired().size(), 1u);
}

// ---- Addresses ----

TEST(BluetoothAddress, FirstAddressInAUIDInNormalForm) {
    // Lower-case input comes back in upper case with dashes, the one form that ids and comparisons
    // use, and whatever surrounds the address is dropped.
    EXPECT_EQ(BluetoothAudio::addressInUID("ac-de-48-00-11-22:output"), "AC-DE-48-00-11-22");
    EXPECT_EQ(BluetoothAudio::addressInUID("prefix ac:DE:48:00:11:22 suffix"), "AC-DE-48-00-11-22");
    // Eight groups are more than an address has, so the first six are taken and the rest counts as
    // trailing text.
    EXPECT_EQ(BluetoothAudio::addressInUID("00-11-22-33-44-55-66-77"), "00-11-22-33-44-55");
    // Five groups are one too few, and in the next case the six groups are joined by underscores,
    // which do not count as separators.
    EXPECT_EQ(BluetoothAudio::addressInUID("11-22-33-44-55"), std::nullopt);
    EXPECT_EQ(BluetoothAudio::addressInUID("11_22_33_44_55_66"), std::nullopt);
    EXPECT_EQ(BluetoothAudio::addressInUID("BuiltInSpeakerDevice"), std::nullopt);
    EXPECT_EQ(BluetoothAudio::normalizedAddress("ac:de:48:00:11:22"), "AC-DE-48-00-11-22");
}

// ---- resolve ----

AudioDevice device(AudioObjectID id, std::string uid, std::string name, int inputs, int outputs,
                   const char (&transport)[5], std::optional<AudioOutputKind> hint = std::nullopt) {
    // The transport parameter is an array of exactly five chars, so only a four-character literal
    // with its terminator compiles. That is why "usb " needs its trailing space, and "\0\0\0\0"
    // gives a device with transport zero.
    return AudioDevice{id, std::move(uid), std::move(name), inputs, outputs, fourcc(transport), hint};
}

// The output UID is stale on purpose and equals no live device's UID, so resolving the output has
// to go by the address. The input UID can still match exactly. The address is stored in lower case
// with colons, so a match also needs both sides brought into normal form.
DeviceBookmark headphoneBookmark() {
    DeviceBookmark b;
    b.id = "bluetooth:AC-DE-48-00-11-22";
    b.name = "Headphones";
    b.outputUID = "old-output-uid";
    b.inputUID = "ac-de-48-00-11-22:input";
    b.bluetoothAddress = "ac:de:48:00:11:22";
    return b;
}

TEST(BluetoothResolve, FollowsTheAddressWhenTheUIDChanged) {
    auto live = device(7, "ac-de-48-00-11-22:output", "Headphones", 0, 2, "blue");
    // The second argument picks the direction: false resolves the output, true the input.
    EXPECT_EQ(BluetoothAudio::resolve(headphoneBookmark(), false, {live}), live);
    // The same UID on a USB device is no Bluetooth device.
    auto usb = device(8, "ac-de-48-00-11-22:output", "Headphones", 0, 2, "usb ");
    EXPECT_EQ(BluetoothAudio::resolve(headphoneBookmark(), false, {usb}), std::nullopt);
    auto le = device(9, "x AC-DE-48-00-11-22", "Headphones", 0, 2, "blea");
    // Low-energy transport counts as Bluetooth as well, and the address may stand anywhere in the
    // UID. The USB device comes first in the list and carries the same address, yet it is passed
    // over rather than ending the search.
    EXPECT_EQ(BluetoothAudio::resolve(headphoneBookmark(), false, {usb, le}), le);
}

TEST(BluetoothResolve, NeverMatchesADeviceWithoutChannelsThatWay) {
    // The input UID matches exactly, but the live device has no input channels.
    auto outputOnly = device(7, "ac-de-48-00-11-22:input", "Headphones", 0, 2, "blue");
    // The address and the Bluetooth transport fit here too, so the address fallback must check the
    // channels just as the exact match does.
    EXPECT_EQ(BluetoothAudio::resolve(headphoneBookmark(), true, {outputOnly}), std::nullopt);
    auto withInput = device(8, "ac-de-48-00-11-22:input", "Headphones", 1, 0, "blue");
    EXPECT_EQ(BluetoothAudio::resolve(headphoneBookmark(), true, {outputOnly, withInput}), withInput);
}

TEST(BluetoothResolve, ExactUIDWinsOverAnEarlierAddressMatch) {
    DeviceBookmark b = headphoneBookmark();
    b.outputUID = "exact";
    auto byAddress = device(7, "ac-de-48-00-11-22:output", "Headphones", 0, 2, "blue");
    // This device is on USB and has no address in its UID: an exact UID match needs no Bluetooth
    // transport. It also comes second in the list, so a single pass that took the first match of
    // either sort would return byAddress instead.
    auto exact = device(8, "exact", "Headphones", 0, 2, "usb ");
    EXPECT_EQ(BluetoothAudio::resolve(b, false, {byAddress, exact}), exact);
}

TEST(BluetoothResolve, WithoutUIDOrAddressNothing) {
    DeviceBookmark b;
    b.id = "audio:x";
    // The bookmark's id ends in the live device's UID, but resolving does not read the id. With
    // neither a UID for this direction nor an address there is nothing to match.
    EXPECT_EQ(BluetoothAudio::resolve(b, false, {device(7, "x", "X", 0, 2, "usb ")}), std::nullopt);
    b.outputUID = "x";
    EXPECT_EQ(BluetoothAudio::resolve(b, false, {device(7, "y", "X", 0, 2, "usb ")}), std::nullopt);
}

// ---- bookmark ----

struct BookmarkCase {
    const char* label;
    AudioDevice device;
    // "bluetooth:" with the address in normal form when one was found, otherwise "audio:" with the
    // UID unchanged.
    std::string id;
    std::string symbol;
    // Empty whenever the device does not count as Bluetooth, even if its UID contains an address,
    // as in the row "usb with address".
    std::optional<std::string> address;
    // "unknown" when neither the transport, the paired class, the hint nor the name decides.
    std::string kind;
    // Empty for displays, virtual devices, built-in speakers and microphones, and for a device
    // without transport that is not recognised by its UID.
    std::optional<DeviceConnection> connection;
};

// GoogleTest finds this overload through the namespace of BookmarkCase and prints the label with a
// failing parameter. Without it the parameter would appear as a dump of its bytes.
void PrintTo(const BookmarkCase& c, std::ostream* os) {
    *os << c.label;
}

// The rows below rely on these entries: "Twin" occurs twice so that a lookup by name is ambiguous,
// and "Solo Earbuds" has no minor class, so its kind cannot come from there.
const std::vector<PairedAudioDevice> kPaired = {
    {"AC-DE-48-00-11-22", "Mia’s AirPods", true, true, 1},
    {"F4-5C-89-AA-01-02", "Kitchen", false, false, 5},
    {"00-11-22-33-44-55", "Twin", false, false, 6},
    {"00-11-22-33-44-66", "Twin", false, false, 6},
    {"00-11-22-33-44-77", "Solo Earbuds", false, false, std::nullopt},
};

class Bookmarks : public testing::TestWithParam<BookmarkCase> {};

TEST_P(Bookmarks, IdSymbolKindAndConnection) {
    const auto& c = GetParam();
    // The two zeros are the default input and output device. No case uses id 0, so none of these
    // devices is the default one.
    DeviceBookmark b = BluetoothAudio::bookmark(c.device, kPaired, 0, 0);
    EXPECT_EQ(b.id, c.id);
    EXPECT_EQ(b.symbol, c.symbol);
    EXPECT_EQ(b.bluetoothAddress, c.address);
    EXPECT_EQ(b.outputKind, c.kind);
    EXPECT_EQ(b.connection, c.connection);
    EXPECT_EQ(b.name, c.device.name);
    EXPECT_EQ(b.alias, std::nullopt);
}

using K = AudioOutputKind;
using C = DeviceConnection;

// Read together, the rows give the order for the symbol. Display and virtual transports come
// first. A Bluetooth device follows its kind: "headphones", "speaker.wave.2", or "hifispeaker"
// when unknown. USB and built-in devices have a fixed symbol whatever their kind. The rest get
// "mic" without outputs and "speaker.wave.2" with them, so the FireWire interface with 2 inputs
// and 0 outputs shows "mic".
INSTANTIATE_TEST_SUITE_P(
    Devices, Bookmarks,
    testing::Values(
        // Bluetooth by transport, address from the UID; the paired device's class decides the kind.
        BookmarkCase{"airpods", device(5, "ac-de-48-00-11-22:output", "Mia’s AirPods", 0, 2, "blue"),
                     "bluetooth:AC-DE-48-00-11-22", "headphones", "AC-DE-48-00-11-22", "headphones",
                     C::bluetooth},
        // Paired class 5 (loudspeaker) wins over the name.
        BookmarkCase{"kitchen", device(5, "F4-5C-89-AA-01-02:output", "Kitchen Headset", 0, 2, "blue"),
                     "bluetooth:F4-5C-89-AA-01-02", "speaker.wave.2", "F4-5C-89-AA-01-02", "speaker",
                     C::bluetooth},
        // No address in the UID: the one paired device of that name lends its address.
        BookmarkCase{"solo", device(5, "solo-uid", "Solo Earbuds", 0, 2, "blea"),
                     "bluetooth:00-11-22-33-44-77", "headphones", "00-11-22-33-44-77", "headphones",
                     C::bluetooth},
        // Two paired devices share the name: no address, an "audio:" id, the name decides the kind.
        BookmarkCase{"twin", device(5, "twin-uid", "Twin", 0, 2, "blue"), "audio:twin-uid", "hifispeaker",
                     std::nullopt, "unknown", C::bluetooth},
        // Another transport, but an address and ":input": Bluetooth after all.
        BookmarkCase{"by uid", device(5, "F4-5C-89-AA-01-02:input", "Kitchen", 1, 0, "\0\0\0\0"),
                     "bluetooth:F4-5C-89-AA-01-02", "speaker.wave.2", "F4-5C-89-AA-01-02", "speaker",
                     C::bluetooth},
        // An address without ":input"/":output" on a USB device is not Bluetooth.
        BookmarkCase{"usb with address", device(5, "usb-AC-DE-48-00-11-22", "Interface", 2, 2, "usb "),
                     "audio:usb-AC-DE-48-00-11-22", "cable.connector", std::nullopt, "unknown", C::usb},
        // Bluetooth device whose paired entry is unknown: the hint rule.
        BookmarkCase{
            "unpaired headset hint", device(5, "99-88-77-66-55-44:output", "Thing", 0, 2, "blue", K::speaker),
            "bluetooth:99-88-77-66-55-44", "speaker.wave.2", "99-88-77-66-55-44", "speaker", C::bluetooth},
        // Display and virtual transports win over everything.
        BookmarkCase{"display", device(5, "dp", "Studio Speaker", 0, 2, "dprt", K::speaker), "audio:dp",
                     "display", std::nullopt, "display", std::nullopt},
        BookmarkCase{"hdmi", device(5, "hdmi", "TV", 0, 2, "hdmi"), "audio:hdmi", "display", std::nullopt,
                     "display", std::nullopt},
        BookmarkCase{"virtual", device(5, "bh", "BlackHole 2ch", 2, 2, "virt"), "audio:bh", "waveform",
                     std::nullopt, "virtual", std::nullopt},
        BookmarkCase{"aggregate", device(5, "agg", "Headphones", 0, 2, "grup", K::headphones), "audio:agg",
                     "waveform", std::nullopt, "virtual", std::nullopt},
        // Built-in: the headphone jack is wired, the speakers have no connection.
        BookmarkCase{"jack", device(5, "hp", "外置耳机", 0, 2, "bltn", K::headphones), "audio:hp",
                     "laptopcomputer", std::nullopt, "headphones", C::wired},
        BookmarkCase{"speakers", device(5, "spk", "MacBook Pro扬声器", 0, 2, "bltn", K::speaker), "audio:spk",
                     "laptopcomputer", std::nullopt, "speaker", std::nullopt},
        // A headphone hint always wins; another hint only when the name says nothing.
        BookmarkCase{"hint loses to name", device(5, "u", "USB Headset", 0, 2, "usb ", K::speaker), "audio:u",
                     "cable.connector", std::nullopt, "headphones", C::usb},
        BookmarkCase{"headphone hint wins", device(5, "u", "Desk Speaker", 0, 2, "usb ", K::headphones),
                     "audio:u", "cable.connector", std::nullopt, "headphones", C::usb},
        BookmarkCase{"thunderbolt", device(5, "t", "Interface", 0, 2, "thun"), "audio:t", "speaker.wave.2",
                     std::nullopt, "unknown", C::wired},
        BookmarkCase{"firewire", device(5, "f", "Interface", 2, 0, "1394"), "audio:f", "mic", std::nullopt,
                     "unknown", C::wired},
        BookmarkCase{"airplay", device(5, "a", "Living Room", 0, 2, "airp"), "audio:a", "speaker.wave.2",
                     std::nullopt, "unknown", C::airplay},
        BookmarkCase{"microphone", device(5, "m", "Mic", 1, 0, "\0\0\0\0"), "audio:m", "mic", std::nullopt,
                     "unknown", std::nullopt},
        // ":output" counts as ":input" does; without an address in the UID the suffix means nothing.
        BookmarkCase{"by uid, output", device(5, "f4:5c:89:aa:01:02:output", "Kitchen", 0, 2, "\0\0\0\0"),
                     "bluetooth:F4-5C-89-AA-01-02", "speaker.wave.2", "F4-5C-89-AA-01-02", "speaker",
                     C::bluetooth},
        BookmarkCase{"suffix without address", device(5, "usb-dock:output", "Dock", 0, 2, "usb "),
                     "audio:usb-dock:output", "cable.connector", std::nullopt, "unknown", C::usb},
        // The transport's symbol comes before the microphone symbol of a device without outputs.
        BookmarkCase{"usb microphone", device(5, "usb-mic", "Desk Mic", 1, 0, "usb "), "audio:usb-mic",
                     "cable.connector", std::nullopt, "unknown", C::usb},
        BookmarkCase{"built-in microphone", device(5, "bi-mic", "MacBook Pro麦克风", 1, 0, "bltn"),
                     "audio:bi-mic", "laptopcomputer", std::nullopt, "unknown", std::nullopt},
        // Only the built-in headphone jack is wired; a headphone hint elsewhere is not.
        BookmarkCase{"headphone hint, no transport",
                     device(5, "hp2", "Phones", 0, 2, "\0\0\0\0", K::headphones), "audio:hp2",
                     "speaker.wave.2", std::nullopt, "headphones", std::nullopt}));

TEST(BookmarkKinds, TheFirstPairedDeviceWithTheAddressDecidesTheKind) {
    // Both entries have the same address but differ in class and name. The live device is called
    // "Thing", which says nothing about its kind, so the kind can only come from one of these two.
    const std::vector<PairedAudioDevice> paired = {
        {"AC-DE-48-00-11-22", "Desk Speaker", true, false, 5},
        {"AC-DE-48-00-11-22", "Headphones", true, true, 6},
    };
    DeviceBookmark b =
        BluetoothAudio::bookmark(device(5, "ac-de-48-00-11-22:output", "Thing", 0, 2, "blue"), paired, 0, 0);
    EXPECT_EQ(b.outputKind, "speaker");
    EXPECT_EQ(b.symbol, "speaker.wave.2");
    // The same entries in the other order must turn the result round. This rules out that speakers
    // are simply preferred to headphones.
    std::vector<PairedAudioDevice> reversed(paired.rbegin(), paired.rend());
    b = BluetoothAudio::bookmark(device(5, "ac-de-48-00-11-22:output", "Thing", 0, 2, "blue"), reversed, 0,
                                 0);
    EXPECT_EQ(b.outputKind, "headphones");
}

TEST(BookmarkDirections, UIDsAndVisibilityFollowTheChannels) {
    // One live device with channels both ways gives its single UID to both directions. A direction
    // without channels gets no UID and is neither supported nor shown, as outOnly checks below.
    DeviceBookmark both = BluetoothAudio::bookmark(device(5, "u", "Interface", 2, 4, "usb "), {}, 0, 0);
    EXPECT_EQ(both.inputUID, "u");
    EXPECT_EQ(both.outputUID, "u");
    EXPECT_TRUE(both.supportsInput && both.supportsOutput && both.showInput && both.showOutput);
    DeviceBookmark outOnly = BluetoothAudio::bookmark(device(5, "o", "Out", 0, 2, "usb "), {}, 0, 0);
    EXPECT_EQ(outOnly.inputUID, std::nullopt);
    EXPECT_FALSE(outOnly.supportsInput || outOnly.showInput);
}

TEST(BookmarkDirections, AVirtualDeviceShowsOnlyWhileItIsTheDefault) {
    // The id matters here: bookmark() compares 31 with the default input and output ids it is
    // given.
    AudioDevice bh = device(31, "bh", "BlackHole 2ch", 2, 2, "virt");
    DeviceBookmark hidden = BluetoothAudio::bookmark(bh, {}, 0, 0);
    EXPECT_FALSE(hidden.showOutput);
    EXPECT_FALSE(hidden.showInput);
    // Hiding changes only the show flags. What the device supports still follows its channels,
    // here 2 in and 2 out.
    EXPECT_TRUE(hidden.supportsOutput);
    // The third argument is the default input, the fourth the default output. Each direction is
    // judged by itself, so being the default output does not reveal the input side.
    DeviceBookmark asOutput = BluetoothAudio::bookmark(bh, {}, 0, 31);
    EXPECT_TRUE(asOutput.showOutput);
    EXPECT_FALSE(asOutput.showInput);
    DeviceBookmark asInput = BluetoothAudio::bookmark(bh, {}, 31, 0);
    EXPECT_TRUE(asInput.showInput);
    EXPECT_FALSE(asInput.showOutput);
}

// ---- connect ----

const char* const kConnectWorld = R"({"bluetooth": {"devices": [
  {"address": "ac-de-48-00-11-22", "name": "Buds", "majorClass": 4, "minorClass": 6, "services": ["0x110B"],
   "connect": {"after": 2.5},
   "audio": [{"uid": "ac-de-48-00-11-22:output", "name": "Buds", "transport": "blue",
              "output": {"streams": [{"channels": 2}]}}]},
  {"address": "f4-5c-89-aa-01-02", "name": "Off", "majorClass": 4, "connect": {"reachable": false}},
  {"address": "00-11-22-33-44-55", "name": "Refuses", "majorClass": 4, "connect": {"after": 1, "status": -536870212}},
  {"address": "00-11-22-33-44-66", "name": "Grumpy", "majorClass": 4,
   "connect": {"after": 1, "status": 31, "connectsDespiteStatus": true}},
  {"address": "00-11-22-33-44-77", "name": "Slow", "majorClass": 4, "connect": {"after": 11}},
  {"address": "00-11-22-33-44-88", "name": "Stranger", "paired": false, "majorClass": 4},
  {"address": "00-11-22-33-44-99", "name": "Here", "majorClass": 4, "connected": true}
]}})";

class BluetoothConnect : public support::VirtualTimeTest {
  protected:
    // GoogleTest builds a new fixture for each test, so connections made and requests recorded in
    // one test do not reach the next.
    InstalledWorld world{kConnectWorld};

    // Returns the message of the AudioFailure that connect() throws, or an empty string when it
    // returns normally, so comparing with "" asserts success. Other exception types pass through
    // and fail the test.
    std::string failure(const std::string& address) {
        try {
            BluetoothAudio::connect(address);
        } catch (const AudioFailure& e) {
            // Checked here so that it holds for every failure these tests provoke. It has to be an
            // EXPECT: the ASSERT macros return without a value and do not compile in a function
            // that returns a string.
            EXPECT_FALSE(e.allowsAutomaticRetry);
            return e.message;
        }
        return "";
    }
};

TEST_F(BluetoothConnect, SucceedsAfterTheDeviceAnswersAndBringsItsAudioDevice) {
    int deviceListChanges = 0;
    AudioObjectPropertyAddress devices{fourcc("dev#"), kAudioObjectPropertyScopeGlobal, 0};
    auto block = makeListenerBlock([&](UInt32, const AudioObjectPropertyAddress*) { ++deviceListChanges; });
    ASSERT_EQ(AudioObjectAddPropertyListenerBlock(kAudioObjectSystemObject, &devices, nullptr, block), 0);
    // Id 0 means that there is no such device. The audio device must not exist before the
    // connection, or its presence afterwards would prove nothing.
    EXPECT_EQ(world->deviceWithUID("ac-de-48-00-11-22:output"), 0u);

    double start = time.uptime();
    EXPECT_EQ(failure("AC-DE-48-00-11-22"), "");
    // Times in seconds of the virtual clock, as the world's device takes them.
    EXPECT_DOUBLE_EQ(time.uptime() - start, 2.5);
    EXPECT_NE(world->deviceWithUID("ac-de-48-00-11-22:output"), 0u);
    // One audio device arrives, so the listener for the device list runs exactly once.
    EXPECT_EQ(deviceListChanges, 1);
    auto requests = world->bluetooth().connectionRequests();
    // A single request: connect() makes one attempt and does not repeat it.
    ASSERT_EQ(requests.size(), 1u);
    // 0x4000 is 16384 slots, and 16384 × 0.625 ms = 10.24 s, the time an unreachable device takes
    // to fail below.
    EXPECT_EQ(requests[0].pageTimeout, 0x4000);
    EXPECT_FALSE(requests[0].authenticationRequired);
    // Removal needs the same address, queue and block as the registration. The block holds a
    // reference to the local counter, so it must not stay registered after the test returns.
    AudioObjectRemovePropertyListenerBlock(kAudioObjectSystemObject, &devices, nullptr, block);
}

TEST_F(BluetoothConnect, AlreadyConnectedReturnsAtOnce) {
    double start = time.uptime();
    EXPECT_EQ(failure("00-11-22-33-44-99"), "");
    // Exact equality is right here: no virtual time may pass at all, and no request may be
    // recorded either.
    EXPECT_EQ(time.uptime(), start);
    EXPECT_TRUE(world->bluetooth().connectionRequests().empty());
}

TEST_F(BluetoothConnect, UnpairedOrUnknownDevicesAreRefused) {
    const std::string message = "此蓝牙设备尚未配对。请先在系统蓝牙设置中完成配对。";
    // The first address is in the world but marked as not paired, the second is in no entry. Both
    // get the same message, and the empty request list shows that the check comes before any
    // attempt to connect.
    EXPECT_EQ(failure("00-11-22-33-44-88"), message);
    EXPECT_EQ(failure("01-02-03-04-05-06"), message);
    EXPECT_TRUE(world->bluetooth().connectionRequests().empty());
}

TEST_F(BluetoothConnect, FailureReportsTheStatusInSignedDecimal) {
    // The sign must survive the formatting: read as unsigned, the same 32 bits would be printed as
    // 3758097084.
    EXPECT_EQ(failure("00-11-22-33-44-55"),
              "蓝牙连接失败（-536870212）。请确认设备已开机并靠近 Mac，再在蓝牙设置中检查连接状态。");
}

TEST_F(BluetoothConnect, AnUnreachableDeviceRunsIntoThePageTimeout) {
    // The first device never answers. The second would answer after 11 s, later than the 10.24 s
    // limit, so both end with the same status 4.
    for (const char* address : {"F4-5C-89-AA-01-02", "00-11-22-33-44-77"}) {
        SCOPED_TRACE(address);
        // Taken anew in each round, because the virtual clock runs on: the second device starts
        // where the first one timed out.
        double start = time.uptime();
        EXPECT_EQ(failure(address),
                  "蓝牙连接失败（4）。请确认设备已开机并靠近 Mac，再在蓝牙设置中检查连接状态。");
        // 0x4000 slots of 0.625 ms.
        EXPECT_NEAR(time.uptime() - start, 10.24, 1e-9);
    }
}

TEST_F(BluetoothConnect, ADeviceConnectedDespiteItsStatusIsSuccess) {
    // The attempt reports status 31, yet the device is connected afterwards. The connection state
    // therefore outweighs the status, and a status becomes a failure only if the device is still
    // not connected.
    EXPECT_EQ(failure("00-11-22-33-44-66"), "");
    EXPECT_TRUE(platform::BluetoothDevice::withAddress("00:11:22:33:44:66")->isConnected());
}

TEST_F(BluetoothConnect, ReconnectingBringsTheDeviceBackUnderANewId) {
    // An ASSERT, since the later steps mean nothing unless the first connection worked.
    ASSERT_EQ(failure("AC-DE-48-00-11-22"), "");
    AudioObjectID first = world->deviceWithUID("ac-de-48-00-11-22:output");
    ASSERT_TRUE(world->bluetooth().disconnect(*world, "ac:de:48:00:11:22"));
    EXPECT_EQ(world->deviceWithUID("ac-de-48-00-11-22:output"), 0u);
    ASSERT_EQ(failure("AC-DE-48-00-11-22"), "");
    AudioObjectID again = world->deviceWithUID("ac-de-48-00-11-22:output");
    // Checked as well as the difference from the first id, because 0, a missing device, would also
    // differ from it.
    EXPECT_NE(again, 0u);
    // The UID is the same but the id is new, so an AudioObjectID kept across a disconnect no
    // longer finds the device. Bookmarks hold UIDs and the address instead.
    EXPECT_NE(again, first);
}

} // namespace
