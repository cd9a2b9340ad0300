#include "data/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>  // renameat2
#include <cstring>
#include <optional>
#include <random>
#include <string_view>

#include "data/quoted_text.h"

namespace alpharange {
namespace {

// What a temporary file's name carries after ".NAME": the marker, the writer's process id, a dot
// and kRandom letters or digits.
constexpr std::string_view kMarker = ".alpharange-tmp.";
constexpr std::size_t kRandom = 8;
constexpr std::size_t kMaxPidDigits = 10;

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The path as a message names it: a control character shown as "?", so that the message stays
// one line and sends a terminal nothing.
std::string Named(const std::string& path) { return QuotedText(path, std::string::npos); }

struct PathParts {
    std::string folder, name;
};

PathParts Split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Why name cannot be written at all, when it cannot.
std::optional<Error> NameProblem(const std::string& path, const std::string& name) {
    if (name.empty() || name == "." || name == "..") return Error{path + ": not a file name"};
    if (name.size() > kMaxFileNameBytes) {
        return Error{path + ": the file name is too long (" + std::to_string(name.size()) +
                     " bytes, at most " + std::to_string(kMaxFileNameBytes) + ")"};
    }
    return std::nullopt;
}

// The refusal of a write that keeps the file at path.
Error Kept(const std::string& path, const ExistingFile& existing) {
    const std::string& hint = existing.replaceHint;
    return Error{path + ": exists and is left alone" +
                     (hint.empty() ? std::string() : "; " + hint + " to replace it"),
                 ErrorClass::Usage};
}

// The refusal for what st describes at path when it is in the way of the write; none when the
// write may replace it.
std::optional<Error> InTheWay(const std::string& path, const struct stat& st,
                              const ExistingFile& existing) {
    const auto refuse = [&](const std::string& what) {
        return Error{path + ": " + what, ErrorClass::Usage};
    };
    const char* kind = S_ISDIR(st.st_mode)                          ? nullptr
                       : S_ISLNK(st.st_mode)                        ? "a symbolic link"
                       : S_ISFIFO(st.st_mode)                       ? "a FIFO (a named pipe)"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                       : S_ISSOCK(st.st_mode)                       ? "a socket"
                       : !S_ISREG(st.st_mode)                       ? "not a file"
                                                                    : "";
    if (kind == nullptr) return refuse("is a folder; give a file name");
    if (*kind != '\0') {
        return refuse(std::string("is ") + kind + ", not a regular file; it is left alone");
    }
    if (!existing.replace) return Kept(path, existing);
    return std::nullopt;
}

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The process id in a name of the temporary files' pattern; 0 for any other name.
pid_t TemporaryOwner(std::string_view name) {
    const std::size_t marker = name.rfind(kMarker);
    if (name.empty() || name[0] != '.' || marker == std::string_view::npos || marker < 2) return 0;
    const std::string_view rest = name.substr(marker + kMarker.size());
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > kMaxPidDigits ||
        rest.size() - dot - 1 != kRandom) {
        return 0;
    }
    long long pid = 0;
    for (const char c : rest.substr(0, dot)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    for (const char c : rest.substr(dot + 1)) {
        if (!IsLetterOrDigit(c)) return 0;
    }
    return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporary files in the folder that writers which no longer run left behind: regular
// files of the pattern, of this user, whose process id no process has. Quietly does nothing in a
// folder it cannot list.
void RemoveStaleTemporaries(int dirFd) {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        if (owner == 0 || owner == self) continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;  // it runs (or may: EPERM)
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            ::unlinkat(dirFd, entry->d_name, 0);  // the entry itself, never what it might point to
        }
    }
    ::closedir(dir);
}

// A hidden name in the folder for the temporary file, made of the target's name (shortened so
// that the whole stays within kMaxFileNameBytes), this process's id and a random part:
// ".NAME.alpharange-tmp.4711.Xk2f9aQb".
std::string TemporaryName(std::string_view name) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned> counter{0};
    const std::string pid = std::to_string(::getpid());
    const std::size_t extra = 1 + kMarker.size() + pid.size() + 1 + kRandom;
    if (name.size() > kMaxFileNameBytes - extra) {
        std::size_t n = kMaxFileNameBytes - extra;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
        name = name.substr(0, n);
    }
    std::random_device device;
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                           (static_cast<std::uint64_t>(::getpid()) << 16) ^ counter++);
    std::string out = "." + std::string(name) + std::string(kMarker) + pid + ".";
    for (std::size_t i = 0; i < kRandom; ++i) out += kLetters[random() % (sizeof kLetters - 1)];
    return out;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Gives temp the name in the folder only when nothing has it: 0, or the errno (EEXIST when
// something has). One atomic rename where the file system offers one, else a hard link and the
// temporary name removed.
int LinkExclusively(int dirFd, const std::string& temp, const std::string& name) {
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
    if (::renameat2(dirFd, temp.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
    if (::linkat(dirFd, temp.c_str(), dirFd, name.c_str(), 0) != 0) return errno;
    ::unlinkat(dirFd, temp.c_str(), 0);
    return 0;
}

}  // namespace

Result<void> CheckWriteTarget(const std::string& path, const ExistingFile& existing) {
    const PathParts parts = Split(path);
    const std::string named = Named(path);
    if (std::optional<Error> problem = NameProblem(named, parts.name)) return *problem;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    if (std::optional<Error> problem = InTheWay(named, st, existing)) return *problem;
    return {};
}

Result<void> WriteFileAtomically(const std::string& path, const std::string& text,
                                 const ExistingFile& existing) {
    const PathParts parts = Split(path);
    const std::string& folder = parts.folder;
    const std::string& name = parts.name;
    const std::string named = Named(path);
    const auto failed = [&](const std::string& why) { return Error{named + ": " + why}; };
    if (std::optional<Error> problem = NameProblem(named, name)) return *problem;
    Descriptor dir;
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0) dir.fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0) return failed("cannot open the folder: " + std::string(std::strerror(errno)));

    // What is at the name: looked at before the work, and again where it gets the new file.
    struct stat old {};
    const bool exists = ::fstatat(dir.fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists) {
        if (std::optional<Error> inTheWay = InTheWay(named, old, existing)) return *inTheWay;
    }
    const auto lookAgain = [&]() -> std::optional<Error> {
        struct stat now {};
        if (::fstatat(dir.fd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
        return InTheWay(named, now, existing);
    };

    RemoveStaleTemporaries(dir.fd);
    std::string temp;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
        temp = TemporaryName(name);
        file.fd = ::openat(dir.fd, temp.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EEXIST) break;
    }
    if (file.fd < 0) {
        return failed("cannot create a temporary file in " + folder + ": " + std::strerror(errno));
    }
    const auto removeTemp = [&] { ::unlinkat(dir.fd, temp.c_str(), 0); };
    const auto abandon = [&](const std::string& why, int error) {
        removeTemp();
        return failed(why + ": " + std::strerror(error));
    };
    if (exists && ::fchmod(file.fd, old.st_mode & 07777) != 0) {
        return abandon("cannot keep the file's permissions", errno);
    }
    if (!WriteAll(file.fd, text)) return abandon("write failed", errno);
    if (::fsync(file.fd) != 0) return abandon("write failed", errno);
    const int closed = ::close(file.fd);
    file.fd = -1;
    if (closed != 0) return abandon("write failed", errno);

    if (existing.replace) {
        if (std::optional<Error> inTheWay = lookAgain()) {
            removeTemp();
            return *inTheWay;
        }
        if (::renameat(dir.fd, temp.c_str(), dir.fd, name.c_str()) != 0) {
            return abandon("cannot replace", errno);
        }
    } else if (const int error = LinkExclusively(dir.fd, temp, name); error != 0) {
        if (error != EEXIST) return abandon("cannot create", error);
        removeTemp();
        return lookAgain().value_or(Kept(named, existing));
    }
    ::fsync(dir.fd);  // the new name itself on disk; a folder opened only by path cannot be synced
    return {};
}

}  // namespace alpharange
