#include "data/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

namespace alpharange {
namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// A hidden name in the folder for the temporary file, made of the target's name (shortened so
// that the whole stays within kMaxFileNameBytes) and a random part: ".NAME.Xk2f9aQ.tmp".
std::string TemporaryName(std::string_view name) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr std::size_t kRandom = 8;
    static constexpr std::size_t kExtra = 1 + 1 + kRandom + 4;  // ".", ".", random, ".tmp"
    static std::atomic<unsigned> counter{0};
    if (name.size() > kMaxFileNameBytes - kExtra) {
        std::size_t n = kMaxFileNameBytes - kExtra;
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
        name = name.substr(0, n);
    }
    std::random_device device;
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                           (static_cast<std::uint64_t>(::getpid()) << 16) ^ counter++);
    std::string out = "." + std::string(name) + ".";
    for (std::size_t i = 0; i < kRandom; ++i) out += kLetters[random() % (sizeof kLetters - 1)];
    return out + ".tmp";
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

}  // namespace

std::string WriteFileAtomically(const std::string& path, const std::string& text) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto failed = [&](const std::string& why) { return path + ": " + why; };
    if (name.empty() || name == "." || name == "..") return failed("not a file name");
    if (name.size() > kMaxFileNameBytes) {
        return failed("the file name is too long (" + std::to_string(name.size()) +
                      " bytes, at most " + std::to_string(kMaxFileNameBytes) + ")");
    }
    Descriptor dir;
    dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0) dir.fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir.fd < 0) return failed("cannot open the folder: " + std::string(std::strerror(errno)));

    struct stat existing {};
    const bool exists = ::fstatat(dir.fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return failed("is a folder");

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
    const auto abandon = [&](const std::string& why) {
        ::unlinkat(dir.fd, temp.c_str(), 0);
        return failed(why + ": " + std::strerror(errno));
    };
    if (exists && S_ISREG(existing.st_mode) && ::fchmod(file.fd, existing.st_mode & 07777) != 0) {
        return abandon("cannot keep the file's permissions");
    }
    if (!WriteAll(file.fd, text)) return abandon("write failed");
    if (::fsync(file.fd) != 0) return abandon("write failed");
    const int closed = ::close(file.fd);
    file.fd = -1;
    if (closed != 0) return abandon("write failed");
    if (::renameat(dir.fd, temp.c_str(), dir.fd, name.c_str()) != 0) {
        return abandon("cannot replace");
    }
    ::fsync(dir.fd);  // the rename itself on disk; a folder opened only by path cannot be synced
    return "";
}

}  // namespace alpharange
