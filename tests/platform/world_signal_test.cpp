// The test signals processes play: levels, frequency, seamless chunks, determinism.
#include "platform/sim/sim_world.h"
#include "platform/sim/test_signal.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace platform;

namespace {

std::vector<float> render(const Signal& s, std::uint64_t start, std::uint32_t frames, double rate = 48000) {
    std::vector<float> out(2 * std::size_t(frames), 99.0f);
    renderSignal(s, start, frames, rate, out.data());
    return out;
}

// Steps by two from `channel` (0 left, 1 right). An empty vector would divide 0 by 0 and yield
// NaN, so callers pass at least one frame.
double rms(const std::vector<float>& v, int channel) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = std::size_t(channel); i < v.size(); i += 2, ++n)
        sum += double(v[i]) * v[i];
    return std::sqrt(sum / double(n));
}

} // namespace

TEST(TestSignal, ToneHasItsLevelAndFrequency) {
    Signal tone{SignalKind::tone, 440, 0.5f, 1};
    auto one = render(tone, 0, 48000); // exactly 440 cycles
    // A sine of peak a has RMS a/√2; float rounding of 48000 samples stays far below 1e-4.
    EXPECT_NEAR(rms(one, 0), 0.5 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(rms(one, 1), 0.5 / std::sqrt(2.0), 1e-4);
    int crossings = 0;
    // Starts at the second left sample so that i - 2 is valid. Zero counts as non-negative, so a
    // run of -, 0, + is one crossing and not two.
    for (std::size_t i = 2; i < one.size(); i += 2)
        if ((one[i - 2] < 0) != (one[i] < 0)) ++crossings;
    // A crossing that falls on the edge of the buffer has no neighbour to compare with, so 879 is
    // as good as 880.
    EXPECT_NEAR(crossings, 2 * 440, 1) << "two sign changes per cycle";
    float peak = 0;
    for (float f : one)
        peak = std::max(peak, std::fabs(f));
    EXPECT_LE(peak, 0.5f);
    // With about 109 samples per cycle some sample lands within half a step of the crest, which
    // costs less than 0.05 % of the level.
    EXPECT_GT(peak, 0.499f);
}

TEST(TestSignal, ChunksJoinWithoutASeam) {
    for (Signal s : {Signal{SignalKind::tone, 997, 0.3f, 1}, Signal{SignalKind::noise, 0, 0.3f, 5}}) {
        auto whole = render(s, 1000, 1000);
        auto head = render(s, 1000, 333);
        // 1000 + 333 = 1333, so head and tail cover the same 1000 frames as whole. Exact equality
        // holds only if a sample depends on its absolute frame and not on where a call began.
        auto tail = render(s, 1333, 667);
        head.insert(head.end(), tail.begin(), tail.end());
        EXPECT_EQ(head, whole);
    }
}

TEST(TestSignal, NoiseIsDeterministicPerSeed) {
    Signal a{SignalKind::noise, 0, 0.2f, 7};
    Signal b{SignalKind::noise, 0, 0.2f, 8};
    auto first = render(a, 0, 48000);
    EXPECT_EQ(first, render(a, 0, 48000));
    EXPECT_NE(first, render(b, 0, 48000));
    // Uniform noise in [-a, a) has RMS a/√3; 48000 samples put the estimate within about 0.5 %.
    EXPECT_NEAR(rms(first, 0), 0.2 / std::sqrt(3.0), 0.002);
    EXPECT_NEAR(rms(first, 1), 0.2 / std::sqrt(3.0), 0.002);
    float peak = 0;
    for (float f : first)
        peak = std::max(peak, std::fabs(f));
    EXPECT_LE(peak, 0.2f);
    EXPECT_NE(first[0], first[1]) << "left and right are independent";
}

TEST(TestSignal, SilenceAndUnusableSignalsAreZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Signal signal;
        double rate;
    };
    // Apart from the property its label names, a row is playable, so the zeros can be put down to
    // that property.
    const Case cases[] = {
        {"silence", {SignalKind::silence, 440, 1.0f, 1}, 48000},
        {"level 0", {SignalKind::tone, 440, 0.0f, 1}, 48000},
        {"rate 0", {SignalKind::tone, 440, 0.5f, 1}, 0},
        {"rate NaN", {SignalKind::noise, 0, 0.5f, 1}, nan},
        {"frequency NaN", {SignalKind::tone, nan, 0.5f, 1}, 48000},
    };
    for (const Case& c : cases) {
        auto out = render(c.signal, 0, 256, c.rate);
        EXPECT_EQ(out, std::vector<float>(512, 0.0f)) << c.name;
    }
}

TEST(TestSignal, WorldRendersARunningProcessOnly) {
    World world;
    ProcessSpec spec;
    spec.pid = 10;
    spec.runningOutput = true;
    spec.signal = {SignalKind::tone, 440, 0.25f, 1};
    AudioObjectID id = world.addProcess(spec);
    std::vector<float> out(2 * 128);
    world.renderProcess(id, 64, 128, 48000, out.data());
    EXPECT_EQ(out, render(spec.signal, 64, 128));

    world.setProcessRunning(id, false, false);
    // out still holds the tone from the call before, so zeros show that a stopped process has its
    // buffer cleared and not merely left alone.
    world.renderProcess(id, 64, 128, 48000, out.data());
    EXPECT_EQ(out, std::vector<float>(256, 0.0f));

    world.setProcessRunning(id, true, false);
    world.setProcessSignal(id, {SignalKind::noise, 0, 0.1f, 3});
    world.renderProcess(id, 0, 128, 48000, out.data());
    EXPECT_EQ(out, render({SignalKind::noise, 0, 0.1f, 3}, 0, 128));

    world.removeProcess(id);
    // The id is stale by now, yet the buffer, full of noise from the last render, must still be
    // cleared.
    world.renderProcess(id, 0, 128, 48000, out.data());
    EXPECT_EQ(out, std::vector<float>(256, 0.0f));
    EXPECT_FALSE(world.processSignal(id));
}
