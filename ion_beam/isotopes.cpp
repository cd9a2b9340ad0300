#include "ion_beam/isotopes.h"

#include <array>
#include <vector>

#include "physics/elements.h"

namespace alpharange::ion_beam {
namespace {

// Each element's isotopes, their abundances scaled to add up to 1 (the compilation's percentages
// add up to 100 only to their printed digits).
const std::array<std::vector<Isotope>, 93>& ByElement() {
    static const auto table = [] {
        std::array<std::vector<Isotope>, 93> out;
        for (int k = 0; k < internal::IsotopeRowCount; ++k) {
            const internal::IsotopeRow& r = internal::IsotopeRows[k];
            out[static_cast<std::size_t>(r.z)].push_back(
                Isotope{r.z, r.a, r.massU, r.abundancePercent});
        }
        for (auto& isotopes : out) {
            double sum = 0;
            for (const Isotope& i : isotopes) sum += i.abundance;
            for (Isotope& i : isotopes) i.abundance /= sum;
        }
        return out;
    }();
    return table;
}

}  // namespace

std::span<const Isotope> NaturalIsotopes(int z) {
    if (z < 1 || z > 92) return {};
    return ByElement()[static_cast<std::size_t>(z)];
}

std::optional<Isotope> FindIsotope(int z, int a) {
    for (const Isotope& i : NaturalIsotopes(z)) {
        if (i.a == a) return i;
    }
    return std::nullopt;
}

double NaturalMassU(int z) {
    double mass = 0;
    for (const Isotope& i : NaturalIsotopes(z)) mass += i.abundance * i.massU;
    return mass;
}

std::string IsotopeName(const Isotope& isotope) {
    return std::string(physics::Element(isotope.z).symbol) + "-" + std::to_string(isotope.a);
}

}  // namespace alpharange::ion_beam
