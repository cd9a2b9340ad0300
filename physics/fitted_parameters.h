// Parameters of the stopping-power model fitted to published helium-ion tables by the
// alpharange-fit tool (tools/fit/fit_parameters.cpp), which writes fitted_parameters.cpp.
#pragma once

#include <span>
#include <string_view>

#include "physics/electronic_stopping.h"

namespace alpharange::physics {

// The bounds of a fit: a refit whose parameters reach them is not determined by its data. The
// series are Chebyshev series of smooth functions of size ln S < 10 and |dL| < 2 on their own
// fit intervals, whose coefficients are bounded by twice the function's size.
inline constexpr double LowCoefficientBound = 20;
inline constexpr double ResidualCoefficientBound = 4;
inline constexpr double LowEndMin = 0.3;       // MeV, T1
inline constexpr double LowEndMax = 20.0;      // MeV
inline constexpr double BetheStartMax = 20.0;  // MeV, T2

// Fit quality of the electronic stopping power, as largest relative deviations.
struct FitResiduals {
    double lowMax;   // below T1 (low-energy series)
    double highMax;  // from T1 up to 1000 MeV (Bethe form with dL, blend included)
};

struct MaterialFit {
    std::string_view key;
    ElectronicParameters electronic;
    FitResiduals residuals;
};

// Element curves for Bragg additivity; source says where they come from ("own table <key>" or
// "from compound <key>"). The Bethe form of an element curve uses the element's mean excitation
// energy (elements.h).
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
