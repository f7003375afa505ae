// Which application bundle a process belongs to, its icon, and whether it is a background system service.
// URLs are file paths. Main thread (the index of installed applications is guarded for any thread).
#pragma once

#include "platform/applications.h"
#include "platform/image.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct ApplicationIdentity {
    using Lookup = std::function<std::optional<std::string>(const std::string& bundleIdentifier)>;

    // The application bundle of a process, first success wins: the outermost application bundle on the
    // executable's path, then on the running application's bundle path, then for the identifier and each
    // shorter dot-prefix of at least two parts (a.b.c.d, a.b.c, a.b; never a) the outermost application of
    // what `lookup` finds. Only bundles that open count. None when nothing fits.
    static std::optional<std::string> resolve(std::string_view executable,
                                              const std::optional<std::string>& runningBundleURL,
                                              std::string_view bundleIdentifier, const Lookup& lookup = {});
    // The same, with the bundle opened there (its bundlePath is the URL `resolve` gives).
    static std::optional<platform::Bundle> resolveBundle(std::string_view executable,
                                                         const std::optional<std::string>& runningBundleURL,
                                                         std::string_view bundleIdentifier,
                                                         const Lookup& lookup = {});

    // The workspace's application for the identifier, else the installed-application index's.
    static std::optional<std::string> installedApplication(const std::string& bundleIdentifier);
    // The installed-application index, shared: it is never changed, only replaced when rebuilt.
    using InstalledIndex = std::shared_ptr<const std::map<std::string, std::string>>;
    static InstalledIndex installedIndex();
    // The same through `index`, which is taken (when still null) the first time the workspace knows none:
    // many lookups in a row ask for the index once.
    static std::optional<std::string> installedApplication(const std::string& bundleIdentifier,
                                                           InstalledIndex& index);

    // The outermost path prefix whose extension is "app" (any case), after "." and ".." are resolved; none
    // when the path holds no application bundle.
    static std::optional<std::string> outerApplication(std::string_view url);

    // The bundle's icon: its "CFBundleIconFile" in its resources ("icns" added when the name has no
    // extension), else its image named by "CFBundleIconName", else the workspace's icon for the path.
    static std::optional<platform::Image> icon(std::string_view bundleURL);

    // Background system service: the power chime; a bundle under /System/Library/ or /System/Applications/
    // that is a UI element or background-only; without a bundle, an executable under /System/Library/,
    // /usr/libexec/ or /usr/sbin/.
    static bool isSystemService(std::string_view executable, const std::optional<std::string>& application,
                                std::string_view identifier);
    // The same for a bundle already opened; null when the process has none.
    static bool isSystemService(std::string_view executable, const platform::Bundle* application,
                                std::string_view identifier);

    // Bundle identifier -> bundle path of the applications in ~/Applications, /Applications and
    // /System/Applications (and one folder level below them); the first found wins. Built once, on first
    // use, for the machine it runs on (in the simulation: per installed world), and never refreshed.
    static std::map<std::string, std::string> installedApplications();
};
