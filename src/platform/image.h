// An image the interface can draw later: a PNG file of the simulated world, or a named system symbol.
#pragma once

#include <string>

namespace platform {

struct Image {
    std::string path;   // PNG file; empty for a symbol
    std::string symbol; // system symbol name; empty for a file
    bool operator==(const Image&) const = default;
};

} // namespace platform
