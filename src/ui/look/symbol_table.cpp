/*
 * Holds the drawings of the symbols as SVG fragments and wraps one in a complete document on
 * request. Lookups go through find(), a binary search, so they depend on the table staying sorted
 * by name. symbolSvg() falls back to a generic drawing for a name it does not find, while
 * hasSymbol() is how a caller tells the two cases apart. The tables are compile-time constants, so
 * nothing has to be initialised first and concurrent lookups need no lock.
 */
#include "ui/look/symbol_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ui {
namespace {

// One row of the table. The array deduces its length from its rows, so a new symbol needs no count
// changed, but it must be placed in byte order of its name: a dot sorts before digits and digits
// before letters, which puts "chevron.up.2" ahead of "chevron.up.chevron.down" and "arrow.down"
// ahead of "arrow.down.circle". A row out of place can be missed by find(), and its name would
// then draw the generic symbol.
struct Symbol {
    // Views a string literal, which lives as long as the program, so views handed out by
    // symbolNames() do not dangle.
    std::string_view name;
    std::string_view body; // inside <svg>; strokes 2 wide, round, black unless told
};

// Sorted by name.
constexpr std::array kSymbols{
    Symbol{"airplayaudio",
           R"(<path d="M6.3 15.7a8 8 0 1 1 11.4 0"/><path d="M8.9 13.1a4.4 4.4 0 1 1 6.2 0"/>)"
           R"(<path d="M12 14.5l4.5 6.5h-9z" fill="#000" stroke="none"/>)"},
    Symbol{
        "app",
        R"(<rect x="3.5" y="3.5" width="17" height="17" rx="4.5"/><path d="M8.5 16l3.5-8.5 3.5 8.5M9.7 13.2h4.6"/>)"},
    Symbol{"arrow.clockwise", R"(<path d="M18.4 8.5A7.5 7.5 0 1 0 19.5 13"/><path d="M19 3.5v5h-5"/>)"},
    Symbol{"arrow.counterclockwise", R"(<path d="M5.6 8.5A7.5 7.5 0 1 1 4.5 13"/><path d="M5 3.5v5h5"/>)"},
    Symbol{"arrow.down", R"(<path d="M12 4v16M6 14l6 6 6-6"/>)"},
    Symbol{"arrow.down.circle", R"(<circle cx="12" cy="12" r="9"/><path d="M12 7v9.5M8 12.5l4 4 4-4"/>)"},
    Symbol{
        "arrow.down.circle.fill",
        R"(<circle cx="12" cy="12" r="10" fill="#000" stroke="none"/><path d="M12 6.5v10M8 12.5l4 4 4-4" stroke="#fff"/>)"},
    Symbol{
        "arrow.triangle.branch",
        R"(<path d="M5 21v-8a5 5 0 0 1 5-5h8"/><path d="M15 5l3 3-3 3"/><path d="M10 13.5a4 4 0 0 0 4 3h4"/><path d="M15 13.5l3 3-3 3"/>)"},
    Symbol{"arrow.up", R"(<path d="M12 20V4M6 10l6-6 6 6"/>)"},
    Symbol{
        "arrow.up.forward.square",
        R"(<rect x="3.5" y="3.5" width="17" height="17" rx="3.5"/><path d="M9 15l6.5-6.5M10 8.5h5.5V14"/>)"},
    Symbol{
        "cable.connector",
        R"(<rect x="7.5" y="8.5" width="9" height="7.5" rx="1.5"/><path d="M10 8.5V4M14 8.5V4M12 16v5"/>)"},
    Symbol{"checkmark", R"(<path d="M4.5 12.5l5 5L19.5 7"/>)"},
    Symbol{"checkmark.circle", R"(<circle cx="12" cy="12" r="9"/><path d="M7.8 12.3l3 3 5.4-6"/>)"},
    Symbol{
        "checkmark.circle.fill",
        R"(<circle cx="12" cy="12" r="10" fill="#000" stroke="none"/><path d="M7.5 12.3l3.2 3.2 5.8-6.4" stroke="#fff"/>)"},
    Symbol{"chevron.down", R"(<path d="M6 9l6 6 6-6"/>)"},
    Symbol{"chevron.left", R"(<path d="M15 5l-7 7 7 7"/>)"},
    Symbol{"chevron.right", R"(<path d="M9 5l7 7-7 7"/>)"},
    Symbol{"chevron.up.2", R"(<path d="M6.5 12l5.5-5.5 5.5 5.5M6.5 18.5l5.5-5.5 5.5 5.5"/>)"},
    Symbol{"chevron.up.chevron.down", R"(<path d="M8 9.5l4-4 4 4M8 14.5l4 4 4-4"/>)"},
    Symbol{"circle", R"(<circle cx="12" cy="12" r="9"/>)"},
    Symbol{"circle.lefthalf.filled",
           R"(<circle cx="12" cy="12" r="9"/><path d="M12 3a9 9 0 0 0 0 18z" fill="#000"/>)"},
    Symbol{
        "cursorarrow.click",
        R"(<path d="M9.5 9.5l4 11 1.8-4.7 4.7-1.8z" fill="#000"/><path d="M9.5 2.5v2.5M2.5 9.5H5M4.6 4.6l1.8 1.8M14.4 4.6l-1.8 1.8"/>)"},
    Symbol{"display",
           R"(<rect x="2.5" y="3.5" width="19" height="13" rx="1.5"/><path d="M12 16.5v4M8 20.5h8"/>)"},
    Symbol{
        "ellipsis",
        R"(<circle cx="5.5" cy="12" r="2.1" fill="#000" stroke="none"/><circle cx="12" cy="12" r="2.1" fill="#000" stroke="none"/><circle cx="18.5" cy="12" r="2.1" fill="#000" stroke="none"/>)"},
    Symbol{
        "exclamationmark.circle",
        R"(<circle cx="12" cy="12" r="9"/><path d="M12 7v6.5"/><circle cx="12" cy="16.8" r="1.2" fill="#000" stroke="none"/>)"},
    Symbol{"exclamationmark.circle.fill",
           R"(<circle cx="12" cy="12" r="10" fill="#000" stroke="none"/><path d="M12 6.5v7" stroke="#fff"/>)"
           R"(<circle cx="12" cy="17" r="1.3" fill="#fff" stroke="none"/>)"},
    Symbol{
        "gearshape",
        R"(<circle cx="12" cy="12" r="3"/><circle cx="12" cy="12" r="7"/>)"
        R"(<path d="M12 2v3M12 19v3M2 12h3M19 12h3M4.9 4.9L7 7M17 17l2.1 2.1M4.9 19.1L7 17M17 7l2.1-2.1"/>)"},
    Symbol{
        "headphones",
        R"(<path d="M4 17v-4a8 8 0 0 1 16 0v4"/><rect x="3" y="14" width="4.5" height="7" rx="1.5" fill="#000"/>)"
        R"(<rect x="16.5" y="14" width="4.5" height="7" rx="1.5" fill="#000"/>)"},
    Symbol{
        "hifispeaker",
        R"(<rect x="5.5" y="2" width="13" height="20" rx="2.5"/><circle cx="12" cy="15" r="3.5"/><circle cx="12" cy="7" r="1.5"/>)"},
    Symbol{
        "info.circle",
        R"(<circle cx="12" cy="12" r="9"/><path d="M12 11v6"/><circle cx="12" cy="7.5" r="1.2" fill="#000" stroke="none"/>)"},
    Symbol{
        "keyboard",
        R"(<rect x="2" y="6" width="20" height="12" rx="2"/><path d="M6 10h.01M10 10h.01M14 10h.01M18 10h.01M8 14h8"/>)"},
    Symbol{"laptopcomputer",
           R"(<rect x="4.5" y="4.5" width="15" height="10.5" rx="1.5"/><path d="M2 19h20"/>)"},
    Symbol{"line.3.horizontal", R"(<path d="M4 7h16M4 12h16M4 17h16"/>)"},
    Symbol{
        "macwindow",
        R"(<rect x="2.5" y="4" width="19" height="16" rx="2"/><path d="M2.5 8.5h19"/>)"
        R"(<circle cx="5.6" cy="6.3" r="0.9" fill="#000" stroke="none"/><circle cx="8.4" cy="6.3" r="0.9" fill="#000" stroke="none"/>)"},
    Symbol{
        "mic",
        R"(<rect x="9" y="2.5" width="6" height="11.5" rx="3"/><path d="M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21"/>)"},
    Symbol{
        "mic.fill",
        R"(<rect x="9" y="2.5" width="6" height="11.5" rx="3" fill="#000"/><path d="M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21"/>)"},
    Symbol{
        "mic.slash.fill",
        R"(<rect x="9" y="2.5" width="6" height="11.5" rx="3" fill="#000"/><path d="M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21"/>)"
        R"(<path d="M3.5 3.5l17 17" stroke="#fff" stroke-width="4"/><path d="M3.5 3.5l17 17"/>)"},
    Symbol{"minus", R"(<path d="M5 12h14"/>)"},
    Symbol{"minus.circle", R"(<circle cx="12" cy="12" r="9"/><path d="M8 12h8"/>)"},
    Symbol{
        "paintpalette",
        R"(<path d="M12 3a9 9 0 0 0 0 18c1.4 0 2-.9 2-1.9 0-1.6-1.6-2.1 0-3.6h2.6A4.6 4.6 0 0 0 21 11c0-4.4-4-8-9-8z"/><circle cx="7.5" cy="11" r="1.3" fill="#000" stroke="none"/><circle cx="10.5" cy="7" r="1.3" fill="#000" stroke="none"/><circle cx="15.5" cy="7.5" r="1.3" fill="#000" stroke="none"/>)"},
    Symbol{"pause.circle", R"(<circle cx="12" cy="12" r="9"/><path d="M10 8.5v7M14 8.5v7"/>)"},
    Symbol{"pencil", R"(<path d="M4 20l1-4.5L15.5 5a2.1 2.1 0 0 1 3 3L8 18.5z"/><path d="M13.5 7l3 3"/>)"},
    Symbol{
        "phone.arrow.down.left",
        R"(<path d="M6.6 6.8l2.2.3 1.1 3.4-1.6 1.3a9.4 9.4 0 0 0 5.7 5.7l1.3-1.6 3.4 1.1.3 2.2c.1.9-.6 1.7-1.5 1.7A14.5 14.5 0 0 1 4.9 8.3c0-.9.8-1.6 1.7-1.5z" fill="#000" stroke="none"/><path d="M21 3l-5 5M15.5 3.5V8.5h5"/>)"},
    Symbol{
        "phone.fill",
        R"(<path d="M6.6 2.8l2.6.4 1.3 4-1.9 1.5a11 11 0 0 0 6.7 6.7l1.5-1.9 4 1.3.4 2.6c.1 1-.7 2-1.7 2A17 17 0 0 1 4.6 4.5c0-1 1-1.8 2-1.7z" fill="#000" stroke="none"/>)"},
    Symbol{"play.rectangle",
           R"(<rect x="2.5" y="4.5" width="19" height="15" rx="3"/><path d="M10 9v6l5-3z" fill="#000"/>)"},
    Symbol{"power", R"(<path d="M12 3v8"/><path d="M7.1 6.1a8 8 0 1 0 9.8 0"/>)"},
    Symbol{
        "rectangle.compress.vertical",
        R"(<rect x="3" y="10" width="18" height="4" rx="1"/><path d="M12 2v5M9.5 4.5L12 7l2.5-2.5M12 22v-5M9.5 19.5L12 17l2.5 2.5"/>)"},
    Symbol{
        "rectangle.expand.vertical",
        R"(<rect x="3" y="8" width="18" height="8" rx="1.5"/><path d="M12 6V2M9.5 4.5L12 2l2.5 2.5M12 18v4M9.5 19.5L12 22l2.5-2.5"/>)"},
    Symbol{
        "rectangle.on.rectangle",
        R"(<rect x="3" y="8" width="14" height="11" rx="2"/><path d="M7 5.5V5a2 2 0 0 1 2-2h10a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2h-.5"/>)"},
    Symbol{
        "rectangle.topthird.inset.filled",
        R"(<rect x="2.5" y="4" width="19" height="16" rx="2.5"/><rect x="5" y="6.5" width="14" height="4" rx="1" fill="#000" stroke="none"/>)"},
    Symbol{"slider.horizontal.3",
           R"(<path d="M3 6h18M3 12h18M3 18h18"/><circle cx="8" cy="6" r="2.3" fill="#fff"/>)"
           R"(<circle cx="16" cy="12" r="2.3" fill="#fff"/><circle cx="10" cy="18" r="2.3" fill="#fff"/>)"},
    Symbol{"speaker.slash.fill",
           R"(<path d="M3.5 9h3.5l5-4v14l-5-4H3.5z" fill="#000"/><path d="M15.5 9a4 4 0 0 1 0 6"/>)"
           R"(<path d="M3 3l18 18" stroke="#fff" stroke-width="4"/><path d="M3 3l18 18"/>)"},
    Symbol{
        "speaker.wave.2",
        R"(<path d="M3.5 9h3.5l5-4v14l-5-4H3.5z"/><path d="M15.5 9a4 4 0 0 1 0 6M18.5 6.5a8 8 0 0 1 0 11"/>)"},
    Symbol{
        "speaker.wave.2.fill",
        R"(<path d="M3.5 9h3.5l5-4v14l-5-4H3.5z" fill="#000"/><path d="M15.5 9a4 4 0 0 1 0 6M18.5 6.5a8 8 0 0 1 0 11"/>)"},
    Symbol{"square.3.layers.3d",
           R"(<path d="M12 3l9 4.5-9 4.5-9-4.5z"/><path d="M3 12l9 4.5 9-4.5M3 16.5l9 4.5 9-4.5"/>)"},
    Symbol{
        "square.stack",
        R"(<rect x="3.5" y="8" width="12.5" height="12.5" rx="2"/><path d="M8 4.5h10.5a2 2 0 0 1 2 2V17"/>)"},
    Symbol{"tv",
           R"(<rect x="2" y="5" width="20" height="13" rx="2"/><path d="M8 21h8M8.5 1.5l3.5 3.5 3.5-3.5"/>)"},
    Symbol{"waveform", R"(<path d="M3 10.5v3M7 7v10M11 3.5v17M15 7.5v9M19 10v4"/>)"},
    Symbol{
        "wifi.slash",
        R"(<path d="M2 8.5a15 15 0 0 1 20 0M5 12a10 10 0 0 1 14 0M8.5 15.5a5 5 0 0 1 7 0"/>)"
        R"(<circle cx="12" cy="19" r="1.3" fill="#000" stroke="none"/><path d="M3 3l18 18" stroke="#fff" stroke-width="4"/><path d="M3 3l18 18"/>)"},
    Symbol{"xmark", R"(<path d="M6 6l12 12M18 6L6 18"/>)"},
    Symbol{
        "xmark.circle.fill",
        R"(<circle cx="12" cy="12" r="10" fill="#000" stroke="none"/><path d="M8.5 8.5l7 7M15.5 8.5l-7 7" stroke="#fff"/>)"},
};

// Kept out of the table, so it has no name of its own: symbolNames() does not list it and
// hasSymbol() does not report it.
constexpr std::string_view kGeneric =
    R"(<rect x="4" y="4" width="16" height="16" rx="4"/><circle cx="12" cy="12" r="2.2" fill="#000" stroke="none"/>)";

// Joins a fixed opening tag, the body and the closing tag. The body goes in as it is, without
// escaping, so it must be well-formed SVG markup. Only bodies from the constants above are passed
// in; a requested name serves for the lookup alone and does not reach the document.
std::string document(std::string_view body) {
    // The attributes on the root are inherited by each shape that does not set its own: an outline
    // without fill, black, 2 wide, with round caps and joins. Coordinates in the bodies are units
    // of the 24 by 24 view box, so at 48 pixels a stroke is 4 pixels wide. Bold rendering in
    // PanelSymbol::mask() searches for stroke-width="2" in this exact form; written differently,
    // bold symbols would come out at normal weight.
    std::string out =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" )"
        R"(fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)";
    out += body;
    out += "</svg>";
    return out;
}

// Returns a pointer into the constant table, valid for the life of the program and not owned by
// the caller, or null when no row has exactly this name. Case counts, and a prefix does not match.
const Symbol* find(std::string_view name) {
    // Gives the first row whose name is not less than the one asked for, which need not be equal.
    // Asking for "arrow.left" stops at "arrow.triangle.branch", the next name in order.
    auto it = std::lower_bound(kSymbols.begin(), kSymbols.end(), name,
                               [](const Symbol& s, std::string_view n) { return s.name < n; });
    // The end check comes first because a name greater than the last row, such as "zoom", yields
    // the end iterator, which must not be dereferenced.
    return it != kSymbols.end() && it->name == name ? &*it : nullptr;
}

} // namespace

// Builds a new vector on each call, in table order and therefore sorted. The views in it refer to
// the table's literals, so they outlive the vector.
std::vector<std::string_view> symbolNames() {
    std::vector<std::string_view> names;
    for (const Symbol& s : kSymbols)
        names.push_back(s.name);
    return names;
}

bool hasSymbol(std::string_view name) {
    return find(name) != nullptr;
}

// Succeeds for any name, so an unknown one is not reported here. The text is assembled anew on
// each call; repeated drawing is spared this by the image caches in TintedMaskItem.
std::string symbolSvg(std::string_view name) {
    const Symbol* s = find(name);
    return document(s ? s->body : kGeneric);
}

// The same text symbolSvg() returns for an unknown name, so the two can be compared directly.
std::string genericSymbolSvg() {
    return document(kGeneric);
}

} // namespace ui
