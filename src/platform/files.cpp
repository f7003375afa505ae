#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace fs = std::filesystem;

namespace {

enum class Operation { read, write, createFolder };

std::string describe(Operation op, int code, const fs::path& path) {
    std::string name = path.filename().string();
    if (name.empty()) name = path.string();
    std::string text;
    switch (op) {
    case Operation::read:
        text = "未能读取文件“" + name + "”";
        break;
    case Operation::write:
        text = "未能存储文件“" + name + "”";
        break;
    case Operation::createFolder:
        text = "未能创建文件夹“" + name + "”";
        break;
    }
    switch (code) {
    case ENOENT:
        return text + "，因为它不存在";
    case EACCES:
    case EPERM:
        return text + "，因为你没有访问它的权限";
    case EISDIR:
        return text + "，因为它是一个文件夹";
    case ENOTDIR:
        return text + "，因为路径中的某一项不是文件夹";
    case ENOSPC:
        return text + "，因为磁盘空间不足";
    case EROFS:
        return text + "，因为它所在的卷是只读的";
    case EEXIST:
        return text + "，因为已有同名的项目";
    case notRegularFile:
        return text + "，因为它不是普通文件";
    case ELOOP:
        return text + "，因为符号链接层数过多";
    case foreignLink:
        return text + "，因为它是符号链接，而链接或它指向的文件属于其他用户";
    default:
        return text + "（错误代码 " + std::to_string(code) + "）";
    }
}

[[noreturn]] void fail(Operation op, int code, const fs::path& path) {
    throw FileError(describe(op, code, path), code, path);
}

fs::path folderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Flushes a folder's entries (a rename or a new file in it). Filesystems that cannot sync a folder say
// EINVAL; that is not a failure of ours.
int syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int result = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) result = errno;
    ::close(fd);
    return result;
}

void fillRandom(unsigned char* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::getrandom(bytes + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("无法取得随机数（错误代码 " + std::to_string(errno) + "）");
        }
        done += static_cast<std::size_t>(got);
    }
}

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    fillRandom(raw.data(), raw.size());
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : raw) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// A temporary whose writer has gone (killed mid-write). A live writer holds an exclusive lock on its
// temporary from just after creating it until after the rename, and the kernel drops the lock when the
// writer dies, so a free lock means nobody will ever finish that file. On a filesystem without locks only a
// temporary untouched for an hour counts as abandoned.
constexpr std::time_t kUnlockedStaleSeconds = 3600;

bool abandoned(int fd, const struct stat& info) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK || errno == EINTR) return false;
    return std::time(nullptr) - info.st_mtime > kUnlockedStaleSeconds;
}

void removeStaleTemporaries(const fs::path& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> candidates;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix)
            candidates.emplace_back(name);
    }
    ::closedir(dir);
    for (const auto& name : candidates) {
        const fs::path path = folder / name;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat opened, now;
        // Removed only while we hold its lock and the name still means the file we locked: a writer that
        // finished in the meantime has renamed it away.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && abandoned(fd, opened) &&
            ::lstat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// Reads the link at `link` (a path with no links left in its folders).
fs::path readLink(const fs::path& link, const struct stat& info, Operation op, const fs::path& reported) {
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) fail(op, errno, reported);
    if (static_cast<std::size_t>(length) == buffer.size()) fail(op, ENAMETOOLONG, reported);
    return fs::path(std::string(buffer.data(), static_cast<std::size_t>(length)));
}

// The folder `folder` names, with every link on the way followed, so that nothing in the result is a link.
// A folder link must be ours or root's (root could replace any file anyway): another user's would let that
// user choose the folder our files are written in. From the first folder that is not there the rest is kept
// as written. `hops` counts the links followed for the whole write.
fs::path resolveFolder(const fs::path& folder, Operation op, const fs::path& reported, int& hops) {
    const uid_t self = ::geteuid();
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    if (error) fail(op, error.value(), reported);
    std::vector<fs::path> pending; // the parts still to walk, the next one last
    const auto walkNext = [&](const fs::path& parts) {
        const std::vector<fs::path> list(parts.begin(), parts.end());
        pending.insert(pending.end(), list.rbegin(), list.rend());
    };
    walkNext(absolute.relative_path());
    fs::path resolved = absolute.root_path();
    while (!pending.empty()) {
        const fs::path part = std::move(pending.back());
        pending.pop_back();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        fs::path next = resolved / part;
        struct stat info;
        if (::lstat(next.c_str(), &info) != 0) {
            for (resolved = std::move(next); !pending.empty(); pending.pop_back())
                resolved /= pending.back();
            return resolved;
        }
        if (!S_ISLNK(info.st_mode)) {
            resolved = std::move(next);
            continue;
        }
        if (info.st_uid != self && info.st_uid != 0) fail(op, foreignLink, reported);
        if (++hops > 40) fail(op, ELOOP, reported);
        const fs::path link = readLink(next, info, op, reported);
        if (link.is_absolute()) resolved = link.root_path();
        walkNext(link.relative_path());
    }
    return resolved;
}

// Where a write to `path` lands: the file at the end of any chain of symbolic links, so that a link is
// written through rather than replaced, in a folder reached through no link of another user. A dangling link
// gives the path it points to. A link to the file is followed only when it, and the file it ends at, belong
// to us: otherwise fails `op` with foreignLink.
fs::path resolveLinks(const fs::path& path, Operation op) {
    const uid_t self = ::geteuid();
    int hops = 0;
    fs::path current = resolveFolder(folderOf(path), op, path, hops) / path.filename();
    for (bool linked = false;; linked = true) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) return current;
            fail(op, errno, path);
        }
        if (!S_ISLNK(info.st_mode)) {
            if (linked && info.st_uid != self) fail(op, foreignLink, path);
            return current;
        }
        if (info.st_uid != self) fail(op, foreignLink, path);
        if (++hops > 40) fail(op, ELOOP, path);
        const fs::path link = readLink(current, info, op, path);
        const fs::path next = link.is_absolute() ? link : current.parent_path() / link;
        current = resolveFolder(folderOf(next), op, path, hops) / next.filename();
    }
}

// A temporary name unique to this process and this write; the random part keeps two processes with the
// same id (separate pid namespaces sharing a folder) apart.
std::string temporaryName(const std::string& prefix) {
    static std::atomic<unsigned long> writes{0};
    return prefix + std::to_string(::getpid()) + "-" + std::to_string(++writes) + "-" + randomHex(4);
}

} // namespace

FileError::FileError(std::string description, int code, std::filesystem::path path)
    : std::runtime_error(std::move(description)), code_(code), path_(std::move(path)) {}

bool fileExists(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string readFile(const fs::path& path) {
    // Non-blocking so that opening a FIFO does not wait for a writer; only regular files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail(Operation::read, errno, path);
    std::string bytes;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        int code = errno;
        ::close(fd);
        fail(Operation::read, code, path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(Operation::read, S_ISDIR(info.st_mode) ? EISDIR : notRegularFile, path);
    }
    if (int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            int code = errno;
            ::close(fd);
            fail(Operation::read, code, path);
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

std::string atomicTemporaryPrefix(const fs::path& target) {
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += ".tmp-";
    return prefix;
}

void requireOwnLinks(const fs::path& path) {
    resolveLinks(path, Operation::read);
}

std::optional<unsigned> filePermissions(const fs::path& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<unsigned>(info.st_mode & 07777);
}

void writeFileAtomically(const fs::path& path, std::string_view bytes, std::optional<unsigned> permissions) {
    const fs::path target = resolveLinks(path, Operation::write);
    struct stat existing;
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode))
        fail(Operation::write, S_ISDIR(existing.st_mode) ? EISDIR : notRegularFile, path);
    const fs::path folder = folderOf(target);
    const std::string prefix = atomicTemporaryPrefix(target);
    removeStaleTemporaries(folder, prefix);

    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = folder / temporaryName(prefix);
        // A replaced file keeps its permissions; until they are set nobody else may open the temporary.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    replacing || permissions ? 0600 : 0666);
        if (fd < 0) {
            if (errno != EEXIST || attempt > 8) fail(Operation::write, errno, path);
            continue;
        }
        // Held until after the rename: it tells cleaners that this temporary is alive. A cleaner that met
        // the file before the lock was taken may hold it or have removed the file; then start again.
        struct stat created;
        bool lost = false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) lost = errno == EWOULDBLOCK;
        if (!lost) lost = ::fstat(fd, &created) != 0 || created.st_nlink == 0;
        if (lost) {
            ::close(fd);
            fd = -1;
            if (attempt > 8) fail(Operation::write, EAGAIN, path);
        }
    }

    auto abandon = [&](int code) {
        ::unlink(temporary.c_str());
        ::close(fd);
        fail(Operation::write, code, path);
    };
    if (replacing) {
        if (::fchmod(fd, existing.st_mode & 07777) != 0) abandon(errno);
    } else if (permissions && ::fchmod(fd, static_cast<mode_t>(*permissions & 07777)) != 0) {
        abandon(errno);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        done += static_cast<std::size_t>(put);
    }
    if (::fsync(fd) != 0) abandon(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) abandon(errno);
    // Closing after the rename releases the lock only once the temporary's name is gone. The data is
    // already on disk (fsync), so what close says no longer matters.
    ::close(fd);
    // Without this the rename itself may not survive a power loss.
    if (int code = syncFolder(folder)) fail(Operation::write, code, path);
}

void createDirectories(const fs::path& path) {
    // Walk down from the first missing ancestor so that each new folder's entry can be flushed too.
    std::vector<fs::path> missing;
    for (fs::path p = path; !p.empty() && !fileExists(p); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) fail(Operation::createFolder, errno, *it);
        syncFolder(folderOf(*it));
    }
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) fail(Operation::createFolder, errno, path);
    if (!S_ISDIR(info.st_mode)) fail(Operation::createFolder, ENOTDIR, path);
}

std::string randomUUID() {
    unsigned char raw[16];
    fillRandom(raw, sizeof raw);
    raw[6] = static_cast<unsigned char>((raw[6] & 0x0F) | 0x40); // version 4
    raw[8] = static_cast<unsigned char>((raw[8] & 0x3F) | 0x80); // RFC 4122 variant
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[raw[i] >> 4];
        text += digits[raw[i] & 15];
    }
    return text;
}

fs::path applicationSupportDirectory() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') return fs::path(data);
    // A HOME that is set is the user's word on where home is: one that is not absolute is no home folder,
    // rather than a folder relative to wherever the program was started.
    if (const char* home = std::getenv("HOME")) {
        if (home[0] == '/') return fs::path(home) / ".local/share";
        throw FileError("找不到用户的主文件夹", ENOENT, fs::path());
    }
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return fs::path(found->pw_dir) / ".local/share";
    throw FileError("找不到用户的主文件夹", ENOENT, fs::path());
}

} // namespace platform
