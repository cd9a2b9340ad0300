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

// The target of a run: each layer's thickness in g/cm2 (a length through the table's density),
// its composition from the table's line 3, else `composition` (a formula or weight fractions),
// and the flight scheme over its table. Refuses a beam above a layer's table, a thickness that is
// not above 0 or has no density to go by, a missing composition, a semi-infinite layer in front
// of another, more than MaxLayers layers, and an infinite geometry of more than one material or
// with a thickness; with more than one layer the message begins "layer K: ". Layers of one table,
// thickness and composition share one flight scheme, made once.
calc::Result<Target> MakeTarget(const std::vector<AskedLayer>& layers, Geometry geometry,
                                double energyMeV, std::optional<std::string_view> composition,
                                const ScatteringAngle& angles, const SchemeSettings& scheme = {});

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
