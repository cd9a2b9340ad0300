// The one material table of the program and the shared state beside it.
//
// Rows are numbered 1 to TableRows in every array; row 0 and component 0 exist and are never used.
// Two-dimensional arrays are indexed [component][row].
#pragma once

#include <array>
#include <string>

namespace alpharange {

inline constexpr int TableRows = 122;    // data rows in every table file
inline constexpr int HeaderLines = 10;   // lines ahead of the first data row
inline constexpr int RowTextWidth = 59;  // leading characters of a data line kept as its row text

// The components of StoppingPower, StoppingPower[Power::Total][i], and of Range,
// Range[Ranges::Csda][i], by what they hold.
namespace Power {
enum : int { Electronic = 1, Nuclear = 2, Total = 3 };
}
namespace Ranges {
enum : int { Csda = 1, Projected = 2 };
}

struct MaterialTableData {
    std::array<double, TableRows + 1> Energy{};                        // MeV
    std::array<std::array<double, TableRows + 1>, 4> StoppingPower{};  // MeV cm2/g, by Power
    std::array<std::array<double, TableRows + 1>, 3> Range{};          // g/cm2, by Ranges
    std::array<std::string, TableRows + 1> RowText{};  // first 59 characters of the line

    bool operator==(const MaterialTableData&) const = default;
};

namespace Module1 {
// Relative path of the table file chosen last ("" until a file is chosen), e.g. "qe/26-Fe.qe".
extern std::string MaterialFile;
// Line 2 of the file loaded last.
extern std::string MaterialTitle;
// The loaded table; written only by LoadMaterialTable, and only whole.
extern MaterialTableData MaterialTable;

// Direct row access, read-only, as every reader uses it: Energy[i], StoppingPower[c][i],
// Range[c][i], RowText[i]. Rows that may be written one by one are data/'s own
// (data/internal/writable_rows.h).
inline const auto& Energy = MaterialTable.Energy;
inline const auto& StoppingPower = MaterialTable.StoppingPower;
inline const auto& Range = MaterialTable.Range;
inline const auto& RowText = MaterialTable.RowText;
}  // namespace Module1

}  // namespace alpharange
