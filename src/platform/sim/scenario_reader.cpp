/*
 * Turns single JSON values into typed C++ values, or throws a ScenarioError that names the place
 * in the document. The typed readers test the JSON type before they convert, so nlohmann's own
 * type errors don't arise from a wrong type. Every refusal goes through fail, which does not
 * return; the code after a failed test relies on that.
 */
#include "platform/sim/scenario_reader.h"

#include "platform/sim/scenario.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

using nlohmann::json;

void ScenarioReader::fail(const std::string& path, const std::string& fault) const {
    throw ScenarioError(scenarioMessage(source_, path.empty() ? fault : path + "：" + fault));
}

// The pointer leads into `object`, so it holds only while that document lives unchanged. A value
// that is not an object also gives nullptr, because find on it returns end().
const json* ScenarioReader::member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const json& ScenarioReader::required(const json& object, const char* key, const std::string& path) const {
    const json* v = member(object, key);
    if (!v) fail(path + "." + key, "缺少必填项");
    return *v;
}

void ScenarioReader::requireObject(const json& v, const std::string& path,
                                   std::initializer_list<const char*> known) const {
    if (!v.is_object()) fail(path, "应为对象");
    for (const auto& [key, value] : v.items()) {
        bool ok = false;
        for (const char* k : known)
            ok = ok || key == k;
        if (!ok) fail(path + "." + key, "未知成员");
    }
}

void ScenarioReader::requireArray(const json& v, const std::string& path) const {
    if (!v.is_array()) fail(path, "应为数组");
}

std::string ScenarioReader::element(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string ScenarioReader::string(const json& v, const std::string& path) const {
    if (!v.is_string()) fail(path, "应为字符串");
    return v.get<std::string>();
}

bool ScenarioReader::boolean(const json& v, const std::string& path) const {
    if (!v.is_boolean()) fail(path, "应为 true 或 false");
    return v.get<bool>();
}

double ScenarioReader::number(const json& v, const std::string& path) const {
    if (!v.is_number()) fail(path, "应为数字");
    return v.get<double>();
}

double ScenarioReader::positive(const json& v, const std::string& path) const {
    double d = number(v, path);
    // Written as !(d > 0) so that NaN is refused too; infinity passes that test and needs the
    // second one.
    if (!(d > 0) || !std::isfinite(d)) fail(path, "应为正数");
    return d;
}

std::int64_t ScenarioReader::integer(const json& v, const std::string& path, std::int64_t low,
                                     std::int64_t high) const {
    std::string range = "应为 " + std::to_string(low) + " 到 " + std::to_string(high) + " 的整数";
    // Unsigned values are compared before the cast: 18446744073709551615 read as int64 would
    // become -1 and could slip into a range that allows -1.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(high) || std::int64_t(u) < low) fail(path, range);
        return std::int64_t(u);
    }
    // A number written as 3.0 is floating point to nlohmann and is refused, although it is whole.
    if (!v.is_number_integer()) fail(path, range);
    auto i = v.get<std::int64_t>();
    if (i < low || i > high) fail(path, range);
    return i;
}

} // namespace platform
