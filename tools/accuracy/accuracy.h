// Deviations of computed tables from the published ones, per quantity and energy range.
#pragma once

#include <string>
#include <vector>

#include "data/result.h"
#include "physics/material.h"
#include "physics/table_model.h"

namespace alpharange::tools {

// The quantities and energy ranges of the accuracy targets.
enum class Quantity {
    TotalFrom10keV,       // total stopping power, 0.01 to 1000 MeV   (target 1 %)
    TotalBelow10keV,      // total stopping power, below 0.01 MeV     (target 3 %)
    ElectronicFrom10keV,  // electronic stopping power, from 0.01 MeV (target 1 %)
    NuclearFrom10keV,     // nuclear stopping power, from 0.01 MeV    (target 5 %)
    CsdaFrom100keV,       // CSDA range, from 0.1 MeV                 (target 1 %)
    ProjectedFrom100keV,  // projected range, from 0.1 MeV            (target 3 %)
};
inline constexpr int QuantityCount = 6;
inline constexpr Quantity AllQuantities[QuantityCount] = {
    Quantity::TotalFrom10keV,   Quantity::TotalBelow10keV, Quantity::ElectronicFrom10keV,
    Quantity::NuclearFrom10keV, Quantity::CsdaFrom100keV,  Quantity::ProjectedFrom100keV};

const char* QuantityName(Quantity q);
double TargetTolerance(Quantity q);

struct Deviation {
    double largest = 0;  // largest |computed / published - 1|
    double energy = 0;   // where, MeV
};

struct MaterialDeviations {
    std::string key;
    std::string fileName;
    bool isElement = false;
    Deviation fitted[QuantityCount];  // with the material's own parameters
};

Deviation LargestDeviation(const MaterialTableData& computed, const MaterialTableData& published,
                           Quantity q);

// Every catalogue material against DIR/<key>.csv; refused when a table cannot be read.
Result<std::vector<MaterialDeviations>> CompareCatalogue(const std::string& referenceDir);

}  // namespace alpharange::tools
