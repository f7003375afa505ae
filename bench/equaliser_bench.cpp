// The equaliser window's graph and compensation text for one update, as the editor computes them (one
// evaluation of the curve with each band's coefficients made once, the compensation read from it) against
// the straightforward way: 241 responseDB calls and the compensation's 257 more, each making every band's
// coefficients again. Ten bands, automatic headroom on, at 48 kHz and 44.1 kHz.
#include "settings/device_eq.h"
#include "ui/equaliser/equalizer_editor_state.h"
#include "ui/equaliser/equalizer_response.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <string>
#include <vector>

namespace {

using ui::EqualizerEditorState;
using ui::EqualizerResponse;

DeviceEQ dragged() {
    DeviceEQ eq = EqualizerPreset::builtIn()[4].eq; // "低音增强", one band dragged
    eq.bands[6] = 3.5f;
    eq.preamp = -1.5f;
    return eq;
}

// The compensation as the text of the setting describes it: the loudest of 257 responseDB points plus
// the preamp, never below 0.
float compensationByPoints(const DeviceEQ& eq, double rate) {
    const double top = std::min(0.49 * rate, 20000.0);
    double loudest = eq.responseDB(20, rate);
    for (int i = 1; i <= 256; ++i)
        loudest = std::max(loudest, eq.responseDB(i == 256 ? top : 20 * std::pow(top / 20, i / 256.0), rate));
    return static_cast<float>(std::max(loudest + double(eq.normalizedPreamp()), 0.0));
}

void BM_GraphAndTextPointByPoint(benchmark::State& state) {
    const DeviceEQ eq = dragged();
    const double rate = double(state.range(0));
    for (auto _ : state) {
        const float comp = compensationByPoints(eq, rate);
        const double pre = eq.normalizedPreamp();
        std::vector<double> values(EqualizerResponse::sampleCount);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] =
                std::clamp(pre + eq.responseDB(EqualizerResponse::frequency(i), rate) - comp, -24.0, 24.0);
        std::string text = EqualizerEditorState::headroomText(comp);
        benchmark::DoNotOptimize(values.data());
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_GraphAndTextPointByPoint)->Arg(48000)->Arg(44100)->Unit(benchmark::kMicrosecond);

void BM_GraphAndTextOnePass(benchmark::State& state) {
    const DeviceEQ eq = dragged();
    const double rate = double(state.range(0));
    for (auto _ : state) {
        const EqualizerResponse graph = EqualizerResponse::make(eq, rate);
        std::string text = EqualizerEditorState::headroomText(graph.headroomDB);
        benchmark::DoNotOptimize(graph.values.data());
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_GraphAndTextOnePass)->Arg(48000)->Arg(44100)->Unit(benchmark::kMicrosecond);

} // namespace
