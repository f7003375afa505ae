// The member readers shared by every part of a scenario document: each checks one JSON value and, when it
// does not fit, throws ScenarioError naming the scenario's source and the member's path
// ("devices[2].output.volume：应为数字").
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace platform {

// A scenario document's JSON: its syntax, numbers nlohmann can hold and no member named twice in one object.
// Throws ScenarioError naming `source` (and the member, where there is one).
nlohmann::json parseScenarioJson(const std::string& text, const std::string& source);

class ScenarioReader {
  public:
    // `source` names the scenario in errors; it must outlive the reader.
    explicit ScenarioReader(const std::string& source) : source_(source) {}

    // Throws ScenarioError: "`path`：`fault`", or the fault alone for an empty path (the document itself).
    [[noreturn]] void fail(const std::string& path, const std::string& fault) const;

    // The member `key` of an object, or nullptr when it is absent.
    static const nlohmann::json* member(const nlohmann::json& object, const char* key);
    // The member `key` of the object at `path`; fails when it is absent.
    const nlohmann::json& required(const nlohmann::json& object, const char* key,
                                   const std::string& path) const;
    // Fails unless `v` is an object whose members are all among `known`.
    void requireObject(const nlohmann::json& v, const std::string& path,
                       std::initializer_list<const char*> known) const;
    void requireArray(const nlohmann::json& v, const std::string& path) const;
    // The path of element `index` of the array at `path`: "path[index]".
    static std::string element(const std::string& path, std::size_t index);

    std::string string(const nlohmann::json& v, const std::string& path) const;
    bool boolean(const nlohmann::json& v, const std::string& path) const;
    double number(const nlohmann::json& v, const std::string& path) const;
    // A finite number above 0.
    double positive(const nlohmann::json& v, const std::string& path) const;
    // A whole number from `low` to `high` (inclusive).
    std::int64_t integer(const nlohmann::json& v, const std::string& path, std::int64_t low,
                         std::int64_t high) const;

  protected:
    const std::string& source() const { return source_; }

  private:
    const std::string& source_;
};

} // namespace platform
