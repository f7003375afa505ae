// Render cost per frame for the route and equaliser configurations, against the real-time budget at 48 kHz,
// against sox's equalizer effect running the same ten peaking bands over the same generated signal, and
// against the floor: plain double-precision cascades of the same ten biquads over stereo, as fast as such a
// loop runs on this machine.
#include "engine/peaking_filter.h"
#include "engine/render_engine.h"
#include "engine/render_kernel.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Measures the render engine at several callback sizes and puts its cost beside plain biquad loops
// and a sox subprocess. registerAll turns the case tables into benchmarks, which share the
// generated signal and the ten gains. Each run carries a "frames" counter and a label; Collector
// keeps the runs, and printSummary uses the counter to get ns per frame and the label's first
// words to tell the groups apart. The summary therefore has to come after all runs, and the
// temporary sox input is removed after that.
extern char** environ;

namespace {

constexpr double kSampleRate = 48000;
// 1e9 / 48000 is about 20833 ns for each frame.
constexpr double kBudgetNsPerFrame = 1e9 / kSampleRate;
constexpr std::size_t kSignalFrames = 48000; // one second, played in a loop
// A whole multiple of kSignalFrames, because soxInput writes the file in passes of that length.
constexpr std::size_t kSoxFrames = 30 * 48000;
// The same ten gains (dB) for our route and for sox; every band does work.
constexpr float kTenGains[10] = {3, 2, 1, -1, -2, 1, 2, 3, 2, -3};
constexpr float kFiveGains[5] = {3, -2, 1, 2, -3};

// Deterministic interleaved stereo test signal: two tones and low-level noise, peaking near -3 dBFS.
std::vector<float> makeSignal(std::size_t frames) {
    std::vector<float> out(frames * 2);
    std::mt19937 rng(7);
    // The amplitudes add up to at most 0.4 + 0.2 + 0.05 = 0.65, so the signal stays below full
    // scale. The fixed seed repeats the same noise in each run.
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kSampleRate;
        out[2 * i] = float(0.4 * std::sin(2 * std::numbers::pi * 220 * t) +
                           0.2 * std::sin(2 * std::numbers::pi * 3100 * t)) +
                     noise(rng);
        out[2 * i + 1] = float(0.4 * std::sin(2 * std::numbers::pi * 330 * t) +
                               0.2 * std::sin(2 * std::numbers::pi * 5200 * t)) +
                         noise(rng);
    }
    return out;
}

const std::vector<float>& signal() {
    // A block may start at frame 47999 and be 4096 frames long, so the extra 4096 frames keep its
    // end inside the buffer. Larger callback sizes need a longer tail. The tones have whole-number
    // frequencies and repeat after one second, so wrapping the offset causes no jump in them.
    static const std::vector<float> s = makeSignal(kSignalFrames + 4096);
    return s;
}

const std::vector<float>& monoSignal() {
    static const std::vector<float> s = [] {
        std::vector<float> m(kSignalFrames + 4096);
        for (std::size_t i = 0; i < m.size(); ++i)
            m[i] = signal()[2 * i];
        return m;
    }();
    return s;
}

// One render configuration. bands is 0, 5 or 10, and the title also becomes the start of the label
// that printSummary matches.
struct Case {
    const char* title;
    std::uint32_t routes;
    std::uint32_t bands; // 0: equaliser off
    float boost;
    bool gliding;
    std::uint32_t tapChannels = 2;
    std::uint32_t ear = 0;
    const char* variant = nullptr; // the kernel variant; null: the one the program chose
};

// An AudioBufferList with room for four buffers.
struct List {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[4];
    AudioBufferList* get() { return reinterpret_cast<AudioBufferList*>(this); }
};

void setEqualizer(OVState* state, std::uint32_t route, std::uint32_t bands, const float* gains) {
    // Any count other than 5 or 10 leaves the route's equaliser untouched, and gains must hold as
    // many values as the count.
    if (bands == 5) OVSetRouteEQ(state, route, 1, gains);
    if (bands == 10) OVSetRouteEQ10(state, route, 1, gains, -6);
}

void BM_Render(benchmark::State& st, Case c) {
    // Copied before the switch so that the last line can restore it; otherwise later benchmarks
    // would run on this case's variant.
    const std::string chosen(ov::renderVariant());
    // The check comes before the state is created, so this early return has nothing to release.
    if (c.variant != nullptr && !ov::useRenderVariant(c.variant)) {
        st.SkipWithError("this processor cannot run the variant");
        return;
    }
    const auto frames = static_cast<std::size_t>(st.range(0));
    OVState* state = OVCreateState(1, 1, kSampleRate);
    OVSetPlaybackChannel(state, c.ear);
    for (std::uint32_t r = 0; r < c.routes; ++r) {
        // Each route has its own stereo buffer in the output list, so route 3 starts at channel 6.
        OVConfigureRoute(state, r, 2 * r, 2);
        OVSetRouteBoost(state, r, c.boost);
        setEqualizer(state, r, c.bands, c.bands == 5 ? kFiveGains : kTenGains);
    }
    // Sized once here and not resized afterwards, because the output list below keeps raw pointers
    // into these vectors.
    std::vector<std::vector<float>> outputs(c.routes, std::vector<float>(frames * 2));
    // A mono tap reads the left channel of the stereo signal as a one-channel buffer.
    const std::vector<float>& source = c.tapChannels == 2 ? signal() : monoSignal();
    // Sizes are in bytes at 4 per sample: 512 stereo frames make 4096. The data pointer stays null
    // until once() sets it for each callback.
    List in{1, {{c.tapChannels, UInt32(frames * 4 * c.tapChannels), nullptr}}};
    List out{c.routes, {}};
    for (std::uint32_t r = 0; r < c.routes; ++r)
        out.mBuffers[r] = {2, UInt32(frames * 8), outputs[r].data()};
    const float up[10] = {12, 12, 12, 12, 12, 12, 12, 12, 12, 12};
    const float down[10] = {-12, -12, -12, -12, -12, -12, -12, -12, -12, -12};

    std::size_t offset = 0, callback = 0;
    auto once = [&] {
        // Integer division picks the target: callbacks 0 to 23 give down, 24 to 71 up, 72 to 119
        // down again. Setting the gains happens inside the timed call.
        if (c.gliding) {
            // The bands start at 0 dB: 24 callbacks down to -12, then full swings of 48 callbacks each
            // way, so every band moves in every callback.
            for (std::uint32_t r = 0; r < c.routes; ++r)
                OVSetRouteEQ10(state, r, 1, ((callback + 24) / 48) % 2 ? up : down, -6);
        }
        // The offset counts frames, so it is scaled by the channel count. The cast is needed
        // because mData is not a pointer to const.
        in.mBuffers[0].mData = const_cast<float*>(source.data() + c.tapChannels * offset);
        OVRender(state, in.get(), out.get());
        offset = (offset + frames) % kSignalFrames;
        ++callback;
    };
    // Both limits must be met: 64-frame callbacks need 750 rounds to reach 48000 frames, 512 need
    // 94, and 4096 stop at the minimum of 60. Gliding cases skip this since they are meant to be
    // measured in motion.
    if (!c.gliding)
        for (int k = 0; k < 60 || k * frames < 48000; ++k)
            once(); // let the bands, the boost and the ramps settle first
    for (auto _ : st) {
        once();
        benchmark::DoNotOptimize(outputs.front().data());
        benchmark::ClobberMemory();
    }
    // Marking the run as failed makes Collector drop it, so a render that faulted does not reach
    // the summary.
    if (OVFaultCount(state) != 0) st.SkipWithError("render refused the layout");
    st.counters["frames"] = double(frames);
    st.SetItemsProcessed(std::int64_t(st.iterations()) * std::int64_t(frames));
    // Has to be read before the variant is restored below, or the label would name the wrong
    // kernel.
    st.SetLabel(std::string(c.title) + " [" + std::string(ov::renderVariant()) + "]");
    OVDestroyState(state);
    ov::useRenderVariant(chosen);
}

// Titles that begin with "1 route, ten-band" get the sox and floor columns in the summary;
// changing that prefix empties them.
const Case kCases[] = {
    {"1 stereo route, no equaliser", 1, 0, 1, false},
    {"1 route, five-band", 1, 5, 1, false},
    {"1 route, ten-band, boost 2", 1, 10, 2, false},
    {"1 route, ten-band, settled", 1, 10, 1, false},
    {"1 route, ten-band, mono tap", 1, 10, 1, false, 1},
    {"1 route, ten-band, left ear", 1, 10, 1, false, 2, 1},
    {"4 routes, ten-band, bands gliding", 4, 10, 1, true},
};
// The ten-band route again on every variant of the kernel.
const Case kVariantCases[] = {
    {"1 route, ten-band, boost 2", 1, 10, 2, false, 2, 0, "x86-64"},
    {"1 route, ten-band, settled", 1, 10, 1, false, 2, 0, "x86-64"},
    {"1 route, ten-band, boost 2", 1, 10, 2, false, 2, 0, "avx2-fma"},
    {"1 route, ten-band, settled", 1, 10, 1, false, 2, 0, "avx2-fma"},
};

// ---------------------------------------------------------------------------------------------------------
// The floor: the same ten bands (at the settled gains of the ten-band case) over the same stereo signal,
// float in and out, in the plainest cascade loops, each also built for AVX2 with FMA (GCC/Clang target
// attribute). The fastest of them is the floor the render is measured against.

struct Biquad {
    double b0, b1, b2, a1, a2;
};

// The delay values are indexed by band, then channel, and stay here between calls so that
// consecutive blocks form one continuous signal.
struct Floor {
    Biquad band[10];
    double z1[10][2] = {}, z2[10][2] = {};
};

Floor makeFloor() {
    Floor f;
    for (std::size_t b = 0; b < 10; ++b) {
        // Uses the engine's own coefficient function, centres and Q, so the floor filters with the
        // same ten bands as the route.
        const auto c =
            ov::peakingCoefficients(kSampleRate, ov::kTenBandCentresHz[b], ov::kPeakingQ, kTenGains[b]);
        f.band[b] = {c.b0, c.b1, c.b2, c.a1, c.a2};
    }
    return f;
}

// Frame by frame: each frame through the ten bands, both channels.
[[gnu::always_inline]] inline void cascadeByFrame(Floor& f, const float* in, float* out, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        for (std::size_t ch = 0; ch < 2; ++ch) {
            double x = in[2 * i + ch];
            for (std::size_t b = 0; b < 10; ++b) {
                const Biquad& q = f.band[b];
                // Two delay values per band suffice. z1 takes in the old z2, so it must be updated
                // before z2 is overwritten. For a first input of 1 with empty delays, y is b0, z1
                // becomes b1 - a1 * b0 and z2 becomes b2 - a2 * b0.
                const double y = q.b0 * x + f.z1[b][ch];
                f.z1[b][ch] = q.b1 * x - q.a1 * y + f.z2[b][ch];
                f.z2[b][ch] = q.b2 * x - q.a2 * y;
                x = y;
            }
            out[2 * i + ch] = float(x);
        }
    }
}

// Frame by frame with the two channels side by side in one vector (GCC/Clang vector extension).
using Pair = double __attribute__((vector_size(16)));

[[gnu::always_inline]] inline void cascadePaired(Floor& f, const float* in, float* out, std::size_t frames) {
    // The delays are gathered into local vectors, left channel in element 0 and right in element
    // 1, so one operation advances both.
    Pair z1[10], z2[10];
    for (std::size_t b = 0; b < 10; ++b) {
        z1[b] = Pair{f.z1[b][0], f.z1[b][1]};
        z2[b] = Pair{f.z2[b][0], f.z2[b][1]};
    }
    for (std::size_t i = 0; i < frames; ++i) {
        Pair x = {in[2 * i], in[2 * i + 1]};
        for (std::size_t b = 0; b < 10; ++b) {
            const Biquad& q = f.band[b];
            const Pair y = q.b0 * x + z1[b];
            z1[b] = q.b1 * x - q.a1 * y + z2[b];
            z2[b] = q.b2 * x - q.a2 * y;
            x = y;
        }
        out[2 * i] = float(x[0]);
        out[2 * i + 1] = float(x[1]);
    }
    // Without this copy back, the next block would start from stale delay values.
    for (std::size_t b = 0; b < 10; ++b) {
        f.z1[b][0] = z1[b][0], f.z1[b][1] = z1[b][1];
        f.z2[b][0] = z2[b][0], f.z2[b][1] = z2[b][1];
    }
}

// Band by band: the whole block through one band, then the next.
[[gnu::always_inline]] inline void cascadeByBand(Floor& f, const float* in, float* out, std::size_t frames) {
    // Room for 4096 stereo frames, the largest size registered; a longer block would overrun it.
    // The samples stay in double between bands and are rounded to float once at the end.
    double work[2 * 4096];
    for (std::size_t i = 0; i < 2 * frames; ++i)
        work[i] = in[i];
    for (std::size_t b = 0; b < 10; ++b) {
        const Biquad q = f.band[b];
        double z1l = f.z1[b][0], z2l = f.z2[b][0], z1r = f.z1[b][1], z2r = f.z2[b][1];
        // Each band reads and overwrites work in place, so the next band receives this one's
        // output.
        for (std::size_t i = 0; i < frames; ++i) {
            const double xl = work[2 * i], xr = work[2 * i + 1];
            const double yl = q.b0 * xl + z1l, yr = q.b0 * xr + z1r;
            z1l = q.b1 * xl - q.a1 * yl + z2l;
            z1r = q.b1 * xr - q.a1 * yr + z2r;
            z2l = q.b2 * xl - q.a2 * yl;
            z2r = q.b2 * xr - q.a2 * yr;
            work[2 * i] = yl;
            work[2 * i + 1] = yr;
        }
        f.z1[b][0] = z1l, f.z2[b][0] = z2l, f.z1[b][1] = z1r, f.z2[b][1] = z2r;
    }
    for (std::size_t i = 0; i < 2 * frames; ++i)
        out[i] = float(work[i]);
}

// The wrappers are kept out of line so that each kernel is a real function that the table can
// point to, while the loop body is inlined into it.
[[gnu::noinline]] void floorByFrame(Floor& f, const float* in, float* out, std::size_t n) {
    cascadeByFrame(f, in, out, n);
}
[[gnu::noinline]] void floorByBand(Floor& f, const float* in, float* out, std::size_t n) {
    cascadeByBand(f, in, out, n);
}
[[gnu::noinline]] void floorPaired(Floor& f, const float* in, float* out, std::size_t n) {
    cascadePaired(f, in, out, n);
}
#if defined(__x86_64__)
// The shared body is inlined here and so is compiled with this function's instruction set. Call it
// only after the processor check in BM_Floor.
[[gnu::noinline, gnu::target("avx2,fma")]] void floorByFrameAvx2(Floor& f, const float* in, float* out,
                                                                 std::size_t n) {
    cascadeByFrame(f, in, out, n);
}
[[gnu::noinline, gnu::target("avx2,fma")]] void floorByBandAvx2(Floor& f, const float* in, float* out,
                                                                std::size_t n) {
    cascadeByBand(f, in, out, n);
}
[[gnu::noinline, gnu::target("avx2,fma")]] void floorPairedAvx2(Floor& f, const float* in, float* out,
                                                                std::size_t n) {
    cascadePaired(f, in, out, n);
}
#endif

struct FloorKernel {
    const char* title;
    // The last argument is a frame count, not a sample count; both buffers hold twice as many
    // floats.
    void (*run)(Floor&, const float*, float*, std::size_t);
    bool avx2;
};

const FloorKernel kFloors[] = {
    {"floor: frame by frame [x86-64]", floorByFrame, false},
    {"floor: band by band [x86-64]", floorByBand, false},
    {"floor: frame by frame, channels paired [x86-64]", floorPaired, false},
#if defined(__x86_64__)
    {"floor: frame by frame [avx2-fma]", floorByFrameAvx2, true},
    {"floor: band by band [avx2-fma]", floorByBandAvx2, true},
    {"floor: frame by frame, channels paired [avx2-fma]", floorPairedAvx2, true},
#endif
};

void BM_Floor(benchmark::State& st, FloorKernel k) {
#if defined(__x86_64__)
    // Running these kernels on a processor without the instructions would end the whole program
    // with an illegal instruction, so the benchmark is skipped instead.
    if (k.avx2 && !(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))) {
        st.SkipWithError("this processor has no AVX2 with FMA");
        return;
    }
#endif
    const auto frames = static_cast<std::size_t>(st.range(0));
    // Coefficients are fixed from the start, so no gain has to settle before timing as it does in
    // BM_Render.
    Floor f = makeFloor();
    std::vector<float> out(2 * frames);
    std::size_t offset = 0;
    for (auto _ : st) {
        k.run(f, signal().data() + 2 * offset, out.data(), frames);
        offset = (offset + frames) % kSignalFrames;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    st.counters["frames"] = double(frames);
    st.SetItemsProcessed(std::int64_t(st.iterations()) * std::int64_t(frames));
    st.SetLabel(k.title);
}

// sox as a subprocess over a raw stereo float file; returns seconds of wall time, or a negative value.
double runSox(const std::string& inputPath, bool withEqualizer) {
    // -D turns off dithering. The raw format has no header, so rate, channel count and sample type
    // must be spelled out to match the file.
    std::vector<std::string> args = {"sox", "-D", "-t",      "f32", "-r",  "48000",
                                     "-c",  "2",  inputPath, "-t",  "f32", "/dev/null"};
    if (withEqualizer) {
        for (std::size_t b = 0; b < 10; ++b) {
            // One effect per band, chained in order. The centre is passed in whole hertz, with any
            // fraction cut off, and the "q" suffix marks the width as a Q value.
            args.insert(args.end(), {"equalizer", std::to_string(int(ov::kTenBandCentresHz[b])),
                                     std::to_string(ov::kPeakingQ) + "q", std::to_string(kTenGains[b])});
        }
    }
    // The pointers are taken only once args is complete, since a later insertion could move the
    // strings. The list must end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A child that was killed or returned a non-zero status counts as failure, which also covers a
    // command that could not be executed after the spawn.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Lets main know whether there is a file to delete; asking soxInput() without it would write the
// file just to remove it.
bool soxInputWritten = false;

const std::string& soxInput() {
    static const std::string path = [] {
        soxInputWritten = true;
        // The process id keeps simultaneous runs from sharing a file.
        std::string p = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                        std::string("/bench_render_sox_") + std::to_string(getpid()) + ".raw";
        std::ofstream file(p, std::ios::binary);
        // 30 passes of 48000 frames at 8 bytes each, 11,520,000 bytes in total; the signal's spare
        // tail is left out.
        for (std::size_t done = 0; done < kSoxFrames; done += kSignalFrames)
            file.write(reinterpret_cast<const char*>(signal().data()), std::streamsize(kSignalFrames * 8));
        return p;
    }();
    return path;
}

void BM_Sox(benchmark::State& st, bool withEqualizer) {
    for (auto _ : st) {
        // The input path is evaluated before runSox starts its clock, so writing the file on first
        // use is not timed.
        const double seconds = runSox(soxInput(), withEqualizer);
        if (seconds < 0) {
            st.SkipWithError("sox is not available (scripts/bootstrap installs it)");
            break;
        }
        st.SetIterationTime(seconds);
    }
    // The whole file is one iteration, so ns per frame comes from dividing by 1,440,000.
    st.counters["frames"] = double(kSoxFrames);
    st.SetItemsProcessed(std::int64_t(st.iterations()) * std::int64_t(kSoxFrames));
    st.SetLabel(withEqualizer ? "sox, ten equalizer bands, Q 0.9" : "sox, reading and writing only");
}

// The order here is the order of the summary rows, because Collector sorts by the family index
// given at registration.
void registerAll() {
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark((std::string("render/") + c.title).c_str(), BM_Render, c)
            ->Arg(64)
            ->Arg(512)
            ->Arg(4096)
            ->Unit(benchmark::kNanosecond);
    }
    for (const Case& c : kVariantCases) {
        benchmark::RegisterBenchmark((std::string("render/") + c.title + " [" + c.variant + "]").c_str(),
                                     BM_Render, c)
            ->Arg(512)
            ->Unit(benchmark::kNanosecond);
    }
    for (const FloorKernel& k : kFloors) {
        benchmark::RegisterBenchmark((std::string("floor/") + k.title).c_str(), BM_Floor, k)
            ->Arg(64)
            ->Arg(512)
            ->Arg(4096)
            ->Unit(benchmark::kNanosecond);
    }
    // printSummary looks up this exact name and "sox/copy". Manual time makes the report use the
    // seconds measured around the subprocess.
    benchmark::RegisterBenchmark("sox/equalizer x10", BM_Sox, true)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sox/copy", BM_Sox, false)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

// Keeps the runs for the summary after the usual console table: the median of each benchmark's repetitions,
// or its one run when it is not repeated.
class Collector : public benchmark::ConsoleReporter {
  public:
    Collector() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions the library reports several aggregates as well as the separate
            // runs; only the median is kept from the aggregates. Runs with an error are left out
            // of both lists.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") medians.push_back(run);
            if (run.run_type == Run::RT_Iteration) single.push_back(run);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // In the order the benchmarks were registered (repetitions run interleaved at random).
    std::vector<Run> collected() const {
        // The single runs are used only when there is no median at all; mixing the two would list
        // a repeated case several times.
        std::vector<Run> runs = medians.empty() ? single : medians;
        std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
            // The second index orders the sizes within one benchmark: 64, 512 and 4096 are
            // instances 0, 1 and 2.
            return std::pair(a.family_index, a.per_family_instance_index) <
                   std::pair(b.family_index, b.per_family_instance_index);
        });
        return runs;
    }

  private:
    std::vector<Run> medians, single;
};

double nsPerFrame(const benchmark::BenchmarkReporter::Run& run) {
    // The multiplier is the number of units in a second: 1440 ms / 1000 * 1e9 is 1.44e9 ns, which
    // over 1,440,000 frames gives 1000 ns per frame.
    const double perIteration =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    return perIteration / run.counters.at("frames").value;
}

std::string times(double r) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", r);
    return text;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

void printSummary(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
    std::map<std::string, double> soxNs;
    std::map<double, double> floorNs; // frames -> the fastest floor kernel's ns/frame
    std::map<double, std::string> floorName;
    // A separate first pass, because the ratios below need the sox times and the fastest floor for
    // each size before any row is printed.
    for (const auto& run : runs) {
        if (startsWith(run.report_label, "sox")) soxNs[run.run_name.function_name] = nsPerFrame(run);
        if (startsWith(run.report_label, "floor")) {
            const double frames = run.counters.at("frames").value, ns = nsPerFrame(run);
            // The count test comes first because indexing a missing size would insert 0, and no
            // time would ever be smaller.
            if (floorNs.count(frames) == 0 || ns < floorNs[frames]) {
                floorNs[frames] = ns;
                floorName[frames] = run.report_label;
            }
        }
    }
    const bool haveSox = soxNs.count("sox/equalizer x10") != 0;
    const bool haveCopy = soxNs.count("sox/copy") != 0;
    const double soxEq = haveSox ? soxNs["sox/equalizer x10"] : 0;
    // Taking away the plain copy leaves the cost of the bands: 100 ns with the equalizers and 40
    // without gives 60. It stays 0 if either run is missing, and the column is then left blank.
    const double soxBands = haveSox && haveCopy ? soxEq - soxNs["sox/copy"] : 0;

    std::printf("\nRender cost per frame (real-time budget at 48 kHz: %.0f ns per frame)\n",
                kBudgetNsPerFrame);
    std::printf("%-52s %6s %9s %11s %8s %9s %9s\n", "case", "frames", "ns/frame", "% of a core", "vs sox",
                "vs bands", "vs floor");
    for (const auto& run : runs) {
        if (startsWith(run.report_label, "sox")) continue;
        const double ns = nsPerFrame(run), frames = run.counters.at("frames").value;
        // The comparable cases: one stereo route through ten bands, like sox's ten chained equalizers and
        // the floor's ten biquads.
        std::string whole, bands, floor;
        // The ratios point in opposite directions. With ns at 20, soxEq at 100, soxBands at 60 and
        // a floor of 10, the columns read 5.00x, 3.00x and 2.00x: high is good for the first two,
        // low for the last.
        if (startsWith(run.report_label, "1 route, ten-band")) {
            if (haveSox) whole = times(soxEq / ns);
            if (soxBands > 0) bands = times(soxBands / ns);
            if (floorNs.count(frames) != 0) floor = times(ns / floorNs[frames]);
        }
        std::printf("%-52s %6.0f %9.2f %10.4f%% %8s %9s %9s\n", run.report_label.c_str(), frames, ns,
                    100 * ns / kBudgetNsPerFrame, whole.c_str(), bands.c_str(), floor.c_str());
    }
    if (haveSox) {
        std::printf("\nsox, ten equalizer bands (whole process, %zu s of stereo): %.2f ns/frame",
                    kSoxFrames / 48000, soxEq);
        if (haveCopy)
            std::printf("; reading and writing alone: %.2f ns/frame; the ten bands alone: %.2f ns/frame",
                        soxNs["sox/copy"], soxBands);
        std::printf("\n");
    } else {
        std::printf("\nsox did not run: no comparison with it.\n");
    }
    // The map is keyed by frame count, so these lines come out from the smallest callback size to
    // the largest.
    for (const auto& [frames, ns] : floorNs)
        std::printf("floor at %.0f frames: %.2f ns/frame (%s)\n", frames, ns, floorName[frames].c_str());
    std::printf(
        "\"vs sox\" and \"vs bands\" are our throughput over sox's for the same ten bands on the same "
        "signal, against sox's whole run and against its ten bands alone (above 1: we are faster); "
        "\"vs floor\" is our cost over the fastest plain double-precision cascade of the same ten "
        "bands at the same callback size (1: as cheap as the bare cascade).\n");
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    // The machine may be shared: by default every benchmark runs five times, the repetitions of all of them
    // interleaved at random so that a slow moment hits no one case alone, and the summary takes medians.
    // Flags given on the command line come later and win.
    std::vector<char*> args = {argv[0]};
    // Held as named strings because args stores pointers to their characters, which must stay
    // valid while the library parses them.
    std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                              "--benchmark_display_aggregates_only=true", "--benchmark_min_time=0.1"};
    for (std::string& d : defaults)
        args.push_back(d.data());
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    // Removes the flags it recognises and lowers count, so what remains after the program name is
    // unknown and ends the program with status 1.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printSummary(collector.collected());
    // Here soxInput() only returns the path it already stored, since the flag is set while the
    // file is being created.
    if (soxInputWritten) std::remove(soxInput().c_str());
    benchmark::Shutdown();
    return 0;
}
