// The rows of a table as delimited text, for the clipboard (tab-separated) and for CSV files
// (comma-separated): a header line naming each column with its unit, then one line a row.
//
// Each number is the text of the table file where the row text holds it (the list shows those
// texts), and otherwise the stored value in its shortest form that reads back to the same double;
// either way it is exactly the number the table holds.
#pragma once

#include <string>
#include <string_view>

#include "data/material_table.h"

namespace alpharange {

inline constexpr int ExportedColumns = 6;  // energy, three stopping powers, two ranges

// The header line, columns joined by separator, without a line end.
std::string TableHeaderLine(char separator);

// Row row (1 to TableRows) of table, joined by separator, without a line end.
std::string TableRowLine(const MaterialTableData& table, int row, char separator);

// The header line and the rows first to last, each line ended by "\n".
std::string TableLines(const MaterialTableData& table, int first, int last, char separator);

}  // namespace alpharange
