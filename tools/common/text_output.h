// How alpharange-calc writes numbers and rows: shortest round-trip numbers for CSV and JSON, four
// significant figures for people, through one buffered writer on standard output.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "calc/message_text.h"
#include "data/csv_field.h"

namespace alpharange::tools {

enum class OutputFormat { Text, Csv, Json };

// The shortest text that reads back as the same double ("0.1", "1.234e-05").
std::string Shortest(double v);

using calc::FourFigures;  // four significant figures, as the text output shows numbers

// Every string the command writes is valid UTF-8 whatever its bytes (a file name need not be):
// a byte that is not part of a valid UTF-8 sequence is read as a Latin-1 character, as the table
// reader reads a table's text.

// A JSON string literal of text: quote, backslash and every control character (C0, DEL, C1)
// escaped.
std::string JsonString(std::string_view text);

// A JSON number; v must be finite (JSON has no infinity and no NaN).
std::string JsonNumber(double v);

using alpharange::CsvField;  // data/csv_field.h

// text for a terminal: every control character shown as an escape ("\x1B", "\u009B") instead
// of being sent, so that a title cannot move the cursor, change colours or retitle the window.
std::string TerminalText(std::string_view text);

// TerminalText(text) shortened to at most width characters, its end replaced by an ellipsis
// when it is longer ("POLYETHYLENE TERE…"), and padded with blanks to width (the columns of the
// text output count characters, not bytes).
std::string TerminalColumn(std::string_view text, std::size_t width);

// TerminalText(text) shortened to at most width characters, an ellipsis in place of what is
// left out: at the end (a title), or at the front (a path, whose end names the file).
std::string TerminalShortened(std::string_view text, std::size_t width);
std::string TerminalShortenedFront(std::string_view text, std::size_t width);

// The columns the text output keeps to.
inline constexpr std::size_t TextWidth = 100;

// Prose for the text output, broken at blanks into lines of at most width characters (a word
// longer than that stands alone on its line); every line ends with a newline.
std::string WrappedText(std::string_view text, std::size_t width = TextWidth);

// The number of characters of TerminalText(text).
std::size_t TerminalWidth(std::string_view text);

// Why a number cannot be written: "" when v is finite, else the refusal that names what and
// where ("at 5 MeV, range_straggling_um is not a finite number (inf)"): every number the command
// writes is finite, or its row is refused.
std::string NotFinite(double v, std::string_view what, std::string_view where);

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
