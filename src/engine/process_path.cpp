/*
 * Exposes proc_pidpath with C linkage, passing its result back unchanged.
 */
#include "engine/render_engine.h"
#include "platform/libproc.h"

extern "C" std::int32_t OVProcessPath(std::int32_t pid, void* buffer, std::uint32_t bufferSize) noexcept {
    return proc_pidpath(pid, buffer, bufferSize);
}
