#include "tools/reference/reference_tables.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/quoted_text.h"
#include "data/read_decimal.h"
#include "physics/energy_grid.h"

namespace alpharange::tools {
namespace {

// The first seven comma-separated fields of line, each a decimal number, into v.
bool ReadNumbers(std::string_view line, double (&v)[7]) {
    for (double& x : v) {
        const std::size_t comma = line.find(',');
        const Result<DecimalRead> read = ReadDecimal(line.substr(0, comma));
        if (!read) return false;
        x = read->value;
        line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
    }
    return true;
}

}  // namespace

ReferenceTable ReadReferenceTable(const std::string& dir, const std::string& key) {
    ReferenceTable t;
    const std::string path = dir + "/" + key + ".csv";
    const std::string shown = QuotedText(path, 200);  // as messages name the file
    std::ifstream in(path);
    if (!in) {
        t.error = shown + ": cannot open";
        return t;
    }
    std::string line;
    std::getline(in, line);  // column names
    const auto& grid = physics::EnergyGrid();
    for (int i = 0; i < TableRows; ++i) {
        if (!std::getline(in, line)) {
            t.error = shown + ": only " + std::to_string(i) + " data lines";
            return t;
        }
        double v[7];
        if (!ReadNumbers(line, v)) {
            t.error = shown + ": line " + std::to_string(i + 2) + ": expected 7 numbers";
            return t;
        }
        if (std::abs(v[0] / grid[i] - 1) > 1e-6) {
            t.error = shown + ": line " + std::to_string(i + 2) + ": energy off the grid";
            return t;
        }
        const int row = i + 1;
        t.rows.Energy[row] = v[0];
        for (int c = 1; c <= 3; ++c) t.rows.StoppingPower[c][row] = v[c];
        t.rows.Range[Ranges::Csda][row] = v[4];
        t.rows.Range[Ranges::Projected][row] = v[5];
    }
    return t;
}

}  // namespace alpharange::tools
