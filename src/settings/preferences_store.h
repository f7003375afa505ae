// Keeps the settings document on disk: finds the file, reads it, restores a damaged or missing file from
// the automatic backup (one save behind), archives every unreadable file before anything overwrites it,
// and writes the backup and then the settings file on every save. Main thread only; no locks.
#pragma once

#include "settings/preferences.h"

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A damaged settings file that the backup could not replace. what() is the message.
class RecoveryError : public std::runtime_error {
  public:
    explicit RecoveryError(std::string text) : std::runtime_error(text), message(std::move(text)) {}
    std::string message;
};

class PreferencesStore {
  public:
    // An archive written by preserve(): the unreadable bytes and where they were put.
    struct Preserved {
        std::string data;
        std::filesystem::path archive;
    };

    // With no location: "settings.json" in the folder named by the bundle property TarnwickDataDirectory
    // (a relative path of plain names; anything else means "Olvent") under the user's data folder.
    // Touches no file and never throws: when the data folder cannot be found (no usable home folder),
    // url() is the relative fallback "<folder name>/settings.json", which is never opened, and load() and
    // save() throw that failure (platform::FileError "找不到用户的主文件夹") before touching any file.
    explicit PreferencesStore(std::optional<std::filesystem::path> url = std::nullopt);

    const std::filesystem::path& url() const { return url_; }
    // "settings.backup.json" beside the settings file.
    std::filesystem::path backupURL() const;
    // Set by load() when it restored the settings from the backup.
    const std::optional<std::string>& lastRecoveryMessage() const { return lastRecoveryMessage_; }
    const std::map<std::filesystem::path, Preserved>& preservedFiles() const { return preservedFiles_; }

    // Reads the settings; restores from the backup when the file is damaged or missing; fresh settings
    // when neither file exists (nothing written). Throws platform::FileError, settings::DecodeError,
    // settings::EncodeError or RecoveryError.
    Preferences load();

    // Writes the backup (the settings as they were on disk, under the current remember switches) and then
    // the settings file. Throws the first failure; the settings file is not written after an earlier one.
    void save(const Preferences& settings);

    // Reads a document and holds its stored levels to 0...1 (settings/stored_levels.h). Any thread.
    static Preferences decode(std::string_view bytes);

    // The settings as they go to disk: remembered applications and device volumes dropped where `policy`
    // turns them off. Any thread.
    static Preferences diskCopy(const Preferences& settings, const Preferences& policy);

    // Archives unreadable bytes read from `at` beside it ("<name>.corrupt-<UUID>.json"), once per distinct
    // content while that archive exists. Returns the archive's location; throws platform::FileError.
    std::filesystem::path preserve(std::string_view bytes, const std::filesystem::path& at);

    // The default location (see the constructor). Throws platform::FileError without a home folder.
    static std::filesystem::path defaultURL();
    // The folder name used under the data folder for a TarnwickDataDirectory value.
    static std::filesystem::path dataDirectoryName(const std::optional<std::string>& property);

  private:
    // What this store knows of the bytes last read from or written to one file: their decoded content and
    // whether encoding that content gives the same bytes. Lets a save skip decoding and re-encoding its
    // own earlier writes; any other bytes are decoded as usual.
    struct Known {
        std::string bytes;
        std::shared_ptr<const Preferences> decoded; // shared: the same content often sits in both files
        bool canonical = false;
    };
    const Known* known(const std::filesystem::path& file, const std::string& bytes) const;
    // Throws the failure to find the default location, if there was one.
    void checkLocation() const;
    void remember(const std::filesystem::path& file, std::string bytes,
                  std::shared_ptr<const Preferences> decoded, bool canonical);

    std::filesystem::path url_;
    std::exception_ptr locationFailure_;
    std::optional<std::string> lastRecoveryMessage_;
    std::map<std::filesystem::path, Preserved> preservedFiles_;
    std::map<std::filesystem::path, Known> known_;
};
