// Parameters of the stopping-power model fitted to published helium-ion tables by the
// alpharange-fit tool (tools/fit_parameters.cpp), which writes fitted_parameters.cpp.
#pragma once

#include <span>
#include <string_view>

#include "physics/electronic_stopping.h"

namespace alpharange::physics {

// Fit quality of the electronic stopping power, as largest relative deviations.
struct FitResiduals {
    double lowMax;   // below T1 (low-energy form)
    double highMax;  // from T1 up to 1000 MeV (Bethe form with dL, blend included)
};

struct MaterialFit {
    std::string_view key;
    ElectronicParameters electronic;
    FitResiduals residuals;
};

// Element parameters for Bragg additivity; source says where they come from ("own table",
// "from compound <key>", or "interpolated").
struct ElementFit {
    int z;
    ElectronicParameters electronic;
    FitResiduals residuals;
    std::string_view source;
};

// High-energy factor of the nuclear stopping power, 1 / (1 + c ln^2(1 + eps / eps0)); see
// nuclear_stopping.h.
struct NuclearHighEnergyFit {
    double c;
    double eps0;
};

std::span<const MaterialFit> MaterialFits();
std::span<const ElementFit> ElementFits();
NuclearHighEnergyFit NuclearHighEnergyParameters();

const MaterialFit* FindMaterialFit(std::string_view key);
const ElementFit* FindElementFit(int z);

}  // namespace alpharange::physics
