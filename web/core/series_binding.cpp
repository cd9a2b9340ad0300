// The page's calls for comparing: the units it offers (from the one registry), the energies of
// a range or a list, and every column of a material at many energies (or at its table's rows) in
// the units chosen, for its charts and its table of values.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <optional>
#include <string>
#include <vector>

#include "calc/columns.h"
#include "calc/energy_series.h"
#include "calc/material_word.h"
#include "calc/quantity.h"
#include "calc/table.h"
#include "calc/units.h"
#include "web/core/session.h"
#include "web/core/values.h"

using emscripten::val;

namespace alpharange::web {
namespace {

// Every unit of kind, as [{symbol, shown}], in the registry's order.
val Units(const std::string& kind) {
    val list = val::array();
    for (const calc::Unit& u : calc::UnitsOf(KindNamed(kind))) {
        val item = val::object();
        item.set("symbol", std::string(u.symbol));
        item.set("shown", std::string(calc::EntryOf(u).shown));
        list.call<void>("push", item);
    }
    return list;
}

// The energies (MeV) of {from, to, count, log} typed in boxes with the unit chosen beside them,
// or of {list} (calc/energy_series.h). A refusal names the box: "from: ...".
val Energies(val asked, const std::string& unitSymbol) {
    const calc::Result<calc::Unit> unit = calc::FindUnit(unitSymbol, calc::QuantityKind::Energy);
    if (!unit) return Failure(unit.error());
    const auto text = [&](const char* key) { return StringField(asked, key); };
    calc::Result<std::vector<double>> energies = calc::Error{""};
    if (asked["list"].isString()) {
        energies = calc::EnergyList(text("list"), *unit);
    } else {
        const calc::Result<calc::Quantity> from =
            calc::ParseQuantityIn(text("from"), calc::QuantityKind::Energy, *unit);
        if (!from) return Failure("from: " + from.error());
        const calc::Result<calc::Quantity> to =
            calc::ParseQuantityIn(text("to"), calc::QuantityKind::Energy, *unit);
        if (!to) return Failure("to: " + to.error());
        const std::string countText = text("count");
        int count = 0;
        bool whole = !countText.empty() && countText.size() <= 6;
        for (const char c : countText) whole = whole && c >= '0' && c <= '9';
        if (whole) count = std::stoi(countText);
        if (!whole)
            return Failure("points: '" + countText.substr(0, 40) + "' is not a whole number");
        energies = calc::EnergySeries(calc::InBase(*from), calc::InBase(*to), count,
                                      asked["log"].isTrue());
    }
    if (!energies) return Failure(energies.error());
    return Array(*energies);
}

// Every column of material at the energies (MeV; null: at its table's rows), stopping powers in
// the unit named stopping, ranges in the unit named range; energies in MeV. A linear unit needs
// the table's density, refused in the core's words without one.
val ColumnsIn(const std::string& material, val energies, const std::string& stoppingSymbol,
              const std::string& rangeSymbol) {
    const calc::Result<const calc::Table*> loaded = PageTables().Load(material, std::nullopt);
    if (!loaded) return Failure(loaded.error());
    const calc::Table& t = **loaded;
    const calc::Result<calc::Unit> su =
        calc::FindUnit(stoppingSymbol, calc::QuantityKind::StoppingPower);
    if (!su) return Failure(su.error());
    const calc::Result<calc::Unit> ru = calc::FindUnit(rangeSymbol, calc::QuantityKind::Thickness);
    if (!ru) return Failure(ru.error());
    const std::string label = calc::TableLabel(t);
    const calc::Result<double> sf = calc::FromMassFactor(*su, calc::QuantityKind::StoppingPower,
                                                         t.density(), label, t.densityNote());
    if (!sf) return Failure(sf.error());
    const calc::Result<double> rf = calc::FromMassFactor(*ru, calc::QuantityKind::Thickness,
                                                         t.density(), label, t.densityNote());
    if (!rf) return Failure(rf.error());

    std::vector<double> e;
    if (energies.isNull() || energies.isUndefined()) {
        const MaterialTableData& d = t.rows();
        for (int i = 1; i <= TableRows; ++i) e.push_back(d.Energy[i]);
    } else {
        const auto n = energies["length"].as<std::size_t>();
        for (std::size_t k = 0; k < n; ++k) e.push_back(energies[k].as<double>());
    }
    std::vector<double> electronic, nuclear, total, csda, projected, detour;
    for (const double x : e) {
        const calc::Result<calc::Columns> c = calc::ColumnsAt(t, x);
        if (!c) return Failure(c.error());
        electronic.push_back(c->electronic * *sf);
        nuclear.push_back(c->nuclear * *sf);
        total.push_back(c->total * *sf);
        csda.push_back(c->csda * *rf);
        projected.push_back(c->projected * *rf);
        detour.push_back(c->detour);
    }
    val v = val::object();
    v.set("material", t.title());
    v.set("file", t.name());
    v.set("density_g_cm3", Number(t.density()));
    v.set("stopping_unit", std::string(calc::EntryOf(*su).shown));
    v.set("range_unit", std::string(calc::EntryOf(*ru).shown));
    v.set("energy_MeV", Array(e));
    v.set("electronic", Array(electronic));
    v.set("nuclear", Array(nuclear));
    v.set("total", Array(total));
    v.set("csda", Array(csda));
    v.set("projected", Array(projected));
    v.set("detour", Array(detour));
    return v;
}

}  // namespace
}  // namespace alpharange::web

EMSCRIPTEN_BINDINGS(alpharange_series) {
    using namespace alpharange::web;
    emscripten::function("units", &Units);
    emscripten::function("energies", &Energies);
    emscripten::function("columnsIn", &ColumnsIn);
}
