// Render cost per frame for the route and equaliser configurations, against the real-time budget at 48 kHz
// and against sox's equalizer effect running the same ten peaking bands over the same generated signal.
#include "engine/peaking_filter.h"
#include "engine/render_engine.h"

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
#include <vector>

extern char** environ;

namespace {

constexpr double kSampleRate = 48000;
constexpr double kBudgetNsPerFrame = 1e9 / kSampleRate;
constexpr std::size_t kSignalFrames = 48000; // one second, played in a loop
constexpr std::size_t kSoxFrames = 30 * 48000;
// The same ten gains (dB) for our route and for sox; every band does work.
constexpr float kTenGains[10] = {3, 2, 1, -1, -2, 1, 2, 3, 2, -3};
constexpr float kFiveGains[5] = {3, -2, 1, 2, -3};

// Deterministic interleaved stereo test signal: two tones and low-level noise, peaking near -3 dBFS.
std::vector<float> makeSignal(std::size_t frames) {
    std::vector<float> out(frames * 2);
    std::mt19937 rng(7);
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
    static const std::vector<float> s = makeSignal(kSignalFrames + 4096);
    return s;
}

struct Case {
    const char* title;
    std::uint32_t routes;
    std::uint32_t bands; // 0: equaliser off
    float boost;
    bool gliding;
};

// An AudioBufferList with room for four buffers.
struct List {
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[4];
    AudioBufferList* get() { return reinterpret_cast<AudioBufferList*>(this); }
};

void setEqualizer(OVState* state, std::uint32_t route, std::uint32_t bands, const float* gains) {
    if (bands == 5) OVSetRouteEQ(state, route, 1, gains);
    if (bands == 10) OVSetRouteEQ10(state, route, 1, gains, -6);
}

void BM_Render(benchmark::State& st, Case c) {
    const auto frames = static_cast<std::size_t>(st.range(0));
    OVState* state = OVCreateState(1, 1, kSampleRate);
    for (std::uint32_t r = 0; r < c.routes; ++r) {
        OVConfigureRoute(state, r, 2 * r, 2);
        OVSetRouteBoost(state, r, c.boost);
        setEqualizer(state, r, c.bands, c.bands == 5 ? kFiveGains : kTenGains);
    }
    std::vector<std::vector<float>> outputs(c.routes, std::vector<float>(frames * 2));
    List in{1, {{2, UInt32(frames * 8), nullptr}}};
    List out{c.routes, {}};
    for (std::uint32_t r = 0; r < c.routes; ++r)
        out.mBuffers[r] = {2, UInt32(frames * 8), outputs[r].data()};
    const float up[10] = {12, 12, 12, 12, 12, 12, 12, 12, 12, 12};
    const float down[10] = {-12, -12, -12, -12, -12, -12, -12, -12, -12, -12};

    std::size_t offset = 0, callback = 0;
    auto once = [&] {
        if (c.gliding) {
            // The bands start at 0 dB: 24 callbacks down to -12, then full swings of 48 callbacks each
            // way, so every band moves in every callback.
            for (std::uint32_t r = 0; r < c.routes; ++r)
                OVSetRouteEQ10(state, r, 1, ((callback + 24) / 48) % 2 ? up : down, -6);
        }
        in.mBuffers[0].mData = const_cast<float*>(signal().data() + 2 * offset);
        OVRender(state, in.get(), out.get());
        offset = (offset + frames) % kSignalFrames;
        ++callback;
    };
    if (!c.gliding)
        for (int k = 0; k < 60; ++k)
            once(); // let the bands and the boost settle first
    for (auto _ : st) {
        once();
        benchmark::DoNotOptimize(outputs.front().data());
        benchmark::ClobberMemory();
    }
    if (OVFaultCount(state) != 0) st.SkipWithError("render refused the layout");
    st.counters["frames"] = double(frames);
    st.SetItemsProcessed(std::int64_t(st.iterations()) * std::int64_t(frames));
    st.SetLabel(c.title);
    OVDestroyState(state);
}

const Case kCases[] = {
    {"1 stereo route, no equaliser", 1, 0, 1, false},
    {"1 route, five-band", 1, 5, 1, false},
    {"1 route, ten-band, boost 2", 1, 10, 2, false},
    {"4 routes, ten-band, bands gliding", 4, 10, 1, true},
};

// sox as a subprocess over a raw stereo float file; returns seconds of wall time, or a negative value.
double runSox(const std::string& inputPath, bool withEqualizer) {
    std::vector<std::string> args = {"sox", "-D", "-t",      "f32", "-r",  "48000",
                                     "-c",  "2",  inputPath, "-t",  "f32", "/dev/null"};
    if (withEqualizer) {
        for (std::size_t b = 0; b < 10; ++b) {
            args.insert(args.end(), {"equalizer", std::to_string(int(ov::kTenBandCentresHz[b])),
                                     std::to_string(ov::kPeakingQ) + "q", std::to_string(kTenGains[b])});
        }
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool soxInputWritten = false;

const std::string& soxInput() {
    static const std::string path = [] {
        soxInputWritten = true;
        std::string p = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                        std::string("/bench_render_sox_") + std::to_string(getpid()) + ".raw";
        std::ofstream file(p, std::ios::binary);
        for (std::size_t done = 0; done < kSoxFrames; done += kSignalFrames)
            file.write(reinterpret_cast<const char*>(signal().data()), std::streamsize(kSignalFrames * 8));
        return p;
    }();
    return path;
}

void BM_Sox(benchmark::State& st, bool withEqualizer) {
    for (auto _ : st) {
        const double seconds = runSox(soxInput(), withEqualizer);
        if (seconds < 0) {
            st.SkipWithError("sox is not available (scripts/bootstrap installs it)");
            break;
        }
        st.SetIterationTime(seconds);
    }
    st.counters["frames"] = double(kSoxFrames);
    st.SetItemsProcessed(std::int64_t(st.iterations()) * std::int64_t(kSoxFrames));
    st.SetLabel(withEqualizer ? "sox, ten equalizer bands, Q 0.9" : "sox, reading and writing only");
}

void registerAll() {
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark((std::string("render/") + c.title).c_str(), BM_Render, c)
            ->Arg(64)
            ->Arg(512)
            ->Arg(4096)
            ->Unit(benchmark::kNanosecond);
    }
    benchmark::RegisterBenchmark("sox/equalizer x10", BM_Sox, true)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sox/copy", BM_Sox, false)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
}

// Keeps every run for the summary after the usual console table.
class Collector : public benchmark::ConsoleReporter {
  public:
    Collector() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) collected.push_back(run);
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<Run> collected;
};

double nsPerFrame(const benchmark::BenchmarkReporter::Run& run) {
    const double perIteration =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    return perIteration / run.counters.at("frames").value;
}

void printSummary(const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
    std::map<std::string, double> soxNs;
    for (const auto& run : runs)
        if (run.report_label.rfind("sox", 0) == 0) soxNs[run.run_name.function_name] = nsPerFrame(run);
    std::printf("\nRender cost per frame (real-time budget at 48 kHz: %.0f ns per frame)\n",
                kBudgetNsPerFrame);
    std::printf("%-36s %7s %10s %14s %12s %12s\n", "case", "frames", "ns/frame", "% of a core", "vs sox",
                "vs sox bands");
    const bool haveSox = soxNs.count("sox/equalizer x10") != 0;
    const bool haveCopy = soxNs.count("sox/copy") != 0;
    auto times = [](double r) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2fx", r);
        return std::string(text);
    };
    for (const auto& run : runs) {
        if (run.report_label.rfind("sox", 0) == 0) continue;
        const double ns = nsPerFrame(run);
        // The comparable case: one stereo route through ten bands, like sox's ten chained equalizers.
        std::string whole, bands;
        if (haveSox && run.report_label.rfind("1 route, ten-band", 0) == 0) {
            whole = times(soxNs["sox/equalizer x10"] / ns);
            if (haveCopy) bands = times((soxNs["sox/equalizer x10"] - soxNs["sox/copy"]) / ns);
        }
        std::printf("%-36s %7.0f %10.2f %13.4f%% %12s %12s\n", run.report_label.c_str(),
                    run.counters.at("frames").value, ns, 100 * ns / kBudgetNsPerFrame, whole.c_str(),
                    bands.c_str());
    }
    if (haveSox) {
        const double eq = soxNs["sox/equalizer x10"];
        std::printf("\nsox, ten equalizer bands (whole process, %zu s of stereo): %.2f ns/frame",
                    kSoxFrames / 48000, eq);
        if (haveCopy) {
            const double copy = soxNs["sox/copy"];
            std::printf("; reading and writing alone: %.2f ns/frame; the ten bands alone: %.2f ns/frame",
                        copy, eq - copy);
        }
        std::printf(
            "\n\"vs sox\" is our throughput over sox's for the same ten bands on the same signal, against "
            "sox's whole run and against its ten bands alone (above 1: we are faster).\n");
    } else {
        std::printf("\nsox did not run: no comparison.\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printSummary(collector.collected);
    if (soxInputWritten) std::remove(soxInput().c_str());
    benchmark::Shutdown();
    return 0;
}
