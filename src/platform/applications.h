// The platform's application services, answered by the installed simulated world: running applications by
// pid, the workspace (application URL for a bundle identifier, icon for a path), bundles at paths of the
// world's file tree (information values, resource folder, named images), folder listings, image files, the
// user's home folder and this process's pid. Never the host's own folders or processes.
//
// Thread safety: every call may come from any thread; the world's file tree has its own lock.
#pragma once

#include "platform/core_audio_types.h"
#include "platform/image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

struct BundleSpec;

// One information value of a bundle: text, number or Boolean, as a property list holds them.
using InfoValue = std::variant<std::string, double, bool>;

// One application the platform reports as running.
struct RunningApplication {
    SInt32 processIdentifier = 0;
    std::optional<std::string> bundleURL; // bundle path
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;

    // The application's icon, loaded when asked: most callers take the bundle's instead.
    std::optional<Image> icon() const;

    // The running application with that pid; none when the platform knows no application for it.
    static std::optional<RunningApplication> withProcessIdentifier(SInt32 pid);

  private:
    std::optional<std::string> iconFile_; // host file, not yet checked to be an image
};

// A bundle opened at a path of the file tree (a snapshot of it).
class Bundle {
  public:
    // The bundle at the path (a trailing "/" and "." or ".." components are allowed); none when the file
    // tree has no bundle there.
    static std::optional<Bundle> at(std::string_view path);

    const std::string& bundlePath() const;
    // "CFBundleIdentifier" when it is text.
    std::optional<std::string> bundleIdentifier() const;
    // One information value; none when the key is absent.
    std::optional<InfoValue> infoValue(std::string_view key) const;
    // One information value when it is text; none when the key is absent or holds something else.
    std::optional<std::string> infoString(std::string_view key) const;
    // The same without a copy: the text inside this bundle's snapshot, valid while the bundle lives.
    const std::string* infoText(std::string_view key) const;
    // The resource folder: <bundle>/Contents/Resources.
    std::string resourcePath() const;
    // The named image resource when it exists and loads.
    std::optional<Image> image(std::string_view name) const;

  private:
    Bundle(std::shared_ptr<const BundleSpec> spec, std::shared_ptr<const std::string> assetFolder)
        : spec_(std::move(spec)), assets_(std::move(assetFolder)) {}
    std::shared_ptr<const BundleSpec> spec_;    // never null
    std::shared_ptr<const std::string> assets_; // never null; the world's, shared by every bundle
};

namespace workspace {
// The bundle path of the application with that identifier, as the workspace (Launch Services) knows it;
// none when it knows none.
std::optional<std::string> urlForApplication(std::string_view bundleIdentifier);
// The icon the workspace shows for a path: the bundle's own when the world gives one, else the generic
// application icon (a symbol image). Always an image.
Image icon(std::string_view path);
} // namespace workspace

// Full paths of a folder's entries in name order, without hidden ones (names starting with ".") when
// `skipHidden`; none when the folder does not exist (or is not a folder).
std::optional<std::vector<std::string>> contentsOfDirectory(std::string_view path, bool skipHidden = true);
// True for a folder of the file tree (bundles are folders).
bool isDirectory(std::string_view path);
// Loads the image file at a path of the file tree; none when there is no such file or it is not a PNG.
std::optional<Image> loadImage(std::string_view path);
// The user's home folder in the world.
std::string homeDirectory();
// This process's pid in the world; 0 when the world names none (then no process of the world is this one).
SInt32 currentProcessID();

// Identifies the file tree the calls above answer from: another installed world gives another number.
std::uint64_t fileTreeGeneration();

// A path with "." and ".." components resolved and without a trailing "/" (the root stays "/").
std::string standardizedPath(std::string_view path);
// True when `standardizedPath` would give the path back as it is.
bool isStandardized(std::string_view path);
// True when the host file is a PNG image.
bool isPNGFile(const std::string& hostPath);

} // namespace platform
