// One helium ion followed through a target from its entry to its end: stopped below the
// cut-off energy, or gone out through the entry face (backscattered) or the back (transmitted).
//
// Along each flight the ion loses its electronic and continuous nuclear energy, the electronic
// stopping taken at the flight's midpoint energy (optionally with a Gaussian electronic
// straggling of variance rate x flight), is turned by the left-out collisions at a uniform point
// of the flight, then meets one atom (target.h). The collisions are met at random: each flight's
// length is a geometric number of atomic spacings with the scheme's mean, the first from the
// entry face like any other. A flight that reaches a layer's face ends there and goes on in the
// next layer with what is left of it, so that collisions keep their rate per unit path. Every
// energy the ion loses is counted where it goes, from the very doubles subtracted, so that the
// energy balance holds to rounding.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "transport/cascade.h"
#include "transport/scattering_angle.h"
#include "transport/tally.h"
#include "transport/target.h"

namespace alpharange::transport {

enum class Geometry {
    Stack,     // the layers from the entry face; an ion that comes back out is backscattered
    Infinite,  // the first layer's material on both sides of the entry plane, without end
};

struct Beam {
    double energyMeV = 1;
    double energySigmaMeV = 0;  // Gaussian spread of the entry energy
    double angleDegrees = 0;    // from the surface's normal
};

struct Target {
    std::vector<TargetLayer> layers;  // at least one; the last may be infinitely thick
    Geometry geometry = Geometry::Stack;
    // the recoil cascades, when they are followed (cascade.h): every ion's collision then sets
    // the atom it strikes in motion, and the ion's continuous nuclear loss comes to rest
    std::shared_ptr<const Cascade> cascade = nullptr;
};

struct HistorySettings {
    Beam beam;
    double cutoffMeV = 5e-6;
    bool electronicStraggling = false;
    std::uint64_t seed = 1;
};

// Follows ion number `ion` of the run and adds it to tally.
void FollowIon(const Target& target, const ScatteringAngle& angles, const HistorySettings& settings,
               std::uint64_t ion, Tally& tally);

}  // namespace alpharange::transport
