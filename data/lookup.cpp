// Total stopping power at a typed energy, by log-log interpolation between table rows.
#include "data/lookup.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "data/interpolation.h"
#include "data/material_table.h"
#include "data/number_format.h"

namespace alpharange {
namespace {

// The natural logarithms of the table values the lookup interpolates between, kept row by row
// with the value each was taken of. A value that differs from the one kept (another table, or
// before the first lookup) has its logarithm taken anew, so what is kept never goes stale;
// std::log of the same double is the same double, so the result is what InterpolateLogLog gives.
class RowLogarithms {
  public:
    double Of(int row, double value) {
        Kept& k = kept_[static_cast<std::size_t>(row)];
        if (!(k.value == value)) k = Kept{value, std::log(value)};
        return k.log;
    }

  private:
    struct Kept {
        double value = std::numeric_limits<double>::quiet_NaN();  // equal to no value
        double log = 0;
    };
    std::array<Kept, TableRows + 1> kept_{};
};

struct LookupLogarithms {
    RowLogarithms energy, totalPower;
};

LookupLogarithms& Logarithms() {
    thread_local LookupLogarithms logs;
    return logs;
}

// FormatScientific(value) written into text, in the string's own small buffer.
void WriteScientific(double value, std::string& text) {
    text.resize(ScientificTextMax);
    text.resize(FormatScientificTo(value, text.data()));
}

}  // namespace

LookupResult LookupStoppingPower(const MaterialTableData& table, const std::string& text) {
    LookupResult result;  // refused until the end: built in place, and returned as it is
    result.Refusal = LookupRefusal::OutOfRange;
    const double e = result.EnteredEnergy = ParseNumber(text);
    // Written so that anything not a number in range is refused as well.
    if (!(e >= MinLookupEnergy && e <= MaxLookupEnergy)) return result;
    // Above the table's last row there is nothing to interpolate between; the line is not
    // extended upwards. (Before any load Energy(122) is 0, so every energy is refused.)
    if (!(e <= table.Energy[TableRows])) return result;

    const int i = BracketRow(table.Energy, e);
    // InterpolateLogLog(table.Energy, table.StoppingPower[Power::Total], i, e), with the rows'
    // logarithms kept from one lookup to the next.
    LookupLogarithms& logs = Logarithms();
    const auto& power = table.StoppingPower[Power::Total];
    const auto row = static_cast<std::size_t>(i);
    const int exact = ExactRow(table.Energy, i, e);
    const double s = exact != 0
                         ? power[static_cast<std::size_t>(exact)]
                         : LogLogLine(logs.totalPower.Of(i, power[row]),
                                      logs.totalPower.Of(i - 1, power[row - 1]),
                                      logs.energy.Of(i, table.Energy[row]),
                                      logs.energy.Of(i - 1, table.Energy[row - 1]), std::log(e));
    // Extended below row 1 over a steep pair of rows, the line can leave the doubles.
    if (!(std::isfinite(s) && s > 0)) {
        result.Refusal = LookupRefusal::NoValue;
        return result;
    }

    result.InRange = true;
    result.TotalPower = s;
    result.Refusal = LookupRefusal::None;
    WriteScientific(e, result.EnergyText);
    WriteScientific(s, result.TotalPowerText);
    return result;
}

}  // namespace alpharange
