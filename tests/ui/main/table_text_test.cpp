// A table row as delimited text: the file's own number texts where the row text holds them, the
// stored value's shortest round-trip form where it does not.
#include "ui/main/table_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace alpharange {
namespace {

struct RowCase {
    const char* name;
    const char* rowText;
    double values[6];  // energy, electronic, nuclear, total, CSDA, projected
    const char* expected;
};

const RowCase Cases[] = {
    {"the file's texts",
     "1.000E-03 9.891E+01 2.282E+02 3.272E+02 3.223E-06 1.708E-06",
     {1e-3, 98.91, 228.2, 327.2, 3.223e-6, 1.708e-6},
     "1.000E-03\t9.891E+01\t2.282E+02\t3.272E+02\t3.223E-06\t1.708E-06"},
    {"comma-separated, other widths",
     "0.001, 98.91,228.2 ,327.2,3.223e-6,1.708e-6",
     {1e-3, 98.91, 228.2, 327.2, 3.223e-6, 1.708e-6},
     "0.001\t98.91\t228.2\t327.2\t3.223e-6\t1.708e-6"},
    {"last field cut by the row text's width",
     "1.000E-03 9.891E+01 2.282E+02 3.272E+02 3.223E-06 1.70",
     {1e-3, 98.91, 228.2, 327.2, 3.223e-6, 1.708e-6},
     "1.000E-03\t9.891E+01\t2.282E+02\t3.272E+02\t3.223E-06\t1.708e-06"},
    {"a field that is not the stored value",
     "1.000E-03 9.891E+01 2.282E+02 3.272E+02 3.223E-06 1.708E-06",
     {1e-3, 98.91, 228.2, 327.25, 3.223e-6, 1.708e-6},
     "1.000E-03\t9.891E+01\t2.282E+02\t327.25\t3.223E-06\t1.708E-06"},
    {"a plus sign kept", "+5 1 2 3 4 5", {5, 1, 2, 3, 4, 5}, "+5\t1\t2\t3\t4\t5"},
    {"no row text at all", "", {0.5, 1, 2, 3, 4, 5}, "0.5\t1\t2\t3\t4\t5"},
};

class TableRowText : public testing::TestWithParam<RowCase> {};

TEST_P(TableRowText, GivesTheTableNumbers) {
    const RowCase& c = GetParam();
    MaterialTableData t;
    t.RowText[7] = c.rowText;
    t.Energy[7] = c.values[0];
    for (int k = 1; k <= 3; ++k) t.StoppingPower[static_cast<std::size_t>(k)][7] = c.values[k];
    t.Range[Ranges::Csda][7] = c.values[4];
    t.Range[Ranges::Projected][7] = c.values[5];
    EXPECT_EQ(TableRowLine(t, 7, '\t'), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, TableRowText, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<RowCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(TableLines, HeaderThenTheRowsAskedFor) {
    MaterialTableData t;
    for (int i = 1; i <= TableRows; ++i) t.Energy[static_cast<std::size_t>(i)] = i;
    const std::string csv = TableLines(t, 120, TableRows, ',');
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "Energy (MeV),Electronic stopping power (MeV cm2/g),Nuclear stopping power "
              "(MeV cm2/g),Total stopping power (MeV cm2/g),CSDA range (g/cm2),Projected range "
              "(g/cm2)");
    EXPECT_NE(csv.find("\n120,0,0,0,0,0\n121,0,0,0,0,0\n122,0,0,0,0,0\n"), std::string::npos);
    EXPECT_EQ(TableRowLine(t, 0, ','), "");
    EXPECT_EQ(TableRowLine(t, TableRows + 1, ','), "");
}

}  // namespace
}  // namespace alpharange
