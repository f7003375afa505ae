/*
 * Answers typed queries from one JSON object that is read on the first query and then kept in a
 * process-wide cache. The typed getters go through property(), which loads and looks up under the
 * cache's mutex and hands back a copy. Setting an override marks the cache stale, so the next
 * query reads again.
 */
#include "platform/bundle_info.h"

#include "platform/files.h"

#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>

namespace platform {
namespace {

struct Cache {
    std::mutex mutex;
    std::optional<std::filesystem::path> override;
    bool loaded = false;
    nlohmann::json properties = nlohmann::json::object();
};

Cache& cache() {
    static Cache instance;
    return instance;
}

std::filesystem::path executableFolder() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, the current folder stands in, without throwing.
    return error ? std::filesystem::current_path(error) : exe.parent_path();
}

// The caller must hold the cache's mutex, since the override is read here. An empty environment
// variable counts as unset.
std::filesystem::path locationLocked(const Cache& c) {
    if (c.override) return *c.override;
    if (const char* file = std::getenv("BREVALY_INFO_PLIST"); file && *file) return file;
    return executableFolder() / "Info.json";
}

// Copy of one property, loading the file on first use.
nlohmann::json property(std::string_view key) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (!c.loaded) {
        // Set before reading, so a failed read is not repeated on each query; only setOverride
        // causes another attempt.
        c.loaded = true;
        c.properties = nlohmann::json::object();
        try {
            auto parsed = nlohmann::json::parse(readFile(locationLocked(c)));
            if (parsed.is_object()) c.properties = std::move(parsed);
        } catch (const std::exception&) {
            // A bundle without a readable property list simply has no properties.
        }
    }
    auto it = c.properties.find(key);
    // An absent key becomes a JSON null, which fails the type tests in string() and boolean().
    return it == c.properties.end() ? nlohmann::json() : *it;
}

} // namespace

std::optional<std::string> BundleInfo::string(std::string_view key) {
    auto value = property(key);
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

std::optional<bool> BundleInfo::boolean(std::string_view key) {
    auto value = property(key);
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

std::string BundleInfo::bundleIdentifier() {
    return string("CFBundleIdentifier").value_or("com.local.Olvent");
}

std::filesystem::path BundleInfo::location() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return locationLocked(c);
}

void BundleInfo::setOverride(std::optional<std::filesystem::path> file) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.override = std::move(file);
    c.loaded = false;
}

} // namespace platform
