/*
 * Keeps flags and texts in one map that the in-memory and the file-backed defaults both read from;
 * they differ in how they store a value. The standard set is made in memory on first use unless
 * one was installed before. The mutex guards only the pointer to that set, not the values in it.
 */
#include "platform/user_defaults.h"

#include "platform/files.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

namespace platform {

namespace {
std::mutex gMutex;
std::shared_ptr<UserDefaults> gStandard;
} // namespace

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(gMutex);
    if (!gStandard) gStandard = std::make_shared<MemoryUserDefaults>();
    return *gStandard;
}

// A reference taken earlier from standard() stays valid only while something still owns the
// returned previous set.
std::shared_ptr<UserDefaults> UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults) {
    std::lock_guard lock(gMutex);
    return std::exchange(gStandard, std::move(defaults));
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    const bool* flag = std::get_if<bool>(&it->second);
    return flag && *flag;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    return std::nullopt;
}

void MemoryUserDefaults::store(const std::string& key, Value value) {
    if (!failWrites_) values_[key] = std::move(value);
}

FileUserDefaults::FileUserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    try {
        if (!fileExists(file_)) return;
        auto json = nlohmann::json::parse(readFile(file_));
        // Valid JSON with another root, such as an array, also counts as no values, and the next
        // write replaces it.
        if (!json.is_object()) return;
        for (const auto& [key, value] : json.items()) {
            if (value.is_boolean()) {
                values_[key] = value.get<bool>();
            } else if (value.is_string()) {
                values_[key] = value.get<std::string>();
            } else {
                // Kept as JSON text for store to parse back: a member 3 is held as "3" and written
                // as 3 again.
                others_[key] = value.dump();
            }
        }
    } catch (const std::exception&) {
        // An unreadable file holds no values; the next write replaces it.
        values_.clear();
        others_.clear();
    }
}

std::shared_ptr<FileUserDefaults> FileUserDefaults::inFolder(const std::filesystem::path& folder) {
    return std::make_shared<FileUserDefaults>(folder / "defaults.json");
}

void FileUserDefaults::store(const std::string& key, Value value) {
    // Set before the write, so the value can be read in this run even when the write fails.
    values_[key] = std::move(value);
    // The new value takes over a key that held another type, such as a number.
    others_.erase(key);
    try {
        nlohmann::json json = nlohmann::json::object();
        for (const auto& [k, v] : others_)
            json[k] = nlohmann::json::parse(v);
        for (const auto& entry : values_)
            std::visit([&json, &entry](const auto& held) { json[entry.first] = held; }, entry.second);
        createDirectories(file_.parent_path());
        // Text that is not UTF-8 is written with replacement characters rather than failing the whole file.
        writeFileAtomically(file_, json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
        lastWriteSucceeded_ = true;
    } catch (const std::exception&) {
        lastWriteSucceeded_ = false;
    }
}

} // namespace platform
