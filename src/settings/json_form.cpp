/*
 * Turns bytes into a Json tree and checked scalar values, and turns values back into indented text
 * through JsonWriter. On reading, parse converts the parser's exceptions to DecodeError, and the
 * value readers throw theirs with an empty path. On writing, JsonWriter keeps a stack of open
 * levels, and beforeValue and key place the commas and line breaks from it. Errors gain their path
 * from the inside out while unwinding, with the message rebuilt after each step.
 */
#include "settings/json_form.h"

#include "platform/strict_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <unicode/utf8.h>

namespace settings {

namespace {

// Decides whether a path shows the name bare. An empty name is not plain, so memberSegment renders
// it as [""] and a segment is never empty.
bool isPlainName(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Well-formed UTF-8: no overlong forms, surrogates or code points above U+10FFFF (ICU's strict reader).
bool isUTF8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        UChar32 c;
        // U8_NEXT moves i past the bytes it reads, so the loop has no step of its own; ill-formed
        // input gives a negative c.
        U8_NEXT(bytes, i, text.size(), c);
        if (c < 0) return false;
    }
    return true;
}

void appendString(std::string& out, std::string_view text) {
    if (!isUTF8(text)) throw EncodeError("不是有效的 UTF-8 文本");
    out += '"';
    std::size_t plain = 0; // start of the run of bytes that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and fail the 0x20 test;
        // as it is, multi-byte characters are copied unescaped.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static constexpr char digits[] = "0123456789abcdef";
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        }
    }
    out.append(text.substr(plain));
    out += '"';
}

// The argument's type picks the digits: 0.35f prints as 0.35, but the same value widened to double
// prints as 0.3499999940395355, so a float must not be widened on the way here. The 64 bytes hold
// the longest form of each type used.
template <class Number> void appendNumber(std::string& out, Number value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void writeValue(JsonWriter& w, const Json& value) {
    switch (value.type()) {
    case Json::value_t::object:
        w.beginObject();
        // The map's ascending key order is what JsonWriter::key demands; an object type without it
        // would make key throw.
        for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) // std::map: sorted
            json_form::put(w, key, member, writeValue);
        w.endObject();
        return;
    case Json::value_t::array:
        json_form::writeArray(w, value.get_ref<const Json::array_t&>(), writeValue);
        return;
    case Json::value_t::string:
        w.text(value.get_ref<const std::string&>());
        return;
    case Json::value_t::boolean:
        w.boolean(value.get<bool>());
        return;
    case Json::value_t::number_integer:
        w.integer(value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        w.unsignedInteger(value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float:
        // A whole value such as 2.0 comes out as 2 and is an integer when parsed again; readFloat
        // and readDouble accept either.
        w.doubleNumber(value.get<double>());
        return;
    case Json::value_t::null:
        w.null();
        return;
    case Json::value_t::binary:
    case Json::value_t::discarded:
        throw EncodeError("不是 JSON 值");
    }
}

// The smallest magnitude that no longer rounds to a finite float: FLT_MAX plus half its last step.
const double floatOverflow = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);

// The float a number of the file stands for. The parser has already rounded the text to a double; rounding
// that again picks the wrong float when the double lies exactly halfway between two floats, as the
// shortest text of 7.038531e-26f does. The text is then the shortest form of the neighbour whose own
// shortest form reads as this same double.
float nearestFloat(double value) {
    const float rounded = static_cast<float>(value);
    if (static_cast<double>(rounded) == value) return rounded;
    // An exact float has already returned. Now below and above become the two floats around value,
    // whichever of them the cast chose.
    const float below = static_cast<double>(rounded) < value
                            ? rounded
                            : std::nextafter(rounded, -std::numeric_limits<float>::infinity());
    const float above = std::nextafter(below, std::numeric_limits<float>::infinity());
    // Just past the largest float, above is infinite and there is no pair to compare:
    // 3.4028235e38, the shortest text of FLT_MAX, returns FLT_MAX here.
    if (!std::isfinite(below) || !std::isfinite(above)) return rounded;
    // Exact: two floats' sum and its half fit a double.
    if (value != (static_cast<double>(below) + static_cast<double>(above)) / 2) return rounded;
    // Prints a candidate in its shortest form and parses that as a double, the same trip a number
    // written by floatNumber makes.
    auto shortestReadsAsValue = [value](float candidate) {
        char buffer[64];
        auto written = std::to_chars(buffer, buffer + sizeof buffer, candidate);
        double read = 0;
        std::from_chars(buffer, written.ptr, read);
        return read == value;
    };
    const bool fromBelow = shortestReadsAsValue(below);
    // Only a candidate that matches alone settles the tie; when both or neither match, the cast's
    // own rounding stands.
    if (fromBelow != shortestReadsAsValue(above)) return fromBelow ? below : above;
    return rounded;
}

} // namespace

// The base class is initialised first, so it copies reason before the member takes it by move.
JsonFormError::JsonFormError(std::string lead, std::string reason)
    : std::runtime_error(reason), lead_(std::move(lead)), reason_(std::move(reason)) {
    refresh();
}

namespace {

// A name such as audio:X becomes ["audio:X"]. The replace handler keeps dump from throwing on a
// name that is not UTF-8, which occurs when that very name caused the EncodeError being labelled.
std::string memberSegment(std::string_view key) {
    if (isPlainName(key)) return std::string(key);
    return "[" + Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace) + "]";
}

std::string indexSegment(std::size_t index) {
    return "[" + std::to_string(index) + "]";
}

// Appends one step to a path: a member name after another step takes a dot, a bracket does not.
void appendSegment(std::string& path, const std::string& segment) {
    if (!path.empty() && segment.front() != '[') path += '.';
    path += segment;
}

} // namespace

void JsonFormError::prependMember(std::string_view key) {
    prependPath(memberSegment(key));
}

void JsonFormError::prependIndex(std::size_t index) {
    prependPath(indexSegment(index));
}

void JsonFormError::prependPath(std::string_view path) {
    std::string joined(path);
    if (!path_.empty()) appendSegment(joined, path_);
    path_ = std::move(joined);
    refresh();
}

// Must follow every change of path_, as what() only hands out text_; a pointer taken from what()
// earlier may no longer be valid.
void JsonFormError::refresh() {
    text_ = lead_ + (path_.empty() ? std::string() : path_ + " ") + reason_;
}

DecodeError::DecodeError(Kind kind, std::string reason)
    : JsonFormError(kind == Kind::syntax ? "设置文件不是有效的 JSON：" : "设置文件无效：", std::move(reason)),
      kind_(kind) {}

EncodeError::EncodeError(std::string reason) : JsonFormError("无法写入设置：", std::move(reason)) {}

JsonWriter::JsonWriter() {
    out_.reserve(1 << 16);
}

// Depth is the number of levels still open, so the closing brackets call this after popping their
// own.
void JsonWriter::newline(std::size_t depth) {
    out_ += '\n';
    out_.append(depth * 2, ' ');
}

// Runs before every value is written. In an object the comma and line break already came with key,
// so only the pending name is used up; in an array they are written here; a top-level value needs
// neither.
void JsonWriter::beforeValue() {
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (level.object) {
        if (!keyPending_) throw std::logic_error("JsonWriter: a member value needs its name first");
        keyPending_ = false;
        return;
    }
    if (level.count++) out_ += ',';
    newline(levels_.size());
}

void JsonWriter::key(std::string_view name) {
    if (levels_.empty() || !levels_.back().object || keyPending_)
        throw std::logic_error("JsonWriter: a member name outside an object");
    Level& level = levels_.back();
    // Strictly ascending, so a repeated name is refused as well as a misplaced one. Bytes compare
    // as unsigned, the order std::map<std::string> uses.
    if (level.count && !(level.lastKey < name))
        throw std::logic_error("JsonWriter: member \"" + std::string(name) + "\" out of sorted order");
    level.lastKey.assign(name);
    if (level.count++) out_ += ',';
    newline(levels_.size());
    appendString(out_, name);
    out_ += ": ";
    keyPending_ = true;
}

void JsonWriter::beginObject() {
    // beforeValue looks at the enclosing level, so it has to run before the new one is pushed.
    beforeValue();
    out_ += '{';
    levels_.push_back(Level{true, 0, {}});
}

void JsonWriter::beginArray() {
    beforeValue();
    out_ += '[';
    levels_.push_back(Level{false, 0, {}});
}

void JsonWriter::endObject() {
    if (levels_.empty() || !levels_.back().object || keyPending_)
        throw std::logic_error("JsonWriter: unbalanced object");
    // Read before the pop removes the level; an object with no members stays on one line as {}.
    bool empty = levels_.back().count == 0;
    levels_.pop_back();
    if (!empty) newline(levels_.size());
    out_ += '}';
}

void JsonWriter::endArray() {
    if (levels_.empty() || levels_.back().object) throw std::logic_error("JsonWriter: unbalanced array");
    bool empty = levels_.back().count == 0;
    levels_.pop_back();
    if (!empty) newline(levels_.size());
    out_ += ']';
}

void JsonWriter::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::integer(std::int64_t value) {
    beforeValue();
    appendNumber(out_, value);
}

void JsonWriter::unsignedInteger(std::uint64_t value) {
    beforeValue();
    appendNumber(out_, value);
}

void JsonWriter::floatNumber(float value) {
    if (!std::isfinite(value)) throw EncodeError("不是有限的数");
    beforeValue();
    // "-0" would read back as the integer 0 anyway; writing it as 0 keeps every write of a value identical.
    if (value == 0) value = 0;
    appendNumber(out_, value); // shortest form that reads back to the same float
}

void JsonWriter::doubleNumber(double value) {
    if (!std::isfinite(value)) throw EncodeError("不是有限的数");
    beforeValue();
    if (value == 0) value = 0;
    appendNumber(out_, value);
}

void JsonWriter::text(std::string_view value) {
    beforeValue();
    appendString(out_, value);
}

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

std::string JsonWriter::finish() {
    // A pending name needs an open object, so this test also catches a name left without its
    // value.
    if (!levels_.empty()) throw std::logic_error("JsonWriter: unfinished document");
    out_ += '\n';
    std::string result = std::move(out_);
    out_.clear();
    return result;
}

namespace json_form {

Json parse(std::string_view bytes) {
    try {
        return platform::parseJsonWithUniqueMembers(bytes);
    } catch (const platform::DuplicateMemberError& duplicate) {
        std::string path;
        for (const auto& step : duplicate.path()) {
            if (const auto* name = std::get_if<std::string>(&step))
                appendSegment(path, memberSegment(*name));
            else
                appendSegment(path, indexSegment(std::get<std::size_t>(step)));
        }
        DecodeError error(DecodeError::Kind::duplicateMember, "重复出现");
        error.prependPath(path);
        throw error;
    } catch (const Json::parse_error& error) {
        // parse_error and out_of_range derive from Json::exception, so their handlers must stay
        // above the general one.
        throw DecodeError(DecodeError::Kind::syntax,
                          "第 " + std::to_string(error.byte) + " 个字节处有语法错误");
    } catch (const Json::out_of_range&) {
        // Raised for a number too large for a double, such as 1e999.
        throw DecodeError(DecodeError::Kind::outOfRange, "含有超出范围的数");
    } catch (const Json::exception&) {
        throw DecodeError(DecodeError::Kind::syntax, "无法解析");
    }
}

std::string serialize(const Json& value) {
    JsonWriter w;
    writeValue(w, value);
    return w.finish();
}

void expectObject(const Json& value) {
    if (!value.is_object()) throw DecodeError(DecodeError::Kind::wrongType, "应为对象");
}

bool readBool(const Json& value) {
    // No coercion: 0, 1 and the string "true" are all the wrong type.
    if (!value.is_boolean()) throw DecodeError(DecodeError::Kind::wrongType, "应为布尔值");
    return value.get<bool>();
}

namespace {

// An integral number within [low, high]; a fractional or out-of-range number is outOfRange.
template <class Integer> Integer readInteger(const Json& value, const char* rangeReason) {
    using Limits = std::numeric_limits<Integer>;
    switch (value.type()) {
    case Json::value_t::number_integer: {
        auto n = value.get<std::int64_t>();
        if constexpr (!std::is_same_v<Integer, std::int64_t>) {
            if (n < static_cast<std::int64_t>(Limits::min()) || n > static_cast<std::int64_t>(Limits::max()))
                throw DecodeError(DecodeError::Kind::outOfRange, rangeReason);
        }
        return static_cast<Integer>(n);
    }
    case Json::value_t::number_unsigned: {
        auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(Limits::max()))
            throw DecodeError(DecodeError::Kind::outOfRange, rangeReason);
        return static_cast<Integer>(n);
    }
    case Json::value_t::number_float: {
        // 3.0 and 1e3 count as integers, 2.5 does not.
        double d = value.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d)
            throw DecodeError(DecodeError::Kind::outOfRange, "不是整数");
        // Limits::max() + 1 is a power of two and exact as a double.
        if (d < static_cast<double>(Limits::min()) || d >= std::ldexp(1.0, Limits::digits))
            throw DecodeError(DecodeError::Kind::outOfRange, rangeReason);
        // The cast is defined only for a value in range. For int64 the maximum itself rounds up to
        // 2^63 as a double, so a test of d > max would let 2^63 through.
        return static_cast<Integer>(d);
    }
    default:
        throw DecodeError(DecodeError::Kind::wrongType, "应为整数");
    }
}

} // namespace

std::int64_t readInt(const Json& value) {
    return readInteger<std::int64_t>(value, "超出 64 位整数的范围");
}

std::uint32_t readUInt32(const Json& value) {
    return readInteger<std::uint32_t>(value, "超出 32 位无符号整数的范围");
}

float readFloat(const Json& value) {
    if (!value.is_number()) throw DecodeError(DecodeError::Kind::wrongType, "应为数字");
    double d = value.get<double>();
    // Tested before narrowing, since casting a double beyond float's range is undefined.
    // Magnitudes between FLT_MAX and floatOverflow pass and become FLT_MAX with their sign.
    if (!std::isfinite(d) || std::fabs(d) >= floatOverflow)
        throw DecodeError(DecodeError::Kind::outOfRange, "超出 32 位浮点数的范围");
    return nearestFloat(d);
}

double readDouble(const Json& value) {
    if (!value.is_number()) throw DecodeError(DecodeError::Kind::wrongType, "应为数字");
    // Integers are converted too; beyond 2^53 they may be rounded.
    double d = value.get<double>();
    if (!std::isfinite(d)) throw DecodeError(DecodeError::Kind::outOfRange, "不是有限的数");
    return d;
}

std::string readText(const Json& value) {
    if (!value.is_string()) throw DecodeError(DecodeError::Kind::wrongType, "应为文本");
    return value.get<std::string>();
}

} // namespace json_form
} // namespace settings
