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
#include "tests/data/bad_table_cases.h"
#include "tests/data/table_fixture.h"

namespace alpharange {
namespace {

using namespace alpharange::testing;

struct HostileCase {
    std::string name;
    // Makes the bad file in dir and gives its path.
    std::function<std::string(const TempDir& dir)> make;
    // What the message says after "<path>: ", as in BadTableCase.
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
        {"2 GB sparse file",
         [](const TempDir& d) {
             const int fd = ::open(d.File("x.qe").c_str(), O_CREAT | O_WRONLY, 0644);
             EXPECT_EQ(ftruncate(fd, 2LL * 1024 * 1024 * 1024), 0);
             ::close(fd);
             return d.File("x.qe");
         },
         "line 1: longer than 65536 bytes"},
        {"name with spaces and non-ASCII letters",
         Bytes(
             [] {
                 auto lines = SyntheticTableLines();
                 lines.resize(57);
                 return JoinLines(lines);
             },
             "Fer \xC3\xA0 repasser \xE9\x89\x84.qe"),
         "has only 57 lines; a table needs 132 lines"},
    };
    return cases;
}

// The file-system cases above, then every bad content written from a synthetic table.
std::vector<HostileCase> AllCases() {
    std::vector<HostileCase> all = Cases();
    for (const BadTableCase& c : BadTableCases())
        all.push_back(
            {c.name, Bytes([bytes = c.bytes] { return bytes(SyntheticTableLines()); }), c.message});
    return all;
}

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, FailWithAMessageAndKeepThePreviousTable) {
    const HostileCase& c = GetParam();
    if (c.needsNonRoot && geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    TempDir dir;
    WriteFile(dir.File("good.qe"), JoinLines(SyntheticTableLines("GOOD", 3)));
    ASSERT_TRUE(LoadFile(dir.File("good.qe")).ok());
    const TableSnapshot before = TakeSnapshot();

    const std::string path = c.make(dir);
    const ReadStatus status = LoadFile(path);
    EXPECT_FALSE(status.ok());
    EXPECT_TRUE(MessageMatches(status.error(), path, c.expected))
        << status.error() << "\n expected after the file's name: " << c.expected;
    EXPECT_TRUE(TakeSnapshot() == before) << "the table in use changed";

    // Read as a value, the same file fails with the same message and gives an empty table.
    const TableReadResult value = ReadTableFile(path);
    EXPECT_FALSE(value.status.ok());
    EXPECT_EQ(value.status.error(), status.error());
    EXPECT_TRUE(value.table == TableValue{});
    EXPECT_TRUE(TakeSnapshot() == before);

    // The title read must not block or crash either; it fails only when the file cannot be opened.
    const TitleResult title = ReadMaterialTitle(path);
    if (!title.status.ok()) {
        EXPECT_EQ(title.status.error().rfind(path + ": ", 0), 0u);
    }
    EXPECT_TRUE(TakeSnapshot() == before);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, ::testing::ValuesIn(AllCases()),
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
    ASSERT_TRUE(LoadFile(dir.File("good.qe")).ok());
    const TableSnapshot before = TakeSnapshot();
    const std::string file = dir.File("x.qe");

    WriteFile(file, JoinLines(SyntheticTableLines("FIRST", 0)));
    ReadStatus status =
        LoadFile(file, [&] { WriteFile(file, JoinLines(SyntheticTableLines("SECOND", 1))); });
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.error(), file + ": the file changed while it was being read; try again");
    EXPECT_TRUE(TakeSnapshot() == before);

    WriteFile(file, JoinLines(SyntheticTableLines("FIRST", 0)));
    status = LoadFile(file, [&] { unlink(file.c_str()); });
    EXPECT_EQ(status.error(), file + ": cannot open: No such file or directory");
    EXPECT_TRUE(TakeSnapshot() == before);

    WriteFile(file, JoinLines(SyntheticTableLines("FIRST", 0)));
    status = LoadFile(file, [&] {
        auto lines = SyntheticTableLines("FIRST", 0);
        lines.resize(100);
        WriteFile(file, JoinLines(lines));
    });
    EXPECT_EQ(status.error(), file + ": has only 100 lines; a table needs 132 lines");
    EXPECT_TRUE(TakeSnapshot() == before);
}

TEST(HostileFilesNoName, NoFileChosen) {
    const TableSnapshot before = TakeSnapshot();
    const ReadStatus status = LoadFile("");
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.error().empty());
    EXPECT_TRUE(TakeSnapshot() == before);
}

}  // namespace
}  // namespace alpharange
