// Arbitrary bytes as a stream of energies or layers (alpharange-calc's --energies and --layers
// files), read to the end by the line reader: never a fault, and the lines, their numbers and
// the line that is too long are the ones a plain split of the bytes gives (a UTF-8 byte-order
// mark at the start skipped; CR LF, CR and LF each end a line). Each line then goes through the
// parsers of those files. The input is repeated to reach past the 132 lines of a table file,
// where the table reader stops and the stream reader goes on.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "calc/layer_list.h"
#include "calc/line_reader.h"
#include "calc/quantity.h"
#include "fuzz/fuzz_checks.h"
#include "tests/data/table_fixture.h"

namespace {

using namespace alpharange;
using alpharange::fuzz::Fail;

std::string& InputPath() {
    static std::string path;
    return path;
}

// The lines of bytes by the plain rule.
std::vector<std::string> SplitLines(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const char c = bytes[k];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n') ++k;
        } else {
            line += c;
            open = true;
        }
    }
    if (open) lines.push_back(line);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path dir = fuzz::ScratchFolder("stream");
    InputPath() = (dir / "stream.txt").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte says how often the rest is repeated (1 to 256 times).
    if (size == 0) return 0;
    const std::string_view once(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string bytes;
    for (int k = 0; k <= data[0]; ++k) bytes += once;
    testing::WriteFile(InputPath(), bytes);

    const std::vector<std::string> expected = SplitLines(bytes);
    calc::LineReader in;
    if (const Result<void> opened = in.Open(InputPath()); !opened)
        Fail("a regular file not opened: " + opened.error());
    std::string_view line;
    std::size_t n = 0;
    for (;; ++n) {
        const calc::LineReader::Status status = in.Next(line);
        if (status == calc::LineReader::Status::End) {
            if (n != expected.size()) Fail("the stream ended early or late");
            break;
        }
        if (status == calc::LineReader::Status::Error) Fail("a read error: " + in.error());
        if (in.LineNumber() != static_cast<std::int64_t>(n + 1)) Fail("a line miscounted");
        if (n >= expected.size()) Fail("more lines than the bytes hold");
        if (status == calc::LineReader::Status::TooLong) {
            if (expected[n].size() <= calc::LineReader::MaxLine)
                Fail("a line refused as too long that is not");
            break;
        }
        if (line != expected[n]) Fail("line " + std::to_string(n + 1) + " differs");
        (void)calc::ParseQuantity(line, calc::QuantityKind::Energy);
        const calc::Result<calc::LayerEntry> layer = calc::ParseLayerLine(line);
        if (!layer && layer.error().find_first_of("\r\n") != std::string::npos)
            Fail("a refusal that is not one line");
    }
    return 0;
}
