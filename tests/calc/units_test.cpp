// The unit registry against what people read and type: the README's table of units, every
// spelling the front ends have taken, the windows' choices and the command's help.
#include "calc/units.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/message_text.h"

namespace alpharange::calc {
namespace {

std::string Trim(std::string s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.erase(s.begin());
    while (!s.empty() && blank(s.back())) s.pop_back();
    return s;
}

// The words between backticks in a cell: "`MeV/mg/cm2`, `MeV/(mg cm-2)`".
std::vector<std::string> Quoted(const std::string& cell) {
    std::vector<std::string> words;
    for (std::size_t a = cell.find('`'); a != std::string::npos; a = cell.find('`', a + 1)) {
        const std::size_t b = cell.find('`', a + 1);
        words.push_back(cell.substr(a + 1, b - a - 1));
        a = b;
    }
    return words;
}

// The rows of the table under the README's "## Units", each cut into its trimmed cells.
std::vector<std::vector<std::string>> ReadmeUnitRows() {
    std::ifstream in(ALPHARANGE_README);
    std::vector<std::vector<std::string>> rows;
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("## ")) inSection = line == "## Units";
        if (!inSection || !line.starts_with("| ")) continue;
        std::vector<std::string> cells;
        std::stringstream s(line.substr(1));
        for (std::string cell; std::getline(s, cell, '|');) cells.push_back(Trim(cell));
        if (cells.front() != "Kind") rows.push_back(cells);
    }
    return rows;
}

TEST(Units, TheReadmeListsTheRegistry) {
    const std::vector<std::vector<std::string>> rows = ReadmeUnitRows();
    const std::span<const UnitEntry> registry = UnitRegistry();
    ASSERT_EQ(rows.size(), registry.size()) << "the README's units table: " << ALPHARANGE_README;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::vector<std::string>& row = rows[k];
        const UnitEntry& e = registry[k];
        ASSERT_EQ(row.size(), 5u) << row.front();
        const std::string symbol(e.unit.symbol);
        EXPECT_EQ(row[0], KindName(e.kind)) << symbol;
        EXPECT_EQ(Quoted(row[1]), std::vector<std::string>{symbol});
        std::vector<std::string> aliases;
        for (std::string_view a : e.aliases)
            if (!a.empty()) aliases.emplace_back(a);
        EXPECT_EQ(Quoted(row[2]), aliases) << symbol;
        EXPECT_EQ(row[3], e.offered ? std::string(e.shown) : "") << symbol;
        // "4.0026 MeV, per nucleon of helium-4": the factor, the base unit and the note
        char* end = nullptr;
        const double factor = std::strtod(row[4].c_str(), &end);
        EXPECT_EQ(factor, e.unit.toBase) << symbol;
        const std::string rest = Trim(end);
        const std::string base(BaseUnit(e.unit.dimension).symbol);
        EXPECT_EQ(rest, e.note.empty() ? base : base + ", " + std::string(e.note)) << symbol;
    }
}

// Every spelling the parser, the window and the module have taken names the unit it did.
TEST(Units, EverySpellingNamesItsUnit) {
    struct Case {
        const char* text;
        QuantityKind kind;
        const char* symbol;
    };
    using K = QuantityKind;
    const Case cases[] = {
        {"um", K::Thickness, "um"},
        {"\xC2\xB5m", K::Thickness, "um"},  // micro sign, as the window shows it
        {"\xCE\xBCm", K::Thickness, "um"},  // Greek mu
        {"UM", K::Thickness, "um"},
        {"m", K::Thickness, "m"},
        {"mm", K::Thickness, "mm"},
        {"\xC2\xB5g/cm\xC2\xB2", K::Thickness, "ug/cm2"},
        {"mg/cm2", K::Thickness, "mg/cm2"},
        {"mg/cm\xC2\xB2", K::Thickness, "mg/cm2"},
        {"mg/cm^2", K::Thickness, "mg/cm2"},
        {"g / cm2", K::Thickness, "g/cm2"},
        {"MeV/u", K::Energy, "MeV/u"},
        {"mev/U", K::Energy, "MeV/u"},
        {"kev", K::Energy, "keV"},
        {"eV", K::Energy, "eV"},
        {"keV/um", K::StoppingPower, "keV/um"},
        {"keV/\xC2\xB5m", K::StoppingPower, "keV/um"},
        {"MeV cm2/g", K::StoppingPower, "MeV cm2/g"},
        {"MeV*cm2/g", K::StoppingPower, "MeV cm2/g"},
        {"MeV\xC2\xB7\x63m\xC2\xB2/g", K::StoppingPower, "MeV cm2/g"},
        {"MeV cm2 g-1", K::StoppingPower, "MeV cm2/g"},
        {"MeV/(mg/cm2)", K::StoppingPower, "MeV/(mg/cm2)"},
        {"MeV/mg/cm2", K::StoppingPower, "MeV/(mg/cm2)"},
        {"MeV/(mg cm-2)", K::StoppingPower, "MeV/(mg/cm2)"},
        {"MeV/cm", K::StoppingPower, "MeV/cm"},
    };
    for (const Case& c : cases) {
        const Result<Unit> u = FindUnit(c.text, c.kind);
        ASSERT_TRUE(u) << c.text << ": " << u.error();
        EXPECT_EQ(u->symbol, c.symbol) << c.text;
    }
    // A unit of another kind, or a spelling of none, is refused with the kind's list.
    for (const auto& [text, kind] :
         std::vector<std::pair<const char*, K>>{{"um", K::Energy},
                                                {"MeV", K::Thickness},
                                                {"MeV/mg", K::StoppingPower},
                                                {"u", K::Energy},
                                                {"cm2", K::Thickness}}) {
        const Result<Unit> u = FindUnit(text, kind);
        ASSERT_FALSE(u) << text;
        EXPECT_NE(u.error().find("known: " + KnownUnits(kind)), std::string::npos) << u.error();
    }
}

// The windows' choices, as their boxes have always offered them.
TEST(Units, TheWindowsChoices) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(UnitChoices(QuantityKind::Energy), (V{"keV", "MeV", "MeV/u"}));
    EXPECT_EQ(UnitChoices(QuantityKind::Thickness),
              (V{"nm", "\xC2\xB5m", "mm", "cm", "m", "\xC2\xB5g/cm\xC2\xB2", "mg/cm\xC2\xB2",
                 "g/cm\xC2\xB2"}));
    for (const QuantityKind kind : {QuantityKind::Energy, QuantityKind::Thickness}) {
        for (const std::string_view shown : UnitChoices(kind))
            EXPECT_TRUE(FindUnit(shown, kind)) << shown;  // what the window passes on is taken
    }
}

// The command's help names every unit of every kind, each symbol on one line.
TEST(Units, TheCommandsHelpNamesEveryUnit) {
    const std::string command = std::string("'") + ALPHARANGE_CALC_TOOL + "' --help";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string help;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;)
        help.append(buffer.data(), n);
    const std::size_t units = help.find("Units. ENERGY:");
    const std::size_t options = help.find("\nOptions:");
    ASSERT_NE(units, std::string::npos);
    ASSERT_NE(options, std::string::npos);
    // the lines joined, as a list may be broken anywhere but inside a symbol
    const auto joined = [](std::string text) {
        for (char& c : text)
            if (c == '\n') c = ' ';
        return text + " ";
    };
    const std::string paragraph = joined(help.substr(units, help.find("\n\n", units) - units));
    const std::string optionLines = joined(help.substr(options));
    for (const UnitEntry& e : UnitRegistry()) {
        // a symbol followed by what may follow it in a list
        const auto listed = [&](const std::string& text) {
            for (const char* after : {",", ".", " (", ";", " "})
                if (text.find(" " + std::string(e.unit.symbol) + after) != std::string::npos)
                    return true;
            return false;
        };
        EXPECT_TRUE(listed(paragraph)) << e.unit.symbol << " in\n" << paragraph;
        EXPECT_TRUE(listed(optionLines)) << e.unit.symbol << " in\n" << optionLines;
    }
    EXPECT_NE(help.find("MeV/u (per nucleon of helium-4, 4.0026 MeV)"), std::string::npos);
}

}  // namespace
// Lengths for people: the unit by magnitude, four figures, the unit after every number (the
// spread in the length's unit), never E-notation between 1 nm and 1 km.
TEST(Units, ReadableLengthTextPicksTheUnitAndWritesItAfterEveryNumber) {
    struct Case {
        double cm;
        std::optional<double> sigma;
        UnitText text;
        const char* expected;
    };
    const Case cases[] = {
        {2.469, 0.03143, UnitText::Printed, "2.469 cm \u00b1 0.03143 cm"},
        {3.626, std::nullopt, UnitText::Shown, "3.626 cm"},
        {3.626e-3, 2e-5, UnitText::Shown, "36.26 \u00b5m \u00b1 0.2000 \u00b5m"},
        {1e-5, std::nullopt, UnitText::Printed, "100.0 nm"},
        {0, std::nullopt, UnitText::Shown, "0 \u00b5m"},
        {250, 3, UnitText::Printed, "2.500 m \u00b1 0.03000 m"},
        {0.5, std::nullopt, UnitText::Printed, "5.000 mm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadableLengthText(c.cm, c.sigma, c.text), c.expected) << c.cm;
    }
}

// Four figures as C's "%#.4g" writes them (without a trailing point), and "%.3e" below 0.001 and
// from 100000 on: at the values where the rounding moves to the next power of ten, and at random
// ones over every decade. The reference follows the C standard's rule for %g (the exponent X of
// the "%.3e" form chooses "%.*f" with 3 - X decimals when -4 <= X < 4), which the C library
// itself does not follow at 9999.5 ("1.e+04").
TEST(Units, FourFiguresAsPrintfWritesThem) {
    const auto printed = [](double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.3e", v);
        const int x = std::atoi(std::strchr(b, 'e') + 1);
        const double a = std::abs(v);
        if ((v == 0 || (a >= 1e-3 && a < 1e5)) && x >= -4 && x < 4)
            std::snprintf(b, sizeof b, "%.*f", 3 - x, v);
        return std::string(b);
    };
    std::vector<double> values = {0,          -0.0,   1,       5.3,          0.001,
                                  0.00099995, 9.9995, 9.99949, 99.995,       999.95,
                                  9999.5,     9999.4, 99999.4, 99999.5,      1e5,
                                  -1234.5678, 1e-300, 1.7e308, 0.0123449999, 2.5e-3,
                                  -0.0009999, 1234.5, 1235.5};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-8, 8);
    for (int k = 0; k < 20000; ++k) values.push_back(std::pow(10.0, exponent(random)));
    for (const double v : values) ASSERT_EQ(FourFigures(v), printed(v)) << v;
    EXPECT_EQ(FourFigures(9999.5), "1.000e+04");
    EXPECT_EQ(FourFigures(std::numeric_limits<double>::infinity()), "inf");
}

// A mass thickness in µg/cm², mg/cm² or g/cm² by its size, the unit after every number.
TEST(Units, ReadableMassThicknessTextPicksTheUnitBySize) {
    struct Case {
        double g;
        std::optional<double> sigma;
        UnitText text;
        const char* expected;
    };
    const Case cases[] = {
        {2.8e-4, std::nullopt, UnitText::Shown, "280.0 \u00b5g/cm\u00b2"},
        {9.99e-4, 1e-6, UnitText::Printed, "999.0 ug/cm2 \u00b1 1.000 ug/cm2"},
        {0.0123, std::nullopt, UnitText::Printed, "12.30 mg/cm2"},
        {2e-7, std::nullopt, UnitText::Shown, "0.2000 \u00b5g/cm\u00b2"},
        {1.5, 0.01, UnitText::Printed, "1.500 g/cm2 \u00b1 0.01000 g/cm2"},
        {0, std::nullopt, UnitText::Shown, "0 mg/cm\u00b2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadableMassThicknessText(c.g, c.sigma, c.text), c.expected) << c.g;
}

// Numbers in the windows: four figures, plain decimals down to 1e-6 (a nuclear stopping power in
// keV/um), the command's exponent form beyond; the command itself keeps its columns' form.
TEST(Units, ReadableFiguresWritesSmallNumbersAsPlainDecimals) {
    const std::pair<double, const char*> cases[] = {
        {4.845e-4, "0.0004845"},
        {4.845e-6, "0.000004845"},
        {-2e-4, "-0.0002000"},
        {9.9996e-4, "0.001000"},
        {9.99996e-6, "0.00001000"},
        {0.001, "0.001000"},
        {5.3, "5.300"},
        {1234.5, "1234"},
        {123456, "1.235e+05"},
        {10000, "10000"},
        {54321.4, "54321"},
        {5e-7, "5.000e-07"},
        {0, "0"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ReadableFigures(value), expected) << value;
    EXPECT_EQ(ValueText(4.845e-4, units::KeVPerMicrometre, UnitText::Shown),
              "0.0004845 keV/\u00b5m");
    EXPECT_EQ(ValueText(4.845e-4, units::KeVPerMicrometre), "4.845e-04 keV/um");
}

}  // namespace alpharange::calc
