// The page's calls on one table: every column at an energy, the energy for a range, the table's
// rows, and the quantities typed in its boxes. Each answers with the fields alpharange-calc --json
// names; the table comes from the page's workspace (web/core/session.h).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <optional>
#include <string>

#include "calc/answer_notes.h"
#include "calc/columns.h"
#include "calc/energy_for_range.h"
#include "calc/material_word.h"
#include "calc/message_text.h"
#include "calc/quantity.h"
#include "calc/straggling_regime.h"
#include "calc/table.h"
#include "calc/units.h"
#include "data/number_format.h"
#include "web/core/columns_timing.h"
#include "web/core/session.h"
#include "web/core/values.h"

using emscripten::val;

namespace alpharange::web {
namespace {

// The table of material (at the density typed, when one is) and the quantity its text gives,
// as "at" and "range-to-energy" read their arguments.
struct TableAndQuantity {
    const calc::Table* table = nullptr;
    calc::Quantity quantity;
};
calc::Result<TableAndQuantity> ReadTableAndQuantity(const std::string& material,
                                                    const std::string& text,
                                                    calc::QuantityKind kind,
                                                    const std::string& density,
                                                    const std::string& unitSymbol = "") {
    std::optional<double> rho;
    if (!density.empty()) {
        const calc::Result<double> d = calc::ReadDensityText(density);
        if (!d) return calc::Error{"density '" + density + "': " + d.error()};
        rho = *d;
    }
    calc::Result<calc::Quantity> q = calc::ParseQuantity(text, kind);
    if (!unitSymbol.empty()) {
        const calc::Result<calc::Unit> unit = calc::FindUnit(unitSymbol, kind);
        if (!unit) return unit.failure();
        q = calc::ParseQuantityIn(text, kind, *unit);
    }
    if (!q) return q.failure();
    const calc::Result<const calc::Table*> table = PageTables().Load(material, rho);
    if (!table) return table.failure();
    return TableAndQuantity{*table, *q};
}

// Every column at the energy text gives, as one row of "at --json" (with the material's
// header fields beside it).
// With unitSymbol not empty, a number alone is in that unit (the page's energy box and the unit
// chosen beside it). The notes are those the command prints above its rows.
val At(const std::string& material, const std::string& energyText, const std::string& density,
       const std::string& unitSymbol) {
    const calc::Result<TableAndQuantity> asked =
        ReadTableAndQuantity(material, energyText, calc::QuantityKind::Energy, density, unitSymbol);
    if (!asked) return Failure(asked.error());
    const calc::Table& t = *asked->table;
    const calc::Result<calc::Columns> c =
        calc::ColumnsAt(t, calc::InBase(asked->quantity), energyText);
    if (!c) return Failure(c.error());
    const calc::Result<const calc::Straggling*> s = PageTables().StragglingOf(t);

    val v = val::object();
    v.set("material", t.title());
    v.set("file", t.name());
    v.set("density_g_cm3", Number(t.density()));
    if (!s) v.set("no_straggling", s.error());
    v.set("energy_MeV", c->energy);
    v.set("electronic_MeV_cm2_g", c->electronic);
    v.set("nuclear_MeV_cm2_g", c->nuclear);
    v.set("total_MeV_cm2_g", c->total);
    v.set("csda_range_g_cm2", c->csda);
    v.set("projected_range_g_cm2", c->projected);
    v.set("detour", c->detour);
    const calc::Unit& um = calc::units::Micrometre;
    if (const std::optional<double> d = t.density()) {
        const calc::ColumnsPerLength l = calc::PerLength(*c, *d);
        v.set("electronic_keV_um", l.electronicKeVPerUm);
        v.set("nuclear_keV_um", l.nuclearKeVPerUm);
        v.set("total_keV_um", l.totalKeVPerUm);
        v.set("csda_range_um", l.csdaUm);
        v.set("projected_range_um", l.projectedUm);
    }
    val notes = val::array();
    if (!t.densityNote().empty())
        notes.call<void>("push", calc::NoDensitySentence(t.densityNote()));
    notes.call<void>(
        "push", s ? calc::RangeStragglingSentence() : calc::NoRangeStragglingSentence(s.error()));
    if (s) {
        const calc::Straggling& straggling = **s;
        if (const std::string note = calc::RangeStragglingTailNote(t, straggling); !note.empty())
            v.set("range_straggling_note", note);
        const double sigma = std::sqrt(straggling.RangeVarianceG2PerCm4(c->energy));
        v.set("range_straggling_g_cm2", sigma);
        if (const std::optional<double> d = t.density())
            v.set("range_straggling_um", calc::LengthOf(sigma, *d, um));
    }
    if (const val tail = v["range_straggling_note"]; !tail.isUndefined())
        notes.call<void>("push", tail);
    v.set("notes", notes);
    return v;
}

// The energy whose CSDA (or projected) range the text gives, as a row of "range-to-energy --json".
val RangeToEnergy(const std::string& material, const std::string& rangeText, bool projected,
                  const std::string& density) {
    const calc::Result<TableAndQuantity> asked =
        ReadTableAndQuantity(material, rangeText, calc::QuantityKind::Thickness, density);
    if (!asked) return Failure(asked.error());
    const calc::Table& t = *asked->table;
    const calc::Result<double> r =
        calc::ToMassThickness(asked->quantity, t.density(), calc::TableLabel(t), t.densityNote());
    if (!r) return Failure(r.error());
    const calc::Result<double> e = calc::EnergyForRange(t, *r, projected, rangeText);
    if (!e) return Failure(e.error());
    val v = val::object();
    v.set("material", t.title());
    v.set("file", t.name());
    v.set("range", projected ? "projected" : "CSDA");
    v.set("range_g_cm2", *r);
    v.set("energy_MeV", *e);
    return v;
}

// The table's 122 rows (energy, electronic, nuclear, total, CSDA, projected) and its header.
val Rows(const std::string& material) {
    const calc::Result<const calc::Table*> table = PageTables().Load(material, std::nullopt);
    if (!table) return Failure(table.error());
    const calc::Table& t = **table;
    const MaterialTableData& d = t.rows();
    val v = val::object();
    v.set("material", t.title());
    v.set("file", t.name());
    v.set("density_g_cm3", Number(t.density()));
    val header = val::array();
    for (const std::string& line : t.value().header) header.call<void>("push", line);
    v.set("header", header);
    const auto column = [&](const std::array<double, TableRows + 1>& c) {
        val a = val::array();
        for (int i = 1; i <= TableRows; ++i) a.call<void>("push", c[i]);
        return a;
    };
    v.set("energy_MeV", column(d.Energy));
    v.set("electronic_MeV_cm2_g", column(d.StoppingPower[1]));
    v.set("nuclear_MeV_cm2_g", column(d.StoppingPower[2]));
    v.set("total_MeV_cm2_g", column(d.StoppingPower[3]));
    v.set("csda_range_g_cm2", column(d.Range[1]));
    v.set("projected_range_g_cm2", column(d.Range[2]));
    val lines = val::array();
    for (int i = 1; i <= TableRows; ++i) lines.call<void>("push", d.RowText[i]);
    v.set("lines", lines);
    return v;
}

// {value, unit, base} of a quantity read, or the message.
val QuantityValue(const calc::Result<calc::Quantity>& q) {
    if (!q) return Failure(q.error());
    val v = val::object();
    v.set("value", q->value);
    v.set("unit", std::string(q->unit.symbol));
    v.set("base", calc::InBase(*q));
    return v;
}

// A quantity typed in a box.
val Quantity(const std::string& text, const std::string& kind) {
    return QuantityValue(calc::ParseQuantity(text, KindNamed(kind)));
}

// A quantity typed in a box with the unit named chosen beside it (calc::ParseQuantityIn).
val QuantityIn(const std::string& text, const std::string& kind, const std::string& chosen) {
    const calc::Result<calc::Unit> u = calc::FindUnit(chosen, KindNamed(kind));
    if (!u) return Failure(u.error());
    return QuantityValue(calc::ParseQuantityIn(text, KindNamed(kind), *u));
}

// value in the base unit of the unit named symbol, expressed in that unit (MeV to keV...).
val InUnit(double base, const std::string& symbol, const std::string& kind) {
    const calc::Result<calc::Unit> u = calc::FindUnit(symbol, KindNamed(kind));
    if (!u) return Failure(u.error());
    return val(base / u->toBase);
}

// Nanoseconds per ColumnsAt on the material's table, timed as alpharange-columns-timing does.
val TimeColumnsAt(const std::string& material, int count) {
    const calc::Result<const calc::Table*> table = PageTables().Load(material, std::nullopt);
    if (!table) return Failure(table.error());
    return val(web::ColumnsAtNanoseconds(**table, count));
}

// A number as the command's text writes it: four figures ("5.300", "0.001000", "1.235e+05").
std::string Figures(double v) { return calc::FourFigures(v); }

// value in the unit named symbol of kind, as a person reads it: "849.7 MeV cm²/g", "0 µm".
std::string ValueShown(double value, const std::string& symbol, const std::string& kind) {
    const calc::Result<calc::Unit> u = calc::FindUnit(symbol, KindNamed(kind));
    if (!u) return u.error();
    return calc::ValueText(value, *u, calc::UnitText::Shown);
}

// A length of um micrometres in the unit its size calls for, its spread sigmaUm after it in the
// same unit when it is a number: "41.05 µm", "2.469 cm ± 0.03143 cm".
std::string LengthShown(double um, val sigmaUm) {
    const double cm = um * calc::units::Micrometre.toBase;
    const std::optional<double> sigma =
        sigmaUm.isNumber() ? std::optional(sigmaUm.as<double>() * calc::units::Micrometre.toBase)
                           : std::nullopt;
    return calc::ReadableLengthText(cm, sigma, calc::UnitText::Shown);
}

std::string Shortest(double v) { return FormatShortest(v); }

}  // namespace
}  // namespace alpharange::web

EMSCRIPTEN_BINDINGS(alpharange_quantities) {
    using namespace alpharange::web;
    emscripten::function("at", &At);
    emscripten::function("rangeToEnergy", &RangeToEnergy);
    emscripten::function("rows", &Rows);
    emscripten::function("quantity", &Quantity);
    emscripten::function("quantityIn", &QuantityIn);
    emscripten::function("inUnit", &InUnit);
    emscripten::function("columnsAtNanoseconds", &TimeColumnsAt);
    emscripten::function("shortest", &Shortest);
    emscripten::function("figures", &Figures);
    emscripten::function("valueShown", &ValueShown);
    emscripten::function("lengthShown", &LengthShown);
}
