// A scenario's timeline: what it accepts and refuses (checked against the world it came with), and what
// each entry changes in the world. Also the recorder of what the outputs play.
#include "platform/core_foundation.h"
#include "platform/files.h"
#include "platform/sim/device_meter.h"
#include "platform/sim/output_recorder.h"
#include "platform/sim/scenario.h"
#include "platform/sim/scenario_timeline.h"
#include "platform/sim/sim_world.h"
#include "platform/sim/world_io.h"
#include "support/temporary_folder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using platform::ScenarioTimeline;
using platform::TimelineEntry;

// Starts from the default scenario's text and replaces just its "timeline" member, so a refusal
// can only come from the timeline under test. The value may be any JSON, which lets the refusal
// cases pass something that is not an array.
std::string withTimeline(const nlohmann::json& timeline) {
    nlohmann::json scenario = nlohmann::json::parse(platform::defaultScenarioText());
    scenario["timeline"] = timeline;
    return scenario.dump();
}

class TimelineTest : public ::testing::Test {
  protected:
    // Parsing looks up device UIDs and process ids in this world, and apply changes it. The test
    // framework builds a new fixture for each test, so a device removed in one test is not missing
    // from the next.
    std::shared_ptr<platform::World> world = platform::World::builtIn();
};

TEST_F(TimelineTest, AScenarioWithATimelineIsStillAScenario) {
    // This text goes to parseScenario, which takes no world, so it covers the scenario reader's
    // tolerance of the member and not the lookup of the device.
    const std::string text =
        withTimeline(nlohmann::json::array({{{"at", 1}, {"removeDevice", "BuiltInSpeakerDevice"}}}));
    EXPECT_NO_THROW(platform::parseScenario(text, "timeline.json"));
}

TEST_F(TimelineTest, EntriesAreReadInTheOrderOfTheirTimes) {
    // The times are given as 6, 2, 3.5, 7 and must come out as 2, 3.5, 6, 7. The second entry also
    // carries a "comment" member, which has to be accepted.
    const auto timeline = ScenarioTimeline::parse(
        withTimeline(nlohmann::json::array({
            {{"at", 6.0}, {"restoreDevice", "BuiltInHeadphoneOutputDevice"}},
            {{"at", 2.0}, {"removeDevice", "BuiltInHeadphoneOutputDevice"}, {"comment", "unplugged"}},
            {{"at", 3.5}, {"process", 815}, {"runningInput", false}},
            {{"at", 7.0}, {"device", "BuiltInSpeakerDevice"}, {"outputVolume", 0.25}},
        })),
        "t.json", *world);
    const auto& entries = timeline.entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].kind, TimelineEntry::Kind::removeDevice);
    EXPECT_EQ(entries[0].at, 2.0);
    // The UID is resolved to an object id while parsing, so an entry already holds the id that
    // apply needs.
    EXPECT_EQ(entries[0].device, world->deviceWithUID("BuiltInHeadphoneOutputDevice"));
    EXPECT_EQ(entries[1].kind, TimelineEntry::Kind::process);
    EXPECT_EQ(entries[1].pid, 815);
    EXPECT_EQ(entries[1].runningInput, false);
    // A flag the entry leaves out is nullopt, which is distinct from false. Reading it as false
    // would make apply stop the output of a process the entry never meant to touch.
    EXPECT_EQ(entries[1].runningOutput, std::nullopt);
    EXPECT_EQ(entries[2].kind, TimelineEntry::Kind::restoreDevice);
    EXPECT_EQ(entries[3].kind, TimelineEntry::Kind::outputVolume);
    // 0.25 is exact in binary, so the double from the JSON and the float literal compare equal
    // without a tolerance.
    EXPECT_EQ(entries[3].volume, 0.25f);
    EXPECT_TRUE(ScenarioTimeline::parse(platform::defaultScenarioText(), "t.json", *world).entries().empty());
}

TEST_F(TimelineTest, AnEntryThatNamesNothingOrIsMalformedIsAScenarioError) {
    // Pairs a timeline with a piece of text the error message must contain, usually the path of
    // the member at fault.
    struct Case {
        nlohmann::json timeline;
        std::string where;
    };
    // A braced list of pairs that start with a string becomes a JSON object, so the lists here
    // need an explicit array(). The first row leaves it out on purpose. Where members conflict or
    // the action is missing, only "timeline[0]" is expected, which would also match a longer path.
    // The row with a trailing 5 expects index 1, which shows that indexes count from zero and
    // point at the bad entry, not at the valid one before it.
    const Case cases[] = {
        // An entry alone, not a list of them.
        {{{"at", 2.0}, {"removeDevice", "jack-headphones"}}, "应为数组"},
        {nlohmann::json::array({{{"at", 2.0}, {"removeDevice", "jack-headphones"}}}),
         "timeline[0].removeDevice"},
        {nlohmann::json::array({{{"at", 1}, {"process", 999}, {"runningInput", true}}}),
         "timeline[0].process"},
        {nlohmann::json::array({{{"at", 1}, {"process", 815}}}), "timeline[0]"},
        {nlohmann::json::array({{{"at", 1}, {"process", -1}, {"runningInput", true}}}),
         "timeline[0].process"},
        {nlohmann::json::array({{{"at", 1}, {"process", 815}, {"runningInput", "yes"}}}),
         "timeline[0].runningInput"},
        {nlohmann::json::array({{{"removeDevice", "BuiltInSpeakerDevice"}}}), "timeline[0].at"},
        {nlohmann::json::array({{{"at", -1}, {"removeDevice", "BuiltInSpeakerDevice"}}}), "timeline[0].at"},
        {nlohmann::json::array({{{"at", "soon"}, {"removeDevice", "BuiltInSpeakerDevice"}}}),
         "timeline[0].at"},
        {nlohmann::json::array({{{"at", 1}}}), "timeline[0]"},
        {nlohmann::json::array({{{"at", 1},
                                 {"removeDevice", "BuiltInSpeakerDevice"},
                                 {"restoreDevice", "BuiltInSpeakerDevice"}}}),
         "timeline[0]"},
        {nlohmann::json::array(
             {{{"at", 1}, {"removeDevice", "BuiltInSpeakerDevice"}, {"runningInput", true}}}),
         "timeline[0]"},
        {nlohmann::json::array({{{"at", 1}, {"device", "BuiltInSpeakerDevice"}, {"outputVolume", 1.5}}}),
         "timeline[0].outputVolume"},
        {nlohmann::json::array({{{"at", 1}, {"device", "BuiltInSpeakerDevice"}}}),
         "timeline[0].outputVolume"},
        {nlohmann::json::array(
             {{{"at", 1}, {"removeDevice", "BuiltInSpeakerDevice"}, {"outputVolume", 0.5}}}),
         "timeline[0]"},
        {nlohmann::json::array({{{"at", 1}, {"removeDevise", "BuiltInSpeakerDevice"}}}),
         "timeline[0].removeDevise"},
        {nlohmann::json::array({{{"at", 1}, {"removeDevice", "BuiltInSpeakerDevice"}}, 5}), "timeline[1]"},
        {nlohmann::json::array({{{"at", 1}, {"removeDevice", 7}}}), "timeline[0].removeDevice"},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the timeline itself is attached to a failure to tell which
        // one it was.
        SCOPED_TRACE(c.timeline.dump());
        try {
            ScenarioTimeline::parse(withTimeline(c.timeline), "t.json", *world);
            // This failure does not end the test, so the remaining rows still run. An exception of
            // another type is not caught below and fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const platform::ScenarioError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("t.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.where), std::string::npos) << message;
        }
    }
}

// Fault fixed: an entry naming "at" twice ran at the last time given. Refused like any malformed entry.
TEST_F(TimelineTest, AnEntryNamingAMemberTwiceIsAScenarioError) {
    // A JSON object in memory holds a name once, so the duplicate cannot be built with
    // withTimeline and is spliced into the text instead.
    std::string text =
        withTimeline(nlohmann::json::array({{{"at", 1}, {"removeDevice", "BuiltInSpeakerDevice"}}}));
    const std::string entry = "\"at\":1";
    // Guards the insert below, which would throw on npos if the entry were ever written with
    // different spacing.
    ASSERT_NE(text.find(entry), std::string::npos) << text;
    // The entry now reads "at":5,"at":1. Both values are valid times, so the repetition is the
    // only reason to refuse it.
    text.insert(text.find(entry), "\"at\":5,");
    try {
        ScenarioTimeline::parse(text, "t.json", *world);
        ADD_FAILURE() << "accepted";
    } catch (const platform::ScenarioError& e) {
        EXPECT_NE(std::string(e.what()).find("t.json 无效：timeline[0].at：重复出现"), std::string::npos)
            << e.what();
    }
}

TEST_F(TimelineTest, EachEntryMakesItsChangeInTheWorld) {
    // The times only fix the order here. The test applies the entries by hand, so no clock has to
    // run and each change can be checked before the next.
    const auto timeline =
        ScenarioTimeline::parse(withTimeline(nlohmann::json::array({
                                    {{"at", 1}, {"removeDevice", "BuiltInHeadphoneOutputDevice"}},
                                    {{"at", 2}, {"process", 815}, {"runningOutput", false}},
                                    {{"at", 3}, {"device", "BuiltInSpeakerDevice"}, {"outputVolume", 0.8}},
                                    {{"at", 4}, {"restoreDevice", "BuiltInHeadphoneOutputDevice"}},
                                })),
                                "t.json", *world);
    const auto& e = timeline.entries();
    // The ids are taken before anything is removed. The last check uses the same headphone id, so
    // restoring through the timeline has to bring the device back under its old id.
    const AudioObjectID headphones = world->deviceWithUID("BuiltInHeadphoneOutputDevice");
    const AudioObjectID speakers = world->deviceWithUID("BuiltInSpeakerDevice");
    const AudioObjectID meeting = world->processWithPID(815);
    // Asks the world again on each call, so it sees the latest change. The list is kept in a local
    // so that begin and end belong to the same list.
    const auto present = [&](AudioObjectID d) {
        const auto all = world->devices();
        return std::find(all.begin(), all.end(), d) != all.end();
    };

    ScenarioTimeline::apply(*world, e[0]);
    EXPECT_FALSE(present(headphones));
    ScenarioTimeline::apply(*world, e[1]);
    // Stops the test before the next line dereferences a missing signal.
    ASSERT_TRUE(world->processSignal(meeting));
    EXPECT_FALSE(world->processSignal(meeting)->runningOutput);
    // The flag it does not name stays as it was (the meeting keeps its microphone).
    EXPECT_EQ(world->valueAs<UInt32>(meeting, platform::globalAddress(fourcc("piri"))), 1u);
    ScenarioTimeline::apply(*world, e[2]);
    // 0.8 has no exact binary form, but the value is read as Float32, where it rounds to the same
    // number as 0.8f, so an exact comparison holds.
    EXPECT_EQ(world->valueAs<Float32>(speakers, {fourcc("volm"), fourcc("outp"), 0}), 0.8f);
    ScenarioTimeline::apply(*world, e[3]);
    EXPECT_TRUE(present(headphones));
}

TEST(OutputRecorder, NamesEachFileByTheDevicesUID) {
    struct Case {
        const char* uid;
        const char* file;
    };
    // Characters such as a colon, space, comma or slash each become an underscore, while dots
    // stay. Without the slash rule a UID could lead into another folder. A bare ".." and an empty
    // UID get an underscore so that a usable name remains. Replacement goes by byte: the two
    // Chinese characters take three UTF-8 bytes each and give six underscores.
    for (const Case c : {Case{"BuiltInSpeakerDevice", "BuiltInSpeakerDevice.wav"},
                         Case{"AppleUSBAudioEngine:Generic:USB Audio Interface:14100000:1,2",
                              "AppleUSBAudioEngine_Generic_USB_Audio_Interface_14100000_1_2.wav"},
                         Case{"../../etc/passwd", ".._.._etc_passwd.wav"}, Case{"..", "_...wav"},
                         Case{"", "_.wav"}, Case{"耳机", "______.wav"}})
        EXPECT_EQ(platform::OutputRecorder::fileNameFor(c.uid), c.file) << c.uid;
}

TEST(OutputRecorder, WritesOneFileOfWhatEachOutputPlayedOnce) {
    support::TemporaryFolder folder("brevaly-recorder");
    auto world = platform::World::builtIn();
    // "inner" does not exist yet, so the recorder has to make it. It is attached before the cycles
    // run, since it records what is played from then on.
    platform::OutputRecorder recorder(world, folder.path() / "inner");
    world->runIOCycles(10, 480);
    const auto written = recorder.finish();
    // Every device with output streams, none of the input-only ones.
    EXPECT_EQ(written.size(), 4u);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "inner" / "BuiltInHeadphoneOutputDevice.wav"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "inner" / "BuiltInMicrophoneDevice.wav"));
    // Ten cycles of 480 frames, two channels and four bytes a sample make 38400 bytes. The file
    // must be larger than that because the WAV header comes on top.
    EXPECT_GT(std::filesystem::file_size(folder.path() / "inner" / "BuiltInHeadphoneOutputDevice.wav"),
              10u * 480 * 2 * 4);
    // The first finish has already handed over the recordings, so a second one writes nothing and
    // does not count that as a failure.
    EXPECT_TRUE(recorder.finish().empty());
    EXPECT_TRUE(recorder.failures().empty());
}

// Fault fixed: the recording was written through a truncating stream, so a link planted at a device's
// file name had its target overwritten, and a reader could meet half a file. The file is made new and
// renamed over the name: the link is replaced, its target untouched, no temporary left behind.
TEST(OutputRecorder, ALinkAtAFileNameIsReplacedNotWrittenThrough) {
    support::TemporaryFolder folder("brevaly-recorder");
    const auto victim = folder.path() / "victim";
    std::ofstream(victim) << "keep me";
    // This has to be the name fileNameFor gives the speakers, or the recorder would never meet the
    // link.
    const auto file = folder.path() / "BuiltInSpeakerDevice.wav";
    std::filesystem::create_symlink(victim, file);
    auto world = platform::World::builtIn();
    platform::OutputRecorder recorder(world, folder.path());
    world->runIOCycles(4, 480);
    recorder.finish();
    EXPECT_TRUE(recorder.failures().empty());
    // is_symlink looks at the name itself, while file_size below follows a link, so the size alone
    // could not tell a replaced link from one written through.
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    // A 44-byte header and 4 * 480 * 2 * 4 = 15360 bytes of samples make 15404.
    EXPECT_EQ(std::filesystem::file_size(file), 44u + 4u * 480 * 2 * 4);
    // Readable as a stream's file was, writable by nobody else.
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0644));
    EXPECT_EQ(platform::readFile(victim), "keep me");
    // Temporaries carry ".tmp-" in their names, so a leftover would show up in the folder listing.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// Fault fixed: the 32-bit data size wrapped once a device had played about 4 GiB, writing a file whose
// header lied. A recording past the limit keeps no more samples and is refused with a message naming it.
TEST(OutputRecorder, ARecordingPastTheWavLimitIsRefusedWithAMessage) {
    support::TemporaryFolder folder("brevaly-recorder");
    auto world = platform::World::builtIn();
    // That is 11520 bytes. The four cycles run below make 15360 for a stereo device, so the limit
    // is passed without recording gigabytes.
    const std::uint64_t limit = 3 * 480 * 2 * 4; // three cycles of a stereo device
    platform::OutputRecorder recorder(world, folder.path(), limit);
    world->runIOCycles(4, 480);
    const auto written = recorder.finish();
    EXPECT_TRUE(written.empty());
    // Must stop the test when empty, since the message further down calls front() on this list.
    ASSERT_FALSE(recorder.failures().empty());
    const auto speakers = folder.path() / "BuiltInSpeakerDevice.wav";
    // Several devices run over the limit, so the speakers' failure is searched for instead of
    // being expected at a fixed place.
    bool named = false;
    for (const auto& failure : recorder.failures())
        named = named ||
                failure == "录音文件 " + speakers.string() + " 未能写入：录音超过了 WAV 文件 4 GiB 的上限";
    EXPECT_TRUE(named) << recorder.failures().front();
    EXPECT_FALSE(std::filesystem::exists(speakers));

    // Exactly at the limit is still a recording.
    platform::OutputRecorder exact(world, folder.path(), 4 * 480 * 2 * 4);
    // The world has now run eight cycles, but the file holds four, because this recorder was
    // attached after the first four.
    world->runIOCycles(4, 480);
    exact.finish();
    EXPECT_EQ(std::filesystem::file_size(speakers), 44u + 4u * 480 * 2 * 4);

    platform::Capture huge;
    huge.channels = 2;
    huge.sampleRate = 48000;
    // The flag alone has to be enough for the writer to refuse, so the capture needs no samples.
    // The refusal must also come before a file appears at the name.
    huge.overflowed = true;
    EXPECT_THROW(platform::writeWavFile((folder.path() / "x.wav").string(), huge), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.wav"));
}

TEST(OutputRecorder, AFolderThatCannotBeMadeIsRefused) {
    support::TemporaryFolder folder("brevaly-recorder");
    // An ordinary file stands where a parent folder is needed, so "below" cannot be created and
    // the constructor has to throw instead of failing later in finish.
    std::ofstream(folder.path() / "file") << "x";
    EXPECT_THROW(platform::OutputRecorder(platform::World::builtIn(), folder.path() / "file" / "below"),
                 std::runtime_error);
}

} // namespace
