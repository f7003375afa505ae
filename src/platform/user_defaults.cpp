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

std::shared_ptr<UserDefaults> UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults) {
    std::lock_guard lock(gMutex);
    return std::exchange(gStandard, std::move(defaults));
}

bool MemoryUserDefaults::boolForKey(const std::string& key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second;
}

void MemoryUserDefaults::setBool(bool value, const std::string& key) {
    if (!failWrites_) values_[key] = value;
}

FileUserDefaults::FileUserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    try {
        if (!fileExists(file_)) return;
        auto json = nlohmann::json::parse(readFile(file_));
        if (!json.is_object()) return;
        for (const auto& [key, value] : json.items())
            if (value.is_boolean()) values_[key] = value.get<bool>();
    } catch (const std::exception&) {
        // An unreadable file holds no flags; the next write replaces it.
        values_.clear();
    }
}

std::shared_ptr<FileUserDefaults> FileUserDefaults::inFolder(const std::filesystem::path& folder) {
    return std::make_shared<FileUserDefaults>(folder / "defaults.json");
}

bool FileUserDefaults::boolForKey(const std::string& key) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second;
}

void FileUserDefaults::setBool(bool value, const std::string& key) {
    values_[key] = value;
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [k, v] : values_)
        json[k] = v;
    try {
        createDirectories(file_.parent_path());
        writeFileAtomically(file_, json.dump(2) + "\n");
        lastWriteSucceeded_ = true;
    } catch (const std::exception&) {
        lastWriteSucceeded_ = false;
    }
}

} // namespace platform
