// An ion through a stack of layers by the residual range method.
#include "calc/stack.h"

#include "calc/columns.h"
#include "calc/layer_range.h"
#include "calc/message_text.h"

namespace alpharange::calc {

Result<Layer> MakeLayer(const Table& table, const Quantity& thickness) {
    // The table's label only for a refusal: a long stack makes many layers.
    Result<double> mass = ToMassThickness(thickness, table.density(), "");
    if (!mass) {
        return Error{
            ToMassThickness(thickness, table.density(), TableLabel(table), table.densityNote())
                .error()};
    }
    return Layer{&table, *mass};
}

// The residual range method, Eq. (20) of docs/model.md.
LayerResult PassLayer(const Layer& layer, double energyIn) {
    LayerResult out;
    if (!(energyIn > 0)) {
        out.reached = false;
        return out;
    }
    const Table& t = *layer.table;
    out.energyIn = energyIn;
    // A layer of 0 gives the energy back exactly: the range and its inverse each round, and
    // would take the last bit of the energy at some energies.
    if (layer.massThickness == 0) {
        out.energyOut = energyIn;
        return out;
    }
    const double range = LayerRangeAt(t, energyIn);
    const double residual = range - layer.massThickness;
    if (residual < t.MinRange()) {
        out.stopped = true;
        out.stopDepth = range;
        out.deposited = energyIn;
        return out;
    }
    // Never above energyIn: a layer thinner than the rounding of the range gives the energy back
    // unchanged.
    double e = EnergyForLayerRange(t, residual);
    if (e > energyIn) e = energyIn;
    out.energyOut = e;
    out.deposited = energyIn - e;
    return out;
}

Result<LayerResult> StackPass::Next(const Layer& layer) {
    const Table& t = *layer.table;
    if (layers_ == 0 && !(energy_ >= t.MinEnergy() && energy_ <= t.MaxEnergy()))
        return Error{EnergyOutsideMessage(t, energy_)};
    // Below a later table's first energy the ion stops there (its range by the power law).
    if (energy_ > t.MaxEnergy()) {
        return Error{"layer " + std::to_string(layers_ + 1) + ": the ion enters with " +
                     Shown(energy_) + " MeV, above the table of " + TableLabel(t) + " (to " +
                     Shown(t.MaxEnergy()) + " MeV)"};
    }
    ++layers_;
    const LayerResult r = PassLayer(layer, energy_);
    energy_ = r.energyOut;
    return r;
}

Result<std::vector<LayerResult>> PassStack(double energy, std::span<const Layer> layers) {
    std::vector<LayerResult> results;
    results.reserve(layers.size());
    StackPass pass(energy);
    for (const Layer& layer : layers) {
        Result<LayerResult> r = pass.Next(layer);
        if (!r) return Error{r.error()};
        results.push_back(*r);
    }
    return results;
}

}  // namespace alpharange::calc
