#include "ui/range/range_calculation.h"

#include <cmath>
#include <cstdio>

#include "calc/quantity.h"
#include "calc/table_catalogue.h"
#include "calc/units.h"
#include "data/quoted_text.h"
#include "data/read_decimal.h"

namespace alpharange {
namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A box's text with the unit of its unit choice when the text is a bare number.
std::string WithUnit(std::string_view text, std::string_view unit) {
    const std::string_view t = Trimmed(text);
    return ReadDecimal(t) ? std::string(t) + " " + std::string(unit) : std::string(t);
}

}  // namespace

TableShelf::TableShelf(std::vector<calc::TableEntry> entries) : entries_(std::move(entries)) {}

TableShelf TableShelf::Listed() {
    return TableShelf(
        calc::CatalogueOf(calc::PlacesFor(calc::BundledBesideProgram(calc::ExecutableFolder())))
            .tables);
}

calc::Result<calc::Table*> TableShelf::Get(const std::string& path) {
    auto it = tables_.find(path);
    if (it == tables_.end()) {
        calc::Result<calc::Table> table = calc::LoadTable(path);
        if (!table) return calc::Error{table.error()};
        it = tables_.try_emplace(path, std::move(table).value()).first;
    }
    return &it->second.table;
}

const calc::StragglingCache* TableShelf::StragglingOf(const calc::Table& table) const {
    const auto it = tables_.find(table.name());
    if (it != tables_.end() && &it->second.table == &table) return &it->second.straggling;
    for (const auto& [path, held] : tables_)
        if (&held.table == &table) return &held.straggling;
    return nullptr;
}

calc::Result<double> ReadEnergy(std::string_view text, std::string_view unit) {
    if (Trimmed(text).empty()) return calc::Error{"type an energy"};
    const calc::Result<calc::Quantity> q =
        calc::ParseQuantity(WithUnit(text, unit), calc::QuantityKind::Energy);
    if (!q) return calc::Error{q.error()};
    return calc::InBase(*q);
}

calc::Result<calc::Quantity> ReadThicknessQuantity(std::string_view text, std::string_view unit) {
    if (Trimmed(text).empty()) return calc::Error{"type a thickness"};
    return calc::ParseQuantity(WithUnit(text, unit), calc::QuantityKind::Thickness);
}

calc::Result<double> ReadThickness(std::string_view text, std::string_view unit,
                                   const calc::Table& table) {
    const calc::Result<calc::Quantity> q = ReadThicknessQuantity(text, unit);
    if (!q) return calc::Error{q.error()};
    return calc::ToMassThickness(*q, table.density(), calc::TableLabel(table), table.densityNote());
}

bool IsLength(std::string_view text, std::string_view unit) {
    const calc::Result<calc::Quantity> q =
        calc::ParseQuantity(WithUnit(text, unit), calc::QuantityKind::Thickness);
    return q && q->unit.dimension == calc::Dimension::Length;
}

calc::Result<double> ReadDensity(std::string_view text) {
    const std::string_view t = Trimmed(text);
    if (t.empty()) return calc::Error{"type a density in g/cm3"};
    const Result<DecimalRead> read = ReadDecimal(t);
    if (!read && NumberRefusal(read.error(), "").empty())
        return calc::Error{"'" + std::string(t.substr(0, 40)) + "' is not a density in g/cm3"};
    if (!read) return calc::Error{"'" + QuotedText(t) + "': " + read.error()};
    if (!(read->value > 0)) return calc::Error{"the density must be above 0 g/cm3"};
    return read->value;
}

calc::Result<QuantitiesAt> QuantitiesAtEnergy(const calc::Table& table, double energyMeV) {
    const calc::Result<calc::Columns> c = calc::ColumnsAt(table, energyMeV);
    if (!c) return calc::Error{c.error()};
    QuantitiesAt q{*c, table.density()};
    if (q.density) {
        // With a density the conversions cannot be refused: the ones that take it as known.
        const double rho = *q.density;
        const auto stopping = [&](double s) {
            return calc::LinearStoppingOf(s, rho, calc::units::KeVPerMicrometre);
        };
        const auto length = [&](double r) {
            return calc::LengthOf(r, rho, calc::units::Micrometre);
        };
        q.electronicKeVPerUm = stopping(c->electronic);
        q.nuclearKeVPerUm = stopping(c->nuclear);
        q.totalKeVPerUm = stopping(c->total);
        q.csdaUm = length(c->csda);
        q.projectedUm = length(c->projected);
    }
    return q;
}

calc::Result<calc::EvaluatedStack> PassThrough(double energyMeV,
                                               const std::vector<calc::Layer>& layers,
                                               const TableShelf& shelf) {
    std::vector<const calc::StragglingCache*> straggling;
    straggling.reserve(layers.size());
    for (const calc::Layer& l : layers) straggling.push_back(shelf.StragglingOf(*l.table));
    return calc::EvaluateStack(energyMeV, layers, straggling);
}

BraggPlotModel BraggCurveOf(const std::vector<calc::Layer>& layers,
                            const calc::EvaluatedStack& outcome) {
    BraggPlotModel m;
    if (layers.empty()) {
        m.message = "Add a layer to see the Bragg curve.";
        return m;
    }
    std::vector<calc::LayerResult> passed;
    passed.reserve(outcome.layers.size());
    for (const calc::LayerOutcome& o : outcome.layers) passed.push_back(o.pass);
    calc::Result<calc::BraggCurve> curve = calc::BraggCurveThrough(layers, passed);
    if (!curve) {
        m.message = curve.error();
        return m;
    }
    m.depthUm = std::move(curve->depthUm);
    m.stoppingKeVPerUm = std::move(curve->stoppingKeVPerUm);
    m.layers = std::move(curve->layers);
    m.stopUm = curve->stopUm;
    return m;
}

}  // namespace alpharange
