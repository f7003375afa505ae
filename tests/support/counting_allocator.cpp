/*
 * Counts allocations made through operator new and can make one no-throw allocation fail. The
 * throwing operators go through allocateOrThrow and the no-throw ones through allocateOrNull; both
 * reach allocate, which takes the memory from the C library. The functions in support steer them
 * only through the atomics below, so no lock is needed.
 */
#include "support/counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};
std::atomic<bool> refuse{false};
std::atomic<std::size_t> refuseSize{0};

void* allocate(std::size_t size, std::size_t alignment = 0) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the callers would take for a failure, so an empty request
    // gets one byte.
    if (size == 0) size = 1;
    // aligned_alloc is given a whole multiple of the alignment: 100 bytes at alignment 64 become
    // (100 + 63) / 64 * 64 = 128.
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
    if (refuse.load()) {
        const std::size_t wanted = refuseSize.load();
        // The size is compared first, so an allocation of another size leaves the refusal pending;
        // exchange then lets just one of several competing threads use it up.
        if ((wanted == 0 || wanted == size) && refuse.exchange(false)) {
            allocations.fetch_add(1, std::memory_order_relaxed);
            return nullptr;
        }
    }
    return allocate(size, alignment);
}

} // namespace

namespace support {

long allocationCount() {
    return allocations.load();
}

void refuseNextNothrowAllocation(std::size_t size) {
    // Stored before the flag, so a thread that sees the flag set finds the size already there. A
    // second call replaces a refusal still pending.
    refuseSize = size;
    refuse = true;
}

bool refusalPending() {
    return refuse.load();
}

void cancelRefusal() {
    refuse = false;
}

} // namespace support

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
// free takes back memory from both malloc and aligned_alloc, so the delete forms can ignore size
// and alignment.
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
