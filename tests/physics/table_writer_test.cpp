// The table file as the viewer reads it: header, 122 data lines of seven %.3E fields, CR LF.
#include "data/table_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "physics/material_catalogue.h"
#include "physics/table_header.h"
#include "physics/table_model.h"
#include "tests/data/temp_dir.h"

using namespace alpharange;
using namespace alpharange::physics;

namespace {

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

TEST(TableWriter, WritesTheFormatTheViewerReads) {
    for (const char* key : {"water_liquid", "gold", "air_dry_near_sea_level"}) {
        const Material& m = *FindCatalogueMaterial(key);
        const MaterialTableData rows = ComputeTable(m);
        ASSERT_EQ(CheckRows(rows).error(), "") << key;
        const std::string text = FormatTable(HeaderFor(m, MethodNote(true)), rows);
        // every line ends in CR LF, and there is no other CR or LF
        ASSERT_TRUE(text.ends_with("\r\n"));
        const std::vector<std::string> lines = SplitCrLf(text);
        ASSERT_EQ(lines.size(), 132u) << key;
        for (const auto& l : lines) EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos);
        EXPECT_TRUE(lines[0].starts_with("Computed by AlphaRange")) << lines[0];
        EXPECT_EQ(lines[1], m.title);
        EXPECT_NE(lines[3].find("Density"), std::string::npos);
        EXPECT_NE(lines[3].find("mean excitation energy"), std::string::npos);
        const std::regex field("[0-9]\\.[0-9]{3}E[+-][0-9]{2}");
        const std::regex line("([0-9]\\.[0-9]{3}E[+-][0-9]{2} ){6}[0-9]\\.[0-9]{3}E[+-][0-9]{2}");
        double previous = 0;
        for (int i = 0; i < TableRows; ++i) {
            const std::string& l = lines[10 + i];
            ASSERT_TRUE(std::regex_match(l, line)) << key << " line " << 11 + i << ": " << l;
            // the first 59 characters are exactly the six shown columns
            EXPECT_EQ(l.size(), 69u);
            EXPECT_EQ(l[59], ' ');
            std::istringstream in(l);
            double v[7];
            for (double& x : v) in >> x;
            EXPECT_GT(v[0], previous);
            previous = v[0];
            EXPECT_NEAR(v[0], rows.Energy[i + 1], 1e-12);
            EXPECT_NEAR(v[3] / rows.StoppingPower[Power::Total][i + 1], 1.0, 6e-4);
        }
    }
}

TEST(TableWriter, RefusesRowsTheViewerCouldNotUse) {
    const MaterialTableData good = ComputeTable(*FindCatalogueMaterial("water_liquid"));
    MaterialTableData zero = good;
    zero.StoppingPower[Power::Nuclear][12] = 0;
    EXPECT_EQ(CheckRows(zero).error(), "row 12: nuclear stopping power is 0");
    MaterialTableData nan = good;
    nan.Range[Ranges::Csda][1] = std::nan("");
    EXPECT_EQ(CheckRows(nan).error().substr(0, 18), "row 1: CSDA range ");
    MaterialTableData unordered = good;
    unordered.Energy[6] = unordered.Energy[5];
    EXPECT_EQ(CheckRows(unordered).error(), "row 6: energy does not ascend");
}

namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The names in a folder.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class ReplaceFile : public ::testing::Test {
  protected:
    alpharange::testing::TempDir scratch_{"alpharange-replace-"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(ReplaceFile, ReplacesAFileWholeOrNotAtAll) {
    const std::string path = (dir_ / "a.qe").string();
    ASSERT_EQ(WriteFileAtomically(path, "old").error(), "");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(WriteFileAtomically(path, "new\r\n").error(), "");
    EXPECT_EQ(Content(path), "new\r\n");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Names(dir_), std::vector<std::string>{"a.qe"});  // no temporary file left
    // a folder that does not exist: a message naming the file, nothing written
    const std::string missing = (dir_ / "no" / "b.qe").string();
    const std::string error = WriteFileAtomically(missing, "x").error();
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir_ / "no"));
    // a folder in the way is refused, a name as long as a folder takes is written
    fs::create_directory(dir_ / "sub");
    EXPECT_NE(WriteFileAtomically((dir_ / "sub").string(), "x").error().find("is a folder"),
              std::string::npos);
    const fs::path longest = dir_ / std::string(255, 'n');
    ASSERT_EQ(WriteFileAtomically(longest.string(), "long").error(), "");
    EXPECT_EQ(Content(longest), "long");
}

TEST_F(ReplaceFile, NeverWritesThroughALink) {
    const fs::path victim = dir_ / "victim";
    std::ofstream(victim) << "keep me";
    // a link planted where the old writer put its temporary file, and the target itself a link
    fs::create_symlink(victim, dir_ / "t.qec.tmp");
    fs::create_symlink(victim, dir_ / "t.qec");
    EXPECT_NE(WriteFileAtomically((dir_ / "t.qec").string(), "table")
                  .error()
                  .find("is a symbolic link, not a regular file; it is left alone"),
              std::string::npos);
    EXPECT_EQ(Content(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir_ / "t.qec"));
    ASSERT_EQ(WriteFileAtomically((dir_ / "u.qec").string(), "table").error(), "");
    EXPECT_EQ(Content(dir_ / "u.qec"), "table");
    EXPECT_EQ(Content(victim), "keep me");
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"t.qec", "t.qec.tmp", "u.qec", "victim"}));
}

}  // namespace
