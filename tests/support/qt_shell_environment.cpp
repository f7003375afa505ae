/*
 * Points this process at a folder of its own by changing process-wide state: three environment
 * variables, the standard user defaults and the bundle information override. The constructor saves
 * the old variables and defaults before it replaces them, and the destructor puts those back. The
 * write methods fill the same folder, and processEnvironment gives a child process the same paths.
 */
#include "support/qt_shell_environment.h"

#include "platform/bundle_info.h"
#include "platform/files.h"
#include "platform/user_defaults.h"
#include "support/qt_test_support.h"
#include "support/virtual_time.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace support {
namespace {

// The constructor saves these and the destructor restores them; a variable set there but not
// listed here would stay changed after the test.
const char* const kVariables[] = {"XDG_DATA_HOME", "XDG_RUNTIME_DIR", "BREVALY_INFO_PLIST"};

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

ShellEnvironment::ShellEnvironment(const std::string& name) : folder_("brevaly-" + name) {
    std::random_device random;
    std::ostringstream id;
    id << "com.local.Olvent.test." << std::hex << random() << random();
    identifier_ = id.str();
    for (const char* variable : kVariables) {
        const char* value = std::getenv(variable);
        // An unset variable is kept as nullopt, apart from one set to an empty string, so the
        // destructor knows when to unset.
        saved_[variable] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::filesystem::create_directories(dataHome());
    std::filesystem::create_directories(runtimeFolder());
    // XDG asks for a runtime folder that its owner alone can access, mode 0700.
    std::filesystem::permissions(runtimeFolder(), std::filesystem::perms::owner_all);
    ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtimeFolder().c_str(), 1);
    writeInfo();
    ::setenv("BREVALY_INFO_PLIST", infoFile().c_str(), 1);
    previousDefaults_ = platform::UserDefaults::setStandard(nullptr);
}

ShellEnvironment::~ShellEnvironment() {
    platform::UserDefaults::setStandard(previousDefaults_);
    platform::BundleInfo::setOverride(std::nullopt);
    for (const auto& [variable, value] : saved_) {
        if (value)
            ::setenv(variable.c_str(), value->c_str(), 1);
        else
            ::unsetenv(variable.c_str());
    }
}

void ShellEnvironment::writeInfo(const nlohmann::json& extra, bool withIdentifier) {
    nlohmann::json info = extra;
    // Set after the copy of `extra`, so the environment's own identifier wins over one given
    // there.
    if (withIdentifier) info["CFBundleIdentifier"] = identifier_;
    writeFile(infoFile(), info.dump(2));
    // The bundle's properties are read once per override: setting it again reads the new file.
    platform::BundleInfo::setOverride(infoFile());
}

void ShellEnvironment::writeSettings(const std::string& text) const {
    writeFile(settingsFile(), text);
}

void ShellEnvironment::writeDefaults(const nlohmann::json& flags) const {
    writeFile(defaultsFile(), flags.dump());
}

std::string ShellEnvironment::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

QProcessEnvironment ShellEnvironment::processEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome().string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtimeFolder().string()));
    environment.insert("BREVALY_INFO_PLIST", QString::fromStdString(infoFile().string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_QUICK_BACKEND", "software");
    // Inherited values of these two would otherwise reach the child process.
    environment.remove("BREVALY_AUDIO_WORLD");
    environment.remove("BREVALY_AUDIO_RECORD");
    return environment;
}

void settle(VirtualTime& time) {
    // A task run by pump may post a Qt event, handled in the same round; a task posted by that
    // handler waits for the next round.
    for (int i = 0; i < 4; ++i) {
        time.pump();
        processQtEvents();
    }
}

} // namespace support
