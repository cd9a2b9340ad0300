// LoadMaterialTable and ReadMaterialTitle on well-formed table files.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/material_table.h"
#include "data/table_reader.h"
#include "tests/data/table_fixture.h"

namespace alpharange {
namespace {

using namespace alpharange::testing;

class TableLoader : public ::testing::Test {
  protected:
    // Loads lines joined by eol and fails the test when the load does.
    void LoadLines(const std::vector<std::string>& lines, const std::string& eol = "\r\n",
                   bool finalEol = true) {
        const std::string file = dir.File("t.qe");
        WriteFile(file, JoinLines(lines, eol, finalEol));
        const ReadStatus status = LoadFile(file);
        ASSERT_TRUE(status.ok()) << status.error();
    }

    TempDir dir;
};

TEST_F(TableLoader, StoresNumbersTitleAndRowTexts) {
    const auto lines = SyntheticTableLines("IRON");
    LoadLines(lines);
    EXPECT_EQ(Module1::MaterialTitle, "IRON");
    for (int i = 1; i <= TableRows; ++i) {
        const std::string& line = lines[HeaderLines + i - 1];
        double v[7];
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2],
                              &v[3], &v[4], &v[5], &v[6]),
                  7);
        EXPECT_EQ(Module1::Energy[i], v[0]);
        EXPECT_EQ(Module1::StoppingPower[Power::Electronic][i], v[1]);
        EXPECT_EQ(Module1::StoppingPower[Power::Nuclear][i], v[2]);
        EXPECT_EQ(Module1::StoppingPower[Power::Total][i], v[3]);
        EXPECT_EQ(Module1::Range[Ranges::Csda][i], v[4]);
        EXPECT_EQ(Module1::Range[Ranges::Projected][i], v[5]);
        EXPECT_EQ(Module1::RowText[i], line.substr(0, RowTextWidth));
        EXPECT_EQ(Module1::RowText[i].size(), 59u);  // the synthetic lines are longer
    }
    EXPECT_EQ(Module1::Energy[1], 1e-3);
    EXPECT_EQ(Module1::Energy[TableRows], 1e3);
}

// Read as a value, a file gives what the load gives, with its header lines, and the shared
// table stays as it was.
TEST_F(TableLoader, ReadAsAValueMatchesTheLoadAndLeavesTheSharedTable) {
    auto lines = SyntheticTableLines("COPPER", 2);
    lines[3] = "Density 8.96 g/cm3";
    const std::string file = dir.File("cu.qe");
    WriteFile(file, JoinLines(lines));
    LoadLines(SyntheticTableLines("OTHER", 1));
    const TableSnapshot before = TakeSnapshot();

    const TableReadResult value = ReadTableFile(file);
    ASSERT_TRUE(value.status.ok()) << value.status.error();
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(value.table.title, "COPPER");
    for (int n = 1; n <= HeaderLines; ++n) EXPECT_EQ(value.table.header[n], lines[n - 1]);

    ASSERT_TRUE(LoadFile(file).ok());
    EXPECT_TRUE(value.table.rows == Module1::MaterialTable);
    EXPECT_EQ(value.table.title, Module1::MaterialTitle);
}

// Runs of spaces, tabs, commas with or without blanks: the same numbers.
TEST_F(TableLoader, SeparatorsGiveTheSameNumbers) {
    LoadLines(SyntheticTableLines());
    const MaterialTableData plain = Module1::MaterialTable;
    for (const std::string sep : {"   ", ",", " , ", ", ", " ,", "\t", " \t,\t "}) {
        auto lines = SyntheticTableLines();
        for (int i = 1; i <= TableRows; ++i) {
            const double e = plain.Energy[i];
            lines[HeaderLines + i - 1] = DataLine(
                e, plain.StoppingPower[Power::Electronic][i],
                plain.StoppingPower[Power::Nuclear][i], plain.StoppingPower[Power::Total][i],
                plain.Range[Ranges::Csda][i], plain.Range[Ranges::Projected][i], 1, sep);
        }
        LoadLines(lines);
        for (int i = 1; i <= TableRows; ++i) {
            ASSERT_EQ(Module1::Energy[i], plain.Energy[i]) << "separator '" << sep << "'";
            for (int c = 1; c <= 3; ++c)
                ASSERT_EQ(Module1::StoppingPower[c][i], plain.StoppingPower[c][i]);
            for (int c = 1; c <= 2; ++c) ASSERT_EQ(Module1::Range[c][i], plain.Range[c][i]);
        }
    }
    // Leading blanks and a comma after the last field change nothing either.
    auto lines = SyntheticTableLines();
    for (int n = HeaderLines; n < HeaderLines + TableRows; ++n) lines[n] = "  " + lines[n] + ",";
    LoadLines(lines);
    EXPECT_EQ(Module1::Energy, plain.Energy);
    EXPECT_EQ(Module1::StoppingPower, plain.StoppingPower);
}

TEST_F(TableLoader, LineEndsGiveTheSameTable) {
    const auto lines = SyntheticTableLines();
    LoadLines(lines, "\r\n");
    const TableSnapshot crlf = TakeSnapshot();
    struct Ends {
        std::string eol;
        bool finalEol;
    };
    for (const Ends& e : {Ends{"\r", true}, Ends{"\n", true}, Ends{"\r\n", false},
                          Ends{"\n", false}, Ends{"\r", false}}) {
        LoadLines(lines, e.eol, e.finalEol);
        EXPECT_TRUE(TakeSnapshot() == crlf) << "line end "
                                            << (e.eol == "\r"   ? "CR"
                                                : e.eol == "\n" ? "LF"
                                                                : "CRLF");
    }
    // Mixed within one file (no empty line after a lone CR, which would make a CR LF).
    std::string text;
    auto filled = lines;
    for (auto& line : filled)
        if (line.empty()) line = "-";
    const char* ends[] = {"\r\n", "\r", "\n"};
    for (std::size_t k = 0; k < filled.size(); ++k) text += filled[k] + ends[k % 3];
    WriteFile(dir.File("mixed.qe"), text);
    ASSERT_TRUE(LoadFile(dir.File("mixed.qe")).ok());
    EXPECT_TRUE(Module1::MaterialTable == crlf.table);
}

// A CR as the last byte of one read block and its LF as the first of the next is one line end.
TEST_F(TableLoader, CrLfAcrossTheReadBlockIsOneLineEnd) {
    auto lines = SyntheticTableLines("TITLE AFTER A LONG LINE");
    lines[0] = std::string(16 * 1024 - 1, 'x');
    LoadLines(lines);
    EXPECT_EQ(Module1::MaterialTitle, "TITLE AFTER A LONG LINE");
    EXPECT_EQ(Module1::RowText[1], lines[HeaderLines].substr(0, RowTextWidth));
    EXPECT_EQ(ReadMaterialTitle(dir.File("t.qe")).title, "TITLE AFTER A LONG LINE");
}

TEST_F(TableLoader, RowTextKeepsShortLinesWholeAndCutsLongOnes) {
    auto lines = SyntheticTableLines();
    // 40 characters: seven short numbers padded with spaces.
    std::string shortLine = "1.000E-03 54.06 33.04 87.1 1.0E-5 3E-6 1";
    ASSERT_EQ(shortLine.size(), 40u);
    lines[HeaderLines] = shortLine;
    // 70 characters: the synthetic line with a wider seventh field.
    std::string longLine = lines[HeaderLines + 1] + "000";
    longLine.resize(70, '0');
    lines[HeaderLines + 1] = longLine;
    LoadLines(lines);
    EXPECT_EQ(Module1::RowText[1], shortLine);
    EXPECT_EQ(Module1::RowText[2], longLine.substr(0, 59));
    EXPECT_EQ(Module1::StoppingPower[Power::Total][1], 87.1);
}

TEST_F(TableLoader, HeaderLinesMayHoldCommasAndQuotes) {
    auto lines = SyntheticTableLines("\"AIR, DRY\" (NEAR 'SEA' LEVEL),");
    for (int n : {0, 2, 5, 9}) lines[n] = "\"quoted, text\", 'more', 1, 2, 3";
    LoadLines(lines);
    EXPECT_EQ(Module1::MaterialTitle, "\"AIR, DRY\" (NEAR 'SEA' LEVEL),");
    const auto reference = SyntheticTableLines();
    WriteFile(dir.File("plain.qe"), JoinLines(reference));
    const MaterialTableData withCommas = Module1::MaterialTable;
    ASSERT_TRUE(LoadFile(dir.File("plain.qe")).ok());
    EXPECT_TRUE(Module1::MaterialTable == withCommas);
}

TEST_F(TableLoader, LinesAfterTheLastRowAndTheSeventhFieldAreNotRead) {
    LoadLines(SyntheticTableLines());
    const TableSnapshot plain = TakeSnapshot();

    auto lines = SyntheticTableLines();
    lines.push_back("this is not a number");
    lines.push_back(std::string(200000, '\xFF'));  // longer than any line may be
    lines.push_back("1 2 3");
    LoadLines(lines);
    EXPECT_TRUE(TakeSnapshot() == plain);

    lines = SyntheticTableLines();
    for (int n = HeaderLines; n < HeaderLines + TableRows; ++n) {
        const auto last = lines[n].rfind(' ');
        lines[n] = lines[n].substr(0, last) + (n % 2 ? " -9.999E+99" : " 0");
    }
    LoadLines(lines);
    EXPECT_EQ(Module1::Energy, plain.table.Energy);
    EXPECT_EQ(Module1::StoppingPower, plain.table.StoppingPower);
    EXPECT_EQ(Module1::Range, plain.table.Range);
}

TEST_F(TableLoader, EmptyTitleLine) {
    LoadLines(SyntheticTableLines(""));
    EXPECT_EQ(Module1::MaterialTitle, "");
    const TitleResult t = ReadMaterialTitle(dir.File("t.qe"));
    EXPECT_TRUE(t.status.ok());
    EXPECT_EQ(t.title, "");
}

TEST_F(TableLoader, TitleIsDecodedToUtf8) {
    // Not valid UTF-8: read as Latin-1.
    LoadLines(SyntheticTableLines("FER \xE0 REPASSER \xFF"));
    EXPECT_EQ(Module1::MaterialTitle, "FER \xC3\xA0 REPASSER \xC3\xBF");
    EXPECT_EQ(ReadMaterialTitle(dir.File("t.qe")).title, "FER \xC3\xA0 REPASSER \xC3\xBF");
    // Valid UTF-8 as it is; a byte-order mark at the start of the file is not part of line 1.
    const std::string title = "\xE9\x89\x84 (\xE3\x81\xA6\xE3\x81\xA4)";
    WriteFile(dir.File("bom.qe"), "\xEF\xBB\xBF" + JoinLines(SyntheticTableLines(title)));
    EXPECT_EQ(ReadMaterialTitle(dir.File("bom.qe")).title, title);
    ASSERT_TRUE(LoadFile(dir.File("bom.qe")).ok());
    EXPECT_EQ(Module1::MaterialTitle, title);
}

TEST_F(TableLoader, LoadingABAGivesTheFirstTableAgain) {
    WriteFile(dir.File("a.qe"), JoinLines(SyntheticTableLines("MATTER A", 0)));
    WriteFile(dir.File("b.qe"), JoinLines(SyntheticTableLines("MATTER B", 1), "\n"));
    ASSERT_TRUE(LoadFile(dir.File("a.qe")).ok());
    const TableSnapshot a = TakeSnapshot();
    ASSERT_TRUE(LoadFile(dir.File("b.qe")).ok());
    const TableSnapshot b = TakeSnapshot();
    EXPECT_FALSE(a == b);
    EXPECT_EQ(b.title, "MATTER B");
    ASSERT_TRUE(LoadFile(dir.File("a.qe")).ok());
    EXPECT_TRUE(TakeSnapshot() == a);
}

TEST_F(TableLoader, FileNamesWithSpacesAndNonAsciiLetters) {
    for (const std::string name : {"A-150 TE plastic.qec", "Adipose tissue (ICRP).qec",
                                   "Eisen \xC3\xBC\xC3\x9F.qe", "\xE9\x89\x84.qe"}) {
        WriteFile(dir.File(name), JoinLines(SyntheticTableLines(name)));
        EXPECT_EQ(ReadMaterialTitle(dir.File(name)).title, name);
        const ReadStatus status = LoadFile(dir.File(name));
        EXPECT_TRUE(status.ok()) << status.error();
        EXPECT_EQ(Module1::MaterialTitle, name);
    }
}

// The yield runs once, between the passes, while the table in use is still whole.
TEST_F(TableLoader, YieldsOnceBetweenThePassesWithTheOldTableInUse) {
    WriteFile(dir.File("a.qe"), JoinLines(SyntheticTableLines("MATTER A", 0)));
    WriteFile(dir.File("b.qe"), JoinLines(SyntheticTableLines("MATTER B", 1)));
    ASSERT_TRUE(LoadFile(dir.File("a.qe")).ok());
    const TableSnapshot a = TakeSnapshot();

    int calls = 0;
    bool oldTableDuringYield = false;
    const auto click = [&] {
        ++calls;
        oldTableDuringYield = TakeSnapshot() == a;
        Module1::MaterialFile = dir.File("a.qe");  // a click on another file between the passes
    };
    ASSERT_TRUE(LoadFile(dir.File("b.qe"), click).ok());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(oldTableDuringYield);
    EXPECT_EQ(Module1::MaterialTitle, "MATTER B");  // the file chosen when GO ran
}

TEST_F(TableLoader, ReadMaterialTitleChangesNothing) {
    LoadLines(SyntheticTableLines("LOADED"));
    const TableSnapshot loaded = TakeSnapshot();
    WriteFile(dir.File("other.qe"), JoinLines(SyntheticTableLines("OTHER", 2)));
    const TitleResult t = ReadMaterialTitle(dir.File("other.qe"));
    EXPECT_TRUE(t.status.ok());
    EXPECT_EQ(t.title, "OTHER");
    EXPECT_TRUE(TakeSnapshot() == loaded);
}

TEST_F(TableLoader, ReadMaterialTitleOfShortAndMissingFiles) {
    struct Case {
        std::string bytes;
        std::string title;
    };
    for (const Case& c :
         {Case{"", ""}, Case{"only one line", ""}, Case{"one line\r\n", ""},
          Case{"one\r\ntwo", "two"}, Case{"one\rtwo\rthree", "two"}, Case{"one\n\ntwo", ""}}) {
        WriteFile(dir.File("short.qe"), c.bytes);
        const TitleResult t = ReadMaterialTitle(dir.File("short.qe"));
        EXPECT_TRUE(t.status.ok()) << t.status.error();
        EXPECT_EQ(t.title, c.title);
    }
    const TitleResult missing = ReadMaterialTitle(dir.File("missing.qe"));
    EXPECT_FALSE(missing.status.ok());
    EXPECT_EQ(missing.status.error(),
              dir.File("missing.qe") + ": cannot open: No such file or directory");
    EXPECT_EQ(missing.title, "");
}

}  // namespace
}  // namespace alpharange
