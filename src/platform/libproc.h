// The process-information call the discovery uses, answered by the installed simulated world.
#pragma once

#include <cstdint>

// Copies the executable path of the process with `pid` into `buffer` and returns the number of bytes
// written, without the terminating zero; 0 when there is no such process, it has no path, or the buffer is
// missing. A path that does not fit comes back cut to `buffersize` bytes with no terminating zero (callers
// must not read past what it returns). Any thread.
int proc_pidpath(int pid, void* buffer, std::uint32_t buffersize);
