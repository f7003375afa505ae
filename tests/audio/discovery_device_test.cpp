// AudioDevice::all on small worlds: what is left out, the output-kind hint from terminal types, channels
// per scope, unreadable properties, and the localized name order.
#include "audio/audio_device.h"
#include "audio/localized_compare.h"
#include "support/installed_world.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using platform::Call;
using platform::FaultMatch;
using support::InstalledWorld;

namespace {

// Returns a pointer into the caller's vector, so it is valid only while that vector lives and is
// not resized. An absent uid gives null, which lets the tests assert both that a device is listed
// and that it was left out.
const AudioDevice* find(const std::vector<AudioDevice>& devices, const std::string& uid) {
    auto it =
        std::find_if(devices.begin(), devices.end(), [&](const AudioDevice& d) { return d.uid == uid; });
    return it == devices.end() ? nullptr : &*it;
}

std::vector<std::string> names(const std::vector<AudioDevice>& devices) {
    std::vector<std::string> out;
    for (const AudioDevice& d : devices)
        out.push_back(d.name);
    return out;
}

// Eight devices shared by several tests, so a changed count, id or stream here moves expectations
// elsewhere. Device 41 alone sets "alive" to false, and 47 has no streams in either direction.
// Transport and terminal codes are four characters long, hence the trailing space in "usb ". The
// stream order of 43 matters too, because one test picks its second output stream by index.
const char* const kDevices = R"({"devices": [
  {"id": 40, "uid": "com.local.Olvent.aggregate.612", "name": "Brevaly · 音乐", "transport": "grup",
   "output": {"streams": [{"channels": 2}]}},
  {"id": 41, "uid": "dead", "name": "Gone", "transport": "usb ", "alive": false,
   "output": {"streams": [{"channels": 2}]}},
  {"id": 42, "uid": "bt-headset", "name": "Headset", "transport": "blue",
   "output": {"streams": [{"channels": 2, "terminal": "spkr"}]}, "input": {"streams": [{"channels": 1}]}},
  {"id": 43, "uid": "usb-both", "name": "Dock", "transport": "usb ",
   "output": {"streams": [{"channels": 2, "terminal": "spkr"}, {"channels": 2, "terminal": "hdph"}]}},
  {"id": 44, "uid": "builtin", "name": "Speakers", "transport": "bltn",
   "output": {"streams": [{"channels": 2, "terminal": "spkr"}]}},
  {"id": 45, "uid": "le-buds", "name": "Buds", "transport": "blea",
   "output": {"streams": [{"channels": 2, "terminal": "hdph"}]}},
  {"id": 46, "uid": "line", "name": "Line", "transport": "usb ",
   "output": {"streams": [{"channels": 2, "terminal": "line"}, {"channels": 1}]},
   "input": {"streams": [{"channels": 2}, {"channels": 4}]}},
  {"id": 47, "uid": "plain", "name": "Plain", "transport": "bltn"}
]})";

TEST(DiscoveryDevices, LeavesOutOwnAggregatesAndDeadDevices) {
    InstalledWorld world(kDevices);
    auto devices = AudioDevice::all();
    EXPECT_EQ(find(devices, "com.local.Olvent.aggregate.612"), nullptr);
    EXPECT_EQ(find(devices, "dead"), nullptr);
    // Eight devices minus 40 and 41. The count includes "plain", so having no streams is no reason
    // to be left out.
    EXPECT_EQ(devices.size(), 6u);
}

TEST(DiscoveryDevices, AnotherAggregateIsListed) {
    // Only this application's own prefix is left out, not every aggregate device.
    InstalledWorld world(R"({"devices": [{"uid": "com.example.aggregate.1", "name": "Aggregate",
                                           "transport": "grup", "output": {"streams": [{"channels": 2}]}}]})");
    auto devices = AudioDevice::all();
    ASSERT_EQ(devices.size(), 1u);
    // The same transport as the device that is left out of kDevices, which shows that the
    // transport alone does not decide.
    EXPECT_EQ(devices[0].transport, fourcc("grup"));
}

TEST(DiscoveryDevices, AliveFlagThatCannotBeReadLeavesTheDeviceOut) {
    InstalledWorld world(kDevices);
    // The fault is bound to object 44 and one selector, so the other devices still report their
    // alive state. A failed read has the same effect as a device reporting that it is not alive.
    world->failAlways(FaultMatch{Call::getPropertyData, 44, fourcc("livn")},
                      kAudioHardwareUnknownPropertyError);
    // The vector is a temporary that ends with this statement, so the returned pointer may only be
    // compared here, not kept.
    EXPECT_EQ(find(AudioDevice::all(), "builtin"), nullptr);
}

// One device of kDevices and the hint expected for it; an empty optional means that the terminals
// give no hint.
struct KindCase {
    const char* uid;
    std::optional<AudioOutputKind> kind;
};

class DiscoveryOutputKind : public testing::TestWithParam<KindCase> {};

TEST_P(DiscoveryOutputKind, ComesFromTheOutputTerminals) {
    InstalledWorld world(kDevices);
    auto devices = AudioDevice::all();
    const AudioDevice* d = find(devices, GetParam().uid);
    // An assertion, not an expectation: it ends the test before a null pointer would be
    // dereferenced below.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->outputKind, GetParam().kind);
}

// The last two cases reach the empty hint by different routes: "line" has output streams, but
// neither is marked as speaker or headphones, while "plain" has no streams at all.
INSTANTIATE_TEST_SUITE_P(
    Terminals, DiscoveryOutputKind,
    testing::Values(KindCase{"bt-headset", std::nullopt},              // Bluetooth speaker terminal: no hint
                    KindCase{"usb-both", AudioOutputKind::headphones}, // headphones win over speaker
                    KindCase{"builtin", AudioOutputKind::speaker},     //
                    KindCase{"le-buds", AudioOutputKind::headphones},  // Bluetooth headphones do count
                    KindCase{"line", std::nullopt}, KindCase{"plain", std::nullopt}));

TEST(DiscoveryDevices, RecordsChannelsTransportAndNames) {
    InstalledWorld world(kDevices);
    auto devices = AudioDevice::all();
    const AudioDevice* line = find(devices, "line");
    ASSERT_NE(line, nullptr);
    // Compares the whole record, with inputs before outputs. Channels are summed over the streams
    // of each scope: 2 + 4 = 6 inputs and 2 + 1 = 3 outputs. Swapping the two counts would fail
    // here.
    EXPECT_EQ(*line, (AudioDevice{46, "line", "Line", 6, 3, fourcc("usb "), std::nullopt}));
    const AudioDevice* headset = find(devices, "bt-headset");
    ASSERT_NE(headset, nullptr);
    EXPECT_EQ(headset->inputs, 1);
    EXPECT_EQ(headset->outputs, 2);
    const AudioDevice* plain = find(devices, "plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->inputs, 0);
    EXPECT_EQ(plain->outputs, 0);
}

TEST(DiscoveryDevices, UnreadablePropertiesTakeTheirDefaults) {
    InstalledWorld world(kDevices);
    // Transport, name and stream layout fail together on device 44. It must stay in the list with
    // 0, an empty name and no channels, unlike a device whose alive flag cannot be read.
    for (UInt32 selector : {fourcc("tran"), fourcc("lnam"), fourcc("slay")})
        world->failAlways(FaultMatch{Call::any, 44, selector}, kAudioHardwareUnspecifiedError);
    // Index 1 is the "hdph" stream of device 43, whose streams are all outputs. Its id is taken
    // from the world because the JSON gives streams none.
    AudioObjectID stream = world->streams(43, false)[1];
    world->failAlways(FaultMatch{Call::any, stream, fourcc("term")}, kAudioHardwareUnspecifiedError);
    auto devices = AudioDevice::all();
    const AudioDevice* builtin = find(devices, "builtin");
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(builtin->transport, 0u);
    EXPECT_EQ(builtin->name, "");
    // The channel count is lost with the stream layout, yet the output kind survives because it
    // rests on the terminal types of the streams, which are still readable.
    EXPECT_EQ(builtin->outputs, 0);
    // Transport 0 is not Bluetooth: the speaker terminal still gives its hint.
    EXPECT_EQ(builtin->outputKind, AudioOutputKind::speaker);
    // The headphone stream's terminal is unreadable: only the speaker one is left.
    EXPECT_EQ(find(devices, "usb-both")->outputKind, AudioOutputKind::speaker);
}

TEST(DiscoveryDevices, UnreadableDeviceListIsEmpty) {
    InstalledWorld world(kDevices);
    // The device list belongs to the system object, not to a device, so this one fault hides all
    // devices. The result is an empty vector.
    world->failAlways(FaultMatch{Call::any, kAudioObjectSystemObject, fourcc("dev#")},
                      kAudioHardwareUnspecifiedError);
    EXPECT_TRUE(AudioDevice::all().empty());
}

TEST(DiscoveryDevices, NoWorldMeansNoDevices) {
    // Installs null explicitly, so the outcome does not depend on a world that an earlier test had
    // in place.
    platform::World::install(nullptr);
    EXPECT_TRUE(AudioDevice::all().empty());
}

TEST(DiscoveryDevices, SortsByLocalizedNameStably) {
    InstalledWorld world(R"({"devices": [
      {"id": 10, "uid": "a", "name": "Speaker 10"}, {"id": 11, "uid": "b", "name": "speaker 2"},
      {"id": 12, "uid": "c", "name": "Speaker 9"}, {"id": 13, "uid": "d", "name": "AirPlay"},
      {"id": 14, "uid": "e", "name": "Twin"}, {"id": 15, "uid": "f", "name": "Twin"}]})");
    // The expected uids run d, b, c, a, e, f. Plain byte order would instead put "Speaker 10"
    // before "Speaker 9" and the lowercase "speaker 2" last.
    auto devices = AudioDevice::all();
    EXPECT_EQ(names(devices),
              (std::vector<std::string>{"AirPlay", "speaker 2", "Speaker 9", "Speaker 10", "Twin", "Twin"}));
    // Equal names keep the system's order.
    EXPECT_EQ(devices[4].uid, "e");
    EXPECT_EQ(devices[5].uid, "f");
}

// ---- The localized standard comparison ----

struct OrderCase {
    const char* first;
    const char* second;
};

class LocalizedOrder : public testing::TestWithParam<OrderCase> {};

// Checks each pair in both directions, so a comparison that returned a negative value whatever its
// arguments would fail. The keys must give the same order under plain std::string comparison.
TEST_P(LocalizedOrder, FirstSortsBeforeSecond) {
    EXPECT_LT(localizedStandardCompare(GetParam().first, GetParam().second), 0);
    EXPECT_GT(localizedStandardCompare(GetParam().second, GetParam().first), 0);
    EXPECT_LT(localizedSortKey(GetParam().first), localizedSortKey(GetParam().second));
}

// In "Track 9b" against "Track 10a" the number decides before the letter after it: 9 is less than
// 10, although b follows a.
INSTANTIATE_TEST_SUITE_P(Cases, LocalizedOrder,
                         testing::Values(OrderCase{"Speaker 2", "Speaker 10"}, // numbers by value
                                         OrderCase{"Track 9b", "Track 10a"},   //
                                         OrderCase{"apple", "Banana"},         // case does not lead
                                         OrderCase{"Banana", "cherry"},        //
                                         OrderCase{"speaker", "Speaker"},      // a case-only tie still orders
                                         OrderCase{"Zoom", "Zoom 2"},          // a prefix first
                                         OrderCase{"腾讯会议", "音乐"},   // Chinese by pinyin (teng, yin)
                                         OrderCase{"麦克风", "扬声器"})); // (mai, yang)

// Zero is kept for identical texts, the empty one included. Texts that differ only in case must
// still get a definite order.
TEST(LocalizedOrderEquality, OnlyIdenticalTextsAreEqual) {
    EXPECT_EQ(localizedStandardCompare("USB Audio", "USB Audio"), 0);
    EXPECT_EQ(localizedStandardCompare("", ""), 0);
    EXPECT_NE(localizedStandardCompare("USB Audio", "usb audio"), 0);
}

// Sorting by keys gives the comparison's order, ties included, for every pair.
TEST(LocalizedSortKey, OrdersEveryPairAsTheComparisonDoes) {
    // Mixes near ties, such as "a", "A" and the full-width form, with numbers, prefixes, Chinese
    // names and the empty text. The 18 texts make 324 ordered pairs, including each text with
    // itself.
    const std::vector<std::string> texts{
        "",       "a",        "A",    "Ａ",     "apple",  "Apple 2",   "Apple 10",  "apple 10", "Zoom",
        "Zoom 2", "腾讯会议", "音乐", "麦克风", "扬声器", "USB Audio", "usb audio", "Track 9b", "Track 10a"};
    // Reduces a result to -1, 0 or 1, since the two comparisons need to agree only in sign and not
    // in size: 7 becomes 1 and -3 becomes -1.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            const std::string ka = localizedSortKey(a), kb = localizedSortKey(b);
            EXPECT_EQ(sign(ka.compare(kb)), sign(localizedStandardCompare(a, b))) << a << " / " << b;
        }
}

// A batch larger than the store of made keys keeps every key it hands out, each the single call's.
TEST(LocalizedSortKey, ABatchKeepsItsKeysWhateverItsSize) {
    std::vector<std::string> texts;
    // Makes 4500 distinct names; the last 500 entries repeat the first 500, so the batch also
    // contains duplicates.
    for (int i = 0; i < 5000; ++i)
        texts.push_back("Name " + std::to_string(i % 4500));
    // The views point into the strings of texts, so they are taken only once that vector has
    // stopped growing.
    std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<std::string> batch;
    // The batch hands out pointers, which are read only after all keys have been made. A key
    // dropped or overwritten partway through would show up in the copies.
    for (const std::string* key : localizedSortKeys(views))
        batch.push_back(*key);
    // A stride of 97 samples 52 entries across the whole range, ending at 4947, so some of the
    // repeated names are checked as well.
    for (std::size_t i = 0; i < texts.size(); i += 97)
        EXPECT_EQ(batch[i], localizedSortKey(texts[i])) << texts[i];
    // 4600 % 4500 is 100, so both entries are "Name 100" and must have the same key although they
    // lie 4500 places apart.
    EXPECT_EQ(batch[4600], batch[100]);
}

} // namespace
