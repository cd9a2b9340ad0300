// Bounded, non-blocking reading of table files.
#include "data/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "data/read_file.h"

namespace alpharange {

TableFile::~TableFile() { Close(); }

void TableFile::Close() {
    if (fd_ >= 0 && ownFd_) ::close(fd_);
    fd_ = -1;
    ownFd_ = false;
    fromText_ = false;
    text_ = {};
}

// Starts reading fd from its first line.
bool TableFile::Reset(int fd, bool own) {
    Close();
    lineNumber_ = 0;
    readErrno_ = 0;
    atStart_ = true;
    eof_ = false;
    pendingLf_ = false;
    pos_ = len_ = 0;
    spill_.clear();
    fd_ = fd;
    ownFd_ = own;
    return true;
}

Result<void> TableFile::OpenStream(const std::string& path) {
    Close();
    if (path == "-") {
        Reset(STDIN_FILENO, false);
        return {};
    }
    if (path.empty() || path.find('\0') != std::string::npos) return Open(path);
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return Error{std::string("cannot open: ") + std::strerror(errno)};
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Error{"not a regular file (it is a folder)"};
    }
    Reset(fd, true);
    return {};
}

Result<void> TableFile::Open(const std::string& path) {
    Reset(-1, false);
    const Result<int> fd = OpenRegularFile(path);
    if (!fd) return fd.failure();
    Reset(*fd, true);
    return {};
}

void TableFile::OpenText(std::string_view text) {
    Reset(-1, false);
    fromText_ = true;
    text_ = text;
}

std::string TableFile::ReadErrorText() const {
    return std::string("cannot read: ") + std::strerror(readErrno_);
}

// Reads the next block into the buffer. False at the end of the file or on an error
// (readErrno_ then says which).
bool TableFile::Refill() {
    pos_ = len_ = 0;
    if (eof_ || (fd_ < 0 && !fromText_)) return false;
    ssize_t n;
    if (fromText_) {
        n = static_cast<ssize_t>(std::min(text_.size(), buffer_.size()));
        if (n > 0) std::memcpy(buffer_.data(), text_.data(), static_cast<std::size_t>(n));
        text_.remove_prefix(static_cast<std::size_t>(n));
    } else {
        do {
            n = ::read(fd_, buffer_.data(), buffer_.size());
        } while (n < 0 && errno == EINTR);
    }
    if (n < 0) {
        readErrno_ = errno;
        eof_ = true;
        return false;
    }
    if (n == 0) {
        eof_ = true;
        return false;
    }
    len_ = static_cast<std::size_t>(n);
    nextCr_ = nextLf_ = nullptr;
    if (atStart_) {
        atStart_ = false;
        if (len_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
    }
    return true;
}

// The first CR or LF in [begin, end), or end. Where each was found last is kept, so that a
// file with only one kind of line end is still scanned once, not once per line.
const char* TableFile::NextLineEnd(const char* begin, const char* end) {
    if (nextCr_ == nullptr || nextCr_ < begin) {
        nextCr_ = static_cast<const char*>(
            std::memchr(begin, '\r', static_cast<std::size_t>(end - begin)));
        if (nextCr_ == nullptr) nextCr_ = end;
    }
    if (nextLf_ == nullptr || nextLf_ < begin) {
        nextLf_ = static_cast<const char*>(
            std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
        if (nextLf_ == nullptr) nextLf_ = end;
    }
    return nextCr_ < nextLf_ ? nextCr_ : nextLf_;
}

TableFile::LineStatus TableFile::ReadLine(std::string_view& line) {
    spill_.clear();
    bool started = false;  // some byte of this line (content or line end) has been seen
    for (;;) {
        if (pos_ == len_ && !Refill()) {
            if (readErrno_ != 0) return LineStatus::ReadError;
            if (!started) return LineStatus::End;
            ++lineNumber_;
            lineEnded_ = false;
            line = spill_;
            return LineStatus::Line;
        }
        if (pos_ == len_) continue;  // a block that held only the byte-order mark
        if (pendingLf_) {
            pendingLf_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const char* begin = buffer_.data() + pos_;
        const char* end = buffer_.data() + len_;
        const char* p = NextLineEnd(begin, end);
        const std::size_t segment = static_cast<std::size_t>(p - begin);
        started = true;
        if (spill_.size() + segment > MaxLineBytes) {
            ++lineNumber_;
            return LineStatus::TooLong;
        }
        if (p == end) {  // the line goes on in the next block
            spill_.append(begin, segment);
            pos_ = len_;
            continue;
        }
        pos_ += segment + 1;
        if (*p == '\r') {
            if (pos_ < len_) {
                if (buffer_[pos_] == '\n') ++pos_;
            } else {
                pendingLf_ = true;
            }
        }
        ++lineNumber_;
        lineEnded_ = true;
        if (spill_.empty()) {
            line = std::string_view(begin, segment);
        } else {
            spill_.append(begin, segment);
            line = spill_;
        }
        return LineStatus::Line;
    }
}

}  // namespace alpharange
