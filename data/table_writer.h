// Writing table files: 10 header lines, then 122 data lines of seven "%.3E" fields separated by
// one space (energy, electronic, nuclear and total stopping power, CSDA range, projected range,
// detour factor), every line ended by CR LF. The reader (table_reader.h) reads what this writes.
#pragma once

#include <string>
#include <string_view>

#include "data/material_table.h"
#include "data/replace_file.h"  // WriteFileAtomically, how a table file is written
#include "data/result.h"

namespace alpharange {

// How line 1 of a table this program computed begins; the method follows.
inline constexpr std::string_view MethodLinePrefix = "Computed by AlphaRange, helium ions: ";

// What the header lines state about the material.
struct TableHeader {
    std::string method;  // line 1 after MethodLinePrefix
    std::string title;   // line 2
    std::string
        composition;       // line 3 after "Composition by weight:", e.g. " H 0.111894 O 0.888106"
    double density = 1.0;  // g/cm3, line 4 (see density_line.h)
    double meanExcitationEnergy = 75.0;  // eV, line 4
    bool gas = false;                    // line 4: "gas" or "condensed"
    std::string note;                    // line 5, free (how the table was made, its error)
};

// Whether rows 1 to 122 can be written: every value finite and greater than 0 (the detour factor,
// projected over CSDA range, too), energies ascending. Refused with what is wrong ("row 12: nuclear
// stopping power is 0"). Row texts are not looked at.
Result<void> CheckRows(const MaterialTableData& rows);

// The whole file text; the seventh field of each data line is Range[Ranges::Projected] /
// Range[Ranges::Csda].
std::string FormatTable(const TableHeader& header, const MaterialTableData& rows);

}  // namespace alpharange
