#include "calc/energy_series.h"

#include <cmath>
#include <string>

#include "calc/quantity.h"
#include "data/ascii_text.h"

namespace alpharange::calc {

Result<std::vector<double>> EnergySeries(double first, double last, int count, bool logarithmic) {
    if (!(first > 0) || !std::isfinite(first) || !(last > 0) || !std::isfinite(last))
        return Error{"the first and the last energy must be above 0"};
    if (!(last > first)) return Error{"the last energy must be above the first"};
    if (count < 2 || count > MaxSeriesEnergies)
        return Error{"the number of energies must be from 2 to " +
                     std::to_string(MaxSeriesEnergies)};
    std::vector<double> e(static_cast<std::size_t>(count));
    const double a = logarithmic ? std::log(first) : first;
    const double b = logarithmic ? std::log(last) : last;
    for (int k = 0; k < count; ++k) {
        const double t = a + (b - a) * k / (count - 1);
        e[static_cast<std::size_t>(k)] = logarithmic ? std::exp(t) : t;
    }
    e.front() = first;
    e.back() = last;
    return e;
}

Result<std::vector<double>> EnergyList(std::string_view text, const Unit& chosen) {
    std::vector<double> energies;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",;\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = TrimBlanks(text.substr(start, end - start));
        start = end + 1;
        if (item.empty()) continue;
        if (energies.size() == MaxSeriesEnergies)
            return Error{"more than " + std::to_string(MaxSeriesEnergies) + " energies"};
        const Result<Quantity> q = ParseQuantityIn(item, QuantityKind::Energy, chosen);
        if (!q) return Error{"energy " + std::to_string(energies.size() + 1) + ": " + q.error()};
        energies.push_back(InBase(*q));
    }
    if (energies.empty()) return Error{"no energies (give them separated by commas)"};
    return energies;
}

}  // namespace alpharange::calc
