#include "settings/text_limits.h"

#include <cstdint>
#include <memory>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>
#include <vector>

namespace TextLimits {
namespace {

// One character break iterator per thread: opening one loads ICU's rules, which costs far more than a
// short name's walk.
struct BreakIterator {
    UBreakIterator* iterator = nullptr;
    BreakIterator() {
        UErrorCode status = U_ZERO_ERROR;
        iterator = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status)) iterator = nullptr;
    }
    ~BreakIterator() {
        if (iterator) ubrk_close(iterator);
    }
    BreakIterator(const BreakIterator&) = delete;
    BreakIterator& operator=(const BreakIterator&) = delete;
};

// Byte offsets of the character boundaries after the start, in order, at most `limit` of them (the last
// one is the text's length when the walk reached the end).
std::vector<std::size_t> boundaries(std::string_view utf8, std::size_t limit) {
    std::vector<std::size_t> result;
    if (utf8.empty() || limit == 0) return result;
    thread_local BreakIterator cached;
    UErrorCode status = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, utf8.data(), static_cast<std::int64_t>(utf8.size()), &status);
    if (cached.iterator && U_SUCCESS(status)) ubrk_setUText(cached.iterator, &text, &status);
    if (!cached.iterator || U_FAILURE(status)) {
        // Without ICU's break rules each code point stands alone (only when ICU's data is missing).
        utext_close(&text);
        std::size_t i = 0;
        while (i < utf8.size() && result.size() < limit) {
            UChar32 c;
            U8_NEXT(reinterpret_cast<const std::uint8_t*>(utf8.data()), i, utf8.size(), c);
            (void)c;
            result.push_back(i);
        }
        return result;
    }
    ubrk_first(cached.iterator);
    for (std::int32_t b = ubrk_next(cached.iterator); b != UBRK_DONE && result.size() < limit;
         b = ubrk_next(cached.iterator))
        result.push_back(static_cast<std::size_t>(b)); // native indices of UTF-8 text are byte offsets
    // The iterator must not keep pointing at this call's text.
    UText empty = UTEXT_INITIALIZER;
    UErrorCode resetStatus = U_ZERO_ERROR;
    utext_openUTF8(&empty, "", 0, &resetStatus);
    ubrk_setUText(cached.iterator, &empty, &resetStatus);
    utext_close(&empty);
    utext_close(&text);
    return result;
}

bool isHorizontalSpace(UChar32 c) {
    return c == 0x09 || (c >= 0 && u_charType(c) == U_SPACE_SEPARATOR);
}

bool isSpaceOrNewline(UChar32 c) {
    return isHorizontalSpace(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The text between the first and after the last code point for which `trim` is false.
template <class Predicate> std::string trimmedBy(std::string_view utf8, Predicate trim) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    std::size_t begin = utf8.size(), end = 0, i = 0;
    while (i < utf8.size()) {
        std::size_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, utf8.size(), c);
        if (trim(c)) continue; // ill-formed bytes (c < 0) are never trimmed
        if (begin == utf8.size()) begin = start;
        end = i;
    }
    if (begin >= end) return {};
    return std::string(utf8.substr(begin, end - begin));
}

} // namespace

std::size_t graphemeCount(std::string_view utf8) {
    return boundaries(utf8, utf8.size()).size();
}

std::string truncateGraphemes(std::string_view utf8, std::size_t max) {
    if (max == 0) return {};
    auto b = boundaries(utf8, max);
    if (b.size() < max) return std::string(utf8);
    return std::string(utf8.substr(0, b.back()));
}

std::string trimmed(std::string_view utf8) {
    return trimmedBy(utf8, [](UChar32 c) { return isSpaceOrNewline(c); });
}

std::string trimmedHorizontally(std::string_view utf8) {
    return trimmedBy(utf8, [](UChar32 c) { return isHorizontalSpace(c); });
}

bool isBlank(std::string_view utf8) {
    return trimmed(utf8).empty();
}

std::string commonPrefix(std::string_view a, std::string_view b) {
    auto ba = boundaries(a, a.size());
    auto bb = boundaries(b, b.size());
    std::size_t end = 0;
    for (std::size_t k = 0; k < ba.size() && k < bb.size(); ++k) {
        // Equal prefixes so far, so both characters start at `end`.
        if (ba[k] != bb[k] || a.substr(end, ba[k] - end) != b.substr(end, bb[k] - end)) break;
        end = ba[k];
    }
    return std::string(a.substr(0, end));
}

} // namespace TextLimits
