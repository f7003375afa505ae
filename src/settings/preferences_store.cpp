#include "settings/preferences_store.h"

#include "platform/bundle_info.h"
#include "platform/files.h"
#include "settings/preferences_json.h"
#include "settings/stored_levels.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// "settings.json" -> "settings<suffix>"; the last extension is replaced.
fs::path replacingExtension(const fs::path& file, const std::string& suffix) {
    return file.parent_path() / (file.stem().string() + suffix);
}

// Every level of the document, scenes and multi-output included, as the load clamps it.
bool volumesInRange(const Preferences& p) {
    return settings::levelsInRange(p);
}

void clampVolumes(Preferences& p) {
    settings::clampLevels(p);
}

// diskCopy(settings, policy) would return the settings unchanged.
bool policyKeeps(const Preferences& settings, const Preferences& policy) {
    return (policy.rememberApps || (settings.apps.empty() && !settings.rememberApps)) &&
           (policy.rememberDevices || (settings.deviceVolumes.empty() && !settings.rememberDevices));
}

} // namespace

PreferencesStore::PreferencesStore(std::optional<fs::path> url) {
    if (url) {
        url_ = std::move(*url);
        return;
    }
    try {
        url_ = defaultURL();
    } catch (...) {
        // Launch goes on: the failure is what load() and save() report, and no file is ever touched.
        locationFailure_ = std::current_exception();
        url_ = dataDirectoryName(platform::BundleInfo::string("TarnwickDataDirectory")) / "settings.json";
    }
}

void PreferencesStore::checkLocation() const {
    if (locationFailure_) std::rethrow_exception(locationFailure_);
}

fs::path PreferencesStore::dataDirectoryName(const std::optional<std::string>& property) {
    const fs::path fallback = "Olvent";
    if (!property || property->empty()) return fallback;
    // The value comes from outside the program: it may only name folders inside the data folder.
    if (property->find('\0') != std::string::npos || property->front() == '/') return fallback;
    fs::path result;
    std::string_view rest = *property;
    for (;;) {
        auto slash = rest.find('/');
        auto part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return fallback;
        result /= std::string(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return result;
}

fs::path PreferencesStore::defaultURL() {
    return platform::applicationSupportDirectory() /
           dataDirectoryName(platform::BundleInfo::string("TarnwickDataDirectory")) / "settings.json";
}

fs::path PreferencesStore::backupURL() const {
    return replacingExtension(url_, ".backup.json");
}

Preferences PreferencesStore::decode(std::string_view bytes) {
    Preferences preferences = settings::decodeDocument(bytes);
    clampVolumes(preferences);
    return preferences;
}

Preferences PreferencesStore::diskCopy(const Preferences& settings, const Preferences& policy) {
    Preferences copy = settings;
    if (!policy.rememberApps) {
        copy.apps.clear();
        copy.rememberApps = false;
    }
    if (!policy.rememberDevices) {
        copy.deviceVolumes.clear();
        copy.rememberDevices = false;
    }
    return copy;
}

namespace {

// An archive of `at` already in its folder holding exactly `bytes` ("<name>.corrupt-<UUID>.json", a plain
// file, not a link), so that a damaged file met on every launch is archived once.
std::optional<fs::path> existingArchive(std::string_view bytes, const fs::path& at) {
    const std::string prefix = at.stem().string() + ".corrupt-";
    constexpr std::size_t kUUIDLength = 36;
    std::error_code error;
    for (fs::directory_iterator it(at.parent_path().empty() ? fs::path(".") : at.parent_path(), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kUUIDLength + 5 || !name.starts_with(prefix) ||
            !name.ends_with(".json"))
            continue;
        std::error_code statError;
        if (!it->is_regular_file(statError) || it->is_symlink(statError)) continue;
        if (it->file_size(statError) != bytes.size() || statError) continue;
        try {
            if (platform::readFile(it->path()) == bytes) return it->path();
        } catch (const platform::FileError&) {
        }
    }
    return std::nullopt;
}

} // namespace

fs::path PreferencesStore::preserve(std::string_view bytes, const fs::path& at) {
    if (auto it = preservedFiles_.find(at);
        it != preservedFiles_.end() && it->second.data == bytes && platform::fileExists(it->second.archive))
        return it->second.archive;
    // An earlier launch may have archived these very bytes.
    fs::path archive;
    if (auto earlier = existingArchive(bytes, at)) {
        archive = std::move(*earlier);
    } else {
        archive = replacingExtension(at, ".corrupt-" + platform::randomUUID() + ".json");
        // The archive is as private as the file it copies.
        platform::writeFileAtomically(archive, bytes, platform::filePermissions(at));
    }
    preservedFiles_[at] = Preserved{std::string(bytes), archive};
    return archive;
}

const PreferencesStore::Known* PreferencesStore::known(const fs::path& file, const std::string& bytes) const {
    auto it = known_.find(file);
    return it != known_.end() && it->second.bytes == bytes ? &it->second : nullptr;
}

void PreferencesStore::remember(const fs::path& file, std::string bytes,
                                std::shared_ptr<const Preferences> decoded, bool canonical) {
    known_[file] = Known{std::move(bytes), std::move(decoded), canonical};
}

Preferences PreferencesStore::load() {
    lastRecoveryMessage_.reset();
    checkLocation();
    const fs::path backup = backupURL();
    // Another user's link in our place is unreadable: following it could replace that user's choice of file.
    platform::requireOwnLinks(url_);
    if (platform::fileExists(url_)) {
        std::string bytes = platform::readFile(url_);
        if (const Known* k = known(url_, bytes)) return *k->decoded;
        try {
            auto decoded = std::make_shared<const Preferences>(decode(bytes));
            remember(url_, std::move(bytes), decoded, false);
            return *decoded;
        } catch (const settings::DecodeError&) {
        }
        fs::path archive;
        try {
            archive = preserve(bytes, url_);
        } catch (const std::runtime_error& error) {
            // Nothing may replace the damaged file now, but a readable backup still serves this session.
            const std::exception_ptr archiveFailure = std::current_exception();
            try {
                platform::requireOwnLinks(backup);
                Preferences restored = decode(platform::readFile(backup));
                lastRecoveryMessage_ =
                    std::string("设置文件损坏，本次使用自动备份中的设置。损坏的文件未能另存：") +
                    error.what() + "。";
                return restored;
            } catch (const std::runtime_error&) {
                std::rethrow_exception(archiveFailure);
            }
        }
        const std::string restoredMessage =
            "设置文件损坏，已从自动备份恢复。原文件保存在「" + archive.filename().string() + "」。";
        std::optional<Preferences> restored;
        try {
            platform::requireOwnLinks(backup);
            const std::string backupBytes = platform::readFile(backup);
            restored = decode(backupBytes);
            platform::writeFileAtomically(url_, backupBytes);
        } catch (const std::runtime_error& error) {
            // A readable backup that could not be copied over is still returned: the next save writes it
            // back, where giving up would let the fresh settings replace it two saves later.
            if (restored) {
                lastRecoveryMessage_ = restoredMessage;
                return *restored;
            }
            throw RecoveryError("设置文件损坏，原文件已保存在「" + archive.filename().string() +
                                "」。自动备份恢复失败：" + error.what());
        }
        lastRecoveryMessage_ = restoredMessage;
        return *restored;
    }
    if (platform::fileExists(backup)) {
        platform::requireOwnLinks(backup);
        const std::string backupBytes = platform::readFile(backup);
        Preferences restored = decode(backupBytes);
        try {
            platform::writeFileAtomically(url_, backupBytes);
        } catch (const platform::FileError&) {
            // As above: keep the readable backup in use rather than fall back to fresh settings.
        }
        lastRecoveryMessage_ = "设置文件缺失，已从自动备份恢复。";
        return restored;
    }
    return Preferences{};
}

void PreferencesStore::save(const Preferences& settings) {
    checkLocation();
    Preferences onDisk = diskCopy(settings, settings);
    std::string settingsBytes = settings::encodeDocument(onDisk);
    const fs::path backup = backupURL();
    // Both writes would refuse another user's link; refuse before writing either file.
    platform::requireOwnLinks(url_);
    platform::requireOwnLinks(backup);
    platform::createDirectories(url_.parent_path().empty() ? fs::path(".") : url_.parent_path());

    // Last good settings G, and their bytes when encoding G gives exactly those bytes.
    std::shared_ptr<const Preferences> lastGood;
    std::optional<std::string> lastGoodBytes;
    if (platform::fileExists(url_)) {
        std::string bytes = platform::readFile(url_);
        if (const Known* k = known(url_, bytes)) {
            lastGood = k->decoded;
            if (k->canonical) lastGoodBytes = std::move(bytes);
        } else {
            try {
                lastGood = std::make_shared<const Preferences>(decode(bytes));
            } catch (const settings::DecodeError&) {
                preserve(bytes, url_);
            }
        }
    }
    if (platform::fileExists(backup)) {
        std::string bytes = platform::readFile(backup);
        if (const Known* k = known(backup, bytes)) {
            if (!lastGood) {
                lastGood = k->decoded;
                if (k->canonical) lastGoodBytes = std::move(bytes);
            }
        } else {
            try {
                auto decoded = std::make_shared<const Preferences>(decode(bytes));
                if (!lastGood) lastGood = std::move(decoded);
            } catch (const settings::DecodeError&) {
                preserve(bytes, backup);
            }
        }
    }

    // The backup: G (else the settings being saved) under the current remember switches.
    std::string backupBytes;
    std::shared_ptr<const Preferences> backupContent;
    bool backupCanonical;
    if (lastGood && lastGoodBytes && policyKeeps(*lastGood, settings)) {
        backupBytes = std::move(*lastGoodBytes);
        backupContent = lastGood;
        backupCanonical = true;
    } else {
        Preferences content = diskCopy(lastGood ? *lastGood : settings, settings);
        backupBytes = settings::encodeDocument(content);
        backupCanonical = volumesInRange(content);
        clampVolumes(content);
        backupContent = std::make_shared<const Preferences>(std::move(content));
    }
    platform::writeFileAtomically(backup, backupBytes);
    remember(backup, std::move(backupBytes), std::move(backupContent), backupCanonical);

    platform::writeFileAtomically(url_, settingsBytes);
    const bool settingsCanonical = volumesInRange(onDisk);
    clampVolumes(onDisk);
    remember(url_, std::move(settingsBytes), std::make_shared<const Preferences>(std::move(onDisk)),
             settingsCanonical);
}
