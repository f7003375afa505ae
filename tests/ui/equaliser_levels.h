// What the response graph draws at one frequency, for the tests that hear the equaliser: the response with
// the graph's offsets (preamp and compensation, or the five-band headroom), within its ±24 dB; 0 while off.
#pragma once

#include "ui/equaliser/equalizer_response.h"

#include <algorithm>
#include <span>

namespace equalisertest {

inline double drawnLevel(const DeviceEQ& eq, double frequency, double rate) {
    if (!eq.enabled) return 0;
    const ui::EqualizerResponse graph = ui::EqualizerResponse::make(eq, rate);
    const double f[] = {frequency};
    return std::clamp(graph.pre + eq.responseDB(std::span<const double>(f), rate)[0] - graph.comp, -24.0,
                      24.0);
}

} // namespace equalisertest
