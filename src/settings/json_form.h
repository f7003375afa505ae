// The rules of the settings file's JSON form, shared by every record's reader and writer:
// - reading: required members must be present, not null and of the right form; numbers must fit the field;
//   optional members that are missing or null are absent; undeclared members are ignored; an object that
//   names a member twice is unreadable rather than "last one wins". A failure anywhere is a DecodeError
//   naming the member's path, and the whole document is unreadable.
// - writing: absent optionals are omitted; JsonWriter prints indented JSON with every object's members
//   sorted by name and every number in the shortest form that reads back at its width ("0.35" for a
//   Float); a non-finite number or text that is not UTF-8 is an EncodeError naming the member's path.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

using Json = nlohmann::json;

// Base of DecodeError and EncodeError: carries the member path, built from the innermost member outwards
// while the error travels up through the nested readers and writers.
class JsonFormError : public std::runtime_error {
  public:
    // The member's path, for example advanced.scenes[2].equalizers["audio:X"].bands[0]; empty for the
    // document itself.
    const std::string& path() const noexcept { return path_; }
    // Called by the reader of the enclosing object or array.
    void prependMember(std::string_view key);
    void prependIndex(std::size_t index);
    // A whole path at once, in the form path() gives (for a path of any length: each step above copies).
    void prependPath(std::string_view path);

    const char* what() const noexcept override { return text_.c_str(); }

  protected:
    JsonFormError(std::string lead, std::string reason);

  private:
    void refresh();
    std::string lead_;
    std::string reason_;
    std::string path_;
    std::string text_;
};

// The bytes are not a readable settings document. what() is a user-facing description (Chinese, no closing
// full stop) that names the member.
class DecodeError : public JsonFormError {
  public:
    enum class Kind { syntax, missing, wrongType, outOfRange, unknownValue, duplicateMember };
    DecodeError(Kind kind, std::string reason);
    Kind kind() const noexcept { return kind_; }

  private:
    Kind kind_;
};

// A value cannot be written (a number that is not finite, text that is not UTF-8).
class EncodeError : public JsonFormError {
  public:
    explicit EncodeError(std::string reason);
};

// Streams indented JSON: one member or element per line, two spaces per level, "name": value. Members must
// be given in ascending byte order of their names (std::map order); anything else is a programming error
// and throws std::logic_error, so a record's writer cannot drift from the sorted form. Numbers that are
// not finite and text that is not UTF-8 throw EncodeError.
class JsonWriter {
  public:
    JsonWriter();
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    void boolean(bool value);
    void integer(std::int64_t value);
    void unsignedInteger(std::uint64_t value);
    // Shortest decimal form that reads back to the same float ("0.35"); 0 for either zero.
    void floatNumber(float value);
    // Shortest decimal form that reads back to the same double.
    void doubleNumber(double value);
    void text(std::string_view value);
    void null();
    // The document, with a final newline. The writer is empty afterwards.
    std::string finish();

  private:
    struct Level {
        bool object;
        std::size_t count = 0;
        std::string lastKey;
    };
    void beforeValue();
    void newline(std::size_t depth);
    std::string out_;
    std::vector<Level> levels_;
    bool keyPending_ = false;
};

// Reads one record from its JSON object (specialised by each record's JSON form). Throws DecodeError.
template <class T> T fromJson(const Json& value);

namespace json_form {

// Parses a whole document; syntax errors become DecodeError(syntax), and an object that names a member
// twice, at any depth, DecodeError(duplicateMember) naming that member.
Json parse(std::string_view bytes);
// Indented, members sorted, numbers in their shortest form, final newline.
std::string serialize(const Json& value);

// Readers of one value; each throws DecodeError with the path left for the caller to fill in.
void expectObject(const Json& value);
bool readBool(const Json& value);
std::int64_t readInt(const Json& value);
std::uint32_t readUInt32(const Json& value);
float readFloat(const Json& value);
double readDouble(const Json& value);
std::string readText(const Json& value);

template <class Read> auto readArray(const Json& value, Read read) {
    if (!value.is_array()) throw DecodeError(DecodeError::Kind::wrongType, "应为数组");
    std::vector<decltype(read(value))> result;
    result.reserve(value.size());
    std::size_t index = 0;
    for (const auto& element : value) {
        try {
            result.push_back(read(element));
        } catch (JsonFormError& error) {
            error.prependIndex(index);
            throw;
        }
        ++index;
    }
    return result;
}

template <class Read> auto readMap(const Json& value, Read read) {
    if (!value.is_object()) throw DecodeError(DecodeError::Kind::wrongType, "应为对象");
    std::map<std::string, decltype(read(value))> result;
    for (auto it = value.begin(); it != value.end(); ++it) {
        try {
            result.emplace_hint(result.end(), it.key(), read(it.value()));
        } catch (JsonFormError& error) {
            error.prependMember(it.key());
            throw;
        }
    }
    return result;
}

// A required member: missing or null is DecodeError(missing).
template <class Read> auto required(const Json& object, const char* key, Read read) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        DecodeError error(DecodeError::Kind::missing, "缺失");
        error.prependMember(key);
        throw error;
    }
    try {
        return read(*it);
    } catch (JsonFormError& error) {
        error.prependMember(key);
        throw;
    }
}

// An optional member: missing or null is absent.
template <class Read>
auto optional(const Json& object, const char* key, Read read) -> std::optional<decltype(read(object))> {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    try {
        return read(*it);
    } catch (JsonFormError& error) {
        error.prependMember(key);
        throw;
    }
}

inline void writeBool(JsonWriter& w, bool value) {
    w.boolean(value);
}
inline void writeUInt32(JsonWriter& w, std::uint32_t value) {
    w.unsignedInteger(value);
}
inline void writeInt(JsonWriter& w, std::int64_t value) {
    w.integer(value);
}
inline void writeFloat(JsonWriter& w, float value) {
    w.floatNumber(value);
}
inline void writeDouble(JsonWriter& w, double value) {
    w.doubleNumber(value);
}
inline void writeText(JsonWriter& w, const std::string& value) {
    w.text(value);
}

template <class T, class Write> void writeArray(JsonWriter& w, const std::vector<T>& values, Write write) {
    w.beginArray();
    for (std::size_t i = 0; i < values.size(); ++i) {
        try {
            write(w, values[i]);
        } catch (JsonFormError& error) {
            error.prependIndex(i);
            throw;
        }
    }
    w.endArray();
}

// Writes one member of the object being written; errors of the value get the member's name.
template <class T, class Write> void put(JsonWriter& w, std::string_view key, const T& value, Write write) {
    try {
        w.key(key);
        write(w, value);
    } catch (JsonFormError& error) {
        error.prependMember(key);
        throw;
    }
}

template <class T, class Write>
void writeMap(JsonWriter& w, const std::map<std::string, T>& values, Write write) {
    w.beginObject();
    for (const auto& [key, value] : values)
        put(w, key, value, write);
    w.endObject();
}

// Writes a member only when the value is present.
template <class T, class Write>
void putOptional(JsonWriter& w, const char* key, const std::optional<T>& value, Write write) {
    if (value) put(w, key, *value, write);
}

} // namespace json_form
} // namespace settings
