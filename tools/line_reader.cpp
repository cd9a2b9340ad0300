// Lines of a file or of standard input in bounded memory.
#include "tools/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace alpharange::tools {

LineReader::~LineReader() {
    if (own_ && fd_ >= 0) ::close(fd_);
}

bool LineReader::Open(const std::string& path, std::string& error) {
    if (path == "-") {
        fd_ = 0;
        return true;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = "cannot read: it is a folder";
        return false;
    }
    fd_ = fd;
    own_ = true;
    return true;
}

bool LineReader::Fill() {
    pos_ = len_ = 0;
    if (eof_) return false;
    ssize_t n;
    do {
        n = ::read(fd_, buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        error_ = std::string("cannot read: ") + std::strerror(errno);
        eof_ = true;
        return false;
    }
    if (n == 0) {
        eof_ = true;
        return false;
    }
    len_ = static_cast<std::size_t>(n);
    return true;
}

LineReader::Status LineReader::Next(std::string_view& line) {
    line_.clear();
    bool started = false;
    for (;;) {
        if (pos_ == len_ && !Fill()) {
            if (!error_.empty()) return Status::Error;
            if (!started) return Status::End;
            ++lineNumber_;
            line = line_;
            return Status::Line;
        }
        if (skipLf_) {
            skipLf_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        started = true;
        const char* begin = buffer_.data() + pos_;
        std::size_t k = pos_;
        while (k < len_ && buffer_[k] != '\n' && buffer_[k] != '\r') ++k;
        const std::size_t segment = k - pos_;
        if (line_.size() + segment > MaxLine) {
            ++lineNumber_;
            return Status::TooLong;
        }
        if (k == len_) {
            line_.append(begin, segment);
            pos_ = len_;
            continue;
        }
        skipLf_ = buffer_[k] == '\r';
        pos_ = k + 1;
        ++lineNumber_;
        if (line_.empty()) {
            line = std::string_view(begin, segment);
        } else {
            line_.append(begin, segment);
            line = line_;
        }
        return Status::Line;
    }
}

}  // namespace alpharange::tools
