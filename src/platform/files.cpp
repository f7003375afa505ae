#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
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

void removeTemporaries(const fs::path& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) stale.emplace_back(name);
    }
    ::closedir(dir);
    for (const auto& name : stale)
        ::unlink((folder / name).c_str());
}

} // namespace

FileError::FileError(std::string description, int code, std::filesystem::path path)
    : std::runtime_error(std::move(description)), code_(code), path_(std::move(path)) {}

bool fileExists(const fs::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string readFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(Operation::read, errno, path);
    std::string bytes;
    if (struct stat info; ::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            ::close(fd);
            fail(Operation::read, EISDIR, path);
        }
        if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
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

void writeFileAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path folder = folderOf(path);
    const std::string prefix = atomicTemporaryPrefix(path);
    removeTemporaries(folder, prefix);

    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = folder / (prefix + randomHex(8));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 8)) fail(Operation::write, errno, path);
    }

    auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporary.c_str());
        fail(Operation::write, code, path);
    };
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
    if (::close(fd) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        fail(Operation::write, code, path);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        fail(Operation::write, code, path);
    }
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
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / ".local/share";
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return fs::path(found->pw_dir) / ".local/share";
    throw FileError("找不到用户的主文件夹", ENOENT, fs::path());
}

} // namespace platform
