// The render path allocates nothing: the global allocator of this test program counts every allocation
// (and can be told to fail one), and the count must not move across OVRender calls.
#include "engine/ov_state.h"
#include "engine/render_engine.h"
#include "render_harness.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

std::atomic<long> allocations{0};
std::atomic<bool> failNext{false};

void* allocate(std::size_t size, std::size_t alignment = 0) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (failNext.exchange(false)) return nullptr;
    if (size == 0) size = 1;
    if (alignment > alignof(std::max_align_t))
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    return std::malloc(size);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment = 0) {
    void* p = allocate(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return allocateOrThrow(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocateOrThrow(size, std::size_t(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, std::size_t(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using enginetest::BufferList;
using enginetest::makeState;

static_assert(noexcept(OVRender(nullptr, nullptr, nullptr)));

TEST(RenderAllocation, NoCallbackAllocates) {
    // Four routes with gliding ten-band equalisers, boost and ducking: every stage of the render runs.
    auto state = makeState(2);
    for (std::uint32_t r = 0; r < 4; ++r)
        ASSERT_EQ(OVConfigureRoute(state.get(), r, 2 * r, 2), 1);
    auto mono = makeState(1);
    BufferList input({{2, 4096}, {1, 4096}, {1, 4096}});
    for (std::size_t i = 0; i < 4096; ++i) {
        input.at(1, i, 0) = enginetest::sineAt(440, 48000, i, 0.9f);
        input.at(2, i, 0) = enginetest::sineAt(660, 48000, i, 0.9f);
    }
    BufferList output({{2, 4096}, {2, 4096}, {2, 4096}, {2, 4096}});
    BufferList monoOutput({{1, 4096}});
    BufferList faulty({{3, 64}});
    const float up[10] = {12, -12, 12, -12, 12, -12, 12, -12, 12, -12};
    const float down[10] = {-12, 12, -12, 12, -12, 12, -12, 12, -12, 12};
    const float five[5] = {6, -6, 6, -6, 6};

    const long before = allocations.load();
    for (int k = 0; k < 60; ++k) {
        for (std::uint32_t r = 0; r < 4; ++r) {
            if (r == 3) {
                OVSetRouteEQ(state.get(), r, 1, five);
            } else {
                OVSetRouteEQ10(state.get(), r, 1, (k / 24) % 2 ? up : down, -6);
            }
            OVSetRouteBoost(state.get(), r, k % 2 ? 2.0f : 1.5f);
            OVSetRouteGain(state.get(), r, 0.9f);
        }
        OVSetGain(state.get(), k % 3 ? 1.0f : 0.5f);
        OVSetDucking(state.get(), k % 5 ? 1.0f : 0.25f);
        OVSetPlaybackChannel(state.get(), std::uint32_t(k % 3));
        OVRender(state.get(), input.get(), output.get());
        OVRender(mono.get(), input.get(), monoOutput.get());
        OVRender(state.get(), nullptr, output.get());      // a fault
        OVRender(state.get(), faulty.get(), output.get()); // another fault
        EXPECT_GE(OVCallbackCount(state.get()), OVFaultCount(state.get()));
    }
    EXPECT_EQ(allocations.load(), before);
    EXPECT_EQ(OVFaultCount(state.get()), 120u);
}

TEST(RenderAllocation, CreateStateReportsAFailedAllocationAsNull) {
    failNext = true;
    OVState* state = OVCreateState(1, 1, 48000);
    failNext = false;
    EXPECT_EQ(state, nullptr);
}

} // namespace
