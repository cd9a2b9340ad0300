#include "data/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace alpharange {
namespace {

// "512 MiB", "64 KiB" or "100 bytes": the limit as a person reads it.
std::string SizeText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 30) && bytes % (std::size_t{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (std::size_t{1} << 10) && bytes % (std::size_t{1} << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

Result<int> OpenRegularFile(const std::string& path) {
    if (path.empty()) return Error{"cannot open: no file name"};
    if (path.find('\0') != std::string::npos) {
        return Error{"cannot open: the name holds a NUL character"};
    }
    // O_NONBLOCK so that opening a FIFO returns at once; it has no effect on regular files.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Error{std::string("cannot open: ") + std::strerror(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const Error failed{std::string("cannot open: ") + std::strerror(errno)};  // before close
        ::close(fd);
        return failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error{S_ISDIR(st.st_mode) ? "not a regular file (it is a folder)"
                                         : "not a regular file"};
    }
    return fd;
}

Result<std::string> ReadWholeFile(const std::string& path, std::size_t limit) {
    const Result<int> opened = OpenRegularFile(path);
    if (!opened) return opened.failure();
    const int fd = *opened;
    const auto refuse = [&](const std::string& why) {
        ::close(fd);
        return Error{why};
    };
    const auto tooLarge = [&](const std::string& size) {
        return refuse("larger than " + SizeText(limit) + " (" + size + ")");
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(std::string("cannot read: ") + std::strerror(errno));
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        return tooLarge(std::to_string(st.st_size) + " bytes");
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char piece[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("cannot read: ") + std::strerror(errno));
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > limit) {
            return tooLarge("it grew while it was read");
        }
        text.append(piece, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace alpharange
