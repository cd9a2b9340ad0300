// What every front end does to set up a run, in one place (with the domains of run_limits.h):
// the target from the tables and thicknesses asked for, the histograms' default bins, and the
// record of a finished run. The command, the Python module and the range window call these, so
// that they accept the same runs and refuse the others in the same words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/quantity.h"
#include "calc/result.h"
#include "calc/table.h"
#include "transport/displacement_energies.h"
#include "transport/history.h"
#include "transport/run.h"
#include "transport/run_limits.h"
#include "transport/run_record.h"

namespace alpharange::transport {

// The most layers a target holds: each is held in memory with its flight grid (about 10 KB), so
// that a target stays within about a gigabyte.
inline constexpr std::size_t MaxLayers = 100000;
// "more than 100000 layers: ...", the refusal of a target of more layers.
std::string TooManyLayersMessage();

// One layer asked for: its table (outliving the target) and its thickness; none for a
// semi-infinite layer, which only the last may be.
struct AskedLayer {
    const calc::Table* table = nullptr;
    std::optional<calc::Quantity> thickness;
};

// What a front end adds to a target beyond its layers: the displacement energies asked for in
// place of the defaults, and how it names its options in a refusal ("--composition",
// "composition="; "" where it has none).
struct TargetExtras {
    DisplacementEnergies displacementEv;
    std::string_view compositionOption, displacementOption;
    // the recoil cascades followed, with these binding energies; none: the ions alone
    std::optional<CascadeSettings> cascades = std::nullopt;
    std::string_view surfaceOption = {};  // "--surface-binding", "surface_binding"
};

// The target of a run: each layer's thickness in g/cm2 (a length through the table's density),
// its composition, its displacement energies and the flight scheme over its table.
//
// The composition is the table's line 3, and `composition` (a formula or weight fractions) serves
// one table: a target of one layer takes it in place of its line 3's; in a stack it is the
// composition of the one table that states none, and is refused when every table states one (it
// would not be used) or two tables state none (it cannot serve both).
//
// Refuses a beam above a layer's table, a thickness that is not above 0 or has no density to go
// by, a missing composition (naming the option), a semi-infinite layer in front of another, more
// than MaxLayers layers, an infinite geometry of more than one material or with a thickness, and
// a displacement energy of an element that no layer holds; with more than one layer the message
// begins "layer K: ". Layers of one table, thickness and composition share one flight scheme,
// made once. With cascades, the default scheme follows every collision of the ions that can set
// an atom in motion (SchemeForCascades), and the cascades' refusals are Cascade::Make's.
calc::Result<Target> MakeTarget(const std::vector<AskedLayer>& layers, Geometry geometry,
                                double energyMeV, std::optional<std::string_view> composition,
                                const ScatteringAngle& angles, const SchemeSettings& scheme = {},
                                const TargetExtras& extras = {});

// The histograms' bins by default: `bins` depth bins to the target's end or 1.5 CSDA ranges of
// the beam past the last layer's front (whichever is less), or to depthTop g/cm2 when it is above
// 0; `bins` energies to a little above the beam's highest (five sigmas of its spread); angleBins
// angles from the normal to angleTop degrees (by degree to 90 by default).
HistogramSettings DefaultBins(const Target& target, const Beam& beam, int bins, double depthTop = 0,
                              int angleBins = 90, double angleTop = 90);

// The depth histograms' top asked for (a mass thickness, or a length through the density of the
// target's last table), in g/cm2; refused as a layer's thickness is.
calc::Result<double> DepthTopOf(const Target& target, const calc::Quantity& depthMax);

// The record of a finished run of request over target, the outcome's tally moved into it, its
// slice the ions followed (of a cancelled run, the first of those asked for); the density
// (g/cm3) is the one material's, for lengths, when the target is one material.
RunRecord RecordOfRun(const Target& target, const HistorySettings& settings,
                      const RunRequest& request, RunOutcome&& outcome);

}  // namespace alpharange::transport
