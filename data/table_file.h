// Line-by-line reading of a table file with bounded cost, whatever the file holds.
//
// Only regular files (or links to them) are opened, without ever blocking: a FIFO, a
// directory or a device is refused. Lines end at CR LF, a lone CR or a lone LF; a UTF-8
// byte-order mark at the start of the file is skipped. A line longer than MaxLineBytes is
// refused rather than stored, and nothing is read beyond the lines the caller asks for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/result.h"

namespace alpharange {

inline constexpr std::size_t MaxLineBytes = 64 * 1024;

class TableFile {
  public:
    enum class LineStatus { Line, End, TooLong, ReadError };

    TableFile() = default;
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    ~TableFile();

    // Opens path for reading. Refused with a plain-English reason without the file name, e.g.
    // "cannot open: No such file or directory".
    Result<void> Open(const std::string& path);
    // Opens path as a stream of lines: "-" is standard input (left open by Close), and a FIFO or
    // a device is read as it comes, waiting for its writer; only a folder is refused. Error
    // messages as for Open.
    Result<void> OpenStream(const std::string& path);
    // Reads text as the file's bytes (the text must outlive the reading); never fails.
    void OpenText(std::string_view text);
    void Close();

    // The next line, without its line end. The view stays valid until the next call.
    LineStatus ReadLine(std::string_view& line);

    // Number of the line ReadLine gave last (1 for the first line); 64 bits, as a stream may
    // hold more than 2^31 lines.
    std::int64_t LineNumber() const { return lineNumber_; }
    // Whether the line ReadLine gave last ended with a line end; false for a last line the file
    // ends in.
    bool LineEnded() const { return lineEnded_; }
    // The system's reason for the last ReadError.
    std::string ReadErrorText() const;

  private:
    bool Refill();
    const char* NextLineEnd(const char* begin, const char* end);

    bool Reset(int fd, bool own);

    int fd_ = -1;
    bool fromText_ = false;
    std::string_view text_;  // what is left of OpenText's text
    bool ownFd_ = false;
    std::int64_t lineNumber_ = 0;
    int readErrno_ = 0;
    bool atStart_ = true;
    bool eof_ = false;
    bool lineEnded_ = false;
    bool pendingLf_ = false;  // the last line ended with CR: a following LF belongs to it
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    const char* nextCr_ = nullptr;  // next CR in the buffer, or its end; null: not looked for
    const char* nextLf_ = nullptr;
    std::string spill_;  // a line that crosses the end of the buffer
    std::array<char, 16 * 1024> buffer_;
};

}  // namespace alpharange
