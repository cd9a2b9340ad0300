// How alpharange-calc writes numbers and rows: shortest round-trip numbers for CSV and JSON, four
// significant figures for people, through one buffered writer on standard output.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "calc/message_text.h"

namespace alpharange::tools {

enum class OutputFormat { Text, Csv, Json };

// The shortest text that reads back as the same double ("0.1", "1.234e-05").
std::string Shortest(double v);

using calc::FourFigures;  // four significant figures, as the text output shows numbers

// A JSON string literal of text (UTF-8 kept, control characters escaped).
std::string JsonString(std::string_view text);

// A CSV field: text as it is, or in double quotes (quotes doubled) when it holds a comma, a
// quote or a line end.
std::string CsvField(std::string_view text);

// Standard output through a large buffer; Flush reports a failed write (a full disk, a closed
// pipe) once.
class Output {
  public:
    Output();
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    void Write(std::string_view text);
    // Everything written so far out; false when some write failed.
    bool Flush();

  private:
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace alpharange::tools
