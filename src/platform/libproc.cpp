/*
 * Looks up a process's executable path in the current world and copies it into the caller's
 * buffer, cut to fit.
 */
#include "platform/libproc.h"

#include "platform/sim/sim_world.h"

#include <algorithm>
#include <cstring>

int proc_pidpath(int pid, void* buffer, std::uint32_t buffersize) {
    if (!buffer || buffersize == 0) return 0;
    auto world = platform::World::current();
    if (!world) return 0;
    auto path = world->executableOf(pid);
    if (!path || path->empty()) return 0;
    std::size_t n = std::min<std::size_t>(path->size(), buffersize);
    std::memcpy(buffer, path->data(), n);
    // A 10-byte path exactly fills a 10-byte buffer and gets no zero; with 11 bytes the zero goes
    // to index 10.
    if (n < buffersize) static_cast<char*>(buffer)[n] = '\0';
    return static_cast<int>(n);
}
