// The paths of the analytic spectrum: the beam straight in along 1 / cos alpha and the scattered
// ion straight out along 1 / cos beta, each energy from the range-energy relation of every layer
// crossed (E = Energy(Range(E_before) - path)) and its variance from the straggling carried along.
// The spectrum (spectrum.h) cuts the layers into slabs on these paths; the Monte Carlo spectrum
// (monte_carlo_spectrum.h) uses them to know how deep a signal reaches.
#pragma once

#include <cstddef>
#include <vector>

#include "calc/straggling.h"
#include "calc/table.h"
#include "ion_beam/sample.h"

namespace alpharange::ion_beam {

inline constexpr double Helium4AtomU = 4.002603254;
inline constexpr double Helium3AtomU = 3.016029322;

struct Experiment;

// The ion's passage through one layer's material. Tables are of helium-4; an ion of another mass
// has helium-4's stopping at the same velocity, i.e. at energy E scale (scale = m(4He) / m).
struct Medium {
    const calc::Table* table = nullptr;
    const calc::Straggling* straggling = nullptr;
    double scale = 1;

    // The energy left after a path of massPath g/cm2 from energy e (MeV); 0 when the ion stops.
    double After(double e, double massPath) const;
    // The variance (MeV^2) of the energy e1 reached from e0 with variance var (Bohr's straggling
    // with the Lindhard-Scharff correction along the way, calc/straggling.h).
    double Variance(double e0, double var, double e1) const;
};

// Where the ion is, one depth of one layer for one isotope: the energy in, and the energy
// detected with its variance.
struct PathPoint {
    double energyIn = 0;  // MeV; 0 when the beam does not get there
    double detected = 0;  // MeV; 0 when nothing gets out
    double variance = 0;  // MeV^2 of the detected energy, beam spread and straggling
};

struct StraightPath {
    std::vector<Medium> media;      // one a layer
    std::vector<double> thickness;  // g/cm2 along the normal; infinity for a substrate
    std::vector<double> topEnergy;  // MeV of the beam at each layer's front
    std::vector<double> topVariance;
    double inFactor = 1;   // 1 / cos alpha
    double outFactor = 1;  // 1 / cos beta
    bool straggling = true;

    // At depth (g/cm2 from the layer's front) of layer, scattered with kinematic factor k.
    PathPoint At(std::size_t layer, double depth, double k) const {
        return At(layer, depth, k, outFactor);
    }
    // The same towards a detector at another exit angle (1 / cos of it).
    PathPoint At(std::size_t layer, double depth, double k, double outFactor) const;
    // The depth of layer down to which the energy detected after scattering with k stays above
    // cut (MeV): the layer's thickness when it does so throughout; 0 when it never does.
    double SignalDepth(std::size_t layer, double k, double cut) const;
};

// The paths of setup through sample (both checked).
StraightPath MakeStraightPath(const std::vector<SampleLayer>& sample, const Experiment& setup);

}  // namespace alpharange::ion_beam
