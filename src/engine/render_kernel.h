// The render kernel is built once per instruction set; OVRender uses the best one this processor runs,
// chosen once when the program starts. Tests and benchmarks name a variant to compare them all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ov {

// The variants this processor can run, the x86-64 baseline (or the portable build) first.
std::vector<std::string> runnableRenderVariants();

// The variant OVRender uses now.
std::string_view renderVariant() noexcept;

// Makes OVRender use the named variant; false (and nothing changes) when it is unknown or this processor
// cannot run it. Not while a render runs.
bool useRenderVariant(std::string_view name) noexcept;

} // namespace ov
