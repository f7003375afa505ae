// Whole-file access for the settings store: existence, whole reads, crash-safe whole writes, folder
// creation, random UUIDs and the user's data folder. Plain POSIX underneath; any thread, no shared state.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A failed file operation. what() is the user-facing description (Chinese, no closing full stop, because
// callers append their own punctuation); code() is the errno value.
class FileError : public std::runtime_error {
  public:
    FileError(std::string description, int code, std::filesystem::path path);
    int code() const noexcept { return code_; }
    const std::filesystem::path& path() const noexcept { return path_; }

  private:
    int code_;
    std::filesystem::path path_;
};

// FileError::code() when the path names something other than a regular file or folder (a FIFO, a device, a
// socket): no errno value says that.
inline constexpr int notRegularFile = -1;
// FileError::code() when a symbolic link on the way to the file, or the file it leads to, belongs to another
// user: following it could let that user choose which of our files gets replaced.
inline constexpr int foreignLink = -2;

// True when something (a file or a folder) exists at the path, following symbolic links.
bool fileExists(const std::filesystem::path& path);

// Reads the whole file. Throws FileError (missing, not permitted, a folder, not a regular file, ...); never
// waits on a FIFO.
std::string readFile(const std::filesystem::path& path);

// Replaces the file's content in one step: the bytes go to a temporary file in the same folder, are flushed
// to disk, the temporary is renamed over the target and the folder is flushed. A symbolic link is written
// through (its final target is replaced, the link stays) only when every link on the way and the file it
// leads to belong to the user the process runs as (else FileError foreignLink); a link to a folder on the
// way, there or in a link's target, is followed only when it is ours or root's. A replaced file keeps its
// permission bits; a new one gets `permissions` when given (else 0666 less the umask). A target that is
// neither absent nor a regular file is refused. On failure the target keeps its old content
// and the temporary is removed; throws FileError. Each write has its own temporary, locked while it lives;
// temporaries of the same target whose writer died (lock free, or on a filesystem without locks, untouched
// for an hour) are removed first, so concurrent writers from several processes never disturb each other.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<unsigned> permissions = std::nullopt);

// Throws FileError foreignLink (described as a failed read of `path`) when writeFileAtomically would refuse
// to follow the links at `path`; nothing at all there, or a plain file, is fine.
void requireOwnLinks(const std::filesystem::path& path);

// The permission bits (07777) of the file at the path, following links; none when there is no such file.
std::optional<unsigned> filePermissions(const std::filesystem::path& path);

// The prefix of the temporary files writeFileAtomically uses for `target` (for tests and clean-up).
std::string atomicTemporaryPrefix(const std::filesystem::path& target);

// Creates the folder and any missing parents; an existing folder is fine. Throws FileError.
void createDirectories(const std::filesystem::path& path);

// A new random (version 4) UUID in upper-case 36-character text form.
std::string randomUUID();

// The user's data folder, the stand-in for the application-support directory: $XDG_DATA_HOME when it is an
// absolute path, else $HOME/.local/share (the home folder from the password database when HOME is unset).
// Throws FileError when there is no usable home folder: HOME set but not an absolute path, or unset with no
// password database entry.
std::filesystem::path applicationSupportDirectory();

} // namespace platform
