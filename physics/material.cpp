#include "physics/material.h"

#include "physics/elements.h"

namespace alpharange::physics {

double ElectronsPerGram(const Material& m) {
    double sum = 0;
    for (const auto& c : m.composition) sum += c.weight * c.z / Element(c.z).atomicWeight;
    return sum;
}

}  // namespace alpharange::physics
