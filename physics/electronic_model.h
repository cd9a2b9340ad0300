// Choosing the electronic-stopping parameters of a material: its own fitted parameters, or the
// element parameters combined by Bragg additivity.
#pragma once

#include <span>

#include "physics/electronic_stopping.h"
#include "physics/fitted_parameters.h"
#include "physics/material.h"

namespace alpharange::physics {

enum class ParameterSource {
    OwnFitWhereAvailable,  // a catalogue material's own fit; otherwise from its elements
    ElementsOnly,          // always from the elements (the prediction for a new material)
};

// The parameters of element z: its fit, or, for an element without one, the per-atom stopping
// interpolated linearly in Z between the nearest fitted elements.
ElectronicModel ElementModel(int z, std::span<const ElementFit> fits = ElementFits());

// The model of a material. From elements: the low-energy forms are added by weight (Bragg
// additivity of mass stopping powers), T1 is the weight-averaged T1 and dL the electron-weighted
// dL.
ElectronicModel ElectronicModelFor(const Material& m, ParameterSource source,
                                   std::span<const ElementFit> fits = ElementFits());

}  // namespace alpharange::physics
