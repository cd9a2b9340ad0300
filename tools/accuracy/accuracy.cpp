#include "tools/accuracy/accuracy.h"

#include <cmath>

#include "physics/material_catalogue.h"
#include "tools/reference/reference_tables.h"

namespace alpharange::tools {

using namespace alpharange::physics;

const char* QuantityName(Quantity q) {
    switch (q) {
        case Quantity::TotalFrom10keV:
            return "total >= 0.01 MeV";
        case Quantity::TotalBelow10keV:
            return "total < 0.01 MeV";
        case Quantity::ElectronicFrom10keV:
            return "electronic >= 0.01 MeV";
        case Quantity::NuclearFrom10keV:
            return "nuclear >= 0.01 MeV";
        case Quantity::CsdaFrom100keV:
            return "CSDA range >= 0.1 MeV";
        case Quantity::ProjectedFrom100keV:
            return "projected range >= 0.1 MeV";
    }
    return "";
}

double TargetTolerance(Quantity q) {
    switch (q) {
        case Quantity::TotalBelow10keV:
        case Quantity::ProjectedFrom100keV:
            return 0.03;
        case Quantity::NuclearFrom10keV:
            return 0.05;
        default:
            return 0.01;
    }
}

Deviation LargestDeviation(const MaterialTableData& c, const MaterialTableData& p, Quantity q) {
    Deviation d;
    for (int i = 1; i <= TableRows; ++i) {
        const double energy = p.Energy[i];
        double a = 0, b = 0;
        bool in = false;
        switch (q) {
            case Quantity::TotalFrom10keV:
                in = energy >= 0.01;
                a = c.StoppingPower[Power::Total][i];
                b = p.StoppingPower[Power::Total][i];
                break;
            case Quantity::TotalBelow10keV:
                in = energy < 0.01;
                a = c.StoppingPower[Power::Total][i];
                b = p.StoppingPower[Power::Total][i];
                break;
            case Quantity::ElectronicFrom10keV:
                in = energy >= 0.01, a = c.StoppingPower[Power::Electronic][i],
                b = p.StoppingPower[Power::Electronic][i];
                break;
            case Quantity::NuclearFrom10keV:
                in = energy >= 0.01, a = c.StoppingPower[Power::Nuclear][i],
                b = p.StoppingPower[Power::Nuclear][i];
                break;
            case Quantity::CsdaFrom100keV:
                in = energy >= 0.1, a = c.Range[Ranges::Csda][i], b = p.Range[Ranges::Csda][i];
                break;
            case Quantity::ProjectedFrom100keV:
                in = energy >= 0.1, a = c.Range[Ranges::Projected][i],
                b = p.Range[Ranges::Projected][i];
                break;
        }
        if (!in) continue;
        const double dev = std::isfinite(a) ? std::abs(a / b - 1) : 1e9;
        if (dev > d.largest) d = {dev, energy};
    }
    return d;
}

Result<std::vector<MaterialDeviations>> CompareCatalogue(const std::string& referenceDir) {
    std::vector<MaterialDeviations> out;
    for (const Material& m : MaterialCatalogue()) {
        const ReferenceTable ref = ReadReferenceTable(referenceDir, m.key);
        if (!ref.error.empty()) return Error{ref.error};
        MaterialDeviations d;
        d.key = m.key;
        d.fileName = m.fileName;
        d.isElement = m.isElement;
        const MaterialTableData fitted = ComputeTable(m, ParameterSource::OwnFitWhereAvailable);
        for (int k = 0; k < QuantityCount; ++k) {
            d.fitted[k] = LargestDeviation(fitted, ref.rows, AllQuantities[k]);
        }
        out.push_back(d);
    }
    return out;
}

}  // namespace alpharange::tools
