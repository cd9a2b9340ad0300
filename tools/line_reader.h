// Lines of a file or of standard input, one at a time in bounded memory.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace alpharange::tools {

class LineReader {
  public:
    enum class Status { Line, End, TooLong, Error };
    static constexpr std::size_t MaxLine = 4096;

    LineReader() = default;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader();

    // path "-" is standard input. False with error set ("cannot open: No such file or directory").
    bool Open(const std::string& path, std::string& error);

    // The next line without its end (LF, CR LF or CR); valid until the next call.
    Status Next(std::string_view& line);
    int LineNumber() const { return lineNumber_; }
    const std::string& error() const { return error_; }

  private:
    bool Fill();
    int fd_ = -1;
    bool own_ = false;
    bool eof_ = false;
    bool skipLf_ = false;
    int lineNumber_ = 0;
    std::size_t pos_ = 0, len_ = 0;
    std::string line_;
    std::string error_;
    std::array<char, 1 << 16> buffer_;
};

}  // namespace alpharange::tools
