// A table file as a value: its rows, its title and its header lines.
#pragma once

#include <array>
#include <string>

#include "data/material_table.h"

namespace alpharange {

struct TableValue {
    MaterialTableData rows;
    std::string title;                                  // line 2
    std::array<std::string, HeaderLines + 1> header{};  // lines 1 to 10 as UTF-8; [0] unused

    bool operator==(const TableValue&) const = default;
};

}  // namespace alpharange
