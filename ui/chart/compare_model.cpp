#include "ui/chart/compare_model.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "calc/quantity.h"
#include "calc/table.h"
#include "data/csv_field.h"
#include "data/number_format.h"

namespace alpharange {

const char* QuantityName(CompareQuantity q) {
    switch (q) {
        case CompareQuantity::Electronic:
            return "electronic";
        case CompareQuantity::Nuclear:
            return "nuclear";
        case CompareQuantity::Total:
            return "total";
        case CompareQuantity::Csda:
            return "CSDA range";
        case CompareQuantity::Projected:
            return "projected range";
    }
    return "";
}

bool CompareModel::HasStopping() const {
    return std::any_of(curves.begin(), curves.end(),
                       [](const CompareCurve& c) { return !IsRange(c.quantity); });
}

bool CompareModel::HasRange() const {
    return std::any_of(curves.begin(), curves.end(),
                       [](const CompareCurve& c) { return IsRange(c.quantity); });
}

namespace {

const std::array<double, TableRows + 1>& Column(const MaterialTableData& rows, CompareQuantity q) {
    switch (q) {
        case CompareQuantity::Electronic:
            return rows.StoppingPower[Power::Electronic];
        case CompareQuantity::Nuclear:
            return rows.StoppingPower[Power::Nuclear];
        case CompareQuantity::Total:
            return rows.StoppingPower[Power::Total];
        case CompareQuantity::Csda:
            return rows.Range[Ranges::Csda];
        case CompareQuantity::Projected:
            return rows.Range[Ranges::Projected];
    }
    return rows.StoppingPower[Power::Total];
}

std::string Shown(const calc::Unit& unit) { return std::string(calc::EntryOf(unit).shown); }

}  // namespace

CompareModel MakeCompareModel(const CompareChoice& choice) {
    CompareModel m;
    m.energyUnit = Shown(choice.energy);
    m.stoppingUnit = Shown(choice.stopping);
    m.rangeUnit = Shown(choice.range);
    m.energySymbol = choice.energy.symbol;
    m.stoppingSymbol = choice.stopping.symbol;
    m.rangeSymbol = choice.range.symbol;
    m.logEnergy = choice.logEnergy;
    m.logValue = choice.logValue;
    for (std::size_t k = 0; k < choice.paths.size(); ++k) {
        const calc::Result<calc::Table> table = calc::LoadTable(choice.paths[k]);
        if (!table) {
            m.notes.push_back(table.error());
            continue;
        }
        for (const CompareQuantity q : choice.quantities) {
            const bool range = IsRange(q);
            const calc::Result<double> factor = calc::FromMassFactor(
                range ? choice.range : choice.stopping,
                range ? calc::QuantityKind::Thickness : calc::QuantityKind::StoppingPower,
                table->density(), table->title(), table->densityNote());
            if (!factor) {
                m.notes.push_back(std::string(QuantityName(q)) + " of " + table->title() + ": " +
                                  factor.error());
                continue;
            }
            CompareCurve c;
            c.material = table->title();
            c.materialIndex = static_cast<int>(k);
            c.quantity = q;
            const MaterialTableData& rows = table->rows();
            const auto& column = Column(rows, q);
            for (std::size_t i = 1; i <= static_cast<std::size_t>(TableRows); ++i) {
                c.energy.push_back(calc::FromMeV(rows.Energy[i], choice.energy));
                c.value.push_back(column[i] * *factor);
            }
            m.curves.push_back(std::move(c));
        }
    }
    return m;
}

std::string CompareCsv(const CompareModel& m) {
    if (m.curves.empty()) return {};
    std::string csv = "material,quantity,energy,energy_unit,value,value_unit\n";
    for (const CompareCurve& c : m.curves) {
        const std::string head = CsvField(c.material) + "," + QuantityName(c.quantity) + ",";
        const std::string& unit = IsRange(c.quantity) ? m.rangeSymbol : m.stoppingSymbol;
        for (std::size_t i = 0; i < c.energy.size(); ++i)
            csv += head + FormatShortest(c.energy[i]) + "," + CsvField(m.energySymbol) + "," +
                   FormatShortest(c.value[i]) + "," + CsvField(unit) + "\n";
    }
    return csv;
}

}  // namespace alpharange
