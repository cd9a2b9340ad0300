// Every kind of bad table file: the load fails with a message naming the file and what is
// wrong, returns at once, and the table loaded before stays exactly as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/material_table.h"
#include "data/table_reader.h"
#include "tests/data/table_fixture.h"

namespace alpharange {
namespace {

using namespace alpharange::testing;

// Synthetic table with file line n (1-based) replaced by text.
std::string TableWithLine(int n, const std::string& text) {
    auto lines = SyntheticTableLines();
    lines[n - 1] = text;
    return JoinLines(lines);
}

// Synthetic table with field f (1-based) of file line n replaced by text.
std::string TableWithField(int n, int f, const std::string& text) {
    auto lines = SyntheticTableLines();
    std::string& line = lines[n - 1];
    std::size_t start = 0;
    for (int k = 1; k < f; ++k) start = line.find(' ', start) + 1;
    const std::size_t end = line.find(' ', start);
    line = line.substr(0, start) + text + (end == std::string::npos ? "" : line.substr(end));
    return JoinLines(lines);
}

std::string FirstLines(int count) {
    auto lines = SyntheticTableLines();
    lines.resize(count);
    return JoinLines(lines);
}

struct HostileCase {
    std::string name;
    // Makes the bad file in dir and gives its path.
    std::function<std::string(const TempDir& dir)> make;
    // What the message says after "<path>: "; empty to check only that it names the file.
    std::string expected;
    bool needsNonRoot = false;
};

std::function<std::string(const TempDir&)> Bytes(std::function<std::string()> bytes,
                                                 std::string name = "x.qe") {
    return [=](const TempDir& dir) {
        WriteFile(dir.File(name), bytes());
        return dir.File(name);
    };
}

std::string RandomBytes(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t state = 12345;
    for (auto& c : s) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return s;
}

const std::vector<HostileCase>& Cases() {
    static const std::vector<HostileCase> cases = {
        {"missing", [](const TempDir& d) { return d.File("gone.qe"); },
         "cannot open: No such file or directory"},
        {"no read permission",
         [](const TempDir& d) {
             WriteFile(d.File("x.qe"), JoinLines(SyntheticTableLines()));
             chmod(d.File("x.qe").c_str(), 0);
             return d.File("x.qe");
         },
         "cannot open: Permission denied", true},
        {"directory",
         [](const TempDir& d) {
             mkdir(d.File("x.qe").c_str(), 0755);
             return d.File("x.qe");
         },
         "not a regular file (it is a folder)"},
        {"fifo",
         [](const TempDir& d) {
             mkfifo(d.File("x.qe").c_str(), 0644);
             return d.File("x.qe");
         },
         "not a regular file"},
        {"device", [](const TempDir&) { return std::string("/dev/zero"); }, "not a regular file"},
        {"symlink loop",
         [](const TempDir& d) {
             symlink("y.qe", d.File("x.qe").c_str());
             symlink("x.qe", d.File("y.qe").c_str());
             return d.File("x.qe");
         },
         "cannot open: Too many levels of symbolic links"},
        {"dangling symlink",
         [](const TempDir& d) {
             symlink("nowhere.qe", d.File("x.qe").c_str());
             return d.File("x.qe");
         },
         "cannot open: No such file or directory"},
        {"empty", Bytes([] { return std::string(); }),
         "the file is empty; a table needs 132 lines"},
        {"one line", Bytes([] { return FirstLines(1); }),
         "has only 1 line; a table needs 132 lines"},
        {"131 lines", Bytes([] { return FirstLines(131); }),
         "has only 131 lines; a table needs 132 lines"},
        {"six fields", Bytes([] { return TableWithLine(57, "1 2 3 4 5 6"); }),
         "line 57: expected 7 numbers, found 6"},
        {"eight fields",
         Bytes([] { return TableWithLine(57, SyntheticTableLines()[56] + " 1.000E+00"); }),
         "line 57: expected 7 numbers, found 8"},
        {"blank data line", Bytes([] { return TableWithLine(60, "   "); }),
         "line 60: expected 7 numbers, found 0"},
        {"empty field", Bytes([] { return TableWithField(12, 3, ",,"); }),
         "line 12: field 3 is empty"},
        {"not a number", Bytes([] { return TableWithField(11, 1, "abc"); }),
         "line 11: 'abc' is not a number"},
        {"not a number in the seventh field", Bytes([] { return TableWithField(30, 7, "x"); }),
         "line 30: 'x' is not a number"},
        {"number with letters", Bytes([] { return TableWithField(11, 2, "5.4E+01MeV"); }),
         "line 11: '5.4E+01MeV' is not a number"},
        {"Fortran exponent", Bytes([] { return TableWithField(11, 2, "5.4D+01"); }),
         "line 11: '5.4D+01' is not a number"},
        {"long field is cut in the message",
         Bytes([] { return TableWithField(11, 2, std::string(100, 'z')); }),
         "line 11: 'zzzzzzzzzzzzzzzzzzzzzzzz...' is not a number"},
        {"nan", Bytes([] { return TableWithField(20, 2, "nan"); }),
         "line 20: 'nan' is not a number"},
        {"inf", Bytes([] { return TableWithField(20, 4, "inf"); }),
         "line 20: 'inf' is not a number"},
        {"overflow", Bytes([] { return TableWithField(20, 5, "1e999"); }),
         "line 20: '1e999' is out of range"},
        {"underflow", Bytes([] { return TableWithField(20, 6, "1e-999"); }),
         "line 20: '1e-999' is out of range"},
        {"energy 0", Bytes([] { return TableWithField(11, 1, "0.000E+00"); }),
         "line 11: energy not above 0"},
        {"negative energy", Bytes([] { return TableWithField(11, 1, "-1.000E-03"); }),
         "line 11: energy not above 0"},
        {"descending energy", Bytes([] { return TableWithField(40, 1, "1.000E-03"); }),
         "line 40: energy not above the row before"},
        {"repeated energy", Bytes([] {
             const auto lines = SyntheticTableLines();
             return TableWithField(41, 1, lines[39].substr(0, lines[39].find(' ')));
         }),
         "line 41: energy not above the row before"},
        {"electronic stopping power 0", Bytes([] { return TableWithField(50, 2, "0"); }),
         "line 50: electronic stopping power not above 0"},
        {"nuclear stopping power 0", Bytes([] { return TableWithField(50, 3, "0.0"); }),
         "line 50: nuclear stopping power not above 0"},
        {"negative total stopping power", Bytes([] { return TableWithField(132, 4, "-1"); }),
         "line 132: total stopping power not above 0"},
        {"random bytes", Bytes([] { return RandomBytes(20000); }), ""},
        {"random bytes after a good header",
         Bytes([] { return JoinLines(SyntheticTableLines()).substr(0, 900) + RandomBytes(9000); }),
         ""},
        {"2 GB sparse file",
         [](const TempDir& d) {
             const int fd = ::open(d.File("x.qe").c_str(), O_CREAT | O_WRONLY, 0644);
             EXPECT_EQ(ftruncate(fd, 2LL * 1024 * 1024 * 1024), 0);
             ::close(fd);
             return d.File("x.qe");
         },
         "line 1: longer than 65536 bytes"},
        {"10 MB single line", Bytes([] { return std::string(10 * 1024 * 1024, '1'); }),
         "line 1: longer than 65536 bytes"},
        {"long data line", Bytes([] { return TableWithLine(50, std::string(70000, ' ')); }),
         "line 50: longer than 65536 bytes"},
        {"name with spaces and non-ASCII letters",
         Bytes([] { return FirstLines(57); }, "Fer \xC3\xA0 repasser \xE9\x89\x84.qe"),
         "has only 57 lines; a table needs 132 lines"},
    };
    return cases;
}

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, FailWithAMessageAndKeepThePreviousTable) {
    const HostileCase& c = GetParam();
    if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    TempDir dir;
    WriteFile(dir.File("good.qe"), JoinLines(SyntheticTableLines("GOOD", 3)));
    ASSERT_TRUE(LoadFile(dir.File("good.qe")).ok);
    const TableSnapshot before = TakeSnapshot();

    const std::string path = c.make(dir);
    const ReadStatus status = LoadFile(path);
    EXPECT_FALSE(status.ok);
    if (c.expected.empty()) {
        EXPECT_EQ(status.message.rfind(path + ": ", 0), 0u) << status.message;
    } else {
        EXPECT_EQ(status.message, path + ": " + c.expected);
    }
    EXPECT_TRUE(TakeSnapshot() == before) << "the table in use changed";

    // Read as a value, the same file fails with the same message and gives an empty table.
    const TableReadResult value = ReadTableFile(path);
    EXPECT_FALSE(value.status.ok);
    EXPECT_EQ(value.status.message, status.message);
    EXPECT_TRUE(value.table == TableValue{});
    EXPECT_TRUE(TakeSnapshot() == before);

    // The title read must not block or crash either; it fails only when the file cannot be opened.
    const TitleResult title = ReadMaterialTitle(path);
    if (!title.status.ok) {
        EXPECT_EQ(title.status.message.rfind(path + ": ", 0), 0u);
    }
    EXPECT_TRUE(TakeSnapshot() == before);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             std::string name;
                             for (char ch : info.param.name) {
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                                 else if (ch == ' ')
                                     name += '_';
                             }
                             return name;
                         });

// A file removed or rewritten while the windows run their events between the two passes.
TEST(HostileFilesDuringTheYield, ChangedOrRemovedFileKeepsThePreviousTable) {
    TempDir dir;
    WriteFile(dir.File("good.qe"), JoinLines(SyntheticTableLines("GOOD", 3)));
    ASSERT_TRUE(LoadFile(dir.File("good.qe")).ok);
    const TableSnapshot before = TakeSnapshot();
    const std::string file = dir.File("x.qe");

    WriteFile(file, JoinLines(SyntheticTableLines("FIRST", 0)));
    SetYieldHook([&] { WriteFile(file, JoinLines(SyntheticTableLines("SECOND", 1))); });
    ReadStatus status = LoadFile(file);
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, file + ": the file changed while it was being read; try again");
    EXPECT_TRUE(TakeSnapshot() == before);

    WriteFile(file, JoinLines(SyntheticTableLines("FIRST", 0)));
    SetYieldHook([&] { unlink(file.c_str()); });
    status = LoadFile(file);
    EXPECT_EQ(status.message, file + ": cannot open: No such file or directory");
    EXPECT_TRUE(TakeSnapshot() == before);

    WriteFile(file, JoinLines(SyntheticTableLines("FIRST", 0)));
    SetYieldHook([&] {
        auto lines = SyntheticTableLines("FIRST", 0);
        lines.resize(100);
        WriteFile(file, JoinLines(lines));
    });
    status = LoadFile(file);
    EXPECT_EQ(status.message, file + ": has only 100 lines; a table needs 132 lines");
    EXPECT_TRUE(TakeSnapshot() == before);
    SetYieldHook(nullptr);
}

TEST(HostileFilesNoName, NoFileChosen) {
    const TableSnapshot before = TakeSnapshot();
    const ReadStatus status = LoadFile("");
    EXPECT_FALSE(status.ok);
    EXPECT_FALSE(status.message.empty());
    EXPECT_TRUE(TakeSnapshot() == before);
}

}  // namespace
}  // namespace alpharange
