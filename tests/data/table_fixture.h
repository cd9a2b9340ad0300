// Small table files for the data tests: synthetic tables written to a temporary folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/material_table.h"
#include "data/table_reader.h"
#include "tests/data/temp_dir.h"

namespace alpharange::testing {

// The 132 lines of a well-formed table: ten header lines (line 2 is title) and 122 data
// lines of seven numbers, energies from 1.000E-03 to 1.000E+03 MeV (lastEnergy sets the
// top), values shaped by variant so that two variants give different tables.
std::vector<std::string> SyntheticTableLines(const std::string& title = "SYNTHETIC MATTER",
                                             int variant = 0, double firstEnergy = 1e-3,
                                             double lastEnergy = 1e3);

// The seven fields of a data line, joined by sep.
std::string DataLine(double energy, double electronic, double nuclear, double total, double csda,
                     double projected, double detour, const std::string& sep = " ");

// lines joined, each ended by eol (the last one too when finalEol).
std::string JoinLines(const std::vector<std::string>& lines, const std::string& eol = "\r\n",
                      bool finalEol = true);

void WriteFile(const std::string& path, const std::string& bytes);

// Sets Module1::MaterialFile to path and loads it, with betweenPasses run between the passes.
ReadStatus LoadFile(const std::string& path, const std::function<void()>& betweenPasses = {});

// Module1's table and title, to compare before and after.
struct TableSnapshot {
    MaterialTableData table;
    std::string title;
    bool operator==(const TableSnapshot&) const = default;
};
TableSnapshot TakeSnapshot();

}  // namespace alpharange::testing
