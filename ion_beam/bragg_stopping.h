// The stopping a backscattering spectrum uses for a layer: its own table (the default: a bundled
// or user table, or the compound model's table of a composition), or Bragg's rule, the sum of
// its elements' stopping weighted by their shares of the atoms, as codes that compare with
// measurements often use. The two differ by several per cent for oxides and III-V compounds, so
// every output says which was used.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/result.h"
#include "calc/straggling_cache.h"
#include "calc/table.h"
#include "calc/workspace.h"
#include "physics/material.h"

namespace alpharange::ion_beam {

enum class StoppingRule { Own, Bragg };

// "own" or "bragg".
calc::Result<StoppingRule> StoppingRuleNamed(std::string_view name);
const char* StoppingRuleName(StoppingRule rule);
// What the rule means, for reports: "each layer's own table" or "Bragg's rule (the elements'
// tables, weighted by atoms)".
std::string StoppingRuleText(StoppingRule rule);
// The first line of a spectrum's CSV, what its numbers stand on: "# stopping: own (each layer's
// own table)".
std::string StoppingCsvRemark(StoppingRule rule);

// A layer's table by Bragg's rule, with its straggling.
struct BraggTable {
    explicit BraggTable(calc::Table t, std::optional<std::string> composition)
        : table(std::move(t)), straggling(std::move(composition)) {}
    calc::Table table;
    calc::StragglingCache straggling;
};

// The table of element z that Bragg's rule adds up: the element's table among the workspace's
// (the catalogue's file for it, e.g. 79-Au.qe; for carbon its graphite table 06-C.qe), else the
// model's table of the element (ion_beam/formula_table.h), at the density the model takes an
// element at where none is known. origin, when given, is set to "table 79-Au.qe" or "computed
// by the model".
calc::Result<std::shared_ptr<const calc::Table>> ElementTable(calc::Workspace& tables, int z,
                                                              std::string* origin = nullptr);

// The Bragg's-rule table of a layer of layerTable's material with elements by weight: on its
// energies, with its header (title, density); its straggling over composition (a formula or
// weight fractions in place of line 3, when the layer's composition was given so).
calc::Result<std::shared_ptr<const BraggTable>> BraggTableOf(
    calc::Workspace& tables, const calc::Table& layerTable,
    const std::vector<physics::Constituent>& weights, std::optional<std::string> composition);

}  // namespace alpharange::ion_beam
