// The interface's symbols: our own SVG drawings on a 24 × 24 grid, one per symbol name the views and the
// device catalog use. Drawn as templates: black ink is the symbol, white inside it is a cut-out; the
// symbol item fills the ink with the current colour. No Qt; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Every name of the table, sorted.
std::vector<std::string_view> symbolNames();
bool hasSymbol(std::string_view name);
// The SVG document of a symbol; the generic glyph for a name the table does not hold.
std::string symbolSvg(std::string_view name);
std::string genericSymbolSvg();

} // namespace ui
