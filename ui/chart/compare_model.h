// The comparison chart as a plain value: the columns of several tables (stopping powers and
// ranges) against energy, each in the unit chosen, with what could not be shown and why.
#pragma once

#include <string>
#include <vector>

#include "calc/units.h"

namespace alpharange {

// A column of a table that the comparison can draw against energy.
enum class CompareQuantity { Electronic, Nuclear, Total, Csda, Projected };

// "electronic", "nuclear", "total", "CSDA range", "projected range".
const char* QuantityName(CompareQuantity q);
inline bool IsRange(CompareQuantity q) {
    return q == CompareQuantity::Csda || q == CompareQuantity::Projected;
}

// What the person asked for.
struct CompareChoice {
    std::vector<std::string> paths;  // table files, in the order chosen
    std::vector<CompareQuantity> quantities;
    calc::Unit energy = calc::units::MeV;
    calc::Unit stopping = calc::units::MeVCm2PerGram;
    calc::Unit range = calc::units::GramPerCm2;
    bool logEnergy = true;
    bool logValue = true;
};

struct CompareCurve {
    std::string material;   // the table's title
    int materialIndex = 0;  // its place in the choice, which picks its colour
    CompareQuantity quantity = CompareQuantity::Total;
    std::vector<double> energy;  // in the choice's energy unit, ascending
    std::vector<double> value;   // in the stopping or the range unit
};

struct CompareModel {
    std::vector<CompareCurve> curves;
    std::string energyUnit, stoppingUnit, rangeUnit;        // as the windows show them ("keV/µm")
    std::string energySymbol, stoppingSymbol, rangeSymbol;  // as the command writes them
    bool logEnergy = true;
    bool logValue = true;
    std::vector<std::string> notes;  // a table or a curve left out, and why
    int width = 640;                 // logical pixels of the picture
    int height = 420;

    bool HasStopping() const;
    bool HasRange() const;
};

// The curves of choice: every quantity of every table, converted (a length or a stopping power
// per length needs the table's density; a table without one is left out of those with the
// reason). A table that cannot be read is left out with the reader's message.
CompareModel MakeCompareModel(const CompareChoice& choice);

// The data behind the chart, a row a curve's point: "material,quantity,energy,energy_unit,value,
// value_unit", every number in shortest round-trip form, the units as the command writes them;
// "" when there is no curve.
std::string CompareCsv(const CompareModel& model);

}  // namespace alpharange
