// Length limits of user-given names, counted in user-perceived characters (extended grapheme clusters), and
// the trimming that goes with them. The records and the views share these so that a name accepted in one
// place is never refused in another. Pure functions; any thread (not the render thread: they allocate).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TextLimits {

// Longest device alias a rename accepts, and longest scene name.
inline constexpr std::size_t deviceAlias = 48;
inline constexpr std::size_t sceneName = 40;

// The number of user-perceived characters of UTF-8 text. Ill-formed bytes count as replacement characters.
std::size_t graphemeCount(std::string_view utf8);

// The first `max` user-perceived characters of the text (the whole text when it is shorter). Never cuts
// inside a character; the bytes kept are the input's own.
std::string truncateGraphemes(std::string_view utf8, std::size_t max);

// The text without white space and line breaks at either end: space separators, tab, U+000A...U+000D,
// U+0085, U+2028 and U+2029.
std::string trimmed(std::string_view utf8);

// The text without horizontal white space (space separators and tab) at either end; line breaks stay.
std::string trimmedHorizontally(std::string_view utf8);

// True when the text holds nothing but white space and line breaks (or nothing).
bool isBlank(std::string_view utf8);

// The longest common prefix of two texts that ends on a character boundary of both, comparing whole
// user-perceived characters byte for byte (no normalisation, no case folding).
std::string commonPrefix(std::string_view a, std::string_view b);

} // namespace TextLimits
