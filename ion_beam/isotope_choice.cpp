#include "ion_beam/isotope_choice.h"

#include <cctype>
#include <charconv>

#include "calc/message_text.h"
#include "physics/elements.h"

namespace alpharange::ion_beam {
namespace {

calc::Result<Isotope> ReadIsotope(std::string_view text) {
    const std::string quoted = "'" + calc::Quoted(text) + "'";
    // "18O" or "O-18"
    std::string_view digits, symbol;
    std::size_t k = 0;
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
    if (k > 0) {
        digits = text.substr(0, k);
        symbol = text.substr(k);
    } else if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
        symbol = text.substr(0, dash);
        digits = text.substr(dash + 1);
    }
    int a = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), a);
    const std::optional<int> z = physics::AtomicNumberOf(symbol);
    if (digits.empty() || r.ec != std::errc{} || r.ptr != digits.data() + digits.size() || !z)
        return calc::Error{quoted + ": give an isotope as its mass number and symbol, e.g. 18O",
                           ErrorClass::Usage};
    if (const std::optional<Isotope> found = FindIsotope(*z, a)) {
        Isotope i = *found;
        i.abundance = 1;
        return i;
    }
    std::string stable;
    for (const Isotope& i : NaturalIsotopes(*z))
        stable += (stable.empty() ? "" : ", ") + std::to_string(i.a);
    return calc::Error{
        quoted + ": " + std::string(symbol) +
            (stable.empty() ? " has no stable isotope" : " has the stable isotopes " + stable),
        ErrorClass::Usage};
}

}  // namespace

calc::Result<IsotopeChoice> SplitIsotopes(std::string_view word) {
    IsotopeChoice out;
    const std::size_t open = word.rfind('[');
    if (word.empty() || word.back() != ']' || open == std::string_view::npos || open == 0) {
        out.material = std::string(word);
        return out;
    }
    out.material = std::string(word.substr(0, open));
    const std::string_view list = word.substr(open + 1, word.size() - open - 2);
    if (list.empty())
        return calc::Error{
            "'" + calc::Quoted(word) + "': name the isotopes in the brackets, e.g. [18O]",
            ErrorClass::Usage};
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view item = list.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        calc::Result<Isotope> isotope = ReadIsotope(item);
        if (!isotope) return isotope.failure();
        for (const Isotope& i : out.isotopes)
            if (i.z == isotope->z)
                return calc::Error{"'" + calc::Quoted(word) +
                                       "': " + std::string(physics::Element(i.z).symbol) +
                                       " is fixed twice",
                                   ErrorClass::Usage};
        out.isotopes.push_back(*isotope);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

std::vector<Isotope> IsotopesOf(int z, const std::vector<Isotope>& choices) {
    for (const Isotope& i : choices)
        if (i.z == z) return {i};
    const std::span<const Isotope> natural = NaturalIsotopes(z);
    return {natural.begin(), natural.end()};
}

}  // namespace alpharange::ion_beam
