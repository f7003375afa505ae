// The value rules of the settings file's JSON form: which numbers fit which field, the shortest number
// output, and the sorted, indented writer.
#include "settings/json_form.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using settings::DecodeError;
using settings::EncodeError;
using settings::Json;
namespace jf = settings::json_form;

namespace {

// Runs one writing step on a new writer and returns the finished document. An exception from the
// step or from finish passes straight through, so EXPECT_THROW can wrap the whole call. The
// expected texts end in a newline because a finished document does, even when it is one bare
// number.
template <class Write> std::string written(Write write) {
    settings::JsonWriter w;
    write(w);
    return w.finish();
}
// Goes through the writer's float path. Widened to a double first, 0.1f would come out as
// 0.10000000149011612 instead of 0.1.
std::string floatText(float value) {
    return written([&](auto& w) { w.floatNumber(value); });
}

// The text is raw JSON, so a string case carries its own quotes: "\"46\"" is the JSON string 46,
// which a number field must refuse.
struct NumberCase {
    const char* text;
    bool fits;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumberCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << c.text;
}

class UInt32Field : public testing::TestWithParam<NumberCase> {};

TEST_P(UInt32Field, AcceptsOnlyWholeNumbersInRange) {
    // Parsing stands outside the assertions: each text must be valid JSON, and a refusal has to
    // come from the field reader, not from the parser.
    auto value = jf::parse(GetParam().text);
    if (GetParam().fits)
        EXPECT_NO_THROW(jf::readUInt32(value));
    else
        EXPECT_THROW(jf::readUInt32(value), DecodeError);
}

// The value decides, not the spelling: 46.0 and 4.6e1 both equal 46. The limit is 2^32 - 1 =
// 4294967295. The case 18446744073709551615 is 2^64 - 1, which a plain cast to 32 bits would turn
// into 4294967295 and so let through.
INSTANTIATE_TEST_SUITE_P(
    Numbers, UInt32Field,
    testing::Values(NumberCase{"0", true}, NumberCase{"46", true}, NumberCase{"4294967295", true},
                    NumberCase{"46.0", true}, NumberCase{"4.6e1", true}, NumberCase{"-0", true},
                    NumberCase{"-1", false}, NumberCase{"46.5", false}, NumberCase{"4294967296", false},
                    NumberCase{"1e20", false}, NumberCase{"18446744073709551615", false},
                    NumberCase{"\"46\"", false}, NumberCase{"true", false}, NumberCase{"null", false}));

class FloatField : public testing::TestWithParam<NumberCase> {};

TEST_P(FloatField, AcceptsNumbersThatFitThirtyTwoBits) {
    auto value = jf::parse(GetParam().text);
    // The finite check catches a value that overflowed to infinity. It leaves precision open:
    // 1e-50 lies below the smallest float and may become zero, and a whole number such as
    // 18446744073709551615 may be rounded.
    if (GetParam().fits)
        EXPECT_TRUE(std::isfinite(jf::readFloat(value)));
    else
        EXPECT_THROW(jf::readFloat(value), DecodeError);
}

// 3.4028235e38 is the shortest text of the largest float: it must read back although, as a double, it is a
// little above that float.
INSTANTIATE_TEST_SUITE_P(Numbers, FloatField,
                         testing::Values(NumberCase{"0.35", true}, NumberCase{"-12", true},
                                         NumberCase{"3.4028235e38", true}, NumberCase{"-3.4028235e38", true},
                                         NumberCase{"1e-50", true}, NumberCase{"18446744073709551615", true},
                                         NumberCase{"3.5e38", false}, NumberCase{"-1e39", false},
                                         NumberCase{"1e300", false}, NumberCase{"\"0.5\"", false},
                                         NumberCase{"false", false}));

TEST(JsonFormNumbers, IntFieldTakesTheWholeSignedRange) {
    EXPECT_EQ(jf::readInt(jf::parse("-9223372036854775808")), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(jf::readInt(jf::parse("9223372036854775807")), std::numeric_limits<std::int64_t>::max());
    // This is 2^63, one above the largest signed value. It still fits an unsigned 64-bit number,
    // so a cast without a range check would wrap it to the minimum.
    EXPECT_THROW(jf::readInt(jf::parse("9223372036854775808")), DecodeError);
    EXPECT_THROW(jf::readInt(jf::parse("1.5")), DecodeError);
    // A whole number in floating form gets the range check too: 9.3e18 is above 2^63, about
    // 9.22e18.
    EXPECT_THROW(jf::readInt(jf::parse("9.3e18")), DecodeError);
}

TEST(JsonFormNumbers, NumbersTooLargeForADoubleMakeTheDocumentUnreadable) {
    // The parser itself refuses 1e400, although no field reader ever asks for "later". By contrast
    // 1e300 fits a double, so it parses and fails only when a float field reads it.
    EXPECT_THROW(jf::parse("{\"later\": 1e400}"), DecodeError);
    EXPECT_THROW(jf::readDouble(jf::parse("\"1\"")), DecodeError);
}

TEST(JsonFormNumbers, FloatsAreWrittenInTheirShortestFormAndReadBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    // Shortest means the fewest digits that still identify the float. One third needs eight:
    // 0.3333333 would read back as the float below it. Whole values lose their fraction, so 1.0f
    // becomes the integer text 1 and the float reader has to accept integers.
    for (auto c : {Case{0.35f, "0.35\n"}, Case{0.1f, "0.1\n"}, Case{1.0f, "1\n"}, Case{-2.25f, "-2.25\n"},
                   Case{1.0f / 3.0f, "0.33333334\n"},
                   Case{std::numeric_limits<float>::max(), "3.4028235e+38\n"}, Case{1e-7f, "1e-07\n"},
                   // Their shortest texts read as a double that lies exactly halfway between two floats.
                   Case{std::bit_cast<float>(0x15ae43fdu), "7.038531e-26\n"},
                   Case{std::bit_cast<float>(0x95ae43fdu), "-7.038531e-26\n"}}) {
        std::string text = floatText(c.value);
        EXPECT_EQ(text, c.text);
        // Exact equality guards against rounding twice. For 0x15ae43fd the text read as a double
        // is a tie, and narrowing a tie picks the float with an even last bit. This pattern is
        // odd, so plain narrowing would return a neighbour.
        EXPECT_EQ(jf::readFloat(jf::parse(text)), c.value) << text;
    }
    EXPECT_EQ(written([](auto& w) { w.doubleNumber(0.1); }), "0.1\n");
    // The sign of negative zero is dropped in the text. The value still compares equal after
    // reading, since -0.0f == 0.0f.
    EXPECT_EQ(floatText(-0.0f), "0\n");
    EXPECT_EQ(jf::serialize(Json(std::int64_t{-7})), "-7\n");
    EXPECT_EQ(jf::serialize(Json(std::uint32_t{4294967295u})), "4294967295\n");
}

TEST(JsonFormNumbers, EveryFloatSurvivesARoundTrip) {
    // A sweep over the bit patterns (every 65521st) covers every exponent and many mantissas.
    for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 65521) {
        float value;
        // The loop bound keeps the pattern below 2^32, so narrowing loses nothing. The counter has
        // 64 bits because a 32-bit one could never reach the bound and would wrap round for ever.
        auto pattern = static_cast<std::uint32_t>(bits);
        std::memcpy(&value, &pattern, sizeof value);
        // Patterns with all exponent bits set are infinities or NaNs. The writer throws on them,
        // which would end the sweep.
        if (!std::isfinite(value)) continue;
        float back = jf::readFloat(jf::parse(floatText(value)));
        ASSERT_EQ(back, value) << pattern;
    }
}

TEST(JsonFormWriting, NonFiniteNumbersCannotBeWritten) {
    EXPECT_THROW(floatText(std::numeric_limits<float>::quiet_NaN()), EncodeError);
    EXPECT_THROW(floatText(std::numeric_limits<float>::infinity()), EncodeError);
    EXPECT_THROW(written([](auto& w) { w.doubleNumber(-std::numeric_limits<double>::infinity()); }),
                 EncodeError);
    // The library's own dump turns NaN into null, so serialize has to refuse it explicitly.
    EXPECT_THROW(jf::serialize(Json(std::nan(""))), EncodeError);
}

TEST(JsonFormWriting, TextMustBeUTF8) {
    EXPECT_EQ(written([](auto& w) { w.text("平直 🎧"); }), "\"平直 🎧\"\n");
    // In order: a byte that never occurs in UTF-8, an overlong slash, an encoded surrogate
    // (U+D800), a code point above U+10FFFF, and a three-byte character cut after two bytes.
    for (std::string bad : {"\xff", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "abc\xe4\xb8"}) {
        EXPECT_THROW(written([&](auto& w) { w.text(bad); }), EncodeError) << bad;
        // Names are checked like values. The rest of the object is well formed, so the name alone
        // can cause the error.
        EXPECT_THROW(written([&](auto& w) {
                         w.beginObject();
                         w.key(bad);
                         w.null();
                         w.endObject();
                     }),
                     EncodeError);
    }
}

TEST(JsonFormWriting, ObjectsAreIndentedWithSortedMembersAndEscapedText) {
    Json value = Json::object();
    value["zeta"] = Json::array({1, 2});
    value["Alpha"] = "a\"b\\c\n\x01";
    value["empty"] = Json::object();
    value["list"] = Json::array();
    value["nested"] = Json::object({{"b", true}, {"a", false}});
    EXPECT_EQ(jf::serialize(value), "{\n"
                                    "  \"Alpha\": \"a\\\"b\\\\c\\n\\u0001\",\n"
                                    "  \"empty\": {},\n"
                                    "  \"list\": [],\n"
                                    "  \"nested\": {\n"
                                    "    \"a\": false,\n"
                                    "    \"b\": true\n"
                                    "  },\n"
                                    "  \"zeta\": [\n"
                                    "    1,\n"
                                    "    2\n"
                                    "  ]\n"
                                    "}\n");
}

// The writer does not sort. Callers must pass the names of an object in strictly ascending order,
// and a breach raises a logic_error.
TEST(JsonFormWriting, MembersOutOfSortedOrderAreAProgrammingError) {
    settings::JsonWriter w;
    w.beginObject();
    w.key("b");
    w.boolean(true);
    EXPECT_THROW(w.key("a"), std::logic_error);
    // Had the refused "a" become the last name, "b" would be in order here.
    EXPECT_THROW(w.key("b"), std::logic_error); // a repeated name too
}

TEST(JsonFormReading, MembersAreRequiredOrOptionalAndErrorsNameTheirPath) {
    Json object = jf::parse(R"({"present": 1, "nothing": null, "list": [true, 3]})");
    EXPECT_EQ(jf::required(object, "present", jf::readUInt32), 1u);
    // optional treats null like an absent member, while required reports both as missing.
    EXPECT_EQ(jf::optional(object, "nothing", jf::readUInt32), std::nullopt);
    EXPECT_EQ(jf::optional(object, "absent", jf::readUInt32), std::nullopt);
    try {
        jf::required(object, "nothing", jf::readUInt32);
        FAIL();
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.kind(), DecodeError::Kind::missing);
        EXPECT_EQ(error.path(), "nothing");
    }
    try {
        // The path grows from the inside out: readArray adds the index and required adds the
        // member name. Element 0 is a boolean and passes, so the error names list[1].
        jf::required(object, "list", [](const Json& v) { return jf::readArray(v, jf::readBool); });
        FAIL();
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.kind(), DecodeError::Kind::wrongType);
        EXPECT_EQ(error.path(), "list[1]");
        EXPECT_STREQ(error.what(), "设置文件无效：list[1] 应为布尔值");
    }
}

TEST(JsonFormReading, SyntaxErrorsAreDecodeErrors) {
    // Besides broken structure this covers empty input, text after the document, an escaped lone
    // surrogate and a raw byte that is not UTF-8.
    for (const char* bad : {"", "{", "{\"a\": }", "[1,]", "{} x", "\"\\ud800\"", "\"\xff\""}) {
        try {
            jf::parse(bad);
            FAIL() << bad;
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.kind(), DecodeError::Kind::syntax);
        }
    }
}

// Fault fixed: a member named twice was read as its last value ("rememberApps": true, then false), so the
// file loaded as something nobody wrote and the next save dropped the remembered levels. At any depth it
// is a decode error naming the member.
TEST(JsonFormReading, AMemberNamedTwiceAtAnyDepthIsADecodeError) {
    struct Case {
        const char* text;
        const char* path;
    };
    // Plain names are joined with dots. A name with a space, or an empty one, is put in brackets
    // and quotes, as in [1]["a b"][""].
    for (const Case& c : std::vector<Case>{
             {R"({"rememberApps": true, "apps": {}, "rememberApps": false})", "rememberApps"},
             {R"({"apps": {"a": {"volume": 1, "muted": false, "volume": 0}}})", "apps.a.volume"},
             {R"({"list": [{}, {"x": 1}, {"y": [1, {"z": 1, "z": 2}]}]})", "list[2].y[1].z"},
             {R"([[0], {"a b": {"": 1, "": 2}}])", "[1][\"a b\"][\"\"]"},
         }) {
        try {
            jf::parse(c.text);
            ADD_FAILURE() << c.text;
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.kind(), DecodeError::Kind::duplicateMember) << c.text;
            EXPECT_EQ(error.path(), c.path) << c.text;
            EXPECT_EQ(std::string(error.what()), std::string("设置文件无效：") + c.path + " 重复出现");
        }
    }
    // The same name in different objects, or as a value, is fine.
    const Json fine = jf::parse(R"({"a": {"a": 1}, "b": [{"a": 2}, {"a": 3}], "c": "a"})");
    EXPECT_EQ(fine["b"][1]["a"], 3);
}

// Hostile nesting: the reader keeps no stack of its own calls, and the path of a member named twice
// 300,000 objects down is built once rather than copied at every level (which took hours).
TEST(JsonFormReading, HostileNestingIsReadWithoutRecursionOrQuadraticPaths) {
    constexpr std::size_t depth = 300'000;
    std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_EQ(jf::parse(arrays).size(), 1u);
    // Without its last bracket the outermost array stays open, which shows only after the whole
    // text has been read.
    arrays.pop_back();
    EXPECT_THROW(jf::parse(arrays), DecodeError);
    std::string objects;
    for (std::size_t i = 0; i < depth; ++i)
        objects += i % 2 ? "{\"a\":" : "{\"b\":[";
    objects += R"({"z": 1, "z": 2})";
    for (std::size_t i = 0; i < depth; ++i)
        objects += i % 2 ? "}" : "]}";
    try {
        jf::parse(objects);
        ADD_FAILURE() << "read";
    } catch (const DecodeError& error) {
        EXPECT_EQ(error.kind(), DecodeError::Kind::duplicateMember);
        // Level 0 adds b[0] and level 1 adds a, so the path repeats "b[0].a." 150,000 times and
        // ends in z. That is 1,050,001 characters, of which only the two ends are compared.
        EXPECT_EQ(error.path().substr(0, 12), "b[0].a.b[0].");
        EXPECT_EQ(error.path().substr(error.path().size() - 9), ".b[0].a.z");
    }
}

} // namespace
