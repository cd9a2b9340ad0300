// A sample as typed: layers from the surface down, "MATERIAL THICKNESS" each as the other commands
// read layers (calc/layer_tables.h: a table's name or path, MATERIAL@G_CM3 for a density), the
// thickness a length (which needs the density), a mass thickness, an areal density in 1e15
// atoms/cm2 ("600tfu", "600 1e15at/cm2"), or "substrate" for a last layer without end. Made into
// the layers of ion_beam/sample.h over a workspace's tables and straggling, the one reading of a
// sample that every front end shares.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calc/quantity.h"
#include "calc/result.h"
#include "calc/workspace.h"
#include "ion_beam/bragg_stopping.h"
#include "ion_beam/sample.h"

namespace alpharange::ion_beam {

// A layer's thickness as typed.
struct SampleThickness {
    enum class Kind { Quantity, AtomsPerArea, Substrate };
    Kind kind = Kind::Quantity;
    calc::Quantity quantity{0, {}};  // Kind::Quantity: a length or a mass thickness
    double tfu = 0;                  // Kind::AtomsPerArea: 1e15 atoms/cm2
};

struct SampleEntry {
    std::string material;  // as typed, with @G_CM3 when given
    SampleThickness thickness;
};

// "12nm", "1.2 ug/cm2", "600tfu", "600 1e15at/cm2", "substrate". "1e15at/cm2" follows the number
// after a blank ("6001e15at/cm2" would read as one number). Refuses as calc::ParseQuantity does,
// with the areal density's units among those it names.
calc::Result<SampleThickness> ParseSampleThickness(std::string_view text);

// Words as a command line gives them: MATERIAL THICKNESS pairs, a unit as a word of its own
// joined to the number before it ("600" "tfu"). A refusal names the layer ("layer 2: ...").
calc::Result<std::vector<SampleEntry>> ParseSampleWords(std::span<const std::string> words);

// One "MATERIAL THICKNESS" line of a layer file: the thickness is the last word, or the last two
// when the last is a unit alone; the material what comes before (it may hold blanks).
calc::Result<SampleEntry> ParseSampleLine(std::string_view line);

// The layers of text, one a line, ended by LF or CRLF, remarks and blank lines left out
// (calc::IsLayerRemark). A refusal names the line ("line 3: ..."); no layers: "no layers (one
// MATERIAL THICKNESS a line)".
calc::Result<std::vector<SampleEntry>> ParseSampleLines(std::string_view text);

// A sample's layers with the tables they point to, held for as long as the sample is.
struct Sample {
    std::vector<std::shared_ptr<const calc::LoadedTable>> tables;  // one a layer
    std::vector<std::shared_ptr<const BraggTable>> braggTables;    // Bragg's rule: one a layer
    std::vector<SampleLayer> layers;
    StoppingRule stopping = StoppingRule::Own;
};

// The sample entries mean over the workspace's tables (a material that names no table but is a
// formula with its density, "HfO2@9.68", the table the model computes for it: formula_table.h):
// each layer's elements from its table's line 3, or from the workspace's composition
// (Workspace::SetComposition) for a table that states none, with the isotopes its material word
// fixes (ion_beam/isotope_choice.h); its stopping by rule (with Bragg's, a table made from its
// elements' tables, BraggTableOf); its straggling from the workspace's cache (none when it cannot
// be had: the layer then adds no straggling, and notes says which); notes also says which
// element's stopping has no table of its own (ion_beam/stopping_notes.h); its areal density in
// 1e15 atoms/cm2. Refuses, naming the layer ("layer 2 (foo): ..."): a table not found
// (ErrorClass::Usage), a layer without composition, an isotope it cannot fix (not stable, or of
// an element the layer lacks), a length on a table without density, a
// substrate that is not the last layer, and what CheckSample refuses.
calc::Result<Sample> MakeSample(calc::Workspace& tables, const std::vector<SampleEntry>& entries,
                                std::vector<std::string>* notes = nullptr,
                                StoppingRule stopping = StoppingRule::Own);

// What one layer is made of, however it was named: its table (held), its elements by weight, the
// isotopes it fixes, and how it is named.
struct LayerSource {
    std::shared_ptr<const calc::LoadedTable> table;
    std::vector<physics::Constituent> weights;
    std::optional<std::string> composition;  // the weights' text where line 3 does not state them
    std::vector<Isotope> isotopes;           // fixed, abundance 1 each
    std::string label;                       // as messages name it ("gold@19.3[197Au]")
    std::string name;                        // as the layer is shown (without its density)
    std::string densityName;                 // as a density is to be given to it ("gold")
};

// Adds source with thickness as the next layer of sample, its stopping by sample.stopping, as
// MakeSample does each of its layers (which see for the refusals).
calc::Result<void> AddSampleLayer(calc::Workspace& tables, const LayerSource& source,
                                  const SampleThickness& thickness, std::vector<std::string>* notes,
                                  Sample& sample);

// "layer 2 (gold)": how messages name a layer of a sample, 1-based.
std::string SampleLayerLabel(std::size_t index, std::string_view material);

// The units an areal density is typed in, for help texts: "tfu or 1e15at/cm2".
std::string_view AtomsPerAreaUnits();

}  // namespace alpharange::ion_beam
