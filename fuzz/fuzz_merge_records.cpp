// alpharange-mc merge on arbitrary input: the input split at NUL bytes is the JSON files of the
// runs, each read for its run record and merged into the first as the command merges them, then
// reported in each of its forms. Never a fault; a refusal is one line; two runs merge the same
// either way round; a merged record writes back to text that reads as the same record; no report
// holds a number that is not finite.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "tools/mc/mc_report.h"
#include "transport/run_record.h"

namespace {

using namespace alpharange;
using alpharange::fuzz::Fail;
using transport::RunRecord;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Stops the run when text holds "nan" or "inf" as a word of its own (not "infinite").
void NoNonFinite(const std::string& text, const char* form) {
    for (const std::string_view word : {"nan", "inf"}) {
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + 1)) {
            const bool before = at > 0 && IsLetter(text[at - 1]);
            const bool after = at + word.size() < text.size() && IsLetter(text[at + word.size()]);
            if (!before && !after) Fail(std::string(form) + " report holds " + std::string(word));
        }
    }
}

void CheckReports(const RunRecord& record) {
    tools::mc::ReportExtras extras;
    extras.withHistograms = true;
    NoNonFinite(tools::mc::Report(record, tools::OutputFormat::Text, extras), "the text");
    NoNonFinite(tools::mc::Report(record, tools::OutputFormat::Csv, extras), "the CSV");
    const std::string json = tools::mc::Report(record, tools::OutputFormat::Json, extras);
    NoNonFinite(json, "the JSON");
    if (!fuzz::IsValidUtf8(json)) Fail("the JSON report is not valid UTF-8");
    NoNonFinite(tools::mc::HistogramsCsv(record), "the histograms'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> files = fuzz::SplitAtNul(text, 8);
    std::vector<RunRecord> records;
    for (const std::string_view file : files) {
        RunRecord record;
        const std::string error = transport::RecordFromJson(file, record);
        if (!error.empty()) {
            fuzz::CheckOneLine(error, "reading a run");
            continue;
        }
        RunRecord again;
        if (!transport::ReadRecord(transport::WriteRecord(record), again) ||
            transport::WriteRecord(again) != transport::WriteRecord(record))
            Fail("a record read does not write back to itself");
        records.push_back(std::move(record));
    }
    if (records.empty()) return 0;
    if (records.size() >= 2) {
        RunRecord ab = records[0], ba = records[1];
        const std::string one = transport::MergeRecords(ab, records[1]);
        const std::string other = transport::MergeRecords(ba, records[0]);
        if (one.empty() != other.empty()) Fail("two runs merge one way round only: " + one + other);
        if (one.empty()) {
            if (transport::WriteRecord(ab) != transport::WriteRecord(ba))
                Fail("two runs merged in either order differ");
            RunRecord again;
            if (!transport::ReadRecord(transport::WriteRecord(ab), again) ||
                transport::WriteRecord(again) != transport::WriteRecord(ab))
                Fail("a merged record does not write back to itself");
        } else {
            fuzz::CheckOneLine(one, "merging");
        }
    }
    // as the command: the first run, then each other merged into it; the report of what merged
    RunRecord merged = records[0];
    if (merged.partial) return 0;
    for (std::size_t k = 1; k < records.size(); ++k) {
        RunRecord before = merged;
        const std::string error = transport::MergeRecords(merged, records[k]);
        if (error.empty()) continue;
        fuzz::CheckOneLine(error, "merging");
        if (transport::WriteRecord(merged) != transport::WriteRecord(before))
            Fail("a refused merge changed the record");
    }
    CheckReports(merged);
    return 0;
}
