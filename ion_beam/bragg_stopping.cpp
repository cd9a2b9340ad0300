#include "ion_beam/bragg_stopping.h"

#include <cstdio>

#include "calc/bragg_mixture.h"
#include "calc/message_text.h"
#include "ion_beam/formula_table.h"
#include "physics/electronic_model.h"
#include "physics/elements.h"
#include "physics/material_catalogue.h"

namespace alpharange::ion_beam {
namespace {

// The catalogue's file of element z, e.g. "79-Au.qe" ("" when the catalogue has none).
std::string CatalogueFile(int z) {
    char plain[32];
    std::snprintf(plain, sizeof plain, "%02d-%s.qe", z,
                  std::string(physics::Element(z).symbol).c_str());
    std::string any;
    for (const physics::Material& m : physics::MaterialCatalogue()) {
        if (!m.isElement || m.composition.size() != 1 || m.composition[0].z != z) continue;
        if (m.fileName == plain) return m.fileName;
        if (any.empty()) any = m.fileName;
    }
    return any;
}

}  // namespace

calc::Result<StoppingRule> StoppingRuleNamed(std::string_view name) {
    if (name == "own") return StoppingRule::Own;
    if (name == "bragg") return StoppingRule::Bragg;
    return calc::Error{"'" + calc::Quoted(name) + "': give own or bragg", ErrorClass::Usage};
}

const char* StoppingRuleName(StoppingRule rule) {
    return rule == StoppingRule::Bragg ? "bragg" : "own";
}

std::string StoppingRuleText(StoppingRule rule) {
    return rule == StoppingRule::Bragg ? "Bragg's rule (the elements' tables, weighted by atoms)"
                                       : "each layer's own table";
}

std::string StoppingCsvRemark(StoppingRule rule) {
    return "# stopping: " + std::string(StoppingRuleName(rule)) + " (" + StoppingRuleText(rule) +
           ")\n";
}

calc::Result<std::shared_ptr<const calc::Table>> ElementTable(calc::Workspace& tables, int z,
                                                              std::string* origin) {
    if (const std::string file = CatalogueFile(z); !file.empty()) {
        const calc::Result<std::shared_ptr<const calc::LoadedTable>> held =
            tables.Open(file, std::nullopt);
        if (held) {
            if (origin) *origin = "table " + file;
            // the table shares the loaded one's lifetime
            return std::shared_ptr<const calc::Table>(*held, &(*held)->table);
        }
    }
    const std::string symbol(physics::Element(z).symbol);
    const double density =
        physics::ElementAsMaterial(z, physics::Element(z).meanExcitationEnergy).density;
    std::optional<calc::Result<std::shared_ptr<const calc::LoadedTable>>> made =
        FormulaTable(tables, symbol, density);
    if (!made) return calc::Error{symbol + ": the model has no table of it"};
    if (!*made) return calc::Error{symbol + ": " + made->error()};
    if (origin) *origin = "computed by the model";
    const std::shared_ptr<const calc::LoadedTable> held = std::move(*made).value();
    return std::shared_ptr<const calc::Table>(held, &held->table);
}

calc::Result<std::shared_ptr<const BraggTable>> BraggTableOf(
    calc::Workspace& tables, const calc::Table& layerTable,
    const std::vector<physics::Constituent>& weights, std::optional<std::string> composition) {
    std::vector<std::shared_ptr<const calc::Table>> held;
    std::vector<calc::MixturePart> parts;
    std::string method = "Bragg's rule over the elements' tables:";
    double sum = 0;
    for (const physics::Constituent& c : weights) sum += c.weight;
    for (const physics::Constituent& c : weights) {
        std::string origin;
        calc::Result<std::shared_ptr<const calc::Table>> t = ElementTable(tables, c.z, &origin);
        if (!t) return t.failure();
        held.push_back(*t);
        parts.push_back({held.back().get(), c.weight / sum});
        method += " " + std::string(physics::Element(c.z).symbol) + " (" + origin + ")";
    }
    calc::Result<calc::Table> mixture = calc::BraggMixture(parts, layerTable.value(), method,
                                                           layerTable.name() + " by Bragg's rule");
    if (!mixture) return mixture.failure();
    return std::make_shared<const BraggTable>(std::move(mixture).value(), std::move(composition));
}

}  // namespace alpharange::ion_beam
