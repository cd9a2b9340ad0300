// What a link to the page carries, through the core calls the page's binding makes for it: the
// input split at NUL bytes is the material, the energy, its unit, a range, "projected" or not,
// and the layers as the link writes them ("mylar:12um,air@0.0009:3cm"). The material is looked
// up among a few seed tables and its columns taken at the energy, the energy for the range found,
// and the ion sent through the layers (one "MATERIAL THICKNESS" a line, as the page passes them)
// with the Bragg curve along them. Never a fault; a refusal is one line; every number given is
// finite.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calc/bragg_curve.h"
#include "calc/columns.h"
#include "calc/energy_for_range.h"
#include "calc/layer_list.h"
#include "calc/material_word.h"
#include "calc/quantity.h"
#include "calc/stack.h"
#include "calc/stack_evaluation.h"
#include "calc/straggling_cache.h"
#include "calc/table.h"
#include "calc/table_catalogue.h"
#include "fuzz/fuzz_checks.h"
#include "tests/data/table_fixture.h"

namespace {

using namespace alpharange;
using alpharange::fuzz::Fail;

// A folder of seed tables, as the page's bundled set: water (composition and density), mylar
// (density), air (neither) and iron.
const calc::TableCatalogue& Catalogue() {
    static const calc::TableCatalogue catalogue = [] {
        const std::filesystem::path folder = fuzz::ScratchFolder("url_state");
        std::filesystem::create_directories(folder / "qe");
        std::filesystem::create_directories(folder / "qec");
        const auto write = [&](const std::string& file, const std::string& title, int variant,
                               const std::string& composition, const std::string& density) {
            auto lines = testing::SyntheticTableLines(title, variant);
            lines[2] = composition;
            lines[3] = density;
            testing::WriteFile((folder / file).string(), testing::JoinLines(lines));
        };
        write("qec/Water, liquid.qec", "WATER, LIQUID", 0,
              "Composition by weight: H 0.111894 O 0.888106", "Density 1.000 g/cm3");
        write("qec/Mylar.qec", "MYLAR", 1, "", "Density 1.400 g/cm3");
        write("qec/Air.qec", "AIR, DRY", 2, "", "");
        write("qe/26-Fe.qe", "IRON", 3, "Composition by weight: Fe 1.000000",
              "Density 7.874 g/cm3");
        return calc::CatalogueOf(calc::PlacesFor({folder.string()}));
    }();
    return catalogue;
}

void Finite(double v, const std::string& what) {
    if (!std::isfinite(v)) Fail(what + " is not finite");
}

// The tables looked up by the name and density the page asks for, each loaded once.
class Tables {
  public:
    const calc::Table* Load(const std::string& name, std::optional<double> density,
                            std::string& error) {
        const std::string key = name + (density ? "@" + std::to_string(*density) : "");
        if (auto it = loaded_.find(key); it != loaded_.end()) return it->second.get();
        const calc::Result<std::string> path = calc::FindTable(name, Catalogue());
        if (!path) return error = path.error(), nullptr;
        calc::Result<calc::Table> table = calc::LoadTable(*path);
        if (!table) return error = table.error(), nullptr;  // a path to no table
        if (density) {
            if (const calc::Result<double> set = table->SetDensity(*density); !set)
                return error = set.error(), nullptr;
        }
        auto& slot = loaded_[key];
        slot = std::make_unique<calc::Table>(std::move(table).value());
        return slot.get();
    }
    const calc::StragglingCache* CacheOf(const calc::Table* t) {
        auto& cache = caches_[t];
        if (!cache) cache = std::make_unique<calc::StragglingCache>(std::nullopt);
        return cache.get();
    }

  private:
    std::map<std::string, std::unique_ptr<calc::Table>> loaded_;
    std::map<const calc::Table*, std::unique_ptr<calc::StragglingCache>> caches_;
};

void CheckMaterial(Tables& tables, const std::string& material, const std::string& energy,
                   const std::string& range, bool projected) {
    std::string error;
    const calc::Table* t = tables.Load(material, std::nullopt, error);
    if (!t) return fuzz::CheckOneLine(error, "the material");
    if (const calc::Result<calc::Quantity> e =
            calc::ParseQuantity(energy, calc::QuantityKind::Energy);
        !e) {
        fuzz::CheckOneLine(e.error(), "the energy");
    } else if (const calc::Result<calc::Columns> c = calc::ColumnsAt(*t, calc::InBase(*e), energy);
               !c) {
        fuzz::CheckOneLine(c.error(), "the columns");
    } else {
        for (const double v :
             {c->electronic, c->nuclear, c->total, c->csda, c->projected, c->detour})
            Finite(v, "a column");
    }
    const calc::Result<calc::Quantity> r =
        calc::ParseQuantity(range, calc::QuantityKind::Thickness);
    if (!r) return fuzz::CheckOneLine(r.error(), "the range");
    const calc::Result<double> g = calc::ToMassThickness(*r, t->density(), calc::TableLabel(*t));
    if (!g) return fuzz::CheckOneLine(g.error(), "the range's mass thickness");
    const calc::Result<double> back = calc::EnergyForRange(*t, *g, projected, range);
    if (!back) return fuzz::CheckOneLine(back.error(), "the energy for the range");
    if (!(*back >= t->MinEnergy() && *back <= t->MaxEnergy()))
        Fail("an energy for a range outside the table");
}

// The link's layers as the page passes them: each "MATERIAL:THICKNESS" (split at the last colon)
// a line "MATERIAL THICKNESS".
std::string LayerLines(std::string_view link) {
    std::string lines;
    for (std::size_t start = 0; start <= link.size();) {
        const std::size_t end = std::min(link.find(',', start), link.size());
        const std::string_view item = link.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = item.rfind(':');
        if (colon == std::string_view::npos || colon == 0) continue;
        lines +=
            std::string(item.substr(0, colon)) + " " + std::string(item.substr(colon + 1)) + "\n";
    }
    return lines;
}

void CheckStack(Tables& tables, const std::string& energy, const std::string& layerLines) {
    const calc::Result<calc::Quantity> entry =
        calc::ParseQuantity(energy, calc::QuantityKind::Energy);
    if (!entry) return fuzz::CheckOneLine(entry.error(), "the stack's energy");
    std::vector<calc::Layer> layers;
    std::vector<const calc::StragglingCache*> caches;
    std::size_t start = 0;
    while (start < layerLines.size()) {
        const std::size_t end = std::min(layerLines.find('\n', start), layerLines.size());
        const std::string line = layerLines.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const calc::Result<calc::LayerEntry> parsed = calc::ParseLayerLine(line);
        if (!parsed) return fuzz::CheckOneLine(parsed.error(), "a layer line");
        const calc::MaterialWord m = calc::SplitMaterialDensity(parsed->material);
        if (!m.error.empty()) return fuzz::CheckOneLine(m.error, "a layer's material");
        std::string error;
        const calc::Table* t = tables.Load(m.name, m.density, error);
        if (!t) return fuzz::CheckOneLine(error, "a layer's table");
        const calc::Result<calc::Layer> layer = calc::MakeLayer(*t, parsed->thickness);
        if (!layer) return fuzz::CheckOneLine(layer.error(), "a layer");
        layers.push_back(*layer);
        caches.push_back(tables.CacheOf(t));
    }
    if (layers.empty()) return;
    const calc::Result<calc::EvaluatedStack> evaluated =
        calc::EvaluateStack(calc::InBase(*entry), layers, caches);
    if (!evaluated) return fuzz::CheckOneLine(evaluated.error(), "the stack");
    std::vector<calc::LayerResult> passed;
    for (const calc::LayerOutcome& o : evaluated->layers) {
        for (const double v : {o.pass.energyIn, o.pass.energyOut, o.pass.deposited})
            Finite(v, "a layer's energy");
        passed.push_back(o.pass);
    }
    Finite(evaluated->summary.exitEnergy, "the exit energy");
    const calc::Result<calc::BraggCurve> curve = calc::BraggCurveThrough(layers, passed);
    if (!curve) return fuzz::CheckOneLine(curve.error(), "the Bragg curve");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> parts = fuzz::SplitAtNul(text, 6);
    std::vector<std::string> fields(parts.begin(), parts.end());
    fields.resize(6);
    const std::string& material = fields[0];
    // the energy as the page joins its box and its unit
    const std::string energy = fields[2].empty() ? fields[1] : fields[1] + " " + fields[2];
    Tables tables;
    CheckMaterial(tables, material, energy, fields[3], fields[4] == "projected");
    CheckStack(tables, energy, LayerLines(fields[5]));
    return 0;
}
