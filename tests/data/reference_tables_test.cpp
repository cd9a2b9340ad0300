// Every published helium-ion table loads, keeps the readers' invariants, and agrees with the
// published CSV values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/lookup.h"
#include "data/material_table.h"
#include "data/number_format.h"
#include "data/table_reader.h"

namespace alpharange {
namespace {

namespace fs = std::filesystem;

const fs::path referenceDir = ALPHARANGE_REFERENCE_DIR;

std::vector<fs::path> TableFiles() {
    std::vector<fs::path> files;
    for (const auto& [folder, ext] : {std::pair{"qe", ".qe"}, std::pair{"qec", ".qec"}}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(referenceDir / folder, ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ext)
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One CSV line split at commas outside double quotes.
std::vector<std::string> SplitCsv(const std::string& line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

// Material title -> the key that names its CSV file.
std::map<std::string, std::string> CsvKeysByTitle() {
    std::map<std::string, std::string> keys;
    std::ifstream in(referenceDir / "materials.csv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        const auto f = SplitCsv(line);
        if (f.size() >= 4) keys[f[3]] = f[0];
    }
    return keys;
}

// Rows of a material's CSV: energy, electronic, nuclear, total, CSDA, projected, detour.
std::vector<std::vector<double>> CsvRows(const std::string& key) {
    std::vector<std::vector<double>> rows;
    std::ifstream in(referenceDir / (key + ".csv"));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<double> row;
        for (const auto& f : SplitCsv(line)) row.push_back(std::stod(f));
        rows.push_back(row);
    }
    return rows;
}

// True when shown is value rounded to four significant digits.
bool IsRoundedFrom(double shown, double value) {
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(shown))) - 3);
    return std::fabs(shown - value) <= 0.5 * unit * (1 + 1e-9);
}

class ReferenceTables : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::is_directory(referenceDir / "qe"))
            GTEST_SKIP() << "reference tables not found at " << referenceDir
                         << " (set ALPHARANGE_REFERENCE_DIR)";
    }
};

TEST_F(ReferenceTables, EveryTableLoadsWithTheReadersInvariants) {
    const auto files = TableFiles();
    EXPECT_EQ(files.size(), 74u);
    const auto keys = CsvKeysByTitle();
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        Module1::MaterialFile = file.string();
        const ReadStatus status = LoadMaterialTable();
        ASSERT_TRUE(status.ok()) << status.error();
        const TitleResult title = ReadMaterialTitle(file.string());
        ASSERT_TRUE(title.status.ok());
        EXPECT_EQ(title.title, Module1::MaterialTitle);
        EXPECT_FALSE(Module1::MaterialTitle.empty());

        for (int i = 1; i <= TableRows; ++i) {
            ASSERT_GT(Module1::Energy[i], 0);
            if (i > 1) {
                ASSERT_GT(Module1::Energy[i], Module1::Energy[i - 1]);
            }
            for (int c = 1; c <= 3; ++c) ASSERT_GT(Module1::StoppingPower[c][i], 0);
            const double sum = Module1::StoppingPower[Power::Electronic][i] +
                               Module1::StoppingPower[Power::Nuclear][i];
            EXPECT_NEAR(Module1::StoppingPower[Power::Total][i], sum, 2e-3 * sum) << "row " << i;
            EXPECT_EQ(Module1::RowText[i].size(), static_cast<std::size_t>(RowTextWidth));
            const std::string& text = Module1::RowText[i];
            EXPECT_EQ(ParseNumber(text.substr(0, text.find(' '))), Module1::Energy[i]);
        }
        EXPECT_EQ(Module1::Energy[1], 1e-3);
        EXPECT_EQ(Module1::Energy[TableRows], 1e3);

        // The exact table energies give the row's total stopping power.
        for (int k : {1, 2, 61, 122}) {
            const LookupResult r =
                LookupStoppingPower(Module1::MaterialTable, FormatScientific(Module1::Energy[k]));
            ASSERT_TRUE(r.InRange);
            EXPECT_EQ(r.TotalPowerText, FormatScientific(Module1::StoppingPower[Power::Total][k]));
        }

        const auto key = keys.find(Module1::MaterialTitle);
        ASSERT_NE(key, keys.end()) << "no CSV for title " << Module1::MaterialTitle;
        const auto rows = CsvRows(key->second);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(TableRows));
        for (int i = 1; i <= TableRows; ++i) {
            const auto& r = rows[i - 1];
            ASSERT_EQ(r.size(), 7u);
            EXPECT_TRUE(IsRoundedFrom(Module1::Energy[i], r[0])) << "row " << i;
            for (int c = 1; c <= 3; ++c)
                EXPECT_TRUE(IsRoundedFrom(Module1::StoppingPower[c][i], r[c])) << "row " << i;
            for (int c = 1; c <= 2; ++c)
                EXPECT_TRUE(IsRoundedFrom(Module1::Range[c][i], r[3 + c])) << "row " << i;
        }
    }
}

// What the columns imply of each other holds, within the printed digits, in every published
// table, in table files and in the CSV files of six digits (their lines read as data lines), and
// in every table the build computes: the reader accepts them all.
TEST_F(ReferenceTables, EveryPublishedAndBundledTableIsConsistent) {
    std::vector<fs::path> files = TableFiles();
    const fs::path built = ALPHARANGE_BUILT_TABLES_DIR;
    std::size_t bundled = 0;
    for (const char* folder : {"qe", "qec"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(built / folder, ec)) {
            files.push_back(entry.path());
            ++bundled;
        }
    }
    EXPECT_EQ(bundled, 74u) << "the build's tables in " << built;
    for (const fs::path& file : files) {
        const TableReadResult read = ReadTableFile(file.string());
        EXPECT_TRUE(read.status.ok()) << read.status.error();
    }
    std::string folder = (fs::temp_directory_path() / "alpharange-csv-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    std::size_t csvs = 0;
    for (const auto& [title, key] : CsvKeysByTitle()) {
        std::ifstream in(referenceDir / (key + ".csv"));
        std::string text = "published\r\n" + title + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
        std::string line;
        std::getline(in, line);  // the column names
        while (std::getline(in, line)) text += line + "\n";
        const std::string path = folder + "/" + key + ".qec";
        std::ofstream(path, std::ios::binary) << text;
        const TableReadResult read = ReadTableFile(path);
        EXPECT_TRUE(read.status.ok()) << read.status.error();
        ++csvs;
    }
    EXPECT_EQ(csvs, 74u);
    fs::remove_all(folder);
}

TEST_F(ReferenceTables, KnownValuesOfIron) {
    Module1::MaterialFile = (referenceDir / "qe" / "26-Fe.qe").string();
    ASSERT_TRUE(LoadMaterialTable().ok());
    EXPECT_EQ(Module1::MaterialTitle, "IRON");
    EXPECT_EQ(Module1::RowText[1], "1.000E-03 5.406E+01 3.304E+01 8.709E+01 1.738E-05 3.181E-06");
    EXPECT_EQ(Module1::Energy[1], 1e-3);
    EXPECT_EQ(Module1::StoppingPower[Power::Electronic][1], 54.06);
    EXPECT_EQ(Module1::StoppingPower[Power::Nuclear][1], 33.04);
    EXPECT_EQ(Module1::StoppingPower[Power::Total][1], 87.09);
    EXPECT_EQ(Module1::Range[Ranges::Csda][1], 1.738e-5);
    EXPECT_EQ(Module1::Range[Ranges::Projected][1], 3.181e-6);
    EXPECT_EQ(Module1::StoppingPower[Power::Total][TableRows], 10.97);
    EXPECT_EQ(LookupStoppingPower(Module1::MaterialTable, "0.001").TotalPowerText, "8.709E+01");
    EXPECT_EQ(LookupStoppingPower(Module1::MaterialTable, "1000").TotalPowerText, "1.097E+01");
    EXPECT_FALSE(LookupStoppingPower(Module1::MaterialTable, "1001").InRange);
    // The log midpoint of rows 1 and 2 is the geometric mean of 87.09 and 99.24.
    const LookupResult mid =
        LookupStoppingPower(Module1::MaterialTable, "0.00122474487139158904909864");
    EXPECT_NEAR(mid.TotalPower, std::sqrt(87.09 * 99.24), 1e-12);
    EXPECT_EQ(mid.TotalPowerText, "9.297E+01");
}

}  // namespace
}  // namespace alpharange
