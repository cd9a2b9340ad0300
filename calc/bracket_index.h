// The bracketing row of an energy, found in constant time.
//
// BracketRow (data/interpolation.h) is a binary search; over an array of energies in random
// order its branches mispredict at almost every step, which costs more than the interpolation
// itself. This index cuts the table's span of log-energy into equal cells and keeps, for each,
// the row BracketRow gives at the cell's start; the row for an energy is then its cell's row,
// moved on by the energies themselves until it brackets the energy. That is exactly the row
// BracketRow gives (first row whose energy is not less than e, at least 2), whatever the
// rounding of the cell's index: the guess only decides where the scan starts.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "data/interpolation.h"
#include "data/material_table.h"

namespace alpharange::calc {

class BracketIndex {
  public:
    static constexpr int Cells = 4096;

    BracketIndex() = default;
    explicit BracketIndex(const TableColumn& energy) {
        lnFirst_ = std::log(energy[1]);
        const double span = std::log(energy[TableRows]) - lnFirst_;
        scale_ = span > 0 ? Cells / span : 0;
        for (int c = 0; c < Cells; ++c) {
            const double start = std::exp(lnFirst_ + c / scale_);
            row_[static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(BracketRow(energy, start));
        }
    }

    // BracketRow(energy, e) for e from energy[1] to energy[TableRows], lnE its logarithm.
    int Row(const TableColumn& energy, double e, double lnE) const {
        const double x = (lnE - lnFirst_) * scale_;
        const int c = std::clamp(static_cast<int>(x), 0, Cells - 1);
        int i = row_[static_cast<std::size_t>(c)];
        while (i > 2 && energy[i - 1] >= e) --i;
        while (i < TableRows && energy[i] < e) ++i;
        return i;
    }

  private:
    double lnFirst_ = 0;
    double scale_ = 0;
    std::array<std::uint8_t, Cells> row_{};
};

}  // namespace alpharange::calc
