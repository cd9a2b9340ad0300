// Reading table files: the title line, a table as a value, and a table into Module1 in two passes.
#include "data/table_reader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "data/data_line.h"
#include "data/material_table.h"
#include "data/table_file.h"
#include "data/text_decoding.h"

namespace alpharange {
namespace {

constexpr int TableLines = HeaderLines + TableRows;  // 132: nothing after them is read

// What a load reads into: the table, and the lines of the first pass, to see that the
// second pass reads the same file. Kept from one load to the next so that its storage is
// reused; a load that runs while another one waits in its yield takes a fresh one.
struct Staging {
    MaterialTableData table;
    std::string lines;                                  // lines 1 to 132, one after another
    std::array<std::size_t, TableLines + 1> lineEnd{};  // where line n ends in lines
};

std::unique_ptr<Staging>& SpareStaging() {
    static std::unique_ptr<Staging> spare;
    return spare;
}

std::function<void()>& YieldHook() {
    static std::function<void()> hook;
    return hook;
}

ReadStatus Failure(const std::string& file, const std::string& what) {
    return Error{file + ": " + what};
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

}  // namespace

void SetYieldHook(std::function<void()> hook) { YieldHook() = std::move(hook); }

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

// Reads the table file at path into staging and title (and header, when given). With a yield
// hook the file is read twice, the hook running in between, and the second pass must find the
// lines of the first; without one the row texts come from the lines of the single pass.
ReadStatus ReadInto(const std::string& file, Staging& staging, std::string& title,
                    std::array<std::string, HeaderLines + 1>* header,
                    const std::function<void()>* yieldHook) {
    MaterialTableData& staged = staging.table;
    std::string& firstPass = staging.lines;
    firstPass.clear();
    TableFile in;
    std::string_view line;

    // First pass: the title and the numbers.
    if (const Result<void> opened = in.Open(file); !opened) return Failure(file, opened.error());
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
        if (const Result<void> read = ReadDataLine(line, v); !read)
            return LineFailure(file, n, read.error());
        staged.Energy[i] = v[0];
        staged.StoppingPower[1][i] = v[1];
        staged.StoppingPower[2][i] = v[2];
        staged.StoppingPower[3][i] = v[3];
        staged.Range[1][i] = v[4];
        staged.Range[2][i] = v[5];
        if (const Result<void> row = CheckRow(staged, i); !row)
            return LineFailure(file, n, row.error());
    }
    in.Close();

    const auto storedLine = [&](int n) {
        const std::size_t begin = staging.lineEnd[n - 1];
        return std::string_view(firstPass).substr(begin, staging.lineEnd[n] - begin);
    };
    if (!yieldHook || !*yieldHook) {
        for (int n = HeaderLines + 1; n <= TableLines; ++n) {
            DecodeTextInto(storedLine(n), RowTextWidth, staged.RowText[n - HeaderLines]);
        }
        return ReadStatus{};
    }

    // Waiting window events run now, while no file is open and the table in use is whole.
    (*yieldHook)();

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

}  // namespace

TableReadResult ReadTableFile(const std::string& path) {
    TableReadResult result;
    Staging staging;
    result.status = ReadInto(path, staging, result.table.title, &result.table.header, nullptr);
    if (result.status.ok()) {
        result.table.rows = std::move(staging.table);
    } else {
        result.table = TableValue{};
    }
    return result;
}

ReadStatus LoadMaterialTable() {
    // The name is taken once: a handler that runs during the yield may choose another file.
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
    const ReadStatus status = ReadInto(file, *staging, title, nullptr, &YieldHook());
    if (!status.ok()) return status;

    // Committed whole; the table it replaces becomes the next load's staging table.
    std::swap(Module1::MaterialTable, staging->table);
    Module1::MaterialTitle = std::move(title);
    return ReadStatus{};
}

}  // namespace alpharange
