// What the range window asks of the calculation library, in the form the window shows it:
// every quantity at a typed energy, the energy for a typed range, a stack, and the Bragg curve
// of a stack. The physics is the library's; this only reads boxes and converts to units.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/columns.h"
#include "calc/quantity.h"
#include "calc/result.h"
#include "calc/stack.h"
#include "calc/stack_evaluation.h"
#include "calc/straggling_cache.h"
#include "calc/table.h"
#include "calc/table_finder.h"
#include "ui/range/bragg_plot_model.h"

namespace alpharange {

// The tables the program lists, each read once when first needed and then kept (with a density
// the user set).
class TableShelf {
  public:
    explicit TableShelf(std::vector<calc::TableEntry> entries);
    // The tables of the program's tables folder.
    static TableShelf Listed();

    const std::vector<calc::TableEntry>& Entries() const { return entries_; }
    // The table at path (one of Entries() or any table file), read on first use.
    calc::Result<calc::Table*> Get(const std::string& path);
    // The straggling cache of a table Get gave (from its line 3); none for any other table.
    const calc::StragglingCache* StragglingOf(const calc::Table& table) const;

  private:
    struct Held {
        explicit Held(calc::Table t) : table(std::move(t)) {}
        calc::Table table;
        calc::StragglingCache straggling;
    };
    std::vector<calc::TableEntry> entries_;
    std::map<std::string, Held> tables_;
};

// An energy box and its unit ("keV", "MeV" or "MeV/u"): the kinetic energy in MeV. The box may
// hold a bare number, taken in unit, or a number with its own unit ("5.3 MeV").
calc::Result<double> ReadEnergy(std::string_view text, std::string_view unit);

// A thickness or range box and its unit ("µm", "mg/cm²", ...): the mass thickness in g/cm2 for
// table. A bare number is taken in unit; a length needs the table's density.
calc::Result<double> ReadThickness(std::string_view text, std::string_view unit,
                                   const calc::Table& table);

// A thickness box and its unit as the quantity typed (a length stays a length).
calc::Result<calc::Quantity> ReadThicknessQuantity(std::string_view text, std::string_view unit);

// Whether a thickness or range box holds a length (so that its mass thickness needs a density).
bool IsLength(std::string_view text, std::string_view unit);

// A density box: g/cm3, finite and above 0.
calc::Result<double> ReadDensity(std::string_view text);

// Every quantity at energy, in mass units, and in linear units when the density is known.
struct QuantitiesAt {
    calc::Columns mass;             // MeV cm2/g and g/cm2
    std::optional<double> density;  // g/cm3
    double electronicKeVPerUm = 0;  // when density
    double nuclearKeVPerUm = 0;
    double totalKeVPerUm = 0;
    double csdaUm = 0;
    double projectedUm = 0;
};
calc::Result<QuantitiesAt> QuantitiesAtEnergy(const calc::Table& table, double energyMeV);

// The stack's evaluation (calc/stack_evaluation.h) over the shelf's tables and their straggling.
calc::Result<calc::EvaluatedStack> PassThrough(double energyMeV,
                                               const std::vector<calc::Layer>& layers,
                                               const TableShelf& shelf);

// The Bragg curve of the stack, as calc::BraggCurveThrough samples it, to be drawn; a message in
// its place when there is none.
BraggPlotModel BraggCurveOf(const std::vector<calc::Layer>& layers,
                            const calc::EvaluatedStack& outcome);

}  // namespace alpharange
