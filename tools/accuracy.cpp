#include "tools/accuracy.h"

#include <cmath>

#include "physics/material_catalogue.h"
#include "tools/reference_tables.h"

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

Deviation LargestDeviation(const MaterialRows& computed, const MaterialRows& published,
                           Quantity q) {
    Deviation d;
    for (int i = 0; i < GridSize; ++i) {
        const TableRow& c = computed[i];
        const TableRow& p = published[i];
        double a = 0, b = 0;
        bool in = false;
        switch (q) {
            case Quantity::TotalFrom10keV:
                in = p.energy >= 0.01;
                a = c.total;
                b = p.total;
                break;
            case Quantity::TotalBelow10keV:
                in = p.energy < 0.01;
                a = c.total;
                b = p.total;
                break;
            case Quantity::ElectronicFrom10keV:
                in = p.energy >= 0.01, a = c.electronic, b = p.electronic;
                break;
            case Quantity::NuclearFrom10keV:
                in = p.energy >= 0.01, a = c.nuclear, b = p.nuclear;
                break;
            case Quantity::CsdaFrom100keV:
                in = p.energy >= 0.1, a = c.csda, b = p.csda;
                break;
            case Quantity::ProjectedFrom100keV:
                in = p.energy >= 0.1, a = c.projected, b = p.projected;
                break;
        }
        if (!in) continue;
        const double dev = std::isfinite(a) ? std::abs(a / b - 1) : 1e9;
        if (dev > d.largest) d = {dev, p.energy};
    }
    return d;
}

std::vector<MaterialDeviations> CompareCatalogue(const std::string& referenceDir,
                                                 std::string& error) {
    std::vector<MaterialDeviations> out;
    for (const Material& m : MaterialCatalogue()) {
        const ReferenceTable ref = ReadReferenceTable(referenceDir, m.key);
        if (!ref.error.empty()) {
            error = ref.error;
            return {};
        }
        MaterialDeviations d;
        d.key = m.key;
        d.fileName = m.fileName;
        d.isElement = m.isElement;
        const MaterialRows fitted = ComputeTable(m, ParameterSource::OwnFitWhereAvailable);
        for (int k = 0; k < QuantityCount; ++k) {
            d.fitted[k] = LargestDeviation(fitted, ref.rows, AllQuantities[k]);
        }
        out.push_back(d);
    }
    return out;
}

}  // namespace alpharange::tools
