// A render state that cannot be allocated fails the build with its message and leaves nothing behind. This
// test program's global allocator can be told to refuse the next nothrow allocation of a render state.
#include "audio/audio_failure.h"
#include "audio/tap_session.h"
#include "engine/ov_state.h"
#include "tap_session_fixture.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

std::atomic<bool> refuseState{false};

void* allocate(std::size_t size, std::size_t alignment = 0) {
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

void* allocateOrNull(std::size_t size, std::size_t alignment = 0) {
    if (size == sizeof(OVState) && refuseState.exchange(false)) return nullptr;
    return allocate(size, alignment);
}

} // namespace

void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return allocateOrThrow(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocateOrThrow(size, std::size_t(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateOrNull(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateOrNull(size, std::size_t(a));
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

class StateAllocation : public taptest::TapSessionTest {};

TEST_F(StateAllocation, ARefusedRenderStateFailsTheBuild) {
    refuseState = true;
    try {
        TapSession session(app, {route("a", speakers)}, 1.0f, "sig", PlaybackChannel::stereo);
        ADD_FAILURE() << "built";
    } catch (const AudioFailure& f) {
        EXPECT_EQ(f.message, "音频缓冲初始化失败。");
        EXPECT_FALSE(f.allowsAutomaticRetry);
    }
    EXPECT_FALSE(refuseState.load()) << "the render state was asked for";
    EXPECT_TRUE(support::nothingLeft(*world));
    play(10, 0);
    EXPECT_NEAR(world->levels(speakers).rms[0], toneRMS(), 1e-5);
}

} // namespace
