// The application bundle's information properties. The stand-in for the bundle's property list is the
// JSON object in "Info.json" beside the executable; BREVALY_INFO_PLIST names another file, and tests can
// override it in-process. A missing or unreadable file means a bundle without properties.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class BundleInfo {
  public:
    // The property's value when it is text, else none. Any thread.
    static std::optional<std::string> string(std::string_view key);
    // The property's value when it is a Bool, else none. Any thread.
    static std::optional<bool> boolean(std::string_view key);
    // CFBundleIdentifier, else "com.local.Olvent".
    static std::string bundleIdentifier();

    // Where the properties are read from: the override, else $BREVALY_INFO_PLIST, else Info.json beside the
    // executable.
    static std::filesystem::path location();
    // Tests: read the properties from this file instead (none restores the normal lookup). Takes effect at
    // the next query.
    static void setOverride(std::optional<std::filesystem::path> file);
};

} // namespace platform
