// A layered sample as a backscattering spectrum sees it: layers from the surface down, each a
// material with its stopping table, its atoms by number, and its areal density; the last may be
// a substrate that goes on for ever.
#pragma once

#include <string>
#include <vector>

#include "calc/result.h"
#include "calc/straggling.h"
#include "calc/table.h"
#include "ion_beam/isotopes.h"

namespace alpharange::ion_beam {

// One element of a layer: its share of the layer's atoms and its isotopes (by default the
// natural ones with their abundances; one isotope alone when the layer fixes it, e.g. 18O).
struct LayerElement {
    int z = 0;
    double atomFraction = 0;        // of the layer's atoms; a layer's add up to 1
    std::vector<Isotope> isotopes;  // abundances add up to 1
};

struct SampleLayer {
    std::string name;                              // as the user named the material
    const calc::Table* table = nullptr;            // its stopping, not owned
    const calc::Straggling* straggling = nullptr;  // none: the layer adds no straggling
    std::vector<LayerElement> elements;
    double arealDensityTfu = 0;  // 1e15 atoms/cm2; ignored for a substrate
    bool substrate = false;      // semi-infinite: the last layer only

    // The mean mass of the layer's atoms with each element's natural isotopes, u: what the
    // table's stopping per gram refers to, also where the layer fixes an isotope (the stopping
    // per atom does not depend on the isotope).
    double MeanAtomMassU() const;
    // The areal density as a mass thickness of the natural material, g/cm2.
    double MassThickness() const;
};

// 1e15 atoms/cm2 of atoms of mean mass massU, in g/cm2.
double TfuToMassThickness(double tfu, double massU);

// The elements of a layer from fractions by weight (a table's line 3), natural isotopes each.
std::vector<LayerElement> ElementsFromWeights(const std::vector<physics::Constituent>& weights);

// Refuses a sample that cannot be simulated, naming the layer: no layers, a layer without table
// or atoms, atom fractions that do not add up to 1, a thickness that is not finite and positive,
// a substrate that is not the last layer, an element without a natural isotope.
calc::Result<void> CheckSample(const std::vector<SampleLayer>& layers);

}  // namespace alpharange::ion_beam
