// Lines of a file or of standard input, one at a time in bounded memory, for the command's
// energy and layer lists. The lines are split as table files are (CR LF, CR or LF; a UTF-8
// byte-order mark skipped).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/table_file.h"

namespace alpharange::calc {

class LineReader {
  public:
    enum class Status { Line, End, TooLong, Error };
    static constexpr std::size_t MaxLine = 4096;

    // path "-" is standard input. A refusal says why ("cannot open: No such file or directory").
    Result<void> Open(const std::string& path) { return in_.OpenStream(path); }
    // Reads text as a file's bytes (text must outlive the reading).
    void OpenText(std::string_view text) { in_.OpenText(text); }

    // The next line without its end; valid until the next call.
    Status Next(std::string_view& line);
    std::int64_t LineNumber() const { return in_.LineNumber(); }
    const std::string& error() const { return error_; }

  private:
    TableFile in_;
    std::string error_;
};

}  // namespace alpharange::calc
