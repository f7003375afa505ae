// Scenario files: what a file builds, the malformed files refused with an error naming the file and the
// fault, the environment variable that picks a world, and the built-in default world.
#include "platform/core_foundation.h"
#include "platform/sim/scenario.h"
#include "platform/sim/sim_world.h"
#include "support/property_address.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace platform;
using namespace support::address;

namespace {

// The tests give the loader JSON files, inline JSON text or hand-filled Scenario values, and then
// question the World that results. For accepted input they look objects up by UID or PID and read
// properties by four-character selector; for refused input they catch ScenarioError and often
// compare its message. Inline text passes through parseScenario and then World::fromScenario,
// while World::fromFile takes a path directly. The world-selection tests change a process-wide
// environment variable, so they do it through a guard object that puts the old value back.
std::string fixture(const std::string& name) {
    return std::string(BREVALY_FIXTURES) + "/" + name;
}

// The array reference accepts only a four-character literal with its terminator, so a selector of
// another length does not compile. A missing property and a value that is not a string give two
// different marker texts, which keeps both apart from a property holding an empty string.
std::string text(const World& world, AudioObjectID object, const char (&selector)[5]) {
    auto ref = world.valueAs<CFRef>(object, at(selector));
    return ref ? cfStringText(ref->get()).value_or("<not a string>") : "<none>";
}

// The result has one entry per buffer: an interleaved stereo stream gives {2}, a non-interleaved
// one {1, 1}. The value is dereferenced unchecked, so the device must exist and must answer the
// layout property even for a direction without streams.
std::vector<UInt32> channelsOf(const World& world, AudioObjectID device, bool input) {
    return world.valueAs<StreamLayout>(device, at("slay", input ? kIn : kOut))->channels;
}

// Restores an environment variable when the test ends.
class ScopedEnv {
  public:
    // A null value unsets the variable, while an empty string sets it to empty. The old value is
    // copied before the change, because setenv may invalidate the pointer getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    // Without a value the variable was not set before, which the destructor must tell apart from
    // one set to an empty string.
    std::optional<std::string> old_;
};

} // namespace

TEST(ScenarioFile, BuildsEveryMemberItKnows) {
    auto world = World::fromFile(fixture("scenario_full.json"));
    // The fixture gives this device an explicit ID, and the lookup by UID must return exactly that
    // number.
    const AudioObjectID full = 60;
    ASSERT_EQ(world->deviceWithUID("full-device"), full);
    AudioObjectID dead = world->deviceWithUID("dead-device");
    ASSERT_NE(dead, 0u);

    EXPECT_EQ(text(*world, full, "lnam"), "全功能设备");
    EXPECT_EQ(world->valueAs<UInt32>(full, at("tran")), fourcc("usb "));
    EXPECT_EQ(world->valueAs<UInt32>(dead, at("tran")), fourcc("virt")) << "a code given as a number";
    EXPECT_EQ(world->valueAs<UInt32>(full, at("livn")), 1u);
    EXPECT_EQ(world->valueAs<UInt32>(dead, at("livn")), 0u);
    EXPECT_EQ(world->valueAs<Float64>(full, at("nsrt")), 96000.0);
    // The order counts: the device itself comes first, then the related one.
    EXPECT_EQ(world->valueAs<ObjectList>(full, at("akin"))->ids, (std::vector<AudioObjectID>{full, dead}));

    struct Volume {
        AudioObjectPropertyAddress address;
        // No value means the device must not have this control at all, which is different from a
        // volume of 0.
        std::optional<Float32> value;
        bool settable;
    };
    const Volume volumes[] = {
        {at("volm", kOut, 0), 0.5f, true},          {at("volm", kOut, 1), 0.25f, true},
        {at("volm", kOut, 2), std::nullopt, false}, {at("volm", kOut, 3), 0.75f, false},
        {at("vmvc", kOut, 0), 0.6f, true},          {at("volm", kIn, 0), 0.9f, true},
    };
    for (const Volume& v : volumes) {
        SCOPED_TRACE(fourccText(v.address.mSelector) + " element " + std::to_string(v.address.mElement));
        // Both sides are optional, so a missing control matches only a missing expectation.
        EXPECT_EQ(world->valueAs<Float32>(full, v.address), v.value);
        if (!v.value) continue;
        // Starting from the opposite answer exposes a call that reports success without writing
        // its result.
        Boolean settable = !v.settable;
        ASSERT_EQ(world->isPropertySettable(full, &v.address, &settable), 0);
        EXPECT_EQ(settable, v.settable);
    }
    EXPECT_EQ(world->valueAs<UInt32>(full, at("mute", kOut)), 1u);
    EXPECT_EQ(world->valueAs<UInt32>(full, at("mute", kIn)), 0u);
    EXPECT_EQ(world->valueAs<UInt32>(full, at("jack", kOut)), 0u);
    EXPECT_EQ(world->valueAs<UInt32>(full, at("ssrc", kOut)), fourcc("hdpn"));
    // The input side has no jack property, whereas the output side has one that reads 0.
    EXPECT_FALSE(world->value(full, at("jack", kIn)));

    // The second output stream is non-interleaved: two single-channel buffers.
    EXPECT_EQ(channelsOf(*world, full, false), (std::vector<UInt32>{2, 1, 1}));
    EXPECT_EQ(channelsOf(*world, full, true), std::vector<UInt32>{1});
    auto outs = world->streams(full, false);
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(world->valueAs<UInt32>(outs[0], at("term")), fourcc("hdph"));
    auto planar = *world->valueAs<AudioStreamBasicDescription>(outs[1], at("sfmt"));
    // 41 is 1 + 8 + 32: float, packed and non-interleaved.
    EXPECT_EQ(planar.mFormatFlags, 41u);
    EXPECT_EQ(planar.mSampleRate, 44100.0);
    // In a non-interleaved format a frame counts one channel per buffer, so 32 bits give 4 bytes
    // whatever the number of channels.
    EXPECT_EQ(planar.mBytesPerFrame, 4u);
    auto first = *world->valueAs<AudioStreamBasicDescription>(outs[0], at("sfmt"));
    EXPECT_EQ(first, floatFormat(96000, 2)) << "no format given: float at the device rate";
    auto mic = *world->valueAs<AudioStreamBasicDescription>(world->streams(full, true)[0], at("sfmt"));
    EXPECT_EQ(mic.mBitsPerChannel, 16u);
    // 12 is 4 + 8: signed integer and packed. With 16 bits and a single channel a frame takes 2
    // bytes.
    EXPECT_EQ(mic.mFormatFlags, 12u);
    EXPECT_EQ(mic.mBytesPerFrame, 2u);
    EXPECT_EQ(mic.mSampleRate, 96000.0) << "a format without a rate takes the device's";

    EXPECT_EQ(world->defaultDevice(false), full);
    EXPECT_EQ(world->defaultDevice(true), full);

    ASSERT_EQ(world->processes().size(), 2u);
    EXPECT_EQ(world->processWithPID(4242), 90u);
    EXPECT_EQ(text(*world, 90, "pbid"), "com.example.full");
    EXPECT_EQ(world->valueAs<UInt32>(90, at("piro")), 1u);
    EXPECT_EQ(world->valueAs<UInt32>(90, at("piri")), 1u);
    auto sound = world->processSignal(90);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->signal, (Signal{SignalKind::tone, 250.5, 0.125f, 1}));
    // A negative PID is a valid value. This process shows the defaults: an empty bundle ID that is
    // still present, no running output, and silence.
    AudioObjectID bare = world->processWithPID(-1);
    EXPECT_EQ(text(*world, bare, "pbid"), "");
    EXPECT_EQ(world->valueAs<UInt32>(bare, at("piro")), 0u);
    EXPECT_EQ(world->processSignal(bare)->signal.kind, SignalKind::silence);
}

TEST(ScenarioFile, MalformedFilesAreRefusedNamingTheFileAndTheFault) {
    struct Case {
        const char* file;
        const char* fault; // text the message must contain
    };
    const Case cases[] = {
        {"syntax_error.json", "JSON 语法错误：parse error at line 3"},
        {"empty.json", "JSON 语法错误"},
        {"not_an_object.json", "顶层应为对象"},
        {"devices_not_array.json", "devices：应为数组"},
        {"missing_uid.json", "devices[0].uid：缺少必填项"},
        {"zero_channels.json", "devices[0].output.streams[0].channels：应为 1 到 64 的整数"},
        {"fractional_channels.json", "devices[0].output.streams[0].channels：应为 1 到 64 的整数"},
        {"short_transport.json", "devices[0].transport：应为四字符代码"},
        {"unknown_device_member.json", "devices[0].nmae：未知成员"},
        {"volume_not_number.json", "devices[0].output.volume：应为数字"},
        {"mute_settable_without_mute.json", "devices[0].output.muteSettable"},
        {"negative_rate.json", "devices[0].sampleRate：应为正数"},
        {"unknown_related.json", "devices[0].related[0]：没有 UID 为 “b” 的设备"},
        {"unknown_default.json", "defaultOutput：没有 UID 为 “b” 的设备"},
        {"default_without_output.json", "defaultOutput：设备 “mic” 不能作为默认输出"},
        {"duplicate_id.json", "processes[0].id：编号 5 重复"},
        {"system_id.json", "devices[0].id：应为 2 到"},
        {"missing_pid.json", "processes[0].pid：缺少必填项"},
        {"pid_out_of_range.json", "processes[0].pid：应为 -2147483648 到 2147483647 的整数"},
        {"unknown_signal.json", "processes[0].signal.type：应为 \"tone\"、\"noise\" 或 \"silence\""},
        {"tone_without_level.json", "processes[0].signal.level：缺少必填项"},
        {"negative_level.json", "processes[0].signal.level：不能为负数"},
        {"running_not_bool.json", "processes[0].runningOutput：应为 true 或 false"},
        {"no_such_file.json", "无法打开（No such file or directory）"},
        {"rate_out_of_range.json", "devices[0].sampleRate：数值超出范围"},
        {"frequency_out_of_range.json", "processes[0].signal.frequency：数值超出范围"},
        {"misspelt_top_level.json", "device：未知成员"},
        {"duplicate_uid.json", "devices[1].uid：UID “same” 与 devices[0] 重复"},
        {"duplicate_member.json", "devices[0].output.volume：重复出现"},
    };
    for (const Case& c : cases) {
        // The same path string is used for loading and for the expected message, so the error must
        // repeat the path as it was given.
        std::string path = fixture(std::string("malformed/") + c.file);
        try {
            World::fromFile(path);
            // This records the failure and goes on, so one accepted file does not hide the results
            // of the rows after it.
            ADD_FAILURE() << c.file << " was accepted";
        } catch (const ScenarioError& e) {
            std::string message = e.what();
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The fault text below may stand anywhere, which leaves room for further detail.
            EXPECT_EQ(message.rfind("音频场景文件 " + path + " 无效：", 0), 0u) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
    }
}

// Nesting 300,000 deep is read without recursion, and the path of a member named twice down there is built
// once, not copied at every level.
TEST(ScenarioFile, AMemberNamedTwiceDeepDownIsRefusedAtOnce) {
    constexpr std::size_t depth = 300'000;
    // The only object below the top level sits inside all the arrays, so its path is "comment",
    // then 300,000 times "[0]", then ".x". The repeated name has to be reported although "comment"
    // must also be a string.
    const std::string text =
        R"({"comment": )" + std::string(depth, '[') + R"({"x": 1, "x": 2})" + std::string(depth, ']') + "}";
    try {
        platform::parseScenario(text, "deep.json");
        ADD_FAILURE() << "read";
    } catch (const ScenarioError& e) {
        const std::string message = e.what();
        // The message is not printed on failure, since the path alone is about 900,000 characters
        // long.
        EXPECT_NE(message.find("deep.json 无效：comment[0][0][0]"), std::string::npos);
        EXPECT_NE(message.find("[0][0].x：重复出现"), std::string::npos);
    }
    // Arrays that are never closed must end in the same error type at this depth, not exhaust the
    // stack.
    EXPECT_THROW(platform::parseScenario(std::string(depth, '['), "deep.json"), ScenarioError);
}

TEST(ScenarioFile, FolderInsteadOfFileIsRefused) {
    // On Linux a folder can be opened for reading and fails only at the read, so a successful open
    // is not enough to accept a path.
    EXPECT_THROW(World::fromFile(BREVALY_FIXTURES), ScenarioError);
}

TEST(ScenarioFile, ProgrammaticScenarioWithCollidingIDsIsRefused) {
    Scenario s;
    s.devices.resize(1);
    // Devices and processes share one number space, so 9 may be used only once between them. No
    // parser has seen these values, so fromScenario has to find the clash itself.
    s.devices[0].id = 9;
    s.processes.resize(1);
    s.processes[0].id = 9;
    EXPECT_THROW(World::fromScenario(s), ScenarioError);
}

TEST(ScenarioFile, UnknownTopLevelMembersAreRefused) {
    for (const char* text :
         {R"({"notes": {"paired": []}, "devices": []})", R"({"devices": [], "version": 2})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseScenario(text, "inline"), ScenarioError);
    }
    // "comment" is the one free-text member at the top level, and it must hold a string: the
    // number 3 is refused below.
    EXPECT_TRUE(parseScenario(R"({"comment": "a note", "devices": []})", "inline").devices.empty());
    EXPECT_THROW(parseScenario(R"({"comment": 3})", "inline"), ScenarioError);
}

TEST(ScenarioFile, OnlyARegularFileOfAtMost16MiBIsRead) {
    // The process ID in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::string folder = testing::TempDir() + "scenario_files_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string fifo = folder + "/fifo.json";
    // An ordinary open of a FIFO for reading waits for a writer, and none comes here, so a loader
    // that did so would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = folder + "/large.json";
    {
        std::ofstream out(large, std::ios::binary);
        // The text around the filler is 13 + 2 = 15 characters, so 16 MiB - 14 + 15 comes to one
        // byte over the limit.
        out << "{\"comment\": \"" << std::string((16u << 20) - 14, 'x') << "\"}";
    }
    ASSERT_EQ(std::filesystem::file_size(large), (16u << 20) + 1);
    struct Case {
        std::string path;
        const char* fault;
    };
    const Case cases[] = {
        {fifo, "不是普通文件"},
        {"/dev/zero", "不是普通文件"},
        {large, "文件过大（最多 16 MiB）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            World::fromFile(c.path);
            ADD_FAILURE() << "accepted";
        } catch (const ScenarioError& e) {
            // The message is compared in full here, so nothing may follow the fault text.
            EXPECT_EQ(std::string(e.what()), "音频场景文件 " + c.path + " 无效：" + c.fault);
        }
    }
    // Exactly 16 MiB is fine.
    std::filesystem::resize_file(large, 16u << 20);
    {
        // Opening for both reading and writing keeps the contents; opening for writing alone would
        // empty the file.
        std::fstream out(large, std::ios::binary | std::ios::in | std::ios::out);
        // Cutting one byte removed the closing brace and left the file ending in x and a quote.
        // Overwriting those two bytes with a quote and a brace makes the JSON valid again at the
        // same size.
        out.seekp(-2, std::ios::end);
        out << "\"}";
    }
    EXPECT_NO_THROW(World::fromFile(large));
    std::filesystem::remove_all(folder);
}

TEST(ScenarioFile, ExplicitIDsAreReservedBeforeAnyIsHandedOut) {
    // The first device's streams take the automatic ids; explicit ids 4 and 5 must not be among them.
    auto world = World::fromScenario(parseScenario(R"({"devices": [
        {"uid": "auto-a", "name": "Auto A", "output": {"streams": [{"channels": 2}]}},
        {"id": 4, "uid": "explicit-4", "name": "Explicit 4", "output": {"streams": [{"channels": 2}]}},
        {"id": 5, "uid": "explicit-5", "name": "Explicit 5", "output": {"streams": [{"channels": 2}]}}]})",
                                                   "inline"));
    ASSERT_EQ(world->devices().size(), 3u);
    EXPECT_EQ(world->deviceWithUID("explicit-4"), 4u);
    EXPECT_EQ(world->deviceWithUID("explicit-5"), 5u);
    // ID 1 belongs to the system object, so it counts as taken from the start.
    std::set<AudioObjectID> ids{1};
    for (AudioObjectID device : world->devices()) {
        // Inserting into the set fails on a repeat, so one set catches clashes between devices,
        // between streams, and between the two kinds.
        EXPECT_TRUE(ids.insert(device).second) << device;
        for (bool input : {false, true})
            for (AudioObjectID stream : world->streams(device, input))
                EXPECT_TRUE(ids.insert(stream).second) << "stream " << stream;
        EXPECT_EQ(channelsOf(*world, device, false), std::vector<UInt32>{2});
    }
}

TEST(ScenarioFile, ADeviceAddedWithAnExplicitIDKeepsItsStreamsApart) {
    World world;
    DeviceSpec spec;
    spec.uid = "late";
    spec.name = "Late";
    spec.id = 2; // the next automatic id
    spec.output.streams = {{2, 0, std::nullopt}, {1, 0, std::nullopt}};
    // The device must get the number it asked for, and the ID counter must move past it before the
    // two streams are numbered.
    ASSERT_EQ(world.addDevice(spec), 2u);
    EXPECT_EQ(world.devices(), std::vector<AudioObjectID>{2});
    EXPECT_EQ(world.streams(2, false).size(), 2u);
    // The buffers follow the order in which the streams were given.
    EXPECT_EQ(channelsOf(world, 2, false), (std::vector<UInt32>{2, 1}));
}

TEST(ScenarioFile, ProgrammaticScenarioWithOneUIDTwiceIsRefused) {
    Scenario s;
    s.devices.resize(2);
    s.devices[0].uid = s.devices[1].uid = "same";
    try {
        World::fromScenario(s);
        FAIL() << "accepted";
    } catch (const ScenarioError& e) {
        // A scenario built in code has no file to point into, so the message names the repeated
        // UID itself.
        EXPECT_NE(std::string(e.what()).find("设备 UID “same” 重复"), std::string::npos) << e.what();
    }
}

TEST(ScenarioFile, EmptyWorldHasNoDefaults) {
    // An empty object is a complete scenario: the device list may be left out.
    auto world = World::fromScenario(parseScenario("{}", "inline"));
    EXPECT_TRUE(world->devices().empty());
    EXPECT_EQ(world->defaultDevice(false), kAudioObjectUnknown);
}

TEST(ScenarioFile, WithoutDefaultsTheSystemPicksABuiltInDevice) {
    auto world = World::fromScenario(parseScenario(R"({"devices": [
        {"uid": "usb", "name": "USB", "transport": "usb ", "output": {"streams": [{"channels": 2}]}},
        {"uid": "spk", "name": "Speakers", "transport": "bltn", "output": {"streams": [{"channels": 2}]}}]})",
                                                   "inline"));
    // The USB device is listed first, so picking by position would give the wrong answer; the
    // built-in transport has to decide.
    EXPECT_EQ(world->defaultDevice(false), world->deviceWithUID("spk"));
    // Neither device has input streams, so no default input may be made up.
    EXPECT_EQ(world->defaultDevice(true), kAudioObjectUnknown);
}

TEST(WorldSelection, EnvironmentVariablePicksTheScenarioFile) {
    // The temporary path string lives until the constructor returns, which is long enough because
    // setenv copies the value.
    ScopedEnv env("BREVALY_AUDIO_WORLD", (std::string(BREVALY_FIXTURES) + "/default_moves.json").c_str());
    auto world = World::loadDefault();
    EXPECT_EQ(world->deviceWithUID("usb-interface"), 40u);
    // The lookup gives 0 for an unknown UID; the built-in speaker must be absent, as the file
    // replaces the default world and is not merged with it.
    EXPECT_EQ(world->deviceWithUID("BuiltInSpeakerDevice"), 0u);
}

TEST(WorldSelection, MalformedFileIsAnErrorNotTheDefaultWorld) {
    std::string path = fixture("malformed/missing_uid.json");
    ScopedEnv env("BREVALY_AUDIO_WORLD", path.c_str());
    try {
        // A faulty file has to surface as an error, since a silent fallback would leave the user
        // in a world they did not choose.
        World::loadDefault();
        FAIL() << "fell back to another world";
    } catch (const ScenarioError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
    }
}

TEST(WorldSelection, UnsetOrEmptyGivesTheBuiltInWorld) {
    // The cast gives both entries the same type, without which the braced list does not compile.
    // The guard is built anew in each pass, first unsetting the variable and then setting it to an
    // empty string.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv env("BREVALY_AUDIO_WORLD", value);
        EXPECT_NE(World::loadDefault()->deviceWithUID("BuiltInSpeakerDevice"), 0u);
    }
}

TEST(DefaultWorld, HoldsTheDevicesANewcomerSees) {
    auto world = World::builtIn();
    struct Device {
        const char* uid;
        const char* name;
        UInt32 transport;
        std::vector<UInt32> outputs, inputs;
        std::optional<UInt32> terminal; // of the first output stream
    };
    const Device devices[] = {
        {"BuiltInSpeakerDevice", "MacBook Pro扬声器", fourcc("bltn"), {2}, {}, fourcc("spkr")},
        {"BuiltInMicrophoneDevice", "MacBook Pro麦克风", fourcc("bltn"), {}, {1}, std::nullopt},
        {"BuiltInHeadphoneOutputDevice", "外置耳机", fourcc("bltn"), {2}, {}, fourcc("hdph")},
        {"AppleUSBAudioEngine:Generic:USB Audio Interface:14100000:1,2",
         "USB Audio Interface",
         fourcc("usb "),
         {2},
         {2},
         fourcc("line")},
        {"DisplayAudio:UltraView27:6E2D", "UltraView 27", fourcc("dprt"), {2}, {}, 0u},
    };
    // Together with the lookup of every listed UID below, the equal count rules out devices that
    // the table does not know.
    EXPECT_EQ(world->devices().size(), std::size(devices));
    for (const Device& d : devices) {
        SCOPED_TRACE(d.uid);
        AudioObjectID id = world->deviceWithUID(d.uid);
        // The test stops on an unknown device, because the layout reads below dereference their
        // result unchecked.
        ASSERT_NE(id, 0u);
        EXPECT_EQ(text(*world, id, "lnam"), d.name);
        EXPECT_EQ(world->valueAs<UInt32>(id, at("tran")), d.transport);
        EXPECT_EQ(channelsOf(*world, id, false), d.outputs);
        EXPECT_EQ(channelsOf(*world, id, true), d.inputs);
        // No value skips the check, as for the microphone, which has no output stream to ask. The
        // display's 0 is a real expectation: the property must be there and read 0.
        if (d.terminal) {
            EXPECT_EQ(world->valueAs<UInt32>(world->streams(id, false)[0], at("term")), *d.terminal);
        }
    }
    AudioObjectID headphones = world->deviceWithUID("BuiltInHeadphoneOutputDevice");
    EXPECT_EQ(world->defaultDevice(false), headphones);
    EXPECT_EQ(world->valueAs<UInt32>(headphones, at("jack", kOut)), 1u) << "plugged into the jack";
    EXPECT_EQ(world->defaultDevice(true), world->deviceWithUID("BuiltInMicrophoneDevice"));
    // The display offers no volume at all; the USB interface only per channel.
    AudioObjectID display = world->deviceWithUID("DisplayAudio:UltraView27:6E2D");
    // The property itself must be missing; a volume reading 0 would not do.
    EXPECT_FALSE(world->value(display, at("volm", kOut, 0)));
    EXPECT_FALSE(world->value(display, at("vmvc", kOut, 0)));
    AudioObjectID usb = world->deviceWithUID("AppleUSBAudioEngine:Generic:USB Audio Interface:14100000:1,2");
    EXPECT_FALSE(world->value(usb, at("volm", kOut, 0)));
    EXPECT_EQ(world->valueAs<Float32>(usb, at("volm", kOut, 2)), 0.8f);
}

TEST(DefaultWorld, HoldsApplicationsPlaying) {
    auto world = World::builtIn();
    struct Process {
        SInt32 pid;
        const char* bundleID;
        // Running output and audible sound are separate expectations: the first is read from a
        // property, the second measured on rendered samples.
        bool output, input, audible;
    };
    const Process processes[] = {
        {612, "com.apple.Music", true, false, true},          // music player
        {701, "com.google.Chrome", false, false, false},      // browser
        {734, "com.google.Chrome.helper", true, false, true}, // its helper plays
        {815, "com.tencent.meeting", true, true, true},       // call application on the microphone
        {402, "com.apple.PowerChime", false, false, false},   // system sound service
    };
    EXPECT_EQ(world->processes().size(), std::size(processes));
    for (const Process& p : processes) {
        SCOPED_TRACE(p.bundleID);
        AudioObjectID id = world->processWithPID(p.pid);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(text(*world, id, "pbid"), p.bundleID);
        EXPECT_EQ(world->valueAs<UInt32>(id, at("piro")), p.output ? 1u : 0u);
        EXPECT_EQ(world->valueAs<UInt32>(id, at("piri")), p.input ? 1u : 0u);
        // This has room for 4800 frames of two channels, a tenth of a second at 48 kHz. The vector
        // starts at zero, so sound found in it afterwards came from the render call.
        std::vector<float> frames(2 * 4800);
        world->renderProcess(id, 0, 4800, 48000, frames.data());
        double energy = 0;
        // Squares cannot cancel each other out, so a single non-zero sample is enough to make the
        // sum positive.
        for (float f : frames)
            energy += double(f) * f;
        // A silent process must render exact zeros, as even very faint noise would count as
        // audible.
        EXPECT_EQ(energy > 0, p.audible);
    }
}
