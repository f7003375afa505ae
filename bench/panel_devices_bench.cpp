// The mixer's bridges on a panel-sized world (6 remembered outputs with volumes, 2 inputs, 30 playing
// applications), on virtual time: an output fader move through the bridge to the world's volume write and
// the bridges' next turn; the bridges' share of a model turn that changes nothing they show; and a refresh
// that changes nothing at all, which must schedule no bridge turn ("bridge_turns").
#include "support/panel_bench_support.h"
#include "support/qt_bench_main.h"
#include "ui/panel/mixer_bridge.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using namespace model_bench;

constexpr int kOutputs = 6;
constexpr int kApps = 30;

class Setup : public PanelHarness {
  public:
    Setup() : PanelHarness("panel-devices-bench", kOutputs, 2, kApps, false) {
        qt_bench::application();
        mixer = std::make_unique<ui::MixerBridge>(model());
        pump();
        applyBridges();
    }
    ~Setup() { mixer.reset(); }

    // The bridges' Qt turn, run at once.
    void applyBridges() {
        mixer->output()->applyNow();
        mixer->input()->applyNow();
        mixer->applyNow();
    }
    std::uint64_t bridgeTurns() const {
        return mixer->appliedTurns() + mixer->output()->appliedTurns() + mixer->input()->appliedTurns();
    }

    std::unique_ptr<ui::MixerBridge> mixer;
};

// Per mouse move of the output fader: the bridge's checks and the model's write to the world.
void BM_FaderMoveToVolumeWrite(benchmark::State& state) {
    Setup setup;
    ui::DeviceSectionBridge& output = *setup.mixer->output();
    const AudioObjectID id = setup.model().outputID.get();
    const QString uid = QString::fromStdString(setup.model().output()->uid);
    int i = 0;
    for (auto _ : state)
        output.setVolume(id, uid, 0.25 + 0.5 * (++i % 2));
}
BENCHMARK(BM_FaderMoveToVolumeWrite)->Unit(benchmark::kMicrosecond);

// Per move, then the model's turn and the bridges' turn that brings the new level to QML.
void BM_FaderMoveThroughTheBridges(benchmark::State& state) {
    Setup setup;
    ui::DeviceSectionBridge& output = *setup.mixer->output();
    const AudioObjectID id = setup.model().outputID.get();
    const QString uid = QString::fromStdString(setup.model().output()->uid);
    int i = 0;
    for (auto _ : state) {
        output.setVolume(id, uid, 0.25 + 0.5 * (++i % 2));
        setup.pump();
        setup.applyBridges();
    }
}
BENCHMARK(BM_FaderMoveThroughTheBridges)->Unit(benchmark::kMicrosecond);

// The bridges' share alone of a model turn whose changes they observe but do not show (another
// application's stored level).
void BM_BridgesOnATurnThatChangesNothingShown(benchmark::State& state) {
    Setup setup;
    const std::uint64_t before = setup.bridgeTurns();
    int i = 0;
    for (auto _ : state) {
        setup.model().setAppVolume(appID(0), 0.25f + 0.5f * float(++i % 2));
        setup.pump();
        const auto begin = std::chrono::steady_clock::now();
        setup.applyBridges();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.counters["bridge_turns"] = double(setup.bridgeTurns() - before);
}
BENCHMARK(BM_BridgesOnATurnThatChangesNothingShown)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A whole refresh that changes nothing: no model notification, so no bridge turn at all.
void BM_RefreshThatChangesNothing(benchmark::State& state) {
    Setup setup;
    const std::uint64_t before = setup.bridgeTurns();
    for (auto _ : state) {
        setup.refresh();
        setup.applyBridges();
    }
    state.counters["bridge_turns"] = double(setup.bridgeTurns() - before);
}
BENCHMARK(BM_RefreshThatChangesNothing)->Unit(benchmark::kMicrosecond);

} // namespace
