// I/O on the stand-in's devices, in deterministic mode: procedures and their lifecycle, the buffer lists they
// are handed (hardware inputs first, then the tap in its format), what they write reaching the sub-devices,
// the mixing model of an output device (direct sound of untapped processes plus aggregate writes), muting by
// taps, stream usage, malformed buffer lists on demand, and the meters.
#include "engine/render_engine.h"
#include "io_probe.h"
#include "platform/aggregate_device.h"
#include "platform/core_audio.h"
#include "platform/io_proc.h"
#include "platform/process_tap.h"
#include "platform/sim/sim_world.h"
#include "support/property_address.h"
#include "support/sim_audio.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>

using namespace platform;
using namespace support::address;
using iotest::Probe;
using support::InstalledWorld;

namespace {

constexpr UInt32 kFrames = 480; // 10 ms at 48 kHz: a 1 kHz tone fits exactly ten cycles

// Lets a temporary address be passed to a call that wants a pointer. The temporary lives until the
// end of the full expression, so the pointer is good for that one call and must not be kept.
const AudioObjectPropertyAddress* ptr(const AudioObjectPropertyAddress& a) {
    return &a;
}

// An I/O procedure stream usage record as bytes: the procedure, a count (the flags' unless given), the flags.
std::vector<std::uint8_t> usageRecord(AudioDeviceIOProcID id, const std::vector<UInt32>& flags,
                                      std::optional<UInt32> count = std::nullopt) {
    // The flags form a trailing array, so its offset is the size of the fixed part. With 8-byte
    // pointers that is 12, and a record with two flags takes 12 + 2 × 4 = 20 bytes.
    constexpr std::size_t header = offsetof(AudioHardwareIOProcStreamUsage, mStreamIsOn);
    std::vector<std::uint8_t> bytes(header + 4 * flags.size());
    std::memcpy(bytes.data(), &id, sizeof id);
    // A count given by the caller may disagree with the flags: {1} with a count of 2 yields a
    // record that claims more than it carries, which the refusal test relies on.
    UInt32 n = count.value_or(UInt32(flags.size()));
    std::memcpy(bytes.data() + offsetof(AudioHardwareIOProcStreamUsage, mNumberStreams), &n, 4);
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!flags.empty()) std::memcpy(bytes.data() + header, flags.data(), 4 * flags.size());
    return bytes;
}

CFRef text(const std::string& s) {
    return makeCFString(s);
}

// The first sub-device is the master, and with none the master is an empty string. Drift is on for
// each member, the master included.
CFRef description(const std::string& uid, const std::vector<std::string>& subDevices,
                  const std::vector<std::string>& taps) {
    auto entries = [](const std::vector<std::string>& uids) {
        std::vector<CFRef> out;
        for (const auto& u : uids)
            out.push_back(makeCFDictionary({{text("uid"), text(u)}, {text("drift"), makeCFBoolean(true)}}));
        return makeCFArray(out);
    };
    return makeCFDictionary({{text("uid"), text(uid)},
                             {text("private"), makeCFBoolean(true)},
                             {text("master"), text(subDevices.empty() ? "" : subDevices[0])},
                             {text("subdevices"), entries(subDevices)},
                             {text("taps"), entries(taps)}});
}

// Stereo frames [start, start + frames) of the sum of the signals, as a tap's mixdown would be.
std::vector<float> mixdown(const std::vector<Signal>& signals, std::uint64_t start, UInt32 frames) {
    // The second buffer is scratch space that renderSignal fills anew for each signal before it is
    // added. For 480 frames both hold 960 interleaved samples.
    std::vector<float> sum(2 * std::size_t(frames), 0.0f), one(2 * std::size_t(frames));
    for (const Signal& s : signals) {
        renderSignal(s, start, frames, 48000, one.data());
        for (std::size_t i = 0; i < sum.size(); ++i)
            sum[i] += one[i];
    }
    return sum;
}

// Speakers, a headset with a microphone, and one process playing a 1 kHz tone. A test makes a tap,
// an aggregate that names it by tapUID, and a procedure on the aggregate; it then runs cycles by
// hand and reads what the probe was handed or what the devices played. A process with no device of
// its own is heard on the speakers.
class DeviceIO : public ::testing::Test {
  protected:
    void SetUp() override {
        speakers = world->addDevice(support::outputDevice("speakers"));
        headset = world->addDevice(support::headsetWithMicrophone("headset"));
        musicSignal = support::tone(1000, -6);
        music = world->addProcess(support::player(100, musicSignal));
    }

    // The default mute behaviour silences a process while its tap is being read, so a test that
    // starts a probe on the tap finds just the aggregate's writes on the device. Each call
    // overwrites tapUID, so it names the latest tap.
    AudioObjectID makeTap(std::vector<AudioObjectID> processes,
                          CATapMuteBehavior mute = CATapMutedWhenTapped) {
        CATapDescription d(std::move(processes));
        d.muteBehavior = mute;
        AudioObjectID tap = 0;
        EXPECT_EQ(AudioHardwareCreateProcessTap(&d, &tap), kAudioHardwareNoError);
        tapUID = d.UUID;
        return tap;
    }
    AudioObjectID makeAggregate(const std::vector<std::string>& subDevices,
                                const std::vector<std::string>& taps) {
        // A uid in use is refused, so the counter gives each aggregate of a test its own: agg1,
        // agg2 and so on.
        CFRef d = description("agg" + std::to_string(++made), subDevices, taps);
        AudioObjectID id = 0;
        EXPECT_EQ(AudioHardwareCreateAggregateDevice(static_cast<CFDictionaryRef>(d.get()), &id),
                  kAudioHardwareNoError);
        return id;
    }
    // Creates and starts in one step. The probe's address is handed over as client data, so the
    // probe has to outlive any cycle that may still call it, and its write function has to be set
    // before this call if a cycle can run during the start.
    AudioDeviceIOProcID start(AudioObjectID device, Probe& probe) {
        AudioDeviceIOProcID id = nullptr;
        EXPECT_EQ(AudioDeviceCreateIOProcID(device, Probe::proc, &probe, &id), kAudioHardwareNoError);
        EXPECT_EQ(AudioDeviceStart(device, id), kAudioHardwareNoError);
        return id;
    }
    // The RMS of a full-scale-relative tone of peak p is p/√2.
    static double toneRMS(const Signal& s) { return s.level / std::sqrt(2.0); }

    InstalledWorld world{support::emptyWorld()};
    AudioObjectID speakers = 0, headset = 0, music = 0;
    Signal musicSignal;
    std::string tapUID;
    int made = 0;
};

} // namespace

// ---- Procedures ----

TEST_F(DeviceIO, ProcedureLifecycle) {
    AudioObjectID agg = makeAggregate({"speakers"}, {});
    Probe probe;
    AudioDeviceIOProcID id = nullptr;
    ASSERT_EQ(AudioDeviceCreateIOProcID(agg, Probe::proc, &probe, &id), kAudioHardwareNoError);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(world->ioProcCount(agg), 1u);
    // The property belongs to procedures: it is there once one exists, before any start, and gone
    // again after the destruction below.
    EXPECT_TRUE(AudioObjectHasProperty(agg, ptr(at(kAudioDevicePropertyIOProcStreamUsage, kIn))));
    EXPECT_FALSE(world->isRunning(agg));
    world->runIOCycles(3, kFrames);
    EXPECT_EQ(probe.count(), 0u) << "not started";

    ASSERT_EQ(AudioDeviceStart(agg, id), kAudioHardwareNoError);
    EXPECT_TRUE(world->isRunning(agg));
    world->runIOCycles(3, kFrames);
    ASSERT_EQ(probe.count(), 3u);
    auto calls = probe.calls();
    // The three cycles run before the start don't count: the first call is at sample time 0 and
    // the third at 2 × 480 = 960.
    EXPECT_EQ(calls[0].sampleTime, 0);
    EXPECT_EQ(calls[2].sampleTime, 2.0 * kFrames);

    ASSERT_EQ(AudioDeviceStop(agg, id), kAudioHardwareNoError);
    EXPECT_EQ(AudioDeviceStop(agg, id), kAudioHardwareNoError) << "stopping twice is harmless";
    world->runIOCycles(3, kFrames);
    EXPECT_EQ(probe.count(), 3u);
    ASSERT_EQ(AudioDeviceDestroyIOProcID(agg, id), kAudioHardwareNoError);
    EXPECT_EQ(world->ioProcCount(), 0u);
    EXPECT_FALSE(AudioObjectHasProperty(agg, ptr(at(kAudioDevicePropertyIOProcStreamUsage, kIn))));
    // Once destroyed, the id is unknown to the device, so destroying or starting it is an illegal
    // operation, whereas stopping a stopped procedure succeeds.
    EXPECT_EQ(AudioDeviceDestroyIOProcID(agg, id), kAudioHardwareIllegalOperationError);
    EXPECT_EQ(AudioDeviceStart(agg, id), kAudioHardwareIllegalOperationError);
}

TEST_F(DeviceIO, ProcedureCallRefusalsAndFaults) {
    AudioObjectID agg = makeAggregate({"speakers"}, {});
    Probe probe;
    AudioDeviceIOProcID id = nullptr;
    // An id that doesn't exist and an object that is a process both count as a bad device, while a
    // missing procedure or result pointer is an illegal operation.
    EXPECT_EQ(AudioDeviceCreateIOProcID(999, Probe::proc, &probe, &id), kAudioHardwareBadDeviceError);
    EXPECT_EQ(AudioDeviceCreateIOProcID(music, Probe::proc, &probe, &id), kAudioHardwareBadDeviceError);
    EXPECT_EQ(AudioDeviceCreateIOProcID(agg, nullptr, &probe, &id), kAudioHardwareIllegalOperationError);
    EXPECT_EQ(AudioDeviceCreateIOProcID(agg, Probe::proc, &probe, nullptr),
              kAudioHardwareIllegalOperationError);
    EXPECT_EQ(world->ioProcCount(), 0u);
    EXPECT_EQ(AudioDeviceStart(agg, nullptr), kAudioHardwareNoError) << "a null id starts only the hardware";
    EXPECT_EQ(AudioDeviceStart(999, nullptr), kAudioHardwareBadDeviceError);

    // One fault for each step of the lifecycle, taken in the order in which the calls are made.
    // Every fault hits one call, and the same call then works, so the procedure moves on to the
    // next step.
    struct Case {
        Call call;
        OSStatus status;
    } cases[] = {{Call::createIOProcID, kAudioHardwareNotReadyError},
                 {Call::deviceStart, kAudioHardwareBadDeviceError},
                 {Call::deviceStop, kAudioHardwareUnspecifiedError},
                 {Call::destroyIOProcID, kAudioHardwareNotRunningError}};
    world->failNext(FaultMatch{cases[0].call}, cases[0].status);
    EXPECT_EQ(AudioDeviceCreateIOProcID(agg, Probe::proc, &probe, &id), cases[0].status);
    EXPECT_EQ(world->ioProcCount(), 0u);
    ASSERT_EQ(AudioDeviceCreateIOProcID(agg, Probe::proc, &probe, &id), kAudioHardwareNoError);
    world->failNext(FaultMatch{cases[1].call, agg}, cases[1].status);
    EXPECT_EQ(AudioDeviceStart(agg, id), cases[1].status);
    // A failed start must not leave the device running.
    EXPECT_FALSE(world->isRunning(agg));
    ASSERT_EQ(AudioDeviceStart(agg, id), kAudioHardwareNoError);
    world->failNext(FaultMatch{cases[2].call, agg}, cases[2].status);
    EXPECT_EQ(AudioDeviceStop(agg, id), cases[2].status);
    // The opposite for a failed stop: the procedure goes on running, so a caller can't take the
    // error as proof of silence.
    EXPECT_TRUE(world->isRunning(agg));
    world->failNext(FaultMatch{cases[3].call, agg}, cases[3].status);
    EXPECT_EQ(AudioDeviceDestroyIOProcID(agg, id), cases[3].status);
    // The procedure survives the failed destruction, still running, which sets up the next line.
    EXPECT_EQ(world->ioProcCount(), 1u);
    EXPECT_EQ(AudioDeviceDestroyIOProcID(agg, id), kAudioHardwareNoError) << "destroying stops it first";
    EXPECT_FALSE(world->isRunning(agg));
}

TEST_F(DeviceIO, DestroyingARunningAggregateTakesItsProcedures) {
    AudioObjectID agg = makeAggregate({"speakers"}, {});
    Probe probe;
    // The procedure id is dropped here, because destroying the device is expected to remove the
    // procedure with it.
    start(agg, probe);
    world->runIOCycles(1, kFrames);
    ASSERT_EQ(AudioHardwareDestroyAggregateDevice(agg), kAudioHardwareNoError);
    EXPECT_EQ(world->ioProcCount(), 0u);
    // The count stays at 1, so cycles run after the destruction no longer reach the probe.
    world->runIOCycles(2, kFrames);
    EXPECT_EQ(probe.count(), 1u);
}

// ---- Buffer lists ----

TEST_F(DeviceIO, InputsAreHardwareFirstThenTheTapsMixdown) {
    Signal second = support::noise(-20, 3);
    AudioObjectID chat = world->addProcess(support::player(101, second));
    makeTap({music, chat});
    AudioObjectID agg = makeAggregate({"speakers", "headset"}, {tapUID});
    Probe probe;
    start(agg, probe);
    // Two cycles, so that the tap's signal can be seen to go on where the first cycle ended and
    // not start over.
    world->runIOCycles(2, kFrames);
    auto calls = probe.calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        ASSERT_FALSE(call.inputNull);
        ASSERT_EQ(call.inputs.size(), 2u);
        EXPECT_EQ(call.inputs[0].channels, 1u) << "the headset's microphone";
        // Mono floats take 4 × 480 = 1920 bytes, the stereo tap 8 × 480 = 3840. The speakers add
        // no input, so the microphone is at index 0 although its device is listed second.
        EXPECT_EQ(call.inputs[0].bytes, 4 * kFrames);
        EXPECT_EQ(call.inputs[1].channels, 2u) << "the tap";
        EXPECT_EQ(call.inputs[1].bytes, 8 * kFrames);
        ASSERT_EQ(call.outputs.size(), 2u);
        EXPECT_EQ(call.outputs[0].channels, 2u);
        EXPECT_EQ(call.outputs[0].bytes, 8 * kFrames);
        EXPECT_EQ(call.outputs[1].channels, 2u);
    }
    // The microphone is silent here; the tap carries exactly the two processes' sum, cycle after cycle.
    for (float f : iotest::asFloats(calls[0].inputs[0].data))
        EXPECT_EQ(f, 0.0f);
    // Compared exactly and not within a tolerance, since the expected samples are computed from
    // the same signals. The second cycle has to begin at frame 480.
    EXPECT_EQ(iotest::asFloats(calls[0].inputs[1].data), mixdown({musicSignal, second}, 0, kFrames));
    EXPECT_EQ(iotest::asFloats(calls[1].inputs[1].data), mixdown({musicSignal, second}, kFrames, kFrames));

    // A process that stops playing leaves the mixdown.
    world->setProcessRunning(chat, false, false);
    world->runIOCycles(1, kFrames);
    EXPECT_EQ(iotest::asFloats(probe.calls()[2].inputs[1].data),
              mixdown({musicSignal}, 2 * kFrames, kFrames));
}

TEST_F(DeviceIO, TapFormatsShapeWhatTheTapDelivers) {
    Signal stereoNoise = support::noise(-12, 9); // left and right differ
    world->setProcessSignal(music, stereoNoise);
    // One reference serves all formats, because each run makes a new aggregate whose first cycle
    // carries the signal from frame 0 again.
    const std::vector<float> ref = mixdown({stereoNoise}, 0, kFrames);
    auto left = [&](std::size_t i) { return ref[2 * i]; };
    auto right = [&](std::size_t i) { return ref[2 * i + 1]; };

    // Runs one cycle with a fresh tap and aggregate and returns the input buffers of that cycle.
    // The format has to be set before the tap is made. at(0) throws if the probe was not called,
    // instead of reading past the end of an empty list.
    auto run = [&](std::optional<AudioStreamBasicDescription> format) {
        world->setTapFormat(format);
        makeTap({music});
        AudioObjectID agg = makeAggregate({"speakers"}, {tapUID});
        auto probe = std::make_unique<Probe>();
        start(agg, *probe);
        world->runIOCycles(1, kFrames);
        auto calls = probe->calls();
        // Destroyed at the end of each run, so the earlier aggregate takes no part in the next
        // cycle.
        EXPECT_EQ(AudioHardwareDestroyAggregateDevice(agg), kAudioHardwareNoError);
        return calls.at(0).inputs;
    };

    {
        SCOPED_TRACE("mono: one channel carrying (L + R) / 2");
        AudioStreamBasicDescription mono = floatFormat(48000, 1);
        auto in = run(mono);
        ASSERT_EQ(in.size(), 1u);
        EXPECT_EQ(in[0].channels, 1u);
        auto f = iotest::asFloats(in[0].data);
        ASSERT_EQ(f.size(), kFrames);
        // Every 37th frame is a spot check: frames 0, 37 and so on up to 444, 13 in all. The odd
        // step lands on both even and odd frames.
        for (std::size_t i = 0; i < kFrames; i += 37)
            EXPECT_EQ(f[i], (left(i) + right(i)) * 0.5f);
    }
    {
        SCOPED_TRACE("six channels: left and right, then four silent");
        auto in = run(floatFormat(48000, 6));
        ASSERT_EQ(in.size(), 1u);
        EXPECT_EQ(in[0].channels, 6u);
        auto f = iotest::asFloats(in[0].data);
        // Six interleaved channels make 6 × 480 = 2880 floats, and frame i starts at index 6i.
        ASSERT_EQ(f.size(), 6 * kFrames);
        for (std::size_t i = 0; i < kFrames; i += 37) {
            EXPECT_EQ(f[6 * i], left(i));
            EXPECT_EQ(f[6 * i + 1], right(i));
            for (int c = 2; c < 6; ++c)
                EXPECT_EQ(f[6 * i + c], 0.0f);
        }
    }
    {
        SCOPED_TRACE("non-interleaved: one buffer per channel");
        AudioStreamBasicDescription split = floatFormat(48000, 2);
        split.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
        split.mBytesPerFrame = split.mBytesPerPacket = 4;
        auto in = run(split);
        // Two mono buffers take the place of one stereo buffer, so code that expects a single tap
        // buffer would miss the right channel.
        ASSERT_EQ(in.size(), 2u);
        auto l = iotest::asFloats(in[0].data), r = iotest::asFloats(in[1].data);
        ASSERT_EQ(l.size(), kFrames);
        ASSERT_EQ(r.size(), kFrames);
        for (std::size_t i = 0; i < kFrames; i += 37) {
            EXPECT_EQ(l[i], left(i));
            EXPECT_EQ(r[i], right(i));
        }
    }
    {
        SCOPED_TRACE("16-bit signed integers");
        AudioStreamBasicDescription sixteen = floatFormat(48000, 2);
        sixteen.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
        sixteen.mBitsPerChannel = 16;
        // Two 16-bit samples make a 4-byte frame, half the size of the float frame, so the byte
        // counts inherited from floatFormat are replaced.
        sixteen.mBytesPerFrame = sixteen.mBytesPerPacket = 4;
        auto in = run(sixteen);
        ASSERT_EQ(in.size(), 1u);
        ASSERT_EQ(in[0].bytes, 4 * kFrames);
        for (std::size_t i = 0; i < kFrames; i += 37) {
            std::int16_t s[2];
            std::memcpy(s, in[0].data.data() + 4 * i, 4);
            // Samples are scaled by 32767 and rounded to the nearest integer: 0.25 becomes 8191.75
            // and is stored as 8192.
            EXPECT_EQ(s[0], std::lround(left(i) * 32767.0));
            EXPECT_EQ(s[1], std::lround(right(i) * 32767.0));
        }
    }
    {
        SCOPED_TRACE("big-endian floats");
        AudioStreamBasicDescription big = floatFormat(48000, 2);
        // The sizes stay those of stereo floats; just the order of the bytes within a sample
        // changes.
        big.mFormatFlags |= kAudioFormatFlagIsBigEndian;
        auto in = run(big);
        ASSERT_EQ(in.size(), 1u);
        for (std::size_t i = 0; i < kFrames; i += 37) {
            // The left sample of frame i starts at byte 8i. Its four bytes are taken from last to
            // first, so b = 0 reads byte 8i + 3, which gives a float in the order of a
            // little-endian machine.
            std::uint8_t swapped[4];
            for (int b = 0; b < 4; ++b)
                swapped[b] = in[0].data[8 * i + 3 - std::size_t(b)];
            float v;
            std::memcpy(&v, swapped, 4);
            EXPECT_EQ(v, left(i));
        }
    }
}

TEST_F(DeviceIO, MalformedBufferListsOnDemand) {
    makeTap({music});
    AudioObjectID agg = makeAggregate({"speakers", "headset"}, {tapUID});
    Probe probe;
    start(agg, probe);
    // Sets a fault, runs one cycle and returns what the probe saw in it. The same running
    // procedure is used throughout, so each result also shows that the faults before it did no
    // lasting harm.
    auto once = [&](BufferFault fault) {
        world->setBufferFault(agg, fault);
        world->runIOCycles(1, kFrames);
        return probe.calls().back();
    };
    EXPECT_TRUE(once(BufferFault::noInput).inputNull);
    // The microphone is left and the tap's buffer is gone, so the list is one shorter than the
    // layout promises.
    EXPECT_EQ(once(BufferFault::missingTapBuffer).inputs.size(), 1u);
    auto c = once(BufferFault::tapByteRemainder);
    // 3840 - 2 = 3838 bytes, which 8 does not divide.
    EXPECT_EQ(c.inputs.back().bytes, 8 * kFrames - 2) << "not a whole number of stereo frames";
    c = once(BufferFault::outputByteRemainder);
    EXPECT_NE(c.outputs[0].bytes % (4 * c.outputs[0].channels), 0u);
    c = once(BufferFault::extraOutputChannel);
    // The buffer claims three channels where the stream has two.
    EXPECT_EQ(c.outputs[0].channels, 3u);
    c = once(BufferFault::nullTapData);
    EXPECT_FALSE(c.inputs.back().hasData);
    // Clearing the fault brings back the full, well-formed lists without a restart.
    c = once(BufferFault::none);
    EXPECT_FALSE(c.inputNull);
    EXPECT_EQ(c.inputs.size(), 2u);
    EXPECT_TRUE(c.inputs.back().hasData);
    EXPECT_EQ(c.outputs[0].channels, 2u);
}

// ---- What the devices play ----

TEST_F(DeviceIO, AggregateWritesReachTheSubDevicesInOrder) {
    // The tap mutes the music on the speakers while the probe reads it, so the levels below are
    // the written constants alone.
    makeTap({music});
    AudioObjectID agg = makeAggregate({"speakers", "headset"}, {tapUID});
    Probe probe;
    probe.record = false;
    probe.write = [](const AudioBufferList*, AudioBufferList* out) {
        // Channels are numbered across the buffers, not within one: 0 and 1 go to the speakers as
        // 0.1 and 0.2, 2 and 3 to the headset as 0.3 and 0.4.
        iotest::fillOutputs(out, [](UInt32 c) { return 0.1f * float(c + 1); });
    };
    start(agg, probe);
    world->runIOCycles(10, kFrames);
    DeviceLevels s = world->levels(speakers), h = world->levels(headset);
    EXPECT_EQ(s.frames, 10 * kFrames);
    // Constants written and played back: the float values themselves.
    EXPECT_EQ(s.peak, (std::vector<float>{0.1f, 0.2f}));
    EXPECT_EQ(h.peak, (std::vector<float>{0.3f, 0.4f}));
    // The RMS of a constant is the constant itself; the tolerance covers rounding in the sum.
    EXPECT_NEAR(h.rms[1], 0.4, 1e-6);
}

// The master at 48 kHz, a member at 44.1 kHz: the member plays the same 1 kHz sine at its own rate, as long
// as the master plays it, with no gap or jump when the world changes under the running aggregate.
TEST_F(DeviceIO, ASubDeviceAtAnotherRatePlaysTheAggregateResampledToItsRate) {
    const AudioObjectID dac = world->addDevice(support::outputDevice("dac", 2, fourcc("usb "), 44100));
    makeTap({music});
    AudioObjectID agg = makeAggregate({"speakers", "dac"}, {tapUID});
    Probe probe;
    probe.record = false;
    // Frames written so far. It carries the phase of the sine from one cycle to the next, so a
    // jump in what is heard can't come from the writer.
    std::uint64_t position = 0;
    probe.write = [&position](const AudioBufferList*, AudioBufferList* out) {
        UInt32 frames = 0;
        for (UInt32 b = 0; b < out->mNumberBuffers; ++b) {
            AudioBuffer& buffer = out->mBuffers[b];
            auto* data = static_cast<float*>(buffer.mData);
            // 3840 bytes of stereo floats make 480 frames. The buffers of a cycle cover the same
            // time, so any of them gives the right count.
            frames = buffer.mDataByteSize / (4 * buffer.mNumberChannels);
            for (UInt32 i = 0; i < frames; ++i)
                for (UInt32 c = 0; c < buffer.mNumberChannels; ++c)
                    data[i * buffer.mNumberChannels + c] =
                        0.5f * float(std::sin(2 * std::numbers::pi * 1000 * double(position + i) / 48000));
        }
        // Advanced once per cycle, after the loop. Doing it per buffer would count the same 480
        // frames twice and break the phase.
        position += frames;
    };
    start(agg, probe);
    // The first ten cycles are played before the capture starts, so the beginning of the resampled
    // stream is not part of the measurement.
    world->runIOCycles(10, kFrames);
    for (AudioObjectID device : {speakers, dac})
        world->startCapture(device);
    world->runIOCycles(25, kFrames);
    world->setProcessOutputDevice(music, headset); // a new snapshot of the world mid-run
    world->runIOCycles(25, kFrames);
    for (AudioObjectID device : {speakers, dac}) {
        const Capture capture = world->takeCapture(device);
        const char* name = device == dac ? "dac" : "speakers";
        // 50 cycles of 10 ms: 2 × 24000 samples for the speakers, 2 × 22050 for the dac.
        EXPECT_EQ(capture.samples.size(), 2 * std::size_t(capture.sampleRate * 50 / 100))
            << name << ": 0.5 s";
        EXPECT_NEAR(support::toneAmplitude(capture, 0, 1000), 0.5, 1e-3) << name;
        // A sine of 0.5 at 1 kHz moves at most 0.5 × 2π × 1000 / rate per frame; a gap or a restart jumps.
        const std::vector<float> left = capture.channel(0);
        // The largest move between neighbouring samples. The limit is about 0.0654 at 48 kHz and
        // 0.0712 at 44.1 kHz, widened by 1 percent for interpolation error.
        float step = 0;
        for (std::size_t i = 1; i < left.size(); ++i)
            step = std::max(step, std::fabs(left[i] - left[i - 1]));
        EXPECT_LT(step, 0.5 * 2 * std::numbers::pi * 1000 / capture.sampleRate * 1.01) << name;
    }
    // The levels count from the first cycle, so the ten before the capture are included: 60 × 441
    // = 26460 frames.
    EXPECT_EQ(world->levels(dac).frames, 60u * 441) << "10 ms of its own frames per cycle";
}

TEST_F(DeviceIO, DirectSoundIsMutedOnlyWhileTheTapIsRead) {
    world->runIOCycles(100, kFrames);
    // 100 cycles of 480 frames hold whole cycles of the 1 kHz tone, so the RMS is exactly peak/√2 up to float
    // rounding.
    EXPECT_NEAR(world->levels(speakers).rms[0], toneRMS(musicSignal), 1e-5);

    makeTap({music}, CATapMutedWhenTapped);
    // The aggregate plays to the headset, so the speakers carry the direct sound alone, and their
    // level shows whether the process is muted.
    AudioObjectID agg = makeAggregate({"headset"}, {tapUID});
    // Levels gather over cycles, so each phase starts from a reset; otherwise the peak of an
    // earlier phase would hide the silence of a later one.
    world->resetLevels();
    world->runIOCycles(100, kFrames);
    EXPECT_NEAR(world->levels(speakers).rms[0], toneRMS(musicSignal), 1e-5) << "not read yet";

    Probe probe;
    probe.record = false;
    AudioDeviceIOProcID id = start(agg, probe);
    world->resetLevels();
    world->runIOCycles(100, kFrames);
    // Exact zeros: the direct sound is left out altogether, not turned down.
    EXPECT_EQ(world->levels(speakers).peak, (std::vector<float>{0, 0})) << "muted while read";

    // The tap, the aggregate and the procedure all still exist. Stopping the reading is enough to
    // bring the direct sound back.
    ASSERT_EQ(AudioDeviceStop(agg, id), kAudioHardwareNoError);
    world->resetLevels();
    world->runIOCycles(100, kFrames);
    EXPECT_NEAR(world->levels(speakers).rms[1], toneRMS(musicSignal), 1e-5) << "back after the stop";
}

TEST_F(DeviceIO, MuteBehavioursTable) {
    // The two flags are the expected silence on the speakers while an aggregate merely lists the
    // tap, and then while a procedure reads it. Muted when tapped is the behaviour for which the
    // two differ.
    struct Case {
        const char* name;
        CATapMuteBehavior mute;
        bool silentWithTap, silentWhileRead;
    } cases[] = {{"unmuted", CATapUnmuted, false, false},
                 {"muted", CATapMuted, true, true},
                 {"muted when tapped", CATapMutedWhenTapped, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioObjectID tap = makeTap({music}, c.mute);
        AudioObjectID agg = makeAggregate({"headset"}, {tapUID});
        world->resetLevels();
        world->runIOCycles(10, kFrames);
        EXPECT_EQ(world->levels(speakers).peak[0] == 0, c.silentWithTap);
        Probe probe;
        probe.record = false;
        start(agg, probe);
        world->resetLevels();
        world->runIOCycles(10, kFrames);
        EXPECT_EQ(world->levels(speakers).peak[0] == 0, c.silentWhileRead);
        // The aggregate goes first, because it lists the tap and has a procedure reading it.
        ASSERT_EQ(AudioHardwareDestroyAggregateDevice(agg), kAudioHardwareNoError);
        ASSERT_EQ(AudioHardwareDestroyProcessTap(tap), kAudioHardwareNoError);
        // Also guards the next case, which needs the music to be audible again before its own tap
        // is made.
        world->resetLevels();
        world->runIOCycles(10, kFrames);
        EXPECT_GT(world->levels(speakers).peak[0], 0.4f) << "plays again once the tap is gone";
    }
}

TEST_F(DeviceIO, ADevicePlaysItsDirectSoundPlusWhatAggregatesWrite) {
    Signal chatSignal = support::tone(300, -20);
    // This process is in no tap, so its direct sound keeps reaching the speakers, while the tapped
    // music is muted by the reading probe.
    world->addProcess(support::player(101, chatSignal));
    makeTap({music});
    AudioObjectID agg = makeAggregate({"speakers"}, {tapUID});
    Probe probe;
    probe.record = false;
    probe.write = [](const AudioBufferList*, AudioBufferList* out) {
        // Unlike values with opposite signs would show swapped channels. Both are exact in binary.
        iotest::fillOutputs(out, [](UInt32 c) { return c == 0 ? 0.25f : -0.125f; });
    };
    start(agg, probe);
    world->startCapture(speakers);
    world->runIOCycles(4, kFrames);
    Capture played = world->takeCapture(speakers);
    ASSERT_EQ(played.channels, 2u);
    ASSERT_EQ(played.samples.size(), 2u * 4 * kFrames);
    std::vector<float> chat(played.samples.size());
    // The expected sound starts at frame 0, since the chat plays from the first cycle that is run.
    renderSignal(chatSignal, 0, 4 * kFrames, 48000, chat.data());
    for (std::size_t i = 0; i < chat.size(); i += 2) {
        EXPECT_EQ(played.samples[i], chat[i] + 0.25f);
        EXPECT_EQ(played.samples[i + 1], chat[i + 1] - 0.125f);
    }
}

TEST_F(DeviceIO, ProcessesCanPlayToAnotherDeviceThanTheDefault) {
    world->setProcessOutputDevice(music, headset);
    world->runIOCycles(10, kFrames);
    EXPECT_EQ(world->levels(speakers).peak[0], 0.0f);
    EXPECT_NEAR(world->levels(headset).rms[0], toneRMS(musicSignal), 1e-5);
    // Passing 0 takes the choice back, and the process plays on the speakers again.
    world->setProcessOutputDevice(music, 0);
    world->resetLevels();
    world->runIOCycles(10, kFrames);
    EXPECT_NEAR(world->levels(speakers).rms[0], toneRMS(musicSignal), 1e-5);
    EXPECT_EQ(world->levels(headset).peak[0], 0.0f);
}

TEST_F(DeviceIO, WhatReachesTheSpeakerFollowsMuteAndVolume) {
    DeviceSpec spec = support::outputDevice("volume");
    spec.output.mainVolume = VolumeSpec{0.5f, true};
    spec.output.mute = false;
    AudioObjectID loud = world->addDevice(spec);
    DeviceSpec perChannel = support::outputDevice("channels");
    // Unequal channel volumes, so that one applied to the wrong channel or to both would show: the
    // left is heard at 0.25 of the tone and the right in full.
    perChannel.output.channelVolumes = {VolumeSpec{0.25f, true}, VolumeSpec{1.0f, true}};
    AudioObjectID split = world->addDevice(perChannel);
    world->setProcessOutputDevice(music, loud);
    // A second player with the same signal, so that both devices sound in the same cycles.
    AudioObjectID other = world->addProcess(support::player(102, musicSignal));
    world->setProcessOutputDevice(other, split);

    world->runIOCycles(10, kFrames);
    // The volume scalar is a linear factor on what is played.
    EXPECT_NEAR(world->levels(loud).rms[0], 0.5 * toneRMS(musicSignal), 1e-5);
    EXPECT_NEAR(world->levels(split).rms[0], 0.25 * toneRMS(musicSignal), 1e-5);
    EXPECT_NEAR(world->levels(split).rms[1], toneRMS(musicSignal), 1e-5);

    UInt32 on = 1;
    auto mute = at(fourcc("mute"), kOut);
    ASSERT_EQ(AudioObjectSetPropertyData(loud, &mute, 0, nullptr, sizeof on, &on), kAudioHardwareNoError);
    world->resetLevels();
    world->runIOCycles(10, kFrames);
    EXPECT_EQ(world->levels(loud).peak, (std::vector<float>{0, 0}));
    // Mute silences the sound but doesn't stop the device: 4800 frames are still counted.
    EXPECT_EQ(world->levels(loud).frames, 10 * kFrames);
}

TEST_F(DeviceIO, TheVirtualMainVolumeDrivesTheVolumeControlsBehindIt) {
    // Each case sets the virtual main volume on a device with different real controls and listens
    // to the result. The heard factors are the ones that should end up on the two channels.
    struct Case {
        const char* name;
        std::optional<VolumeSpec> main;
        std::vector<std::optional<VolumeSpec>> channels;
        float set;
        std::vector<float> heard; // per channel, as a factor of the tone
    };
    // When the channels have volumes of their own, the loudest takes the value and the others keep
    // their ratio to it: 0.5 and 1.0 set to 0.1 become 0.05 and 0.1. Channels at 0 have no ratio
    // to keep, so both take 0.4. With no control behind it, the virtual volume scales the sound
    // itself.
    const Case cases[] = {
        {"main volume", VolumeSpec{0.8f, false}, {}, 0.1f, {0.1f, 0.1f}},
        {"channels keep their balance",
         std::nullopt,
         {VolumeSpec{0.5f, false}, VolumeSpec{1.0f, false}},
         0.1f,
         {0.05f, 0.1f}},
        {"silent channels all take the value",
         std::nullopt,
         {VolumeSpec{0, false}, VolumeSpec{0, false}},
         0.4f,
         {0.4f, 0.4f}},
        {"no control behind it", std::nullopt, {}, 0.25f, {0.25f, 0.25f}},
        {"muted through it", std::nullopt, {VolumeSpec{0.7f, false}, VolumeSpec{0.7f, false}}, 0.0f, {0, 0}},
    };
    // Keeps uids and process numbers apart, as the devices of earlier cases stay in the world.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceSpec spec = support::outputDevice("virtual-" + std::to_string(++n));
        spec.output.mainVolume = c.main;
        spec.output.channelVolumes = c.channels;
        spec.output.virtualMainVolume = VolumeSpec{1.0f, true};
        AudioObjectID device = world->addDevice(spec);
        AudioObjectID player = world->addProcess(support::player(200 + n, musicSignal));
        world->setProcessOutputDevice(player, device);
        auto vmvc = at(fourcc("vmvc"), kOut);
        ASSERT_EQ(AudioObjectSetPropertyData(device, &vmvc, 0, nullptr, sizeof c.set, &c.set),
                  kAudioHardwareNoError);
        EXPECT_EQ(world->valueAs<Float32>(device, vmvc), c.set);
        world->resetLevels();
        world->runIOCycles(10, kFrames);
        for (std::size_t ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(world->levels(device).rms[ch], c.heard[ch] * toneRMS(musicSignal), 1e-5) << ch;
        // Without this the players would pile up, one for each case.
        world->removeProcess(player);
    }
}

TEST_F(DeviceIO, AnOptionRunsOneCycleInsideTheStart) {
    struct Case {
        std::optional<std::uint32_t> option;
        std::size_t callsAfterStart;
        std::uint64_t framesPlayed;
    };
    // With no option set, the start makes no call and plays nothing. With 480, the start itself
    // runs one cycle: one call and 480 frames, before runIOCycles is used at all.
    for (const Case& c : {Case{std::nullopt, 0, 0}, Case{kFrames, 1, kFrames}}) {
        SCOPED_TRACE(c.option ? "with the option" : "without");
        world->setCycleOnStart(c.option);
        world->resetLevels();
        makeTap({music});
        AudioObjectID agg = makeAggregate({"speakers"}, {tapUID});
        Probe probe;
        // Set before start(), because with the option on, the first call arrives while start() is
        // still running.
        probe.write = [](const AudioBufferList*, AudioBufferList* out) {
            iotest::fillOutputs(out, [](UInt32) { return 0.25f; });
        };
        AudioDeviceIOProcID id = start(agg, probe);
        EXPECT_EQ(probe.calls().size(), c.callsAfterStart);
        EXPECT_EQ(world->levels(speakers).frames, c.framesPlayed);
        if (c.option) {
            EXPECT_EQ(probe.calls()[0].outputs[0].bytes, 4 * 2 * kFrames);
            EXPECT_EQ(world->levels(speakers).peak, (std::vector<float>{0.25f, 0.25f}));
        }
        // Both are undone by hand, so the procedure of the first pass can't be called in the
        // second, after its probe is gone.
        ASSERT_EQ(AudioDeviceStop(agg, id), kAudioHardwareNoError);
        ASSERT_EQ(AudioDeviceDestroyIOProcID(agg, id), kAudioHardwareNoError);
    }
    world->setCycleOnStart(std::nullopt);
}

TEST_F(DeviceIO, AProcedureOnAPlainDevicePlaysOnIt) {
    Probe probe;
    probe.write = [](const AudioBufferList*, AudioBufferList* out) {
        iotest::fillOutputs(out, [](UInt32) { return 0.5f; });
    };
    // No tap mutes the music here, so it is stopped.
    world->setProcessRunning(music, false, false);
    start(headset, probe);
    world->runIOCycles(2, kFrames);
    auto calls = probe.calls();
    ASSERT_EQ(calls.size(), 2u);
    // A device used without an aggregate hands over its own streams: one microphone and no tap.
    ASSERT_EQ(calls[0].inputs.size(), 1u) << "its microphone";
    EXPECT_EQ(world->levels(headset).peak, (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(DeviceIO, LevelsClipAtFullScaleAndCountIt) {
    AudioObjectID agg = makeAggregate({"speakers"}, {});
    Probe probe;
    probe.record = false;
    probe.write = [](const AudioBufferList*, AudioBufferList* out) {
        iotest::fillOutputs(out, [](UInt32 c) { return c == 0 ? 1.5f : 0.5f; });
    };
    start(agg, probe);
    // The aggregate has no tap, so the music would play directly on the speakers and add to the
    // 0.5 on the right.
    world->setProcessRunning(music, false, false);
    world->runIOCycles(2, kFrames);
    DeviceLevels l = world->levels(speakers);
    EXPECT_EQ(l.peak, (std::vector<float>{1.0f, 0.5f}));
    // Samples are counted, not cycles: 1.5 on the left is cut to 1.0 in 2 × 480 = 960 samples, and
    // the right never reaches the limit.
    EXPECT_EQ(l.clipped, 2u * kFrames);
    world->resetLevels(speakers);
    l = world->levels(speakers);
    EXPECT_EQ(l.frames, 0u);
    EXPECT_EQ(l.clipped, 0u);
    EXPECT_EQ(l.peak, (std::vector<float>{0, 0}));
}

TEST_F(DeviceIO, ACaptureCanBeWrittenAsAWavFile) {
    world->startCapture(speakers);
    world->runIOCycles(5, kFrames);
    Capture c = world->takeCapture(speakers);
    ASSERT_EQ(c.samples.size(), 2u * 5 * kFrames);
    EXPECT_EQ(c.channel(1).size(), 5u * kFrames);
    std::string path = std::string(BREVALY_BINARY_DIR) + "/aggregate_io_capture.wav";
    writeWavFile(path, c);
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses keep the compiler from reading this line as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A 44-byte header and 4800 samples of 4 bytes make 19244 bytes.
    ASSERT_EQ(bytes.size(), 44 + c.samples.size() * 4);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    float first;
    // Skips the header and the two samples of frame 0, so this is the left sample of frame 1, or
    // samples[2]. It is compared bit for bit as a 32-bit float.
    std::memcpy(&first, bytes.data() + 44 + 4 * 2, 4);
    EXPECT_EQ(first, c.samples[2]);
    std::remove(path.c_str());
    EXPECT_TRUE(world->takeCapture(speakers).samples.empty()) << "taking ends the capture";
}

TEST_F(DeviceIO, RunningCyclesNeedsTheDeterministicMode) {
    world->setIOMode(IOMode::live);
    // Cycles can be run by hand in deterministic mode alone; in live mode the call throws instead
    // of doing nothing, and switching back makes it work again.
    EXPECT_THROW(world->runIOCycles(1), std::logic_error);
    world->setIOMode(IOMode::deterministic);
    EXPECT_NO_THROW(world->runIOCycles(1));
}

TEST_F(DeviceIO, ASubDeviceThatVanishesMidRunLeavesFewerOutputs) {
    AudioObjectID agg = makeAggregate({"speakers", "headset"}, {});
    Probe probe;
    start(agg, probe);
    world->runIOCycles(1, kFrames);
    // The procedure is neither stopped nor made anew. Its next call simply gets shorter lists, so
    // a procedure has to read the buffer counts in each call and not keep those from the start.
    ASSERT_TRUE(world->removeDevice(headset));
    world->runIOCycles(1, kFrames);
    auto calls = probe.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].outputs.size(), 2u);
    EXPECT_EQ(calls[1].outputs.size(), 1u);
    // The headset brought the only input, its microphone, and there is no tap to take its place.
    EXPECT_EQ(calls[1].inputs.size(), 0u);
}

// ---- Stream usage ----

TEST_F(DeviceIO, StreamUsageTurnsTheMicrophoneOff) {
    makeTap({music});
    AudioObjectID agg = makeAggregate({"headset"}, {tapUID});
    Probe probe;
    AudioDeviceIOProcID id = start(agg, probe);
    // New procedures start with their streams on, here the microphone and the tap, so the
    // microphone is in use until it is turned off.
    EXPECT_EQ(world->streamUsage(agg, id, true), (std::vector<bool>{true, true}));
    EXPECT_TRUE(world->inputInUse(headset)) << "the microphone runs while its stream is on";
    EXPECT_FALSE(world->inputInUse(speakers));

    // The arguments are the number of input streams and how many at the end belong to the tap: of
    // 2, the last 1 stays on.
    ASSERT_EQ(OVEnableTapInputsOnly(agg, id, 2, 1), kAudioHardwareNoError);
    EXPECT_EQ(world->streamUsage(agg, id, true), (std::vector<bool>{false, true}));
    EXPECT_EQ(world->streamUsage(agg, id, false), (std::vector<bool>{true})) << "outputs untouched";
    EXPECT_FALSE(world->inputInUse(headset));
    world->runIOCycles(1, kFrames);
    auto call = probe.calls().back();
    // A stream turned off keeps its place in the list with no data and a size of 0, so the tap
    // stays at index 1 and later buffers don't move up.
    ASSERT_EQ(call.inputs.size(), 2u);
    EXPECT_FALSE(call.inputs[0].hasData);
    EXPECT_EQ(call.inputs[0].bytes, 0u);
    EXPECT_TRUE(call.inputs[1].hasData);
    EXPECT_EQ(call.inputs[1].bytes, 8 * kFrames);
}

TEST_F(DeviceIO, StreamUsageRefusals) {
    makeTap({music});
    AudioObjectID agg = makeAggregate({"headset"}, {tapUID});
    Probe probe;
    AudioDeviceIOProcID id = start(agg, probe);
    // Refused counts: no streams at all, more tap streams than streams, and a total that doesn't
    // match the device.
    EXPECT_EQ(OVEnableTapInputsOnly(agg, id, 0, 0), kAudioHardwareIllegalOperationError);
    EXPECT_EQ(OVEnableTapInputsOnly(agg, id, 1, 2), kAudioHardwareIllegalOperationError);
    EXPECT_EQ(OVEnableTapInputsOnly(agg, id, 3, 1), kAudioHardwareIllegalOperationError)
        << "it has 2 streams";
    Probe other;
    AudioDeviceIOProcID foreign = nullptr;
    // The id is valid, but for the speakers. A procedure can't be configured through a device it
    // was not created on.
    ASSERT_EQ(AudioDeviceCreateIOProcID(speakers, Probe::proc, &other, &foreign), kAudioHardwareNoError);
    EXPECT_EQ(OVEnableTapInputsOnly(agg, foreign, 2, 1), kAudioHardwareIllegalOperationError);
    EXPECT_EQ(OVEnableTapInputsOnly(speakers, foreign, 2, 1), kAudioHardwareIllegalOperationError)
        << "the speakers have no inputs";

    // Records of the wrong size.
    auto address = at(kAudioDevicePropertyIOProcStreamUsage, kIn);
    // Too short to hold even the fixed part of the record, so no count can be read from it.
    std::vector<std::uint8_t> shortRecord(8);
    EXPECT_EQ(
        AudioObjectSetPropertyData(agg, &address, 0, nullptr, UInt32(shortRecord.size()), shortRecord.data()),
        kAudioHardwareBadPropertySizeError);
    // The size has to agree with the count inside: this record says two flags and carries one.
    auto claimsTwo = usageRecord(id, {1}, 2);
    EXPECT_EQ(
        AudioObjectSetPropertyData(agg, &address, 0, nullptr, UInt32(claimsTwo.size()), claimsTwo.data()),
        kAudioHardwareBadPropertySizeError);
    auto global = at(kAudioDevicePropertyIOProcStreamUsage);
    // The record itself is well formed, so the refusal comes from the scope.
    auto fine = usageRecord(id, {0, 1});
    EXPECT_EQ(AudioObjectSetPropertyData(agg, &global, 0, nullptr, UInt32(fine.size()), fine.data()),
              kAudioHardwareUnknownPropertyError)
        << "only the input and output scopes have one";
    // The match names the property as well, so the fault lands on the call that writes the usage.
    world->failNext(FaultMatch{Call::setPropertyData, agg, kAudioDevicePropertyIOProcStreamUsage},
                    kAudioHardwareNotRunningError);
    EXPECT_EQ(OVEnableTapInputsOnly(agg, id, 2, 1), kAudioHardwareNotRunningError);
    EXPECT_EQ(world->streamUsage(agg, id, true), (std::vector<bool>{true, true})) << "nothing changed";
}

TEST_F(DeviceIO, AnOutputStreamTurnedOffGetsNoData) {
    AudioObjectID agg = makeAggregate({"speakers", "headset"}, {});
    // There is no tap, so the music would play on the speakers directly and hide the silence of
    // the stream that was turned off.
    world->setProcessRunning(music, false, false);
    Probe probe;
    probe.write = [](const AudioBufferList*, AudioBufferList* out) {
        iotest::fillOutputs(out, [](UInt32) { return 0.5f; });
    };
    AudioDeviceIOProcID id = start(agg, probe);
    // One flag for each output stream in the order of the sub-devices: the speakers off, the
    // headset on.
    auto usage = usageRecord(id, {0, 1});
    auto address = at(kAudioDevicePropertyIOProcStreamUsage, kOut);
    ASSERT_EQ(AudioObjectSetPropertyData(agg, &address, 0, nullptr, UInt32(usage.size()), usage.data()),
              kAudioHardwareNoError);
    world->runIOCycles(2, kFrames);
    EXPECT_FALSE(probe.calls().back().outputs[0].hasData);
    EXPECT_EQ(world->levels(speakers).peak, (std::vector<float>{0, 0}));
    EXPECT_EQ(world->levels(headset).peak, (std::vector<float>{0.5f, 0.5f}));
}

// ---- The render engine's registration calls ----

TEST_F(DeviceIO, RegisterIOProcRunsTheRenderOnTheDevice) {
    makeTap({music});
    AudioObjectID agg = makeAggregate({"speakers"}, {tapUID});
    OVState* state = OVCreateState(1, 1.0f, 48000);
    ASSERT_NE(state, nullptr);
    AudioDeviceIOProcID id = nullptr;
    // A failed registration leaves the state usable, since the same one is registered with success
    // below.
    EXPECT_EQ(OVRegisterIOProc(999, state, &id), kAudioHardwareBadDeviceError) << "the status, unchanged";
    world->failNext(FaultMatch{Call::createIOProcID}, kAudioHardwareNotReadyError);
    EXPECT_EQ(OVRegisterIOProc(agg, state, &id), kAudioHardwareNotReadyError);
    ASSERT_EQ(OVRegisterIOProc(agg, state, &id), kAudioHardwareNoError);
    ASSERT_EQ(AudioDeviceStart(agg, id), kAudioHardwareNoError);
    world->runIOCycles(3, kFrames);
    EXPECT_EQ(OVCallbackCount(state), 3u);
    EXPECT_EQ(OVFaultCount(state), 0u);
    // The tap mutes the music while it is read, so what the speakers play here has passed through
    // the engine.
    EXPECT_GT(world->levels(speakers).peak[0], 0.4f) << "the tone, rendered at unity";
    // The procedure goes before the state, because a cycle run after the state was freed would
    // render from released memory.
    ASSERT_EQ(AudioDeviceDestroyIOProcID(agg, id), kAudioHardwareNoError);
    OVDestroyState(state);
}

TEST_F(DeviceIO, EnableTapInputsOnlyKeepsTheLastStreams) {
    AudioStreamBasicDescription split = floatFormat(48000, 2);
    split.mFormatFlags |= kAudioFormatFlagIsNonInterleaved;
    split.mBytesPerFrame = split.mBytesPerPacket = 4;
    // Has to come before makeTap(), which creates the tap in the format set last.
    world->setTapFormat(split);
    makeTap({music});
    AudioObjectID agg = makeAggregate({"headset"}, {tapUID});
    Probe probe;
    AudioDeviceIOProcID id = start(agg, probe);
    ASSERT_EQ(world->streams(agg, true).size(), 3u) << "microphone, tap left, tap right";
    ASSERT_EQ(OVEnableTapInputsOnly(agg, id, 3, 2), kAudioHardwareNoError);
    EXPECT_EQ(world->streamUsage(agg, id, true), (std::vector<bool>{false, true, true}));
    // Naming all 3 streams as the tap's turns the microphone back on, so the call writes the whole
    // set of flags and doesn't just switch streams off.
    ASSERT_EQ(OVEnableTapInputsOnly(agg, id, 3, 3), kAudioHardwareNoError);
    EXPECT_EQ(world->streamUsage(agg, id, true), (std::vector<bool>{true, true, true}));
    // Zero tap streams out of 3 is accepted and turns everything off, unlike a total of zero,
    // which is refused.
    ASSERT_EQ(OVEnableTapInputsOnly(agg, id, 3, 0), kAudioHardwareNoError);
    EXPECT_EQ(world->streamUsage(agg, id, true), (std::vector<bool>{false, false, false}));
}
