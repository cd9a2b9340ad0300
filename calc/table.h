// A material's table as the calculations use it: the table file's value, its density, and what
// the interpolations need computed once.
#pragma once

#include <optional>
#include <string>

#include "calc/bracket_index.h"
#include "calc/result.h"
#include "data/interpolation.h"
#include "data/table_value.h"

namespace alpharange::calc {

namespace internal {
struct TableCaches;
}

class Table {
  public:
    // A table over value. name is how messages name it (the path as given, say). Fails when a
    // range is not above 0, when the CSDA ranges do not ascend, or when the stopping powers of two
    // neighbouring rows give no finite range between them (the reader has seen to the rest: 122
    // rows, energies above 0 and ascending, stopping powers above 0, every number finite). The
    // density is the one line 4 states ("Density 1.0 g/cm3 ..."), or none.
    static Result<Table> FromValue(TableValue value, std::string name);

    const TableValue& value() const { return value_; }
    const MaterialTableData& rows() const { return value_.rows; }
    const std::string& title() const { return value_.title; }
    const std::string& name() const { return name_; }

    // g/cm3, from the file or set by the user; none when neither gave one.
    std::optional<double> density() const { return density_; }
    // Why there is no density when line 4 states one that cannot be read ("line 4's density
    // could not be read: 'Density 1,2 g/cm3': use a decimal point: 1.2"); "" otherwise, and
    // once a density is set. Every refusal of a length for want of a density carries it.
    const std::string& densityNote() const { return densityNote_; }
    // Replaces the density (a gas at another pressure, a table without one). Fails unless
    // g/cm3 is from MinDensity to MaxDensity (data/density_line.h); FromValue refuses a line 4
    // whose density is outside them likewise.
    Result<double> SetDensity(double gPerCm3);

    double MinEnergy() const { return value_.rows.Energy[1]; }          // MeV, Energy(1)
    double MaxEnergy() const { return value_.rows.Energy[TableRows]; }  // MeV, Energy(122)
    double MinRange(bool projected = false) const;                      // g/cm2, Range(1)
    double MaxRange(bool projected = false) const;                      // g/cm2, Range(122)

    // Whether a range column ascends row by row, so that an energy for a range is defined.
    bool RangeAscends(bool projected) const { return ascends_[projected ? 2 : 1]; }

  private:
    // What the interpolations need, computed once (calc/internal/table_caches.h reads it).
    friend struct internal::TableCaches;
    TableValue value_;
    std::string name_;
    std::optional<double> density_;
    std::string densityNote_;
    bool ascends_[3] = {false, false, false};
    TableColumn logEnergy_{};
    std::array<TableColumn, 4> logStopping_{};
    TableColumn oneMinusK_{};
    TableColumn intervalIntegral_{};
    TableColumn integratedRange_{};
    BracketIndex bracket_;
};

// Reads the table file at path (the bounded, validating reader of the windows, no shared state
// touched) into a table. Messages name the file as path gives it, and the line.
Result<Table> LoadTable(const std::string& path);

// "WATER, LIQUID (qec/Water, liquid.qec)": how messages name a table.
std::string TableLabel(const Table& table);

}  // namespace alpharange::calc
