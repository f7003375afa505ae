// The per-user defaults: a few Bool flags by key. The process has one standard set: in memory unless the
// program installs the file-backed one (a small JSON file in its data folder, so the flags persist across
// launches). Main thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace platform {

class UserDefaults {
  public:
    virtual ~UserDefaults() = default;
    // Absent reads as false.
    virtual bool boolForKey(const std::string& key) const = 0;
    // Never fails visibly: a value that cannot be persisted stays in effect for this run.
    virtual void setBool(bool value, const std::string& key) = 0;

    // The installed standard defaults (in memory until one is installed).
    static UserDefaults& standard();
    // Installs `defaults` as the standard ones (nullptr: a fresh in-memory set); returns the previous one.
    static std::shared_ptr<UserDefaults> setStandard(std::shared_ptr<UserDefaults> defaults);
};

// Defaults held in memory; `failWrites` makes every later write be dropped (a failure on demand).
class MemoryUserDefaults final : public UserDefaults {
  public:
    bool boolForKey(const std::string& key) const override;
    void setBool(bool value, const std::string& key) override;

    void failWrites(bool fail) { failWrites_ = fail; }
    const std::map<std::string, bool>& values() const { return values_; }

  private:
    std::map<std::string, bool> values_;
    bool failWrites_ = false;
};

// Defaults kept in a JSON object file ({"hasLaunched": true}); read once when made, written whole and
// atomically on every change. An unreadable file reads as no flags; a failed write keeps the value in memory.
class FileUserDefaults final : public UserDefaults {
  public:
    explicit FileUserDefaults(std::filesystem::path file);
    // "defaults.json" in the given data folder.
    static std::shared_ptr<FileUserDefaults> inFolder(const std::filesystem::path& folder);

    bool boolForKey(const std::string& key) const override;
    void setBool(bool value, const std::string& key) override;

    const std::filesystem::path& file() const { return file_; }
    // Whether the last write reached the disk.
    bool lastWriteSucceeded() const { return lastWriteSucceeded_; }

  private:
    std::filesystem::path file_;
    std::map<std::string, bool> values_;
    bool lastWriteSucceeded_ = true;
};

} // namespace platform
