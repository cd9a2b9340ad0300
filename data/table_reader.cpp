// Reading table files: the title line, a table as a value, and a table into Module1 in two passes.
#include "data/table_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "data/data_line.h"
#include "data/material_table.h"
#include "data/number_format.h"
#include "data/quoted_text.h"
#include "data/table_file.h"
#include "data/text_decoding.h"

namespace alpharange {
namespace {

constexpr int TableLines = HeaderLines + TableRows;  // 132: nothing after them is read

// What a load reads into: the table, and the lines of the first pass, to see that the
// second pass reads the same file. Kept from one load to the next so that its storage is
// reused; a load that runs while another one waits between its passes takes a fresh one.
struct Staging {
    MaterialTableData table;
    std::string lines;                                  // lines 1 to 132, one after another
    std::array<std::size_t, TableLines + 1> lineEnd{};  // where line n ends in lines
};

std::unique_ptr<Staging>& SpareStaging() {
    static std::unique_ptr<Staging> spare;
    return spare;
}

// The file as a message names it: as the path gives it, a control character shown as "?", so
// that the message stays one line and sends the terminal nothing.
ReadStatus Failure(const std::string& file, const std::string& what) {
    return Error{QuotedText(file, std::string::npos) + ": " + what};
}

ReadStatus LineFailure(const std::string& file, std::int64_t line, const std::string& what) {
    return Failure(file, "line " + std::to_string(line) + ": " + what);
}

// The failure for a ReadLine outcome that is not a line.
ReadStatus ReadFailure(const std::string& file, const TableFile& in, TableFile::LineStatus status,
                       int linesNeeded) {
    switch (status) {
        case TableFile::LineStatus::TooLong:
            return LineFailure(file, in.LineNumber(),
                               "longer than " + std::to_string(MaxLineBytes) + " bytes");
        case TableFile::LineStatus::ReadError:
            return Failure(file, in.ReadErrorText());
        default: {
            const std::int64_t lines = in.LineNumber();
            const std::string need = "a table needs " + std::to_string(linesNeeded) + " lines";
            if (lines == 0) return Failure(file, "the file is empty; " + need);
            return Failure(file, "has only " + std::to_string(lines) +
                                     (lines == 1 ? " line; " : " lines; ") + need);
        }
    }
}

// Checks the properties every reader of the table relies on.
Result<void> CheckRow(const MaterialTableData& t, int i) {
    static constexpr const char* powerNames[] = {"", "electronic", "nuclear", "total"};
    if (!(t.Energy[i] > 0)) return Error{"energy not above 0"};
    if (i > 1 && !(t.Energy[i] > t.Energy[i - 1])) return Error{"energy not above the row before"};
    for (int c = 1; c <= 3; ++c) {
        if (!(t.StoppingPower[c][i] > 0))
            return Error{std::string(powerNames[c]) + " stopping power not above 0"};
    }
    return {};
}

// Half a unit of the printed digit at the place 10^place: how far the value a number stands for
// may lie from it.
double HalfUnit(int place) {
    static const std::array<double, 801> table = [] {
        std::array<double, 801> t{};
        for (int p = -400; p <= 400; ++p)
            t[static_cast<std::size_t>(p + 400)] = 0.5 * std::pow(10.0, p);
        return t;
    }();
    if (place < -400) return 0;
    if (place > 400) return std::numeric_limits<double>::infinity();
    return table[static_cast<std::size_t>(place + 400)];
}

// The half units of the six stored numbers of a row.
using RowTolerance = std::array<double, FieldsPerDataLine - 1>;

RowTolerance ToleranceOf(const DataLineDigits& digits) {
    RowTolerance h;
    for (std::size_t k = 0; k < h.size(); ++k) h[k] = HalfUnit(digits[k]);
    return h;
}

// What the table's columns imply of each other, held to within the printed digits (the numbers
// stand for values within half a unit of their last digit): the total is the electronic plus the
// nuclear stopping power, the projected range is at most the CSDA range (the detour factor at most
// 1), and neither range falls from the row before (ranges grow with energy).
Result<void> CheckConsistency(const MaterialTableData& t, int i, const RowTolerance& h,
                              const RowTolerance& before) {
    // Whether the difference of a and b is within the half units, widened by a hair and by a few
    // of the doubles' own steps, so that the rounding of the sum and of the reading never counts.
    const auto within = [](double difference, double halfUnits, double a, double b) {
        constexpr double kWider = 1 + 1e-9, kSteps = 4 * std::numeric_limits<double>::epsilon();
        return std::isfinite(difference) &&
               difference <= halfUnits * kWider + kSteps * std::max(std::abs(a), std::abs(b));
    };
    const auto text = [](double v) { return FormatShortest(v); };
    const double e = t.StoppingPower[Power::Electronic][i], n = t.StoppingPower[Power::Nuclear][i],
                 total = t.StoppingPower[Power::Total][i];
    if (!within(std::abs(total - (e + n)), h[1] + h[2] + h[3], total, e + n)) {
        return Error{"total stopping power " + text(total) + " is not electronic " + text(e) +
                     " plus nuclear " + text(n) + " (within the printed digits)"};
    }
    const double csda = t.Range[Ranges::Csda][i], projected = t.Range[Ranges::Projected][i];
    if (!within(projected - csda, h[4] + h[5], projected, csda)) {
        return Error{"projected range " + text(projected) + " above the CSDA range " + text(csda) +
                     " (a detour factor above 1)"};
    }
    if (i > 1) {
        for (int c = 1; c <= 2; ++c) {
            const std::size_t k = c == 1 ? 4 : 5;
            const double now = t.Range[c][i], previous = t.Range[c][i - 1];
            if (!within(previous - now, h[k] + before[k], previous, now)) {
                return Error{std::string(c == 1 ? "CSDA" : "projected") + " range " + text(now) +
                             " below the row before's " + text(previous) +
                             " (ranges grow with energy)"};
            }
        }
    }
    return {};
}

// Whether the last data line, which the file ends in without a line end, is whole: its last
// number is followed by a blank or a comma, or is as long as the last number of the line before
// (tables are written in columns of one width). A file cut short inside that number ("9.8" of
// "9.876E-01") is refused rather than read as another number.
Result<void> CheckEndsWhole(std::string_view line, std::string_view before) {
    const LastField last = LastFieldOf(line);
    const std::size_t width = LastFieldOf(before).text.size();
    if (last.separated || last.text.size() >= width) return {};
    return Error{"the file ends inside this line: its last number '" + std::string(last.text) +
                 "' is shorter than the line before's (" + std::to_string(width) +
                 " characters) and no line end follows; the file may be cut short"};
}

}  // namespace

TitleResult ReadMaterialTitle(const std::string& path) {
    TitleResult result;
    TableFile in;
    if (const Result<void> opened = in.Open(path); !opened) {
        result.status = Failure(path, opened.error());
        return result;
    }
    std::string_view line;
    for (int n = 1; n <= 2; ++n) {
        const auto status = in.ReadLine(line);
        if (status == TableFile::LineStatus::End) return result;  // fewer than two lines: ""
        if (status != TableFile::LineStatus::Line) {
            result.status = ReadFailure(path, in, status, 2);
            return result;
        }
    }
    result.title = DecodeText(line);
    return result;
}

namespace {

// Reads the table file at path (or, when given, text as its bytes) into staging and title (and
// header, when given). With a step between the passes the file is read twice, the step running in
// between, and the second pass must find the lines of the first; without one the row texts come
// from the lines of the single pass.
ReadStatus ReadInto(const std::string& file, Staging& staging, std::string& title,
                    std::array<std::string, HeaderLines + 1>* header,
                    const std::function<void()>* betweenPasses,
                    const std::string_view* text = nullptr) {
    MaterialTableData& staged = staging.table;
    std::string& firstPass = staging.lines;
    firstPass.clear();
    TableFile in;
    std::string_view line;

    // First pass: the title and the numbers.
    RowTolerance before{};  // the half units of the row before's numbers
    if (text) {
        in.OpenText(*text);
    } else if (const Result<void> opened = in.Open(file); !opened) {
        return Failure(file, opened.error());
    }
    for (int n = 1; n <= TableLines; ++n) {
        const auto status = in.ReadLine(line);
        if (status != TableFile::LineStatus::Line) return ReadFailure(file, in, status, TableLines);
        firstPass.append(line);
        staging.lineEnd[n] = firstPass.size();
        if (n == 2) title = DecodeText(line);
        if (n <= HeaderLines) {
            if (header) (*header)[n] = DecodeText(line);
            continue;
        }
        const int i = n - HeaderLines;
        DataLineValues v;
        DataLineDigits digits;
        if (const Result<void> read = ReadDataLine(line, v, digits); !read)
            return LineFailure(file, n, read.error());
        if (n == TableLines && !in.LineEnded()) {
            const std::size_t begin = staging.lineEnd[n - 2];
            const std::string_view lineBefore =
                std::string_view(firstPass).substr(begin, staging.lineEnd[n - 1] - begin);
            if (const Result<void> whole = CheckEndsWhole(line, lineBefore); !whole)
                return LineFailure(file, n, whole.error());
        }
        staged.Energy[i] = v[0];
        staged.StoppingPower[Power::Electronic][i] = v[1];
        staged.StoppingPower[Power::Nuclear][i] = v[2];
        staged.StoppingPower[Power::Total][i] = v[3];
        staged.Range[Ranges::Csda][i] = v[4];
        staged.Range[Ranges::Projected][i] = v[5];
        if (const Result<void> row = CheckRow(staged, i); !row)
            return LineFailure(file, n, row.error());
        const RowTolerance tolerance = ToleranceOf(digits);
        if (const Result<void> row = CheckConsistency(staged, i, tolerance, before); !row)
            return LineFailure(file, n, row.error());
        before = tolerance;
    }
    in.Close();

    const auto storedLine = [&](int n) {
        const std::size_t begin = staging.lineEnd[n - 1];
        return std::string_view(firstPass).substr(begin, staging.lineEnd[n] - begin);
    };
    if (!betweenPasses || !*betweenPasses) {
        for (int n = HeaderLines + 1; n <= TableLines; ++n) {
            DecodeTextInto(storedLine(n), RowTextWidth, staged.RowText[n - HeaderLines]);
        }
        return ReadStatus{};
    }

    // The step between the passes runs while no file is open and the table in use is whole.
    (*betweenPasses)();

    // Second pass: the row texts, each line as it reads.
    if (const Result<void> opened = in.Open(file); !opened) return Failure(file, opened.error());
    for (int n = 1; n <= TableLines; ++n) {
        const auto status = in.ReadLine(line);
        if (status != TableFile::LineStatus::Line) return ReadFailure(file, in, status, TableLines);
        if (line != storedLine(n)) {
            return Failure(file, "the file changed while it was being read; try again");
        }
        if (n > HeaderLines) DecodeTextInto(line, RowTextWidth, staged.RowText[n - HeaderLines]);
    }
    in.Close();
    return ReadStatus{};
}

// A table as a value, in one pass: from the file name names, or from text when given.
TableReadResult ReadValue(const std::string& name, const std::string_view* text) {
    TableReadResult result;
    Staging staging;
    result.status =
        ReadInto(name, staging, result.table.title, &result.table.header, nullptr, text);
    if (result.status.ok()) {
        result.table.rows = std::move(staging.table);
    } else {
        result.table = TableValue{};
    }
    return result;
}

}  // namespace

TableReadResult ReadTableFile(const std::string& path) { return ReadValue(path, nullptr); }

TableReadResult ReadTableText(std::string_view text, const std::string& name) {
    return ReadValue(name, &text);
}

ReadStatus LoadMaterialTable(const std::function<void()>& betweenPasses) {
    // The name is taken once: what runs between the passes may choose another file.
    const std::string file = Module1::MaterialFile;
    if (file.empty()) return Error{"No table file has been chosen."};

    std::unique_ptr<Staging> staging = std::move(SpareStaging());
    if (!staging) staging = std::make_unique<Staging>();
    // Whatever way this load ends, the staging becomes the spare again, unless it grew big.
    struct GiveBack {
        std::unique_ptr<Staging>& staging;
        ~GiveBack() {
            if (staging->lines.capacity() > 256 * 1024) std::string().swap(staging->lines);
            if (!SpareStaging()) SpareStaging() = std::move(staging);
        }
    } giveBack{staging};
    std::string title;
    const ReadStatus status = ReadInto(file, *staging, title, nullptr, &betweenPasses);
    if (!status.ok()) return status;

    // Committed whole; the table it replaces becomes the next load's staging table.
    std::swap(Module1::MaterialTable, staging->table);
    Module1::MaterialTitle = std::move(title);
    return ReadStatus{};
}

}  // namespace alpharange
