// A replacement of the global allocator for the test programs that check allocation: it counts every
// allocation and can be told to refuse the next no-throw allocation (of any size, or of one size only).
// Using any of these functions links the replacement into the test program.
#pragma once

#include <cstddef>

namespace support {

// Allocations made by the whole program so far (any thread).
long allocationCount();

// The next no-throw allocation (`new (std::nothrow)`) of `size` bytes, or of any size when `size` is 0,
// returns null. Throwing allocations are never refused.
void refuseNextNothrowAllocation(std::size_t size = 0);

// True while a refusal asked for has not been used yet.
bool refusalPending();

// Drops a refusal that was not used.
void cancelRefusal();

} // namespace support
