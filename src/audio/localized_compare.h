// The platform's localized standard string comparison (the order a file browser shows): case-insensitive,
// numbers by value, in the simulated system's locale (Chinese, China).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Negative, 0 or positive as `a` sorts before, with or after `b`. Texts that differ only in case or width
// are still ordered (lower case first), so only identical texts compare equal. UTF-8; any thread.
int localizedStandardCompare(std::string_view a, std::string_view b);

// True when `a` sorts before `b` under localizedStandardCompare.
inline bool localizedStandardLess(std::string_view a, std::string_view b) {
    return localizedStandardCompare(a, b) < 0;
}

// Bytes that order texts as localizedStandardCompare does when compared as plain byte strings: for sorting
// many texts, each made into a key once.
std::string localizedSortKey(std::string_view text);

// The keys of many texts at once, each as localizedSortKey makes it, without copies: they point into this
// thread's store of made keys and stay valid until the next call of either function on this thread.
std::vector<const std::string*> localizedSortKeys(std::span<const std::string_view> texts);
