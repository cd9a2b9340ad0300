// An ion through a stack of layers by the residual range method.
//
// In each layer E_out = R^-1(R(E_in) - rho t), R the layer material's range as the integral of
// the interpolated 1/S (calc/layer_range.h), so that a thin layer takes S(E_in) rho t, as `at`
// gives S. Straggling and the difference between path length and depth are not included. When
// the residual range falls below Range(1), the energy below Energy(1), the ion is stopped in that
// layer: it leaves nothing to the layers behind, deposits all of E_in, and its stop depth is its
// whole residual range R(E_in) from the layer's front (this can exceed the layer by less than
// Range(1) / rho, the range left at Energy(1)).
#pragma once

#include <span>
#include <vector>

#include "calc/quantity.h"
#include "calc/result.h"
#include "calc/table.h"

namespace alpharange::calc {

struct Layer {
    const Table* table;    // never null; outlives the layer
    double massThickness;  // g/cm2, at least 0
};

// A layer of thickness (a length needs the table's density). Fails for a thickness that is not a
// thickness, or a length on a table without density.
Result<Layer> MakeLayer(const Table& table, const Quantity& thickness);

struct LayerResult {
    double energyIn = 0;   // MeV; 0 once the ion has stopped before the layer
    double energyOut = 0;  // MeV; 0 when it stops here or before
    double deposited = 0;  // MeV, energyIn - energyOut
    bool reached = true;   // false: the ion stopped in an earlier layer
    bool stopped = false;  // the ion stops in this layer
    double stopDepth = 0;  // g/cm2 from the layer's front, when stopped
};

// One layer for an ion entering it with energyIn MeV (0: already stopped). energyIn must be 0 or
// from Energy(1) to the table's Energy(122), as the stack sees to.
LayerResult PassLayer(const Layer& layer, double energyIn);

// The whole stack for an ion entering it with energy MeV. Fails when energy is outside the first
// layer's table, or the energy entering a later layer is above that layer's Energy(122).
Result<std::vector<LayerResult>> PassStack(double energy, std::span<const Layer> layers);

// The same a layer at a time, for a stack read as it comes (however long, in bounded memory):
// each Next gives PassStack's entry for that layer, or its refusal.
class StackPass {
  public:
    explicit StackPass(double energy) : energy_(energy) {}
    Result<LayerResult> Next(const Layer& layer);
    // MeV entering the next layer (0 once the ion has stopped).
    double energy() const { return energy_; }

  private:
    double energy_;
    std::size_t layers_ = 0;  // passed so far
};

}  // namespace alpharange::calc
