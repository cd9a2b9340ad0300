/*
 * Converts a layer's amount from atoms to mass per area and its composition from weight to atom
 * fractions, and checks a list of layers before it is used. Both conversions take the natural
 * atomic mass of each element, so a layer with a fixed isotope keeps the natural mass thickness.
 */
#include "ion_beam/sample.h"

#include <cmath>
#include <string>

#include "physics/elements.h"

namespace alpharange::ion_beam {
namespace {

constexpr double GramsPerU = 1.66053906660e-24;  // CODATA 2018

}  // namespace

// One unit of atoms of mass 197 u is 1e15 * 197 * 1.6605e-24 = 3.27e-7 g/cm2.
double TfuToMassThickness(double tfu, double massU) { return tfu * 1e15 * massU * GramsPerU; }

double SampleLayer::MeanAtomMassU() const {
    double mass = 0;
    for (const LayerElement& e : elements) mass += e.atomFraction * NaturalMassU(e.z);
    return mass;
}

double SampleLayer::MassThickness() const {
    return TfuToMassThickness(arealDensityTfu, MeanAtomMassU());
}

std::vector<LayerElement> ElementsFromWeights(const std::vector<physics::Constituent>& weights) {
    std::vector<LayerElement> out;
    double atoms = 0;
    for (const physics::Constituent& c : weights) {
        const double mass = NaturalMassU(c.z);
        // An element without a natural mass cannot be turned into atoms, and one without weight
        // adds none; both are left out and the rest share the whole. If nothing remains the result
        // is empty, which CheckSample refuses.
        if (!(mass > 0) || !(c.weight > 0)) continue;
        LayerElement e;
        e.z = c.z;
        e.atomFraction = c.weight / mass;
        const std::span<const Isotope> natural = NaturalIsotopes(c.z);
        e.isotopes.assign(natural.begin(), natural.end());
        atoms += e.atomFraction;
        out.push_back(std::move(e));
    }
    // Weight over mass is only proportional to the number of atoms. SiO2 with 0.4674 Si and 0.5326
    // O gives 0.01664 and 0.03329, hence 1/3 and 2/3; the weights themselves need not add up to 1.
    for (LayerElement& e : out) e.atomFraction /= atoms;
    return out;
}

calc::Result<void> CheckSample(const std::vector<SampleLayer>& layers) {
    if (layers.empty()) return calc::Error{"the sample has no layer"};
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const SampleLayer& l = layers[k];
        const std::string which = "layer " + std::to_string(k + 1) + " (" + l.name + ")";
        if (l.table == nullptr) return calc::Error{which + " has no stopping table"};
        if (l.elements.empty())
            return calc::Error{which + " states no composition: give its formula or fractions"};
        double sum = 0;
        for (const LayerElement& e : l.elements) {
            if (e.isotopes.empty()) {
                return calc::Error{which + ": " + std::string(physics::Element(e.z).symbol) +
                                   " has no stable isotope; name the isotope meant"};
            }
            sum += e.atomFraction;
        }
        // Written as a negated comparison so that a sum that is not a number is refused too.
        if (!(std::fabs(sum - 1) < 1e-9))
            return calc::Error{which + ": its atom fractions add up to " + std::to_string(sum) +
                               ", not 1"};
        if (l.substrate && k + 1 != layers.size())
            return calc::Error{which + " is a substrate but not the last layer"};
        if (!l.substrate && !(std::isfinite(l.arealDensityTfu) && l.arealDensityTfu > 0))
            return calc::Error{which + ": its thickness must be a finite number above 0"};
    }
    return {};
}

}  // namespace alpharange::ion_beam
