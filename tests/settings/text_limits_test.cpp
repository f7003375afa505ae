// Counting, cutting and trimming names by user-perceived characters.
#include "settings/text_limits.h"

#include <gtest/gtest.h>
#include <string>

using namespace TextLimits;

namespace {

// `characters` is the number of user-perceived characters, not of bytes or code points. The label
// identifies the case in a failure message, where the text itself may be unprintable.
struct CountCase {
    const char* label;
    std::string text;
    std::size_t characters;
};

// The family is three emoji and two joiners, five code points in 18 bytes, yet counts as 1. Bytes
// that are not valid UTF-8 count one each, so "a" and two stray bytes make 3.
const CountCase countCases[] = {
    {"empty", "", 0},
    {"ascii", "Work", 4},
    {"chinese", "小明的耳机", 5},
    {"combining acute", "e\u0301", 1},
    {"two combining marks", "a\u0308\u0301b", 2},
    {"skin tone", "\U0001F44D\U0001F3FD", 1},
    {"zwj family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},
    {"flag", "\U0001F1E8\U0001F1F3", 1},
    {"crlf", "\r\n", 1},
    {"ill-formed bytes", "a\xff\xfe", 3},
};

} // namespace

TEST(TextLimitsTest, CountsUserPerceivedCharacters) {
    for (const auto& c : countCases)
        EXPECT_EQ(graphemeCount(c.text), c.characters) << c.label;
}

TEST(TextLimitsTest, TruncatesOnCharacterBoundaries) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"ab" + family + "c", 3, "ab" + family},
        {"e\u0301f", 1, "e\u0301"},
        {"abc", 0, ""},
        {"abc", 3, "abc"},
        {"abc", 10, "abc"},
        {"", 5, ""},
        {"\U0001F1E8\U0001F1F3\U0001F1EF\U0001F1F5", 1, "\U0001F1E8\U0001F1F3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncateGraphemes(c.text, c.max), c.expected) << c.text << " / " << c.max;
        // Counting the cut text again checks the limit on its own, without relying on the expected
        // string.
        EXPECT_LE(graphemeCount(truncateGraphemes(c.text, c.max)), c.max);
    }
}

TEST(TextLimitsTest, TrimsWhiteSpaceAndLineBreaks) {
    // `all` is the result without white space and line breaks at the ends. `horizontal` stops at a
    // line break, so in the second case only the leading tab goes.
    struct Case {
        std::string text, all, horizontal;
    } cases[] = {
        {"  Work  ", "Work", "Work"},
        {"\t\n Work \r\n", "Work", "\n Work \r\n"},
        {"\u3000\u00A0办公\u2028", "办公", "办公\u2028"},
        {"a  b", "a  b", "a  b"},
        {" \u0085 ", "", "\u0085"},
        {"   ", "", ""},
        // A zero-width space is a format character, not white space.
        {"\u200Bx", "\u200Bx", "\u200Bx"},
        {" \xff ", "\xff", "\xff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmed(c.text), c.all) << c.text;
        EXPECT_EQ(trimmedHorizontally(c.text), c.horizontal) << c.text;
        // Blank means that full trimming leaves nothing. A lone U+0085 is therefore blank,
        // although horizontal trimming keeps it.
        EXPECT_EQ(isBlank(c.text), c.all.empty()) << c.text;
    }
}

TEST(TextLimitsTest, CommonPrefixComparesWholeCharacters) {
    EXPECT_EQ(commonPrefix("MacBook Pro麦克风", "MacBook Pro扬声器"), "MacBook Pro");
    EXPECT_EQ(commonPrefix("abc", "abc"), "abc");
    EXPECT_EQ(commonPrefix("abc", "abd"), "ab");
    EXPECT_EQ(commonPrefix("", "abc"), "");
    // "e" is not a prefix of "e" with an accent: the accent belongs to the character.
    EXPECT_EQ(commonPrefix("e\u0301x", "ex"), "");
    // Precomposed and decomposed forms are different text.
    EXPECT_EQ(commonPrefix("\u00E9", "e\u0301"), "");
}
