// The per-user defaults: Boolean flags and short texts by key. The process has one standard set: in memory
// unless the program installs the file-backed one (a small JSON file in its data folder, so the values
// persist across launches). Main thread.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace platform {

class UserDefaults {
  public:
    using Value = std::variant<bool, std::string>;

    virtual ~UserDefaults() = default;
    // Absent, or a text, reads as false.
    bool boolForKey(const std::string& key) const;
    // Absent, or a Boolean, reads as none.
    std::optional<std::string> stringForKey(const std::string& key) const;
    // Never fail visibly: a value that cannot be persisted stays in effect for this run. A key holds one
    // value: setting a text replaces a flag of that key and the other way round.
    void setBool(bool value, const std::string& key) { store(key, value); }
    void setString(std::string value, const std::string& key) { store(key, std::move(value)); }

    const std::map<std::string, Value>& values() const { return values_; }

    // The installed standard defaults (in memory until one is installed).
    static UserDefaults& standard();
    // Installs `defaults` as the standard ones (nullptr: a fresh in-memory set); returns the previous one.
    static std::shared_ptr<UserDefaults> setStandard(std::shared_ptr<UserDefaults> defaults);

  protected:
    virtual void store(const std::string& key, Value value) = 0;
    std::map<std::string, Value> values_;
};

// Defaults held in memory; `failWrites` makes every later write be dropped (a failure on demand).
class MemoryUserDefaults final : public UserDefaults {
  public:
    void failWrites(bool fail) { failWrites_ = fail; }

  protected:
    void store(const std::string& key, Value value) override;

  private:
    bool failWrites_ = false;
};

// Defaults kept in a JSON object file ({"hasLaunched": true, "NSWindow Frame Olvent.Settings": "…"}); read
// once when made, written whole and atomically on every change. An unreadable file reads as no values; a
// failed write keeps the value in memory. Members of other types (a later version's numbers) are not read
// but are written back as they were.
class FileUserDefaults final : public UserDefaults {
  public:
    explicit FileUserDefaults(std::filesystem::path file);
    // "defaults.json" in the given data folder.
    static std::shared_ptr<FileUserDefaults> inFolder(const std::filesystem::path& folder);

    const std::filesystem::path& file() const { return file_; }
    // Whether the last write reached the disk.
    bool lastWriteSucceeded() const { return lastWriteSucceeded_; }

  protected:
    void store(const std::string& key, Value value) override;

  private:
    std::filesystem::path file_;
    // Members kept only to be written back, as JSON text.
    std::map<std::string, std::string> others_;
    bool lastWriteSucceeded_ = true;
};

} // namespace platform
