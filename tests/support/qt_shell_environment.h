// What one shell test runs in: its own folders (XDG_DATA_HOME for the settings and the user defaults,
// XDG_RUNTIME_DIR for the single-instance lock and socket), its own bundle identifier in its own Info.json,
// and fresh in-memory user defaults; everything is put back when it goes. The same environment can be
// handed to the real binary.
#pragma once

#include "support/temporary_folder.h"

#include <QProcessEnvironment>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {
class UserDefaults;
}

namespace support {

class VirtualTime;

class ShellEnvironment {
  public:
    explicit ShellEnvironment(const std::string& name);
    ~ShellEnvironment();
    ShellEnvironment(const ShellEnvironment&) = delete;
    ShellEnvironment& operator=(const ShellEnvironment&) = delete;

    const std::string& identifier() const { return identifier_; }
    const std::filesystem::path& root() const { return folder_.path(); }
    std::filesystem::path dataHome() const { return root() / "data"; }
    std::filesystem::path runtimeFolder() const { return root() / "run"; }
    std::filesystem::path infoFile() const { return root() / "Info.json"; }
    std::filesystem::path settingsFile() const { return dataHome() / "Olvent" / "settings.json"; }
    std::filesystem::path defaultsFile() const { return dataHome() / "Olvent" / "defaults.json"; }

    // Rewrites Info.json: the identifier (unless `withIdentifier` is false) plus `extra` members.
    void writeInfo(const nlohmann::json& extra = nlohmann::json::object(), bool withIdentifier = true);
    // Writes the settings file (made folders included) with this text.
    void writeSettings(const std::string& text) const;
    void writeDefaults(const nlohmann::json& flags) const;
    // The file's text; empty when it does not exist.
    static std::string read(const std::filesystem::path& file);

    // The environment of a real copy of the program in these folders, offscreen.
    QProcessEnvironment processEnvironment() const;

  private:
    TemporaryFolder folder_;
    std::string identifier_;
    std::map<std::string, std::optional<std::string>> saved_;
    std::shared_ptr<platform::UserDefaults> previousDefaults_;
};

// Alternates Qt events and the virtual dispatcher's due tasks a few times, so that work that hops between
// the two (a main-queue task that shows a window, a click that posts to the main queue) is done.
void settle(VirtualTime& time);

} // namespace support
